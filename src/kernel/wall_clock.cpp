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

namespace {
int64_t steady_now_ns() noexcept {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

ScopedWallClockLimit::ScopedWallClockLimit(uint64_t milliseconds) noexcept : saved_(detail::wall_clock_budget()) {
    WallClockBudget& b = detail::wall_clock_budget();
    const int64_t deadline = steady_now_ns() + static_cast<int64_t>(milliseconds) * 1000000;
    if (b.limit_seconds == 0 || deadline < b.deadline) {
        b.deadline = deadline;
        b.limit_seconds = milliseconds / 1000 + (milliseconds % 1000 != 0 || milliseconds == 0 ? 1 : 0);
    }
}

ScopedWallClockLimit::~ScopedWallClockLimit() {
    WallClockBudget& b = detail::wall_clock_budget();
    b.deadline = saved_.deadline;
    b.limit_seconds = saved_.limit_seconds;
}

void check_wall_clock() {
    WallClockBudget& b = detail::wall_clock_budget();
    if (b.limit_seconds == 0) return;
    if (++b.calls % 1024 != 0) return;
    if (steady_now_ns() >= b.deadline) {
        throw Error(kErrWallClock, "computation exceeded wall-clock limit of " +
                                       std::to_string(b.limit_seconds) + " seconds");
    }
}

}  // namespace orvanel
