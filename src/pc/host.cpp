#include "pc/host.h"

namespace pc {

namespace {
Host installed;
}

void InstallHost(const Host& host) {
    installed = host;
}

const Host& CurrentHost() {
    return installed;
}

}  // namespace pc
