#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gmpxx.h>

#include "kernel/error.h"
#include "kernel/resource_limits.h"
#include "kernel/thread_pool.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

using Env = std::map<std::string, std::string>;

ResourceLimits from(const Env& env, std::string* warning = nullptr) {
    return ResourceLimits::from_environment(
        [&env](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        },
        warning);
}

std::string warning_for(const std::string& message) {
    return "ResourceLimits configuration is inconsistent:\n  - " + message +
           "\nReverting to safe defaults for the affected fields.";
}

struct FieldCase {
    const char* variable;
    uint64_t ResourceLimits::*field;
    uint64_t default_value;
};

const FieldCase kFields[] = {
    {"ORVANEL_MAX_NODES", &ResourceLimits::max_nodes, 1000000},
    {"ORVANEL_MAX_DEPTH", &ResourceLimits::max_depth, 4096},
    {"ORVANEL_MAX_EXPAND_TERMS", &ResourceLimits::max_expand_terms, 100000},
    {"ORVANEL_MAX_REWRITE_STEPS", &ResourceLimits::max_rewrite_steps, 10000},
    {"ORVANEL_MAX_COEFFICIENT_BITS", &ResourceLimits::max_coefficient_bits, 0},
    {"ORVANEL_NTT_THRESHOLD", &ResourceLimits::ntt_threshold, 1024},
    {"ORVANEL_TOOM3_THRESHOLD", &ResourceLimits::toom3_threshold, 128},
    {"ORVANEL_KARATSUBA_THRESHOLD", &ResourceLimits::karatsuba_threshold, 48},
    {"ORVANEL_NAIVE_THRESHOLD", &ResourceLimits::naive_threshold, 24},
    {"ORVANEL_MAX_GROEBNER_PAIRS", &ResourceLimits::max_groebner_pairs, 2000},
    {"ORVANEL_MAX_REDUCTION_STEPS", &ResourceLimits::max_reduction_steps, 100},
    {"ORVANEL_F4_BATCH_SIZE", &ResourceLimits::f4_batch_size, 12},
    {"ORVANEL_MAX_STURM_CHAIN", &ResourceLimits::max_sturm_chain_length, 100},
    {"ORVANEL_MAX_STURM_BISECT", &ResourceLimits::max_sturm_bisect_steps, 30},
    {"ORVANEL_MAX_QR_ITER", &ResourceLimits::max_qr_iterations, 200},
    {"ORVANEL_MAX_SVD_ITER", &ResourceLimits::max_svd_iterations, 100},
    {"ORVANEL_MAX_LLL_ITER", &ResourceLimits::max_lll_iterations, 1000000},
    {"ORVANEL_MAX_IDEAL_SAT_ITER", &ResourceLimits::max_ideal_sat_iterations, 20},
    {"ORVANEL_MAX_UNDO_DEPTH", &ResourceLimits::max_undo_depth, 100},
    {"ORVANEL_MAX_FACTORIAL_CACHE", &ResourceLimits::max_factorial_cache, 128},
    {"ORVANEL_GCD_VERIFICATION_SEEDS", &ResourceLimits::gcd_verification_seeds, 15},
    {"ORVANEL_MAX_GCD_EVAL_BITS", &ResourceLimits::max_gcd_eval_bits, 4096},
    {"ORVANEL_MAX_HENSEL_ATTEMPTS", &ResourceLimits::max_hensel_attempts, 5000},
    {"ORVANEL_MAX_HENSEL_RECONSTRUCT_ITERS", &ResourceLimits::max_hensel_reconstruct_iters, 5000},
    {"ORVANEL_MAX_INTEGRATION_PARTS_DEPTH", &ResourceLimits::max_integration_parts_depth, 3},
    {"ORVANEL_MAX_LHOPITAL_DEPTH", &ResourceLimits::max_lhopital_depth, 10},
    {"ORVANEL_MAX_RECURSION_DEPTH", &ResourceLimits::max_recursion_depth, 256},
    {"ORVANEL_MAX_WALL_CLOCK_SECONDS", &ResourceLimits::max_wall_clock_seconds, 60},
    {"ORVANEL_MAX_VIRTUAL_MEMORY_MB", &ResourceLimits::max_virtual_memory_mb, 0},
    {"ORVANEL_COEFFICIENT_WARN_BITS", &ResourceLimits::coefficient_warn_bits, 4096},
    {"ORVANEL_COEFFICIENT_STRICT_BITS", &ResourceLimits::coefficient_strict_bits, 8192},
    {"ORVANEL_COEFFICIENT_HARD_BITS", &ResourceLimits::coefficient_hard_bits, 16384},
};

