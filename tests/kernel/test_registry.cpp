/*
 * Checks the function registry: which argument counts each built-in name accepts, what
 * registration refuses or replaces, and that two contexts do not share entries. The first two
 * tests fill a fresh registry with the built-ins before querying it, while the last goes through
 * the registry a context holds.
 */
#include <gtest/gtest.h>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/function_registry.h"

namespace orvanel {
namespace {

TEST(Registry, BuiltinArities) {
    FunctionRegistry r;
    register_builtin_functions(r);
    // The totals differ by 3 because registering a name again replaces its entry: 110
    // registrations leave 107 distinct names.
    EXPECT_EQ(builtin_function_registrations(), 110u);
    EXPECT_EQ(r.size(), 107u);
    // Both ends of an arity range are inclusive, so min passes with 64 arguments and fails with
    // 65. Unknown names such as SIN yield false instead of throwing, and case matters.
    const struct {
        const char* name;
        std::uint64_t count;
        bool ok;
    } cases[] = {
        {"sin", 1, true},       {"sin", 0, false},     {"sin", 2, false},   {"diff", 2, true},
        {"diff", 3, true},      {"diff", 4, false},    {"min", 64, true},   {"min", 65, false},
        {"min", 0, false},      {"Vector", 0, true},   {"Pi", 0, true},     {"Pi", 1, false},
        {"Hypergeometric2F1", 4, true}, {"LaguerreL", 2, true}, {"AiryAi", 1, true},
        {"MellinTransform", 3, true},   {"eulergamma", 0, true}, {"EulerGamma", 0, true},
        {"not", 1, false},      {"ln", 1, false},      {"arctan", 1, false}, {"SIN", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(c.count));
        EXPECT_EQ(r.check_arity(c.name, c.count), c.ok);
    }
    EXPECT_EQ(r.lookup("ln"), nullptr);
    const FunctionInfo* atan = r.lookup("atan");
    ASSERT_NE(atan, nullptr);
    EXPECT_EQ(atan->latex_name, "\\arctan");
    EXPECT_TRUE(r.lookup("gcd")->symmetric);
    EXPECT_FALSE(r.lookup("mod")->symmetric);
    EXPECT_EQ(r.lookup("Sign")->latex_name, r.lookup("sign")->latex_name);
}

TEST(Registry, RegistrationRulesAndReplacement) {
    FunctionRegistry r;
    register_builtin_functions(r);
    // The first entry has an empty name, the second a minimum of 3 above its maximum of 2.
    // Initializer-list elements are const, so the loop copies each one to have something to move
    // from.
    for (FunctionInfo bad : {FunctionInfo{"", 1, 1, false, ""}, FunctionInfo{"f", 3, 2, false, ""}}) {
        try {
            register_function(r, std::move(bad));
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrInvalidArgument);
            EXPECT_STREQ(e.what(), "invalid function registration");
        }
    }
    EXPECT_EQ(r.size(), 107u);
    EXPECT_FALSE(r.check_arity("f", 2));
    FunctionInfo sin2{"sin", 2, 3, false, "S"};
    register_function(r, std::move(sin2));
    EXPECT_TRUE(sin2.name.empty());
    // Replacement swaps the whole entry: one argument, valid for the built-in, now falls outside 2
    // to 3.
    EXPECT_FALSE(r.check_arity("sin", 1));
    EXPECT_TRUE(r.check_arity("sin", 3));
    EXPECT_EQ(r.lookup("sin")->latex_name, "S");
    EXPECT_EQ(r.size(), 107u);
}

TEST(Registry, ContextsOwnTheirRegistry) {
    Context a, b;
    register_function(a.function_registry(), FunctionInfo{"myf", 1, 1, false, ""});
    EXPECT_TRUE(a.function_registry().check_arity("myf", 1));
    EXPECT_FALSE(b.function_registry().check_arity("myf", 1));
    EXPECT_EQ(a.make_function("myf", {a.make_symbol("x")}).name(), "myf");
}

}  // namespace
}  // namespace orvanel
