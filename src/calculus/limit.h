#pragma once
// Limits of expressions in one variable at a finite, symbolic or infinite point.
#include <cstdint>
#include <optional>
#include <string>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// At an infinite point the stages substitute kInfinityThreshold + 1 for x where they need a
/// number standing for a very large x. A number given as the point is always finite.
inline constexpr std::int32_t kInfinityThreshold = 1000000;

/// The limit of f as the symbol named var tends to point.
///
/// Points: a number (a finite point, whatever its size), a symbol other than var, a closed
/// constant such as Pi/2, or the symbols inf, Inf, infinity, Infinity (and a number times them)
/// for the infinite points. At a finite point the answer is the two-sided limit when it exists and
/// otherwise the limit from above (1/x, log(x), atan(1/x), x^x at 0); symbols other than var are
/// generic parameters. Plus infinity is the symbol inf, minus infinity (-1)*inf.
///
/// Works through a fixed cascade of stages (recognised forms, direct evaluation, common
/// denominators, L'Hôpital's rule, series quotients, growth comparisons at infinity, rewriting by
/// the most rapidly varying subexpression); the first stage with an answer ends the call. Every
/// answer of the outermost call is checked numerically at points approaching the limit (with
/// sample values for the parameters), and an answer the check contradicts is dropped.
///
/// Errors: 400 "limit computation not supported for this expression" when no stage answers;
/// 400 "limit recursion depth exceeded" for a ninth nested call on one thread (inner calls only;
/// stages treat it as no answer); 400 from differentiate for a function without a derivative rule
/// where a stage needs one; kernel limits and wall-clock errors pass through. A call returns f
/// itself, unsimplified, when f does not contain var. Writes a trace to standard error while the
/// environment variable ORVANEL_DEBUG_LIM is set.
Expr compute_limit(Context& ctx, const Expr& f, const std::string& var, const Expr& point);

/// Parses text (no simplification), applies the context's sign assumptions when it has any,
/// reads the point ("inf", "+inf", "Inf", "infinity" and their negatives stand for the infinite
/// points; anything else is parsed) and calls compute_limit with var as given. Parse errors
/// (101) and every error of compute_limit propagate.
Expr limit_text(Context& ctx, const std::string& text, const std::string& var, const std::string& point_text);

/// True when e is a call of tan, cot, sec, csc, log or abs, or contains one.
bool contains_singular_function(const Expr& e);

}  // namespace orvanel