// Every variable reaches its own field, and nothing else moves: with the
// environment empty each field holds its default; setting one variable to its
// default + 1 (which keeps every ordering) changes that field only.
TEST(ResourceLimits, EachVariableSetsItsOwnField) {
    std::string warning = "unset";
    const ResourceLimits defaults = from({}, &warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(defaults.coefficient_limit_level, 2);
    for (const FieldCase& f : kFields) {
        SCOPED_TRACE(f.variable);
        EXPECT_EQ(defaults.*f.field, f.default_value);
        const ResourceLimits l = from({{f.variable, std::to_string(f.default_value + 1)}});
        for (const FieldCase& g : kFields) {
            EXPECT_EQ(l.*g.field, g.field == f.field ? f.default_value + 1 : g.default_value) << g.variable;
        }
        EXPECT_EQ(l.coefficient_limit_level, 2);
    }
}

// Values are read as a 32-bit atol and taken only when positive.
TEST(ResourceLimits, NumericTextIsReadLike32BitAtol) {
    struct Case { const char* text; uint64_t max_lll; };
    const Case cases[] = {
        {"0", 1000000},       {"-5", 1000000},           {"abc", 1000000},     {"", 1000000},
        {"  4242xyz", 4242},  {"+777", 777},             {"\t12", 12},         {"1e9", 1},
        {"2147483647", 2147483647u},                     {"2147483648", 2147483647u},
        {"99999999999999999999", 2147483647u},           {"-99999999999", 1000000},
        {"- 5", 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(from({{"ORVANEL_MAX_LLL_ITER", c.text}}).max_lll_iterations, c.max_lll);
    }
    // The wall-clock limit alone takes 0: no limit. Negative and unreadable texts keep the default.
    EXPECT_EQ(from({{"ORVANEL_MAX_WALL_CLOCK_SECONDS", "0"}}).max_wall_clock_seconds, 0u);
    EXPECT_EQ(from({{"ORVANEL_MAX_WALL_CLOCK_SECONDS", " 00"}}).max_wall_clock_seconds, 0u);
    EXPECT_EQ(from({{"ORVANEL_MAX_WALL_CLOCK_SECONDS", "abc"}}).max_wall_clock_seconds, 60u);
    EXPECT_EQ(from({{"ORVANEL_MAX_WALL_CLOCK_SECONDS", ""}}).max_wall_clock_seconds, 60u);
    EXPECT_EQ(from({{"ORVANEL_MAX_WALL_CLOCK_SECONDS", "-3"}}).max_wall_clock_seconds, 60u);
    EXPECT_EQ(detail::atol32("-2147483648"), INT32_MIN);
    EXPECT_EQ(detail::atol32("-2147483649"), INT32_MIN);
    EXPECT_EQ(detail::atol32(nullptr), 0);
}

TEST(ResourceLimits, CoefficientLevelWordsAndNumbers) {
    struct Case { const char* text; int level; };
    const Case cases[] = {{"normal", 0}, {"warn", 1}, {"strict", 2}, {"hard", 3}, {"3", 3},
                          {"0", 0},      {"7", 2},    {"-1", 2},     {"WARN", 0}, {"1x", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(from({{"ORVANEL_COEFFICIENT_LIMIT_LEVEL", c.text}}).coefficient_limit_level, c.level);
    }
}

// Ordering violations are reverted pairwise, in a fixed order, each repair
// seeing what the previous one left; the other messages only warn.
TEST(ResourceLimits, WarningsAndRepairs) {
    struct Case {
        Env env;
        std::string warning;
        uint64_t karatsuba, toom3, ntt, warn, strict, hard, max_nodes;
    };
    const std::string kara = "karatsuba_threshold >= toom3_threshold \u2014 dispatch broken";
    const std::string toom = "toom3_threshold >= ntt_threshold \u2014 dispatch broken";
    const Case cases[] = {
        {{{"ORVANEL_MAX_NODES", "500"}}, warning_for("max_nodes is suspiciously low (< 1000)"),
         48, 128, 1024, 4096, 8192, 16384, 500},
        {{{"ORVANEL_KARATSUBA_THRESHOLD", "200"}}, warning_for(kara), 48, 128, 1024, 4096, 8192, 16384,
         1000000},
        {{{"ORVANEL_KARATSUBA_THRESHOLD", "200"}, {"ORVANEL_TOOM3_THRESHOLD", "300"},
          {"ORVANEL_NTT_THRESHOLD", "256"}},
         warning_for(toom), 200, 128, 1024, 4096, 8192, 16384, 1000000},
        {{{"ORVANEL_TOOM3_THRESHOLD", "2000"}}, warning_for(toom), 48, 128, 1024, 4096, 8192, 16384,
         1000000},
        {{{"ORVANEL_KARATSUBA_THRESHOLD", "200"}, {"ORVANEL_NTT_THRESHOLD", "100"}},
         "ResourceLimits configuration is inconsistent:\n  - " + kara + "\n  - " + toom +
             "\nReverting to safe defaults for the affected fields.",
         48, 128, 1024, 4096, 8192, 16384, 1000000},
        {{{"ORVANEL_COEFFICIENT_WARN_BITS", "20000"}, {"ORVANEL_COEFFICIENT_STRICT_BITS", "20000"}},
         "ResourceLimits configuration is inconsistent:\n"
         "  - coefficient_warn_bits >= coefficient_strict_bits \u2014 dispatch broken\n"
         "  - coefficient_strict_bits >= coefficient_hard_bits \u2014 dispatch broken\n"
         "Reverting to safe defaults for the affected fields.",
         48, 128, 1024, 4096, 8192, 16384, 1000000},
        {{{"ORVANEL_COEFFICIENT_STRICT_BITS", "20000"}},
         warning_for("coefficient_strict_bits >= coefficient_hard_bits \u2014 dispatch broken"),
         48, 128, 1024, 4096, 8192, 16384, 1000000},
        {{{"ORVANEL_F4_BATCH_SIZE", "0"}}, "", 48, 128, 1024, 4096, 8192, 16384, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        std::string warning;
        const ResourceLimits l = from(c.env, &warning);
        EXPECT_EQ(warning, c.warning);
        EXPECT_EQ(l.karatsuba_threshold, c.karatsuba);
        EXPECT_EQ(l.toom3_threshold, c.toom3);
        EXPECT_EQ(l.ntt_threshold, c.ntt);
        EXPECT_EQ(l.coefficient_warn_bits, c.warn);
        EXPECT_EQ(l.coefficient_strict_bits, c.strict);
        EXPECT_EQ(l.coefficient_hard_bits, c.hard);
        EXPECT_EQ(l.max_nodes, c.max_nodes);
        EXPECT_EQ(l.f4_batch_size, 12u);
    }
}

// A configuration breaking every rule lists every message, in order.
TEST(ResourceLimits, ValidationListsEveryMessageInOrder) {
    ResourceLimits l;
    l.max_depth = 50;
    l.max_nodes = 10;
    l.max_groebner_pairs = 5;
    l.ntt_threshold = 32;
    l.toom3_threshold = 40;
    l.karatsuba_threshold = 64;
    l.max_hensel_attempts = 10;
    l.coefficient_warn_bits = 9000;
    l.coefficient_strict_bits = 8500;
    l.coefficient_hard_bits = 8000;
    l.max_sturm_chain_length = 5;
    l.max_sturm_bisect_steps = 1;
    l.max_qr_iterations = 3;
    l.max_lll_iterations = 50;
    l.f4_batch_size = 0;
    l.max_recursion_depth = 4;
    l.max_virtual_memory_mb = 8;
    const std::vector<std::string> expected = {
        "max_depth is suspiciously low (< 100)",
        "max_nodes is suspiciously low (< 1000)",
        "max_groebner_pairs too low for useful computation",
        "NTT threshold too low; may cause performance issues",
        "karatsuba_threshold >= toom3_threshold \u2014 dispatch broken",
        "toom3_threshold >= ntt_threshold \u2014 dispatch broken",
        "Hensel subset attempts too low; may miss factors",
        "coefficient_warn_bits >= coefficient_strict_bits \u2014 dispatch broken",
        "coefficient_strict_bits >= coefficient_hard_bits \u2014 dispatch broken",
        "max_sturm_chain_length too low (< 10)",
        "max_sturm_bisect_steps too low (< 5)",
        "max_qr_iterations too low (< 10)",
        "max_lll_iterations too low (< 100)",
        "f4_batch_size must be > 0",
        "max_recursion_depth too low (< 8)",
        "max_virtual_memory_mb too low (< 16 MB)",
    };
    EXPECT_EQ(validate_resource_limits(l), expected);
    // Zero depths and sizes mean "no limit" and draw no message.
    ResourceLimits zeros;
    zeros.max_depth = 0;
    zeros.max_recursion_depth = 0;
    zeros.ntt_threshold = 0;
    zeros.toom3_threshold = 0;
    zeros.karatsuba_threshold = 0;
    EXPECT_EQ(validate_resource_limits(zeros),
              (std::vector<std::string>{"karatsuba_threshold >= toom3_threshold \u2014 dispatch broken",
                                        "toom3_threshold >= ntt_threshold \u2014 dispatch broken"}));
}

TEST(ResourceLimits, CoefficientTooLargeByLevel) {
    ResourceLimits l;
    l.coefficient_warn_bits = 10;
    l.coefficient_strict_bits = 20;
    l.coefficient_hard_bits = 30;
    struct Case { int level; unsigned bits; bool too_large; };
    const Case cases[] = {{0, 100, false}, {1, 10, false}, {1, 11, true},  {2, 20, false},
                          {2, 21, true},   {3, 30, false}, {3, 31, true},  {4, 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level * 1000 + c.bits);
        l.coefficient_limit_level = static_cast<uint8_t>(c.level);
        mpz_class z = mpz_class(1) << (c.bits - 1);  // exactly c.bits bits
        EXPECT_EQ(l.coefficient_too_large(z.get_mpz_t()), c.too_large);
        z = -z;
        EXPECT_EQ(l.coefficient_too_large(z.get_mpz_t()), c.too_large);
    }
    l.coefficient_limit_level = 1;
    l.coefficient_warn_bits = 0;
    mpz_class zero = 0;
    EXPECT_TRUE(l.coefficient_too_large(zero.get_mpz_t()));  // zero counts as one bit
}

// The process-wide instance reads the real environment once and warns once on
// standard error. Runs in a fresh process so that it sees its own environment.
TEST(ResourceLimitsDeathTest, ProcessWideInstanceWarnsOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ORVANEL_KARATSUBA_THRESHOLD", "200", 1);
            testing::internal::CaptureStderr();
            const ResourceLimits& a = resource_limits();
            const ResourceLimits& b = resource_limits();
            ResourceLimits again;
            load_resource_limits(again);
            const std::string err = testing::internal::GetCapturedStderr();
            const bool ok = &a == &b && a.karatsuba_threshold == 48 && a.toom3_threshold == 128 &&
                            again.karatsuba_threshold == 48 &&
                            err == "Orvanel WARNING: " +
                                       warning_for("karatsuba_threshold >= toom3_threshold \u2014 dispatch broken") +
                                       "\n";
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

class WallClock : public testing::Test {
protected:
    void TearDown() override { detail::wall_clock_budget() = WallClockBudget{}; }
};

// The clock is read on every call, so a loop whose steps are slow stops at its first check past
// the deadline instead of a thousand steps later.
TEST_F(WallClock, RaisesOnTheFirstCallPastTheDeadline) {
    for (int i = 0; i < 5000; ++i) check_wall_clock();  // no limit armed: never raises

    detail::wall_clock_budget() = WallClockBudget{INT64_MAX, 7};  // far future
    for (int i = 0; i < 4096; ++i) check_wall_clock();

    detail::wall_clock_budget() = WallClockBudget{0, 7};  // already passed
    try {
        check_wall_clock();
        FAIL() << "expected Error 304";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrWallClock);
        EXPECT_STREQ(e.what(), "computation exceeded wall-clock limit of 7 seconds");
    }
}

// A step that takes milliseconds: a 50 ms budget ends at the first step past its deadline. Each
// step sleeps at least 2 ms, so no more than 26 steps fit before it however busy the machine is
// (a clock read every thousand calls would allow a thousand).
TEST_F(WallClock, SlowStepsEndSoonAfterTheDeadline) {
    int steps = 0;
    try {
        const ScopedWallClockLimit limit(50);
        for (; steps < 100000; ++steps) {
            check_wall_clock();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrWallClock);
    }
    EXPECT_LT(steps, 100);
}

// A method's own budget ends it quietly; when the caller's limit has passed as well, the error is
// the caller's (its text names the command's limit, not the method's).
TEST_F(WallClock, BudgetOfAMethodEndsWithTheCallersErrorOnceThatPassed) {
    const auto now_ns = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    // Past the method's wall-clock time it still works until its processor time is spent too.
    const auto sleep_then_check = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        for (;;) check_wall_clock_now();
    };
    detail::wall_clock_budget() = WallClockBudget{now_ns() + int64_t{10} * 1000000000, 7};
    EXPECT_FALSE(run_within_budget(10, sleep_then_check));

    detail::wall_clock_budget() = WallClockBudget{now_ns() + 20 * 1000000, 7};
    try {
        run_within_budget(10, sleep_then_check);
        FAIL() << "expected Error 304";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrWallClock);
        EXPECT_STREQ(e.what(), "computation exceeded wall-clock limit of 7 seconds");
    }
}

double process_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A method's budget on a machine busy with other work: its wall-clock time passing while its
// thread got no processor time (here: asleep) does not end it; it ends once its processor time
// is spent, so a portfolio hands over at the same work as on an idle machine. A plain limit
// stays a wall-clock one.
TEST_F(WallClock, BudgetOfAMethodWaitsForItsProcessorTime) {
    const double start = process_cpu_ms();
    bool checked_after_sleep = false;
    EXPECT_FALSE(run_within_budget(30, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        check_wall_clock_now();  // wall-clock budget gone, processor time not: goes on
        checked_after_sleep = true;
        for (;;) check_wall_clock_now();
    }));
    EXPECT_TRUE(checked_after_sleep);
    EXPECT_GE(process_cpu_ms() - start, 30.0 * 0.9);

    try {
        const ScopedWallClockLimit limit(30);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        check_wall_clock_now();
        FAIL() << "a plain limit waited for processor time";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrWallClock);
    }
}

