#pragma once
// The reference of the definite-integral tests: double-exponential quadrature at 256 bits,
// independent of the engine's own Gauss-Kronrod check. Finite pieces use the tanh-sinh
// substitution, pieces with one infinite end the exp-sinh substitution, so that integrable
// singularities at the ends of pieces cost nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/bigfloat.h"
#include "kernel/context.h"

namespace orvanel::testing {

/// The integral of f (text) in var over the pieces between consecutive points (texts: numbers,
/// closed constants such as 1/2*pi, or inf and -inf for the first and last point). A NaN when
/// a piece does not settle to 1e-34 relative within 2^-8 steps.
BigFloat reference_integral(Context& ctx, const std::string& f, const std::string& var,
                            const std::vector<std::string>& points);

/// True when the closed form (an expression free of var) agrees with the reference to 30
/// significant digits; the message says what was compared otherwise.
::testing::AssertionResult agrees_to_30_digits(Context& ctx, const Expr& value, const BigFloat& reference);

}  // namespace orvanel::testing
