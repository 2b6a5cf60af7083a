/*
 * Runs queued callables on a fixed set of threads, each with its own mutex-guarded deque. Tasks
 * are dealt out in turn by enqueue, which first makes sure the threads exist; a worker polls its
 * own deque, blocks on its condition variable, and after running a task drains its deque and then
 * steals from others. Thread-local variables tell a thread which pool and worker it belongs to,
 * which decides between inline and queued running. Shutdown raises both flags, wakes the workers,
 * runs what is still queued on the calling thread and then joins.
 */
#include "kernel/thread_pool.h"

#include <algorithm>
#include <cstdlib>

#include <mpfr.h>

#include "kernel/resource_limits.h"

namespace orvanel {

namespace {

// The pool whose worker loop runs on this thread, and that worker's index.
thread_local const ThreadPool* tl_pool = nullptr;
thread_local std::size_t tl_worker = 0;

// Victim generator of try_steal; 0 until the thread's first steal.
thread_local uint64_t steal_rng = 0;

constexpr int32_t kMinSpin = 16;
constexpr int32_t kMaxSpin = 256;
constexpr int32_t kSpinStep = 16;

uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Folds the low 32 bits of the thread id's hash, lowest byte first, into a 64-bit seed. The final
// OR with 1 keeps the seed from being 0, which try_steal reads as "not seeded yet".
uint64_t seed_from_thread_id() {
    const auto id = static_cast<uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a offset basis
    for (int b = 0; b < 4; ++b) {
        h ^= (id >> (8 * b)) & 0xFFu;
        h *= 0x100000001B3ull;  // FNV-1a prime
    }
    return h | 1u;
}

void run_swallowing(std::function<void()>& task) {
    try {
        task();
    } catch (...) {
        // A packaged task stores its exception in its future; nothing else can arrive here.
    }
    // Dropping the callable here releases what it captured at once, rather than when the worker's
    // reused variable is next assigned.
    task = nullptr;
}

}  // namespace

// Text outside the range is ignored, not clamped: "2000" on 8 hardware threads gives 8. A hardware
// count of 0, which the standard library returns when it cannot tell, gives 2.
std::size_t ThreadPool::choose_worker_count(const char* num_threads, unsigned hardware) noexcept {
    if (num_threads != nullptr) {
        const int32_t n = detail::atol32(num_threads);
        if (n >= 1 && n <= 1024) return static_cast<std::size_t>(n);
    }
    return std::max(hardware, 2u);
}

// Both arrays are sized from worker_count_, so that member must stay declared ahead of them in the
// class: members are initialised in declaration order.
ThreadPool::ThreadPool(std::size_t count)
    : worker_count_(count != 0 ? count
                               : choose_worker_count(std::getenv("ORVANEL_NUM_THREADS"),
                                                     std::thread::hardware_concurrency())),
      workers_(new Worker[worker_count_]),
      spin_budget_(new std::atomic<int32_t>[worker_count_]) {
    for (std::size_t i = 0; i < worker_count_; ++i) spin_budget_[i].store(64, std::memory_order_relaxed);
}

ThreadPool::~ThreadPool() {
    try {
        shutdown();
    } catch (...) {
        // Destroyed from one of its own workers: that thread cannot join itself.
    }
    // Finishes what a throwing shutdown left joinable, because destroying a joinable std::thread
    // terminates the program.
    for (std::thread& t : threads_) {
        if (!t.joinable()) continue;
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();
        } else {
            t.join();
        }
    }
}

bool ThreadPool::runs_inline() const noexcept {
    return tl_pool == this || stopping_.load(std::memory_order_acquire);
}

// Double-checked start: the acquire load pairs with the release store at the end, so later calls
// skip the mutex. If creating a thread throws, started_ stays false and threads_ holds just those
// already running, which is where the next call resumes.
void ThreadPool::start_workers() {
    if (started_.load(std::memory_order_acquire)) return;
    static std::mutex start_mutex;
    std::lock_guard<std::mutex> lock(start_mutex);
    if (started_.load(std::memory_order_relaxed)) return;
    threads_.reserve(worker_count_);
    // Resumes where a failed earlier start (std::system_error) left off.
    for (std::size_t i = threads_.size(); i < worker_count_; ++i)
        threads_.emplace_back([this, i] {
            worker_loop(i);
            // MPFR keeps constant caches per thread; they die with the worker.
            mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
        });
    started_.store(true, std::memory_order_release);
}

void ThreadPool::enqueue(std::function<void()> task) {
    start_workers();
    // Round robin: with 4 workers, ticket 5 goes to worker 1.
    const std::size_t w = next_worker_.fetch_add(1, std::memory_order_relaxed) % worker_count_;
    Worker& worker = workers_[w];
    {
        std::lock_guard<std::mutex> lock(worker.mutex);
        // Checked under the queue's lock, so a task is either seen by the
        // shutdown sweep or run here, never left behind.
        if (!stopping_.load(std::memory_order_acquire)) {
            worker.tasks.push_back(std::move(task));
            // A moved-from std::function has an unspecified value, so it is cleared explicitly to
            // make the test below reliable.
            task = nullptr;
        }
    }
    if (task) {
        // Runs after the queue's lock is released, so the task may itself use the pool.
        run_swallowing(task);
        return;
    }
    worker.wake.notify_one();
}

bool ThreadPool::take_own(std::size_t i, std::function<void()>& out) {
    Worker& w = workers_[i];
    std::lock_guard<std::mutex> lock(w.mutex);
    if (w.tasks.empty()) return false;
    out = std::move(w.tasks.back());
    w.tasks.pop_back();
    return true;
}

