// The command memory budget: charges add up on one account across structures
// and threads, a growth past the limit raises Error 300 and leaves the account
// as it was, and released structures give their bytes back.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/printer_infix.h"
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

// n new products k*y (two nodes each: the integer and the product) with k from `first` on.
std::vector<Expr> new_products(Context& ctx, std::int64_t first, int n) {
    const Expr y = ctx.make_symbol("y");
    std::vector<Expr> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) out.push_back(ctx.mul({ctx.make_integer(first + k), y}));
    return out;
}

// Purges until no node dies (a product's integer dies in the purge after the product's).
void purge_all(Context& ctx) {
    while (ctx.manager().purge() != 0) {
    }
}

bool is_memory_limit(const Error& e, const char* what) {
    return e.code() == kErrLimit && std::string(e.what()).find(std::string("reached (") + what + ")") != std::string::npos;
}

// Nodes made under an account count with its integers and term lists: past the limit the
// command ends while building, and nodes that die give their bytes back, so that a command
// that builds and drops far more than the limit in turn runs on.
TEST(MemoryBudget, ExpressionNodesCountUntilTheyDie) {
    Context ctx;
    {
        MemoryAccount account;
        account.limit = std::uint64_t{2} << 20;
        const MemoryAccountAdoption armed(&account);
        try {
            const std::vector<Expr> held = new_products(ctx, 1000000, 20000);  // about 8 MB
            ADD_FAILURE() << "no error past the limit";
        } catch (const Error& e) {
            EXPECT_TRUE(is_memory_limit(e, "expressions")) << e.what();
        }
    }
    purge_all(ctx);
    MemoryAccount account;
    account.limit = std::uint64_t{16} << 20;
    const MemoryAccountAdoption armed(&account);
    {
        const std::vector<Expr> held = new_products(ctx, 2000000, 20000);
        EXPECT_GT(account.expressions.load(), std::int64_t{6} << 20);
    }
    purge_all(ctx);
    EXPECT_LT(account.expressions.load(), std::int64_t{1} << 20);
    // Eight rounds of 8 MB each under a 16 MB limit: the purges that the allocations start give
    // the dead rounds back.
    for (int round = 0; round < 8; ++round) {
        const std::vector<Expr> held = new_products(ctx, 3000000 + std::int64_t{round} * 20000, 20000);
        EXPECT_EQ(held.size(), 20000u);
    }
    EXPECT_EQ(account.shortage.load(), kNoShortage);
}

// The infix printer's text counts while it grows, and is given back when the printer returns.
TEST(MemoryBudget, PrintedTextCounts) {
    Context ctx;
    const Expr x = ctx.make_symbol("x");
    std::vector<Expr> terms;
    for (int k = 1; k <= 40000; ++k) terms.push_back(ctx.mul({ctx.make_integer(k), ctx.pow(x, ctx.make_integer(k))}));
    const Expr sum = ctx.add(std::move(terms));  // about 600 KB of text, built before any account
    {
        MemoryAccount account;
        account.limit = std::uint64_t{256} << 10;
        const MemoryAccountAdoption armed(&account);
        try {
            (void)to_string(sum);
            ADD_FAILURE() << "no error past the limit";
        } catch (const Error& e) {
            EXPECT_TRUE(is_memory_limit(e, "text")) << e.what();
        }
        EXPECT_EQ(account.text.load(), 0);
    }
    MemoryAccount account;
    account.limit = std::uint64_t{4} << 20;
    const MemoryAccountAdoption armed(&account);
    const std::string text = to_string(sum);
    EXPECT_GT(text.size(), std::size_t{500000});
    EXPECT_NE(text.find(" + 40000*x^40000"), std::string::npos);
    EXPECT_EQ(account.text.load(), 0);
}

}  // namespace
}  // namespace orvanel