double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Work of other threads of the process (another command, another method racing on the pool) is
// not the method's: a thread burning processor time beside it does not end its budget early.
TEST_F(WallClock, BudgetOfAMethodIsNotSpentByOtherThreads) {
    std::atomic<bool> stop{false};
    std::thread burner([&] {
        while (!stop.load(std::memory_order_relaxed)) {
        }
    });
    const double start = thread_cpu_ms();
    bool checked_after_sleep = false;
    const bool finished = run_within_budget(30, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        check_wall_clock_now();
        checked_after_sleep = true;
        for (;;) check_wall_clock_now();
    });
    stop = true;
    burner.join();
    EXPECT_FALSE(finished);
    EXPECT_TRUE(checked_after_sleep);
    EXPECT_GE(thread_cpu_ms() - start, 30.0 * 0.9);
}

// What a method hands to the pool is its work too: four tasks of 30 ms of processor time each
// spend a budget of 50 ms, though the method's own thread only waits (and sleeps). An inner method's time is
// charged to the outer one as well, and an inner budget that outlasts the outer one's is cut
// short by it: the outer method is the one that hands over.
TEST_F(WallClock, BudgetOfAMethodCountsItsPoolTasksAndInnerMethods) {
    const auto spend_ms = [](double ms) {
        const double start = thread_cpu_ms();
        while (thread_cpu_ms() - start < ms) check_wall_clock();
    };
    EXPECT_FALSE(run_within_budget(50, [&] {
        std::vector<std::future<void>> tasks;
        for (int k = 0; k < 4; ++k) tasks.push_back(thread_pool().submit([&] { spend_ms(30); }));
        for (std::future<void>& t : tasks) t.wait();
        for (std::future<void>& t : tasks) t.get();
        // The next look at the budget, once its wall-clock time has passed.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        check_wall_clock_now();
    }));

    bool second_returned = false;
    EXPECT_FALSE(run_within_budget(40, [&] {
        EXPECT_TRUE(run_within_budget(30, [&] { spend_ms(25); }));
        run_within_budget(30, [&] { spend_ms(1000); });
        second_returned = true;
    }));
    EXPECT_FALSE(second_returned);
}

