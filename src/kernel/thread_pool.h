#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/memory_budget.h"
#include "kernel/wall_clock.h"

namespace orvanel {

/// Work-stealing pool of worker threads. Each worker owns a task queue; the
/// owner runs its newest task, idle workers steal the oldest task of another.
///
/// Waiting never deadlocks:
/// - `submit` called from one of this pool's own workers (a task submitting
///   more work) runs the callable at once on that thread and returns a ready
///   future, so a task may `get()` the futures of its own submissions;
/// - `wait(future)` is a helping wait: while the future is not ready the
///   calling thread runs queued tasks of the pool. Use it to wait from any
///   thread on futures it did not submit itself.
/// Per-thread state a task needs (such as a current modulus) must be set
/// inside the task, since it may run on any thread, the caller's included.
class ThreadPool {
public:
    /// A pool of `count` workers; 0 chooses ORVANEL_NUM_THREADS when it lies in
    /// 1..1024, else the hardware thread count, at least 2. No thread starts yet.
    explicit ThreadPool(std::size_t count = 0);
    /// Shuts down (running tasks still queued) and joins the workers.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    /// Number of workers, fixed at construction.
    std::size_t worker_count() const noexcept { return worker_count_; }

    /// Queues `f` on the next worker in turn (starting the threads on the first
    /// call) and returns a future of its result; the future rethrows what `f`
    /// throws. Runs `f` inline when called from a worker of this pool or after
    /// shutdown has begun. `f` runs under the caller's wall-clock limit and charges
    /// the caller's memory account.
    template <class F>
    auto submit(F&& f) -> std::future<std::invoke_result_t<std::decay_t<F>&>> {
        using R = std::invoke_result_t<std::decay_t<F>&>;
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(f));
        std::future<R> result = task->get_future();
        if (runs_inline()) {
            (*task)();
        } else {
            enqueue([task, budget = detail::wall_clock_budget(), account = detail::armed_memory_account()] {
                const WallClockAdoption clock(budget);
                const MemoryAccountAdoption memory(account);
                (*task)();
            });
        }
        return result;
    }

    /// Helping wait: runs queued tasks on the calling thread until `future` is
    /// ready, then returns `future.get()` (rethrowing the task's exception).
    template <class R>
    R wait(std::future<R>& future) {
        while (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            if (!run_one_pending()) future.wait_for(std::chrono::microseconds(100));
        }
        return future.get();
    }

    /// Starts the worker threads once; safe to call from several threads.
    void start_workers();

    /// Stops the workers, runs the tasks still queued on the calling thread
    /// (their exceptions go to their futures), and joins the threads. Called
    /// from one of the pool's own threads it fails with std::system_error
    /// (resource_deadlock_would_occur) when it comes to join that thread.
    void shutdown();

    /// The polling budget of worker `i` (adapted between 16 and 256).
    int32_t spin_budget(std::size_t i) const noexcept {
        return spin_budget_[i].load(std::memory_order_relaxed);
    }

    /// Worker count for a given ORVANEL_NUM_THREADS text (nullptr when unset)
    /// and hardware thread count: the text read as a 32-bit `atoi` when it lies
    /// in 1..1024, else max(hardware, 2).
    static std::size_t choose_worker_count(const char* num_threads, unsigned hardware) noexcept;

private:
    struct alignas(64) Worker {
        std::deque<std::function<void()>> tasks;
        std::mutex mutex;
        std::condition_variable wake;
    };

    bool runs_inline() const noexcept;
    void enqueue(std::function<void()> task);
    void worker_loop(std::size_t i);
    bool take_own(std::size_t i, std::function<void()>& out);
    bool try_steal(std::size_t i, std::function<void()>& out);
    bool run_one_pending();

    std::size_t worker_count_;
    std::unique_ptr<Worker[]> workers_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> abandon_{false};
    std::atomic<bool> started_{false};
    std::atomic<uint64_t> next_worker_{0};
    std::unique_ptr<std::atomic<int32_t>[]> spin_budget_;
};

/// The process-wide pool, built on first use with the automatic worker count
/// and shut down at process exit.
ThreadPool& thread_pool();

}  // namespace orvanel
