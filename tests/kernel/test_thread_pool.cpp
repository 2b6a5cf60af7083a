#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kernel/error.h"
#include "kernel/thread_pool.h"

namespace orvanel {
namespace {

int iterations() {
    const char* s = std::getenv("ORVANEL_TEST_ITERATIONS");
    const int n = s ? std::atoi(s) : 1;
    return n > 0 ? n : 1;
}

TEST(ThreadPool, WorkerCountFromEnvironmentText) {
    struct Case { const char* text; unsigned hardware; std::size_t count; };
    const Case cases[] = {
        {nullptr, 8, 8}, {"0", 8, 8},    {"1025", 8, 8}, {"abc", 8, 8},   {"1", 8, 1},
        {"1024", 4, 1024}, {"-3", 0, 2}, {nullptr, 1, 2}, {nullptr, 0, 2}, {" 6x", 16, 6},
        {"4294967297", 8, 8},  // would be 1 if read into 32 bits by wrapping
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(unset)");
        EXPECT_EQ(ThreadPool::choose_worker_count(c.text, c.hardware), c.count);
    }
    EXPECT_EQ(ThreadPool(3).worker_count(), 3u);
}

// Results, move-only results and exceptions come back through the futures, and
// a worker whose task raised goes on working.
TEST(ThreadPool, FuturesCarryResultsAndExceptions) {
    for (std::size_t workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        ThreadPool pool(workers);
        std::vector<std::future<long>> squares;
        for (long i = 0; i < 500; ++i) squares.push_back(pool.submit([i] { return i * i; }));
        auto boxed = pool.submit([] { return std::make_unique<int>(42); });
        auto failing = pool.submit([]() -> int { throw Error(kErrDomain, "task failed"); });
        auto failing_std = pool.submit([]() -> int { throw std::out_of_range("range"); });
        long sum = 0;
        for (auto& f : squares) sum += f.get();
        EXPECT_EQ(sum, 499L * 500 * 999 / 6);
        EXPECT_EQ(*boxed.get(), 42);
        try {
            failing.get();
            FAIL() << "expected the task's Error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrDomain);
            EXPECT_STREQ(e.what(), "task failed");
        }
        EXPECT_THROW(failing_std.get(), std::out_of_range);
        auto after = pool.submit([] { return 7; });
        EXPECT_EQ(pool.wait(after), 7);
    }
}

// Tasks submit more work and wait for it with a plain get(): on a one-worker
// pool this would deadlock if nested submissions were only queued.
long nested_fib(ThreadPool& pool, int n) {
    if (n < 2) return n;
    auto a = pool.submit([&pool, n] { return nested_fib(pool, n - 1); });
    auto b = pool.submit([&pool, n] { return nested_fib(pool, n - 2); });
    return a.get() + b.get();
}

TEST(ThreadPool, NestedSubmissionNeverDeadlocks) {
    for (std::size_t workers : {1u, 2u, 4u}) {
        SCOPED_TRACE(workers);
        ThreadPool pool(workers);
        for (int round = 0; round < iterations(); ++round) {
            std::vector<std::future<long>> outer;
            for (int n = 10; n < 18; ++n) outer.push_back(pool.submit([&pool, n] { return nested_fib(pool, n); }));
            const long fib[] = {55, 89, 144, 233, 377, 610, 987, 1597};
            for (int k = 0; k < 8; ++k) EXPECT_EQ(pool.wait(outer[k]), fib[k]);
        }
    }
}

// A task waits for a future it did not submit, queued behind it on the only
// worker: the helping wait runs that task instead of blocking.
TEST(ThreadPool, HelpingWaitRunsQueuedTasks) {
    ThreadPool pool(1);
    for (int round = 0; round < 20 * iterations(); ++round) {
        std::promise<std::future<int>> handoff;
        auto handed = std::make_shared<std::future<std::future<int>>>(handoff.get_future());
        auto waiter = pool.submit([&pool, handed] {
            std::future<int> other = handed->get();
            return pool.wait(other) + 1;
        });
        handoff.set_value(pool.submit([] { return 41; }));
        EXPECT_EQ(pool.wait(waiter), 42);
    }
}

// Many threads submit at once, before and after the workers start.
TEST(ThreadPool, ConcurrentSubmitters) {
    ThreadPool pool(3);
    std::atomic<long> total{0};
    std::vector<std::thread> submitters;
    for (int t = 0; t < 6; ++t) {
        submitters.emplace_back([&pool, &total, t] {
            std::vector<std::future<int>> fs;
            for (int i = 0; i < 200; ++i) fs.push_back(pool.submit([t, i] { return t * 1000 + i; }));
            long local = 0;
            for (auto& f : fs) local += pool.wait(f);
            total += local;
        });
    }
    for (auto& s : submitters) s.join();
    // sum over t < 6, i < 200 of 1000 t + i
    EXPECT_EQ(total.load(), 1000L * 15 * 200 + 6L * (199 * 200 / 2));
}

// Tasks still queued at shutdown run on the shutting-down thread before it
// returns; later submissions run inline.
TEST(ThreadPool, ShutdownRunsQueuedTasksOnTheCaller) {
    ThreadPool pool(1);
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto blocker = pool.submit([&started, released] {
        started.set_value();
        released.wait();
        return 0;
    });
    started.get_future().wait();
    std::atomic<bool> released_once{false};
    std::vector<std::future<std::thread::id>> queued;
    for (int i = 0; i < 5; ++i) {
        queued.push_back(pool.submit([&release, &released_once] {
            if (!released_once.exchange(true)) release.set_value();
            return std::this_thread::get_id();
        }));
    }
    pool.shutdown();
    EXPECT_EQ(blocker.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    for (auto& f : queued) {
        ASSERT_EQ(f.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_EQ(f.get(), std::this_thread::get_id());
    }
    auto late = pool.submit([] { return std::this_thread::get_id(); });
    EXPECT_EQ(late.get(), std::this_thread::get_id());
}

// The process-wide pool honours ORVANEL_NUM_THREADS=1 and returns a task's
// exception through its future. Runs in a fresh process.
TEST(ThreadPoolDeathTest, ProcessPoolWithOneWorker) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ORVANEL_NUM_THREADS", "1", 1);
            ThreadPool& pool = thread_pool();
            bool ok = &pool == &thread_pool() && pool.worker_count() == 1;
            auto f = pool.submit([]() -> int { throw Error(kErrLimit, "too big"); });
            try {
                f.get();
                ok = false;
            } catch (const Error& e) {
                ok = ok && e.code() == kErrLimit;
            }
            auto g = pool.submit([] { return 5; });
            ok = ok && g.get() == 5 && pool.spin_budget(0) >= 16 && pool.spin_budget(0) <= 256;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvanel
