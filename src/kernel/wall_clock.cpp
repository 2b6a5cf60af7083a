#include "kernel/wall_clock.h"

#include <chrono>
#include <string>

#include "kernel/error.h"

namespace orvanel {

namespace detail {
WallClockBudget& wall_clock_budget() noexcept {
    thread_local WallClockBudget budget;
    return budget;
}
}  // namespace detail

void check_wall_clock() {
    WallClockBudget& b = detail::wall_clock_budget();
    if (b.limit_seconds == 0) return;
    if (++b.calls % 1024 != 0) return;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (now >= b.deadline) {
        throw Error(kErrWallClock, "computation exceeded wall-clock limit of " +
                                       std::to_string(b.limit_seconds) + " seconds");
    }
}

}  // namespace orvanel