// Threads that charge one budget at once each look at it only at their own deadline: those looks
// come often enough that the budget ends near its processor time, not a multiple of it per
// thread. Here every pool worker spins far past a budget of 200 ms.
TEST_F(WallClock, BudgetOfAMethodEndsNearItsTimeWithManyThreads) {
    std::atomic<std::int64_t> spent_us{0};
    const auto spin = [&] {
        const double start = thread_cpu_ms();
        struct Charge {
            std::atomic<std::int64_t>& to;
            double start;
            ~Charge() { to += static_cast<std::int64_t>((thread_cpu_ms() - start) * 1000.0); }
        } charge{spent_us, start};
        while (thread_cpu_ms() - start < 5000.0) check_wall_clock();
    };
    const std::size_t workers = thread_pool().worker_count();
    EXPECT_FALSE(run_within_budget(200, [&] {
        std::vector<std::future<void>> tasks;
        for (std::size_t k = 0; k < workers; ++k) tasks.push_back(thread_pool().submit(spin));
        for (std::future<void>& t : tasks) t.wait();
        for (std::future<void>& t : tasks) t.get();
    }));
    EXPECT_LT(static_cast<double>(spent_us.load()) / 1000.0, 320.0) << workers << " workers";
}

}  // namespace
}  // namespace orvanel
