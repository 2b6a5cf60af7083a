#pragma once
// Running the tasks of one engine step on the worker pool.

#include <cstddef>
#include <functional>

namespace orvanel::gb {

/// Runs body(t, tasks) for t = 0 .. tasks-1 on the process-wide worker pool,
/// the calling thread helping, and returns when all have finished. Each task
/// runs under the calling thread's wall-clock budget (check_wall_clock works
/// inside it). The first exception a task raised is raised again here, after
/// every task has finished. With tasks < 2 the body runs inline.
void run_tasks(std::size_t tasks, const std::function<void(std::size_t, std::size_t)>& body);

/// Tasks to use for `items` independent items of about `grain` each: at most
/// one per pool worker, 0 or 1 meaning inline.
std::size_t task_count(std::size_t items, std::size_t grain);

/// task_count for items whose whole work, `work` in the caller's count of
/// coefficient operations, is worth sharing out: 0 (inline) below 2^16,
/// where waking the pool's workers, their polling and the hand-off cost more
/// processor time than the work they would take over (the bases of small
/// ideals make thousands of such steps).
std::size_t task_count(std::size_t items, std::size_t grain, std::size_t work);

}  // namespace orvanel::gb
