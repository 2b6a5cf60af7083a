#pragma once
// Helpers of the simplifier tests: parsing, one pass, and a double evaluator for
// expressions built only from numbers, sqrt, sums, products and numeric powers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "kernel/context.h"
#include "kernel/expr_testing.h"
#include "kernel/parser.h"
#include "kernel/printer_infix.h"
#include "kernel/rational.h"
#include "simplify/simplifier.h"

namespace orvanel::testing {

/// tests/simplify/data, found through ORVANEL_TEST_SOURCE_DIR or beside this file.
inline std::string data_dir() {
    if (const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR")) return std::string(root) + "/tests/simplify/data";
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/data";
}

inline Expr parse_text(Context& ctx, const std::string& text) {
    return parse_expression(ctx, text.data(), text.size());
}

/// Value of a closed numeric expression as a double; NaN for anything else.
inline double numeric_value(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational: return e.to_rational().to_double();
        case ExprKind::Symbol: return std::nan("");
        case ExprKind::Add: {
            double s = 0;
            for (const Expr& c : e.children()) s += numeric_value(c);
            return s;
        }
        case ExprKind::Mul: {
            double p = 1;
            for (const Expr& c : e.children()) p *= numeric_value(c);
            return p;
        }
        case ExprKind::Pow: return std::pow(numeric_value(e.children()[0]), numeric_value(e.children()[1]));
        case ExprKind::Function:
            if (e.name() == "sqrt") return std::sqrt(numeric_value(e.children()[0]));
            return std::nan("");
    }
    return std::nan("");
}

/// A text and the text of what it should become.
struct TextCase {
    const char* in;
    const char* out;
};

/// One call of `step` on each parsed input gives the parsed expected text.
template <class Step>
void expect_texts(Context& ctx, const TextCase* begin, const TextCase* end, Step step) {
    for (const TextCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->in);
        Expr got = step(parse_text(ctx, c->in));
        Expr want = parse_text(ctx, c->out);
        EXPECT_EQ(got, want) << "got " << dump(got) << ", want " << dump(want);
    }
}

/// One auto_simplify pass over each input gives the expected expression.
inline void expect_one_pass(Context& ctx, const TextCase* begin, const TextCase* end) {
    expect_texts(ctx, begin, end, [&](const Expr& e) { return auto_simplify(ctx, e); });
}

}  // namespace orvanel::testing
