#pragma once
// Test helpers of the equation solvers: numeric values of exact roots and
// residual checks at high precision.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "kernel/context.h"
#include "kernel/expr.h"
#include "kernel/printer_infix.h"
#include "poly/expr_to_poly.h"
#include "poly/poly.h"
#include "solve/complex_mp.h"

namespace orvanel::test {

/// Value of an exact root, principal branches, as a double pair; fails the test when the
/// expression cannot be evaluated.
inline std::complex<double> value_of(const Expr& root) {
    const std::optional<ComplexMp> z = evaluate_complex(root, {}, 256);
    EXPECT_TRUE(z.has_value()) << to_string(root);
    if (!z) return {};
    return {z->real_double(), z->imag_double()};
}

/// |f(root)| <= 10^-digits * the residual scale of ComplexHorner, with root and f evaluated at
/// `bits`.
inline bool satisfies_to_digits(const PolyQ& f, const Expr& root, int digits, std::uint64_t bits = 256) {
    const std::optional<ComplexMp> z = evaluate_complex(root, {}, bits);
    if (!z) return false;
    ComplexHorner h(f, bits);
    ComplexMp value(bits);
    mpfr_t scale, size, bound;
    mpfr_inits2(static_cast<mpfr_prec_t>(bits), scale, size, bound, static_cast<mpfr_ptr>(nullptr));
    h.evaluate(*z, value, nullptr, scale);
    complex_abs(size, value);
    mpfr_set_ui(bound, 10, MPFR_RNDN);
    mpfr_pow_si(bound, bound, -digits, MPFR_RNDN);
    mpfr_mul(bound, bound, scale, MPFR_RNDN);
    const bool ok = mpfr_lessequal_p(size, bound) != 0;
    mpfr_clears(scale, size, bound, static_cast<mpfr_ptr>(nullptr));
    return ok;
}

/// True when every value of `a` lies within tol * max(1, |v|) of some value of `b`.
inline bool covered_by(const std::vector<std::complex<double>>& a, const std::vector<std::complex<double>>& b,
                       double tol) {
    for (const auto& v : a) {
        bool near = false;
        for (const auto& w : b) near = near || std::abs(v - w) <= tol * std::max(1.0, std::abs(v));
        if (!near) return false;
    }
    return true;
}

/// The text of a univariate polynomial read back as a PolyQ in x.
inline PolyQ poly_in_x(Context& ctx, const std::string& text) {
    const std::optional<PolyQ> p = expr_to_univariate_poly(ctx, ctx.parse(text), "x");
    EXPECT_TRUE(p.has_value()) << text;
    return p ? *p : PolyQ();
}

}  // namespace orvanel::test
