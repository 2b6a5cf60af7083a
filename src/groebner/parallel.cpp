/*
 * Splits one engine step into tasks on the shared worker pool and waits for them. The task_count
 * overloads decide how many tasks a step is worth; run_tasks then calls the body inline or submits
 * one closure per task, each run under a BudgetGuard so that the caller's deadline applies on
 * whichever thread picks it up.
 */
#include "groebner/parallel.h"

#include <algorithm>
#include <exception>
#include <future>
#include <vector>

#include "kernel/thread_pool.h"
#include "kernel/wall_clock.h"

namespace orvanel::gb {

namespace {

// Gives the running thread the submitting thread's wall-clock budget for the
// length of one task.
class BudgetGuard {
public:
    explicit BudgetGuard(const WallClockBudget& caller) : saved_(detail::wall_clock_budget()) {
        WallClockBudget& mine = detail::wall_clock_budget();
        mine.deadline = caller.deadline;
        mine.limit_seconds = caller.limit_seconds;
    }
    ~BudgetGuard() {
        WallClockBudget& mine = detail::wall_clock_budget();
        mine.deadline = saved_.deadline;
        mine.limit_seconds = saved_.limit_seconds;
    }
    BudgetGuard(const BudgetGuard&) = delete;
    BudgetGuard& operator=(const BudgetGuard&) = delete;

private:
    WallClockBudget saved_;
};

}  // namespace

std::size_t task_count(std::size_t items, std::size_t grain) {
    // Rounds down: 10 items of grain 4 give at most 2 tasks, 3 items give 0, which run_tasks
    // treats as inline. A grain of 0 counts as 1, so the division is defined.
    return std::min<std::size_t>(thread_pool().worker_count(), items / std::max<std::size_t>(grain, 1));
}

std::size_t task_count(std::size_t items, std::size_t grain, std::size_t work) {
    constexpr std::size_t kMinSharedWork = std::size_t{1} << 16;
    return work < kMinSharedWork ? 0 : task_count(items, grain);
}

void run_tasks(std::size_t tasks, const std::function<void(std::size_t, std::size_t)>& body) {
    if (tasks < 2) {
        body(0, 1);
        return;
    }
    ThreadPool& pool = thread_pool();
    const WallClockBudget caller = detail::wall_clock_budget();
    std::vector<std::future<void>> futures;
    futures.reserve(tasks);
    for (std::size_t t = 0; t < tasks; ++t) {
        futures.push_back(pool.submit([&body, caller, t, tasks] {
            BudgetGuard guard(caller);
            body(t, tasks);
        }));
    }
    std::exception_ptr first;
    for (auto& f : futures) {
        try {
            pool.wait(f);
        } catch (...) {
            // First by task index, not by time. The loop keeps waiting because the remaining tasks
            // still refer to body.
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace orvanel::gb
