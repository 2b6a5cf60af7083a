#include "kernel/wall_clock.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "kernel/error.h"
#include "kernel/resource_limits.h"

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

// The coarse clock runs on the same base as the steady clock and lags it by at
// most one tick, so a deadline of the steady clock is met at most a tick late.
int64_t process_cpu_ns() noexcept {
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return 0;
    return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

int64_t coarse_now_ns() noexcept {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0) return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
#endif
    return steady_now_ns();
}
}  // namespace

ScopedWallClockLimit::ScopedWallClockLimit(uint64_t milliseconds) noexcept : saved_(detail::wall_clock_budget()) {
    WallClockBudget& b = detail::wall_clock_budget();
    const int64_t deadline = steady_now_ns() + static_cast<int64_t>(milliseconds) * 1000000;
    if (b.limit_seconds == 0 || deadline < b.deadline) {
        b.deadline = deadline;
        b.limit_seconds = milliseconds / 1000 + (milliseconds % 1000 != 0 || milliseconds == 0 ? 1 : 0);
        b.work_ns = 0;  // a plain wall-clock limit, whatever the caller's was
    }
}

ScopedWallClockLimit::~ScopedWallClockLimit() { detail::wall_clock_budget() = saved_; }

namespace {
[[noreturn, gnu::noinline]] void throw_wall_clock(uint64_t limit_seconds) {
    throw Error(kErrWallClock,
                "computation exceeded wall-clock limit of " + std::to_string(limit_seconds) + " seconds");
}

// The deadline has passed at `now`: a method's budget whose processor time is
// not spent yet moves on by what is left; anything else ends with Error 304.
[[gnu::noinline]] void deadline_passed(WallClockBudget& b, int64_t now) {
    if (b.work_ns > 0) {
        const int64_t left = b.work_ns - (process_cpu_ns() - b.work_start_ns);
        if (left > 0) {
            int64_t next = now + std::max<int64_t>(left, 1000000);
            if (b.outer_deadline != 0 && next > b.outer_deadline) next = b.outer_deadline;
            if (next > now) {
                b.deadline = next;
                return;
            }
        }
    }
    throw_wall_clock(b.limit_seconds);
}
}  // namespace

void check_wall_clock() {
    WallClockBudget& b = detail::wall_clock_budget();
    if (b.limit_seconds != 0) {
        const int64_t now = coarse_now_ns();
        if (now >= b.deadline) deadline_passed(b, now);
    }
}

void check_wall_clock_now() {
    WallClockBudget& b = detail::wall_clock_budget();
    if (b.limit_seconds != 0) {
        const int64_t now = steady_now_ns();
        if (now >= b.deadline) deadline_passed(b, now);
    }
}

void check_wall_clock_ahead(double seconds) {
    const WallClockBudget& b = detail::wall_clock_budget();
    if (b.limit_seconds == 0) return;
    const double ns = seconds > 0 ? seconds * 1e9 : 0.0;
    const int64_t now = steady_now_ns();
    int64_t room = b.deadline - now;
    if (b.work_ns > 0) {
        // A method's own budget moves on while its processor time is not
        // spent, never past the caller's deadline (as deadline_passed does).
        room = std::max(room, b.work_ns - (process_cpu_ns() - b.work_start_ns));
        if (b.outer_deadline != 0) room = std::min(room, b.outer_deadline - now);
    }
    if (room <= 0 || ns >= static_cast<double>(room)) throw_wall_clock(b.limit_seconds);
}

CommandWallClock::CommandWallClock() : saved_(detail::wall_clock_budget()) {
    const uint64_t seconds = resource_limits().max_wall_clock_seconds;
    if (seconds == 0) return;
    WallClockBudget& b = detail::wall_clock_budget();
    // Past about 292 years the nanosecond clock would overflow: such a limit is none.
    if (seconds > uint64_t{1} << 32) return;
    const int64_t deadline = steady_now_ns() + static_cast<int64_t>(seconds) * 1000000000;
    if (b.limit_seconds == 0 || deadline < b.deadline) {
        b.deadline = deadline;
        b.limit_seconds = seconds;
    }
}

CommandWallClock::~CommandWallClock() { detail::wall_clock_budget() = saved_; }

WallClockAdoption::WallClockAdoption(const WallClockBudget& budget) noexcept : saved_(detail::wall_clock_budget()) {
    detail::wall_clock_budget() = budget;
}

WallClockAdoption::~WallClockAdoption() { detail::wall_clock_budget() = saved_; }

bool run_within_budget(uint64_t milliseconds, const std::function<void()>& body) {
    try {
        ScopedWallClockLimit budget(milliseconds);
        WallClockBudget& b = detail::wall_clock_budget();
        const WallClockBudget caller = budget.caller();
        // Only a budget of the method's own (sooner than the caller's) waits for its processor time.
        if (b.limit_seconds != 0 && (caller.limit_seconds == 0 || b.deadline < caller.deadline)) {
            b.work_ns = static_cast<int64_t>(milliseconds) * 1000000;
            b.work_start_ns = process_cpu_ns();
            b.outer_deadline = caller.limit_seconds != 0 ? caller.deadline : 0;
        }
        body();
        return true;
    } catch (const Error& e) {
        if (e.code() != kErrWallClock) throw;
        // The scope is gone: the thread's budget is the caller's again. Its own
        // limit has passed too: end with its error, not the budget's.
        WallClockBudget& caller = detail::wall_clock_budget();
        const int64_t now = steady_now_ns();
        if (caller.limit_seconds != 0 && now >= caller.deadline) deadline_passed(caller, now);
        return false;
    }
}

}  // namespace orvanel
