/*
 * Holds the one Host the machine calls through, with default operations in place until InstallHost
 * copies another over it. Null operations are looked for before the copy. CurrentHost returns a
 * reference to the stored Host, so a later install shows through references already held.
 */
#include "pc/host.h"

#include "pc/fatal_error.h"

namespace pc {

namespace no_host {

void WaitForInput(WaitReason reason, int /*timeoutMilliseconds*/) {
    if (reason == WaitReason::keyRead) {
        FatalError("a key read with no host to deliver keys: call pc::InstallHost first");
    }
}

void DiscardInput() {}

std::uint64_t ReadClock() {
    return 0;
}

// The machine's own exit follows.
void EndProcess(std::uint8_t /*exitCode*/) {}

void Interrupt() {}

}  // namespace no_host

namespace {
Host installed;
}

void InstallHost(const Host& host) {
    if (host.waitForInput == nullptr || host.discardInput == nullptr || host.readClock == nullptr ||
        host.endProcess == nullptr || host.interrupt == nullptr) {
        FatalError("pc::InstallHost: a host operation is null; leave it at its default instead");
    }
    installed = host;
}

const Host& CurrentHost() {
    return installed;
}

}  // namespace pc
