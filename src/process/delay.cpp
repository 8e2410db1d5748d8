#include "process/delay.h"

#include "pc/clock.h"

namespace process {

void DelayTicks(std::uint16_t n) {
    bool midnight = false;
    // A midnight reported by this first reading is already behind the count.
    const auto start = static_cast<std::int32_t>(pc::BiosReadTicks(midnight));
    std::int32_t target = start + n;
    for (;;) {
        const auto now = static_cast<std::int32_t>(pc::BiosReadTicks(midnight));
        if (midnight) {
            target -= TicksPerDay;
            continue;
        }
        if (now >= target) {
            return;
        }
    }
}

}  // namespace process
