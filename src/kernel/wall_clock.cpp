#include "kernel/wall_clock.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <string>

#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/resource_limits.h"

namespace orvanel {

namespace detail {
WallClockBudget& wall_clock_budget() noexcept {
    thread_local WallClockBudget budget;
    return budget;
}
}  // namespace detail

// One method's budget of processor time: what the threads working for it
// have charged so far, and the budget of the method it runs in.
struct WorkBudget {
    WorkBudget(int64_t ns, std::shared_ptr<WorkBudget> outer) : work_ns(ns), parent(std::move(outer)) {}
    const int64_t work_ns;
    std::atomic<int64_t> spent_ns{0};
    const std::shared_ptr<WorkBudget> parent;
};

namespace {
int64_t steady_now_ns() noexcept {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The coarse clock runs on the same base as the steady clock and lags it by at
// most one tick, so a deadline of the steady clock is met at most a tick late.
int64_t coarse_now_ns() noexcept {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0) return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
#endif
    return steady_now_ns();
}

int64_t thread_cpu_ns() noexcept {
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0;
    return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// Charges the processor time this thread spent since its mark to every budget
// of its chain, and moves the mark on.
void charge_work(WallClockBudget& b) noexcept {
    if (!b.work) return;
    const int64_t now = thread_cpu_ns();
    const int64_t spent = now - b.cpu_mark_ns;
    b.cpu_mark_ns = now;
    if (spent <= 0) return;
    for (WorkBudget* w = b.work.get(); w != nullptr; w = w->parent.get())
        w->spent_ns.fetch_add(spent, std::memory_order_relaxed);
}

// The least processor time a budget of the chain has left (negative or zero
// once one has run out).
int64_t work_left(const WorkBudget* w) noexcept {
    int64_t left = INT64_MAX;
    for (; w != nullptr; w = w->parent.get())
        left = std::min(left, w->work_ns - w->spent_ns.load(std::memory_order_relaxed));
    return left;
}

// The wall time to the next look at a method's budget that has `left_ns` of
// processor time left. Several threads may charge it at once, each looking
// only at its own deadline: a look when a sixteenth of what is left could be
// spent keeps the overrun of up to sixteen busy threads within one interval,
// not a multiple of the budget.
int64_t look_interval(int64_t left_ns) noexcept { return std::max<int64_t>(left_ns / 16, 1000000); }

// The wall-clock limit above a budget: a chain's hard deadline, else the deadline itself;
// 0 for none (a deadline armed at the clock's origin has passed: it reads as 1).
int64_t hard_deadline_of(const WallClockBudget& b) noexcept {
    if (b.limit_seconds == 0) return 0;
    return b.work ? b.hard_deadline : std::max<int64_t>(b.deadline, 1);
}

// A command's limit that ends before the hard deadline in force: under a
// method's budget it becomes the hard deadline, which the budget's own
// deadline may not pass.
void impose_deadline(WallClockBudget& b, int64_t deadline) noexcept {
    if (b.work) {
        b.hard_deadline = deadline;
        b.deadline = std::min(b.deadline, deadline);
    } else {
        b.deadline = deadline;
    }
}

// A budget that takes over from the current one on this thread: charged up to now,
// its mark at this thread's processor time now.
void switch_budget(WallClockBudget& current, const WallClockBudget& next) noexcept {
    charge_work(current);
    current = next;
    if (current.work) current.cpu_mark_ns = thread_cpu_ns();
}
}  // namespace

ScopedWallClockLimit::ScopedWallClockLimit(uint64_t milliseconds) noexcept : saved_(detail::wall_clock_budget()) {
    WallClockBudget& b = detail::wall_clock_budget();
    const int64_t deadline = steady_now_ns() + static_cast<int64_t>(milliseconds) * 1000000;
    const int64_t hard = hard_deadline_of(b);
    if (hard == 0 || deadline < hard) {
        // A plain wall-clock limit: the budgets in force go on being charged.
        b.limit_seconds = milliseconds / 1000 + (milliseconds % 1000 != 0 || milliseconds == 0 ? 1 : 0);
        impose_deadline(b, deadline);
    }
}

ScopedWallClockLimit::~ScopedWallClockLimit() { switch_budget(detail::wall_clock_budget(), saved_); }

namespace {
[[noreturn, gnu::noinline]] void throw_wall_clock(uint64_t limit_seconds) {
    throw Error(kErrWallClock,
                "computation exceeded wall-clock limit of " + std::to_string(limit_seconds) + " seconds");
}

// The deadline has passed at `now`: under methods' budgets that all have
// processor time left, and before the wall-clock limit above them, the next
// look comes when the least of them could be spent; anything else ends with
// Error 304.
[[gnu::noinline]] void deadline_passed(WallClockBudget& b, int64_t now) {
    if (b.work && (b.hard_deadline == 0 || now < b.hard_deadline)) {
        charge_work(b);
        const int64_t left = work_left(b.work.get());
        if (left > 0) {
            int64_t next = now + look_interval(left);
            if (b.hard_deadline != 0 && next > b.hard_deadline) next = b.hard_deadline;
            b.deadline = next;
            return;
        }
    }
    throw_wall_clock(b.limit_seconds);
}
}  // namespace

void check_wall_clock() {
    check_memory_account();
    WallClockBudget& b = detail::wall_clock_budget();
    if (b.limit_seconds != 0) {
        const int64_t now = coarse_now_ns();
        if (now >= b.deadline) deadline_passed(b, now);
    }
}

void check_wall_clock_now() {
    check_memory_account();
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
    // Under methods' budgets the step is measured against the processor time
    // they have left and the wall-clock limit above them.
    if (b.work && ns >= static_cast<double>(work_left(b.work.get()))) throw_wall_clock(b.limit_seconds);
    const int64_t deadline = b.work ? b.hard_deadline : b.deadline;
    if (deadline == 0) return;
    if (now >= deadline || ns >= static_cast<double>(deadline - now)) throw_wall_clock(b.limit_seconds);
}

CommandWallClock::CommandWallClock() : saved_(detail::wall_clock_budget()) {
    const uint64_t seconds = resource_limits().max_wall_clock_seconds;
    if (seconds == 0) return;
    WallClockBudget& b = detail::wall_clock_budget();
    // Past about 292 years the nanosecond clock would overflow: such a limit is none.
    if (seconds > uint64_t{1} << 32) return;
    const int64_t deadline = steady_now_ns() + static_cast<int64_t>(seconds) * 1000000000;
    const int64_t hard = hard_deadline_of(b);
    if (hard == 0 || deadline < hard) {
        b.limit_seconds = seconds;
        impose_deadline(b, deadline);
    }
}

CommandWallClock::~CommandWallClock() { switch_budget(detail::wall_clock_budget(), saved_); }

WallClockAdoption::WallClockAdoption(const WallClockBudget& budget) noexcept : saved_(detail::wall_clock_budget()) {
    switch_budget(detail::wall_clock_budget(), budget);
}

WallClockAdoption::~WallClockAdoption() { switch_budget(detail::wall_clock_budget(), saved_); }

int64_t method_work_ns() noexcept {
    WallClockBudget& b = detail::wall_clock_budget();
    if (!b.work) return 0;
    charge_work(b);
    return b.work->spent_ns.load(std::memory_order_relaxed);
}

bool run_within_budget(uint64_t milliseconds, const std::function<void()>& body) {
    WallClockBudget& b = detail::wall_clock_budget();
    charge_work(b);
    const WallClockBudget caller = b;
    const int64_t now = steady_now_ns();
    const int64_t work_ns = static_cast<int64_t>(std::min<uint64_t>(milliseconds, uint64_t{1} << 32)) * 1000000;
    WallClockBudget mine;
    mine.work = std::make_shared<WorkBudget>(work_ns, caller.work);
    mine.hard_deadline = hard_deadline_of(caller);
    mine.limit_seconds = caller.limit_seconds != 0
                             ? caller.limit_seconds
                             : milliseconds / 1000 + (milliseconds % 1000 != 0 || milliseconds == 0 ? 1 : 0);
    const int64_t left = work_left(mine.work.get());
    mine.deadline = now + (left > 0 ? look_interval(left) : 0);
    if (mine.hard_deadline != 0) mine.deadline = std::min(mine.deadline, mine.hard_deadline);
    mine.cpu_mark_ns = thread_cpu_ns();
    b = std::move(mine);
    const auto restore = [&] {
        WallClockBudget& current = detail::wall_clock_budget();
        charge_work(current);
        current = caller;
        current.cpu_mark_ns = thread_cpu_ns();
    };
    try {
        body();
        restore();
        return true;
    } catch (const Error& e) {
        restore();
        if (e.code() != kErrWallClock) throw;
        // The wall-clock limit above, or the budget of a method further out,
        // is the one that passed: end with its error, not this budget's.
        WallClockBudget& back = detail::wall_clock_budget();
        const int64_t hard = hard_deadline_of(back);
        if (hard != 0 && steady_now_ns() >= hard) throw_wall_clock(back.limit_seconds);
        if (back.work && work_left(back.work.get()) <= 0) throw_wall_clock(back.limit_seconds);
        return false;
    } catch (...) {
        restore();
        throw;
    }
}

}  // namespace orvanel
