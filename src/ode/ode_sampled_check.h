#pragma once
// Sampling the residual of a first-order answer at points of its domain: a check that refuses
// an answer only where the residual is definitely not zero, and keeps it where nothing can be
// evaluated (an answer may be real only on a small part of the plane, or not at all).
#include <string>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// What sampling a residual concludes.
enum class SampledVerdict {
    Holds,      ///< not Fails, and zero at some point
    Fails,      ///< definitely not zero (see sample_residual_parts)
    Undecided,  ///< zero nowhere: no value (domain, an unevaluated integral, a function without
                ///< values) or none small enough
};

/// The residual a + b of a first-order equation in x and y (a and b the two parts whose sizes
/// set the scale, such as F_x and F_y*slope for an implicit answer F), with every other symbol
/// but the constants at a generic value taken from its name. First real points: x in
/// {0.37, 2.23, -0.83} and y over small to large magnitudes of both signs, at 128 and 256 bits;
/// a point passes when |a + b| <= 1e-30*(|a| + |b|) at 256 bits and fails when |a + b| >
/// 1e-10*(|a| + |b|) with the same value (to 1e-6) at both precisions. Two failing points make
/// Fails, whatever passed. Only when no real point has finite values: complex points near the
/// real axis in double precision (principal branches; abs and sign have no values there),
/// passing below 1e-9 and failing beyond 1e-6 of the scale; Fails when two fail and none
/// passes, branch cuts being able to part a right answer from its equation at some of them.
/// Raises nothing but Error 304.
SampledVerdict sample_residual_parts(Context& ctx, const Expr& a, const Expr& b, const std::string& x);

}  // namespace orvanel
