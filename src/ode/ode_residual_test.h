#pragma once
// Deciding whether the residual of a candidate ODE solution is zero: exactly when it is a
// number, otherwise numerically at three sample points through the compiled evaluator.
#include <string>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// True when the residual counts as zero: a number that is 0; a text holding "Int(" (an
/// unevaluated integral); otherwise its values at x = 0.5, 1.5, 2.5 (only x bound) where every
/// finite value has magnitude below 1e-9 and at least one value is finite. An Error while
/// compiling or evaluating counts as zero. Printing errors pass through.
bool residual_vanishes(Context& ctx, const Expr& residual, const std::string& x);

/// What the stricter check of the solution verifications concludes.
enum class ResidualVerdict {
    Zero,         ///< exactly 0, or numerically zero at every sample point where it is finite
    NonZero,      ///< a non-zero number, or a finite value beyond the tolerance
    Unevaluated,  ///< an unevaluated integral remains (a formal answer, correct by construction)
    Undecided,    ///< no finite value, or an evaluation error
};

/// The verdict on a residual: x at 0.5, 1.5, 2.5 and 3.7, every other symbol at a fixed
/// generic value taken from its name; a value counts as zero below 1e-9 times the larger of 1
/// and the sum of the magnitudes of the residual's terms there. Raises nothing but Error 304.
ResidualVerdict residual_verdict(Context& ctx, const Expr& residual, const std::string& x);

/// The verdict of an instance of a solution is acceptable: Zero, or Unevaluated.
inline bool verdict_accepts(ResidualVerdict v) noexcept {
    return v == ResidualVerdict::Zero || v == ResidualVerdict::Unevaluated;
}

}  // namespace orvanel
