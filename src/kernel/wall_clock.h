#pragma once
#include <cstdint>

namespace orvanel {

/// Per-thread wall-clock budget of long-running loops. All fields are 0 on a
/// thread that never armed one; a limit of 0 means no limit.
struct WallClockBudget {
    int64_t deadline = 0;        // steady-clock nanoseconds
    uint64_t limit_seconds = 0;  // 0 = no limit
    uint64_t calls = 0;          // calls of check_wall_clock since the thread began
};

/// Cheap check for the top of long loops. Returns at once on a thread without
/// a limit; otherwise reads the steady clock on every 1024th call and raises
/// Error 304 "computation exceeded wall-clock limit of <limit> seconds" once
/// the deadline has passed.
void check_wall_clock();

/// Arms the calling thread's budget for the life of the object: the deadline
/// becomes `milliseconds` from now unless an armed deadline comes sooner (the
/// error then names the limit in whole seconds, rounded up), and the thread's
/// previous budget is restored on destruction.
class ScopedWallClockLimit {
public:
    explicit ScopedWallClockLimit(uint64_t milliseconds) noexcept;
    ~ScopedWallClockLimit();
    ScopedWallClockLimit(const ScopedWallClockLimit&) = delete;
    ScopedWallClockLimit& operator=(const ScopedWallClockLimit&) = delete;

private:
    WallClockBudget saved_;
};

namespace detail {
/// The calling thread's budget record.
WallClockBudget& wall_clock_budget() noexcept;
}  // namespace detail

}  // namespace orvanel
