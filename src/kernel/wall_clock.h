#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace orvanel {

struct WorkBudget;

/// Per-thread wall-clock budget of long-running loops. All fields are 0 on a
/// thread that never armed one; a limit of 0 means no limit.
struct WallClockBudget {
    WallClockBudget() = default;
    WallClockBudget(int64_t deadline_ns, uint64_t seconds) noexcept : deadline(deadline_ns), limit_seconds(seconds) {}
    int64_t deadline = 0;        // steady-clock nanoseconds
    uint64_t limit_seconds = 0;  // 0 = no limit
    // The budgets of the methods in force (run_within_budget), innermost
    // first, each one of processor time: the deadline is then only the time
    // of the next look at them, and `hard_deadline` the wall-clock limit
    // above them all (0 for none). `cpu_mark_ns` is this thread's processor
    // time already charged to them. Empty for the limits of commands.
    std::shared_ptr<WorkBudget> work;
    int64_t hard_deadline = 0;
    int64_t cpu_mark_ns = 0;
};

/// Cheap check for the top of long loops. Returns at once on a thread without
/// a limit; otherwise reads the coarse monotonic clock (a few nanoseconds, a
/// resolution of a few milliseconds) on every call, so that the cost of a
/// check stays in proportion to the step it guards however long that step is,
/// and raises Error 304 "computation exceeded wall-clock limit of <limit>
/// seconds" once the deadline has passed. It first checks the memory account
/// of the thread's command (check_memory_account, Error 300), which GMP's
/// allocations mark and cannot raise on their own.
void check_wall_clock();

/// The same check against the precise clock: for the last check of a command
/// and for loops whose every step is itself long (one derivative, one
/// S-polynomial, one series term).
void check_wall_clock_now();

/// Raises Error 304 at once when a step that cannot be interrupted, expected
/// to take about `seconds`, would end past the deadline; returns on a thread
/// without a limit. A method's budget of its own (run_within_budget) leaves
/// the step the room its deadline would move on by while its processor time
/// is not spent, within the caller's deadline. For single library calls whose
/// cost grows steeply with the size or the precision.
void check_wall_clock_ahead(double seconds);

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
    /// The budget the thread had before.
    const WallClockBudget& caller() const noexcept { return saved_; }

private:
    WallClockBudget saved_;
};

/// A method of a portfolio under a budget of its own, so that one slow on an
/// input can hand over to the next: runs `body` and returns false once the
/// method has spent `milliseconds` of processor time: that of the calling
/// thread while it runs `body`, and that of the pool tasks it hands work to
/// (ThreadPool::submit carries the budget along), whatever else the process
/// or the machine is doing, so that a portfolio takes the same route on a
/// busy machine as on an idle one. Budgets nest: an inner method's time is
/// charged to the outer ones too, and the first to run out ends its own
/// method. The caller's wall-clock limit still bounds it: when that is the
/// one that passed, Error 304 propagates as usual.
bool run_within_budget(uint64_t milliseconds, const std::function<void()>& body);

/// The processor time, in nanoseconds, charged so far to the innermost
/// method's budget in force on this thread (this thread's share included);
/// 0 outside run_within_budget. Read at the end of a method's body, it is the
/// method's cost, that of the pool tasks it waited for included.
int64_t method_work_ns() noexcept;

/// Arms the limit of one command (ORVANEL_MAX_WALL_CLOCK_SECONDS of
/// resource_limits(); 0 arms none) for the life of the object. An armed sooner
/// deadline stays; the previous budget is restored on destruction. The entry
/// frames of the binding units and of the host class arm one around every
/// command and operator, so an engine only polls.
class CommandWallClock {
public:
    CommandWallClock();
    ~CommandWallClock();
    CommandWallClock(const CommandWallClock&) = delete;
    CommandWallClock& operator=(const CommandWallClock&) = delete;

private:
    WallClockBudget saved_;
};

/// The calling thread's armed limit, to carry into work handed to another
/// thread (ThreadPool::submit does): `adopt` arms the given budget on the
/// current thread for the life of the object.
class WallClockAdoption {
public:
    explicit WallClockAdoption(const WallClockBudget& budget) noexcept;
    ~WallClockAdoption();
    WallClockAdoption(const WallClockAdoption&) = delete;
    WallClockAdoption& operator=(const WallClockAdoption&) = delete;

private:
    WallClockBudget saved_;
};

namespace detail {
/// The calling thread's budget record.
WallClockBudget& wall_clock_budget() noexcept;
}  // namespace detail

}  // namespace orvanel
