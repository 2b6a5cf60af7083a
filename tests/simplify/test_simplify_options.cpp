#include <gtest/gtest.h>

#include <string>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_testing.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"
#include "simplify/simplify_testing.h"

namespace orvanel {
namespace {

using testing::dump;
using testing::parse_text;

TEST(SimplifyWithOptions, AllFlagsOffReturnsInput) {
    Context ctx;
    SimplifyOptions off{};
    off.simplify = off.collect_terms = off.expand = off.collect_factors = off.repeat = 0;
    Expr e = parse_text(ctx, "sin(x)^2 + cos(x)^2");
    EXPECT_EQ(simplify_with_options(ctx, e, off).get(), e.get());
}

TEST(SimplifyWithOptions, SimplifyOnly) {
    Context ctx;
    SimplifyOptions only{};
    only.collect_terms = only.expand = only.collect_factors = 0;
    only.max_expand_terms = 0;  // never read with expand off
    Expr e = parse_text(ctx, "sin(x)^2 + cos(x)^2 + (a+b)^2");
    EXPECT_EQ(simplify_with_options(ctx, e, only), parse_text(ctx, "1 + (a+b)^2"));
}

}  // namespace
}  // namespace orvanel
