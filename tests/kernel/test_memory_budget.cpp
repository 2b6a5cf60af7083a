// The command memory budget: charges add up on one account across structures
// and threads, a growth past the limit raises Error 300 and leaves the account
// as it was, and released structures give their bytes back.
#include <gtest/gtest.h>

#include <future>

#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/thread_pool.h"

namespace orvanel {
namespace {

TEST(MemoryBudget, ChargesAddUpAndAGrowthPastTheLimitFails) {
    MemoryAccount account;
    account.limit = 1000;
    const MemoryAccountAdoption armed(&account);
    MemoryCharge a, b;
    a.set(600, "a");
    b.set(300, "b");
    EXPECT_EQ(account.used.load(), 900u);
    try {
        b.set(500, "the test structure");
        FAIL() << "no error past the limit";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrLimit);
        EXPECT_NE(std::string(e.what()).find("(the test structure)"), std::string::npos) << e.what();
    }
    EXPECT_EQ(b.bytes(), 300u);
    EXPECT_EQ(account.used.load(), 900u);
    a.set(100, "a");  // shrinking never fails
    b.set(800, "b");
    EXPECT_EQ(account.used.load(), 900u);
    {
        MemoryCharge moved(std::move(b));
        EXPECT_EQ(account.used.load(), 900u);
    }
    EXPECT_EQ(account.used.load(), 100u);
    {
        const MemoryCharge copy(a);  // a copy holds memory of its own
        EXPECT_EQ(account.used.load(), 200u);
    }
    EXPECT_EQ(account.used.load(), 100u);
}

TEST(MemoryBudget, PoolTasksChargeTheSubmittingCommand) {
    const CommandMemoryBudget command;
    MemoryAccount& account = current_memory_account();
    ThreadPool pool(2);
    std::future<std::uint64_t> f = pool.submit([] {
        MemoryCharge c;
        c.set(4096, "task");
        return current_memory_account().used.load();
    });
    EXPECT_EQ(pool.wait(f), 4096u);
    EXPECT_EQ(account.used.load(), 0u);
    EXPECT_EQ(account.limit, command_memory_limit());
}

}  // namespace
}  // namespace orvanel
