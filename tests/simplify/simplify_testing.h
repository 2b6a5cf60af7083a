#pragma once
// Helpers of the simplifier tests: parsing, one pass, and a double evaluator for
// expressions built only from numbers, sqrt, sums, products and numeric powers.
#include <cmath>
#include <string>

#include "kernel/context.h"
#include "kernel/parser.h"
#include "kernel/printer_infix.h"
#include "kernel/rational.h"

namespace orvanel::testing {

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

}  // namespace orvanel::testing