// Tries random victims, first near worker i and then across the whole pool. Draws can repeat or
// hit i itself, so false does not prove that the other queues are empty.
bool ThreadPool::try_steal(std::size_t i, std::function<void()>& out) {
    if (steal_rng == 0) steal_rng = seed_from_thread_id();
    const std::size_t n = worker_count_;
    auto try_victim = [&](std::size_t v) {
        Worker& w = workers_[v];
        std::lock_guard<std::mutex> lock(w.mutex);
        if (w.tasks.empty()) return false;
        out = std::move(w.tasks.front());
        w.tasks.pop_front();
        return true;
    };
    // With 8 workers d is 2, so worker 5 makes 4 draws from 3..7, then 8 draws from 0..7. The
    // clamping at both ends means worker 0 draws from 0..2.
    const std::size_t d = n > 7 ? n / 4 : 1;
    const std::size_t lo = i >= d ? i - d : 0;
    const std::size_t hi = std::min(n - 1, i + d);
    const std::size_t span = hi - lo + 1;
    for (std::size_t t = 0; t < 2 * d; ++t) {
        const std::size_t v = lo + splitmix64(steal_rng) % span;
        if (v != i && try_victim(v)) return true;
    }
    for (std::size_t t = 0; t < n; ++t) {
        const std::size_t v = splitmix64(steal_rng) % n;
        if (v != i && try_victim(v)) return true;
    }
    return false;
}

void ThreadPool::worker_loop(std::size_t i) {
    tl_pool = this;
    tl_worker = i;
    Worker& w = workers_[i];
    std::function<void()> task;
    for (;;) {
        // Poll the own queue before blocking; the budget adapts to how soon
        // work turns up.
        const int32_t budget = spin_budget_[i].load(std::memory_order_relaxed);
        int32_t polls = 0;
        bool found = false;
        while (polls < budget) {
            ++polls;
            std::lock_guard<std::mutex> lock(w.mutex);
            if (!w.tasks.empty()) {
                task = std::move(w.tasks.back());
                w.tasks.pop_back();
                found = true;
                break;
            }
            // Reached with the own queue seen empty under its lock, so leaving here strands no
            // task in it.
            if (stopping_.load(std::memory_order_acquire)) return;
        }
        if (found) {
            // Work within the first three polls: more than 30% of the polls paid off.
            if (polls <= 3 && budget < kMaxSpin)
                spin_budget_[i].store(std::min(budget + kSpinStep, kMaxSpin), std::memory_order_relaxed);
        } else {
            // A fruitless round shortens the next one: 64 falls to 48, 32 and then stays at 16.
            if (budget > kMinSpin)
                spin_budget_[i].store(std::max(budget - kSpinStep, kMinSpin), std::memory_order_relaxed);
            std::unique_lock<std::mutex> lock(w.mutex);
            w.wake.wait(lock, [&] { return stopping_.load(std::memory_order_acquire) || !w.tasks.empty(); });
            // The wait ends on work or on stopping, so an empty queue here means shutdown.
            if (w.tasks.empty()) return;
            task = std::move(w.tasks.back());
            w.tasks.pop_back();
        }
        run_swallowing(task);
        // Tasks still queued at shutdown are left to the sweep in shutdown().
        if (abandon_.load(std::memory_order_acquire)) return;
        while (!abandon_.load(std::memory_order_acquire) && take_own(i, task)) run_swallowing(task);
        while (!abandon_.load(std::memory_order_acquire) && try_steal(i, task)) {
            // A stolen task has left its victim's queue: it runs even when the
            // pool is shutting down, or its future would never be satisfied.
            run_swallowing(task);
            if (abandon_.load(std::memory_order_acquire)) return;
            // Looks at the own queue between steals, since new tasks may have been dealt to it
            // meanwhile.
            if (take_own(i, task)) run_swallowing(task);
        }
        if (abandon_.load(std::memory_order_acquire)) return;
    }
}

bool ThreadPool::run_one_pending() {
    std::function<void()> task;
    if (tl_pool == this) {
        if (!take_own(tl_worker, task) && !try_steal(tl_worker, task)) return false;
    } else {
        bool found = false;
        // A thread outside the pool has no queue of its own, so it takes the oldest task of the
        // first non-empty queue.
        for (std::size_t v = 0; v < worker_count_ && !found; ++v) {
            Worker& w = workers_[v];
            std::lock_guard<std::mutex> lock(w.mutex);
            if (!w.tasks.empty()) {
                task = std::move(w.tasks.front());
                w.tasks.pop_front();
                found = true;
            }
        }
        if (!found) return false;
    }
    run_swallowing(task);
    return true;
}

void ThreadPool::shutdown() {
    stopping_.store(true, std::memory_order_release);
    abandon_.store(true, std::memory_order_release);
    // Passing through each mutex after setting the flags closes the gap between a worker's check
    // of its wait condition and its blocking; without it the notification could be lost and the
    // join would hang.
    for (std::size_t i = 0; i < worker_count_; ++i) {
        { std::lock_guard<std::mutex> lock(workers_[i].mutex); }
        workers_[i].wake.notify_all();
    }
    // Sweeps until a full pass finds every queue empty.
    for (bool any = true; any;) {
        any = false;
        for (std::size_t i = 0; i < worker_count_; ++i) {
            std::function<void()> task;
            if (take_own(i, task)) {
                any = true;
                run_swallowing(task);
            }
        }
    }
    for (std::thread& t : threads_) {
        if (t.joinable()) t.join();
    }
}

ThreadPool& thread_pool() {
    static ThreadPool pool(0);
    return pool;
}

}  // namespace orvanel
