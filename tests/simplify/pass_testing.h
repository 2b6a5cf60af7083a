#pragma once
// Helpers of the special-function pass tests: one application of a pass against expected
// texts, and inputs that must come back as the very same node.
#include <gtest/gtest.h>

#include <initializer_list>

#include "kernel/context.h"
#include "kernel/expr_testing.h"
#include "simplify/simplify_testing.h"

namespace orvanel::testing {

using Pass = Expr (*)(Context&, const Expr&);

/// One application of the pass turns each input into the parsed expected text.
inline void expect_pass(Context& ctx, Pass pass, std::initializer_list<TextCase> cases) {
    expect_texts(ctx, cases.begin(), cases.end(), [&](const Expr& e) { return pass(ctx, e); });
}

/// Inputs that the pass must hand back as the very same node.
inline void expect_untouched(Context& ctx, Pass pass, std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Expr e = parse_text(ctx, text);
        Expr got = pass(ctx, e);
        EXPECT_EQ(got.get(), e.get()) << dump(got);
    }
}

}  // namespace orvanel::testing
