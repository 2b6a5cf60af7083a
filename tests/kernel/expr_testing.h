#pragma once
// Helpers shared by the expression-graph tests: a structural dump that does not depend on the
// infix printer, and short constructors.
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/rational.h"

namespace orvanel::testing {

/// Kind-tagged text: 3, 1/2, x, Add(3, x), Mul(2, x), Pow(x, 2), sin(x).
inline std::string dump(const Expr& e) {
    if (!e) return "<null>";
    auto list = [](const char* head, const Expr& n) {
        std::string s = head;
        s += '(';
        bool first = true;
        for (const Expr& c : n.children()) {
            if (!first) s += ", ";
            s += dump(c);
            first = false;
        }
        return s + ')';
    };
    switch (e.kind()) {
        case ExprKind::Integer: return mpz_to_decimal(e.integer_value());
        case ExprKind::Rational: return e.to_rational().to_string();
        case ExprKind::Symbol: return e.name();
        case ExprKind::Add: return list("Add", e);
        case ExprKind::Mul: return list("Mul", e);
        case ExprKind::Pow: return list("Pow", e);
        case ExprKind::Function: return list(e.name().c_str(), e);
    }
    return "?";
}

/// Iteration multiplier of property tests (ORVANEL_TEST_ITERATIONS, default 1).
inline int iterations() {
    const char* v = std::getenv("ORVANEL_TEST_ITERATIONS");
    int n = v ? std::atoi(v) : 1;
    return n > 0 ? n : 1;
}

inline Rational q(long n, long d = 1) { return Rational(mpz_class(n), mpz_class(d)); }

}  // namespace orvanel::testing
