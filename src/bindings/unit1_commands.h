#pragma once
// The first binding unit: calculus, polynomial, matrix, transform, differential
// equation and script translation commands, with the text routines behind them.
//
// How a command is wired (the entries, their argument handling and usage
// messages are all in unit1_entries.cpp already; only routines are missing):
//  1. Define the command's routine(s) declared below in the family file of its
//     kind: src/bindings/calculus_commands.cpp (diff, int, gradient, hessian,
//     jacobian, limit, taylor), poly_commands.cpp (solve; groebner reads its
//     generators with generators_from_text of poly_commands.h),
//     transform_commands.cpp (fourier, ifourier, laplace, ilaplace),
//     ode_commands.cpp (dsolve), translator_commands.cpp (the translators).
//     A routine takes texts, works in unit_context() (host/unit_context.h),
//     and answers its failure text (given with its declaration below) for
//     any std::exception: wrap its body in text_or(fallback, ...) from
//     bindings/entry_frame.h.
//  2. Add end-to-end rows under a "# <family> commands" heading of your own at
//     the end of tests/host/e2e_cases.txt, and unit tests under tests/bindings/
//     (bindings_test_util.h calls entries with host values).
// Lists given as one text ('f, g', 'x, y') are cut with split_expression_list
// or split_variable_list (bindings/text_lists.h), never at a comma inside
// brackets or parentheses. simplify and subs live in simplify_commands.cpp,
// the matrix commands in matrix_commands.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

class Context;

// Commands of the unit: X(entry, fewest inputs, usage message).
// A call with fewer inputs gets the usage message through hvErrMsgTxt. The
// entries whose fewest inputs is 0 read their first input without a check; called
// with no input at all they answer the usage message too, and so does a call with
// more inputs than the command takes (diff, int, groebner and dsolve take any
// number). Inputs are checked with check_argument (command_arguments.h) before a
// routine runs: a text that does not read, an empty text, NaN or a wrong kind of
// value is refused.
// clang-format off
#define ORVANEL_UNIT1_COMMANDS(X) \
    X(simplify, 0, "simplify: usage: simplify(expr)") \
    X(diff, 2, "diff: usage: diff(f, x) / diff(f, x, n) / diff(f, x, y, ...)") \
    X(int, 2, "int: usage: int(f, x) / int(f, x, a, b) / int(f, x, y, ...)") \
    X(gradient, 2, "gradient: usage: gradient(f, 'x, y, ...')") \
    X(hessian, 2, "hessian: usage: hessian(f, 'x, y, ...')") \
    X(jacobian, 2, "jacobian: usage: jacobian('f, g, ...', 'x, y, ...')") \
    X(limit, 3, "limit: usage: limit(f, x, a)") \
    X(taylor, 2, "taylor: usage: taylor(f, x, a, 'Order', n)") \
    X(subs, 3, "subs: usage: subs(expr, old, new)") \
    X(coeffs, 0, "coeffs: usage: coeffs(p, x)") \
    X(symdisc, 2, "symdisc: usage: symdisc(f, var)") \
    X(expand, 0, "expand: usage: expand(expr)") \
    X(factor, 0, "factor: usage: factor(expr)") \
    X(factor_over, 3, "factor_over: usage: factor_over(poly, var, d) —— 在 Q(√d) 上分解") \
    X(GaloisGroup, 1, "GaloisGroup: usage: GaloisGroup(f[, x])") \
    X(gcd, 2, "gcd: usage: gcd(p, q)") \
    X(Gcd, 2, "Gcd: usage: Gcd(p, q)") \
    X(lcm, 2, "lcm: usage: lcm(p, q)") \
    X(Lcm, 2, "Lcm: usage: Lcm(p, q)") \
    X(resultant, 3, "resultant: usage: resultant(p, q, x)") \
    X(roots, 2, "roots: usage: roots(poly, var)") \
    X(solve, 2, "solve: usage: solve(eqn, var)") \
    X(groebner, 1, "groebner: usage: groebner(expr1, expr2, ...)") \
    X(det, 0, "det: usage: det(A)") \
    X(inv, 0, "inv: usage: inv(A)") \
    X(rank, 0, "rank: usage: rank(A)") \
    X(rref, 0, "rref: usage: rref(A)") \
    X(trace, 0, "trace: usage: trace(A)") \
    X(poly_det, 1, "poly_det: usage: poly_det(matrix_expr)") \
    X(eig, 0, "eig: usage: eig(A)") \
    X(fourier, 0, "fourier: usage: fourier(f, x)") \
    X(ifourier, 0, "ifourier: usage: ifourier(F, w)") \
    X(laplace, 0, "laplace: usage: laplace(f, t)") \
    X(ilaplace, 0, "ilaplace: usage: ilaplace(F, s)") \
    X(dsolve, 2, "dsolve: usage: dsolve(ode, var[, conds...])") \
    X(macaulay22m, 1, "macaulay22m: usage: macaulay22m(script)") \
    X(magma2m, 1, "magma2m: usage: magma2m(script)") \
    X(singular2m, 1, "singular2m: usage: singular2m(script)")
// clang-format on

/// Derivatives diff takes in one list of names and counts (a longer list is
/// refused with Error 300; diff(f, x, n) alone takes any count).
inline constexpr std::int32_t kMaxDerivativeCount = 4096;

// ---- calculus ------------------------------------------------------------------------
/// The simplified expression (cached driver). Failure: expr.
std::string simplify_text(const std::string& expr);
/// f differentiated by each name in turn. Failure: the unevaluated "diff(f, x, y, ...)".
std::string diff_vars_text(const std::string& f, const std::vector<std::string>& names);
/// f differentiated count times by name (count <= 0: f parsed and printed), like
/// terms collected between the steps; any count, as long as the derivatives vanish
/// or repeat within kMaxRepeatedDerivatives steps. Failure: the unevaluated
/// "diff(f, name, count)" ("diff(f, name)" for one derivative).
std::string diff_repeat_text(const std::string& f, const std::string& name, std::int32_t count);
/// The unevaluated integral "Int(f, x)".
std::string unevaluated_int_text(const std::string& f, const std::string& x);
/// Indefinite integral of f in x (cached front end). Failure: "Int(f, x)".
std::string int_text(const std::string& f, const std::string& x);
/// Definite integral; bound texts inf/Inf/infinity/Infinity/infty and their
/// negatives are the infinite bounds. Failure, or no result: "Int(f, x, lower, upper)".
std::string definite_int_text(const std::string& f, const std::string& x, const std::string& lower,
                              const std::string& upper);
/// One bound of definite_int_text: the whole text inf, Inf, infinity, Infinity or
/// infty is the symbol inf (the limit engine's infinity), the same after "-" is
/// (-1)*inf; any other text is parsed (so +inf or " inf" are expressions).
/// Raises the parser's Error.
Expr integral_bound(Context& ctx, const std::string& text);
/// "[" derivatives by each name of the list text joined by ", " "]". Failure: raises Error
/// "gradient: <reason>" (a vector has no unevaluated form).
std::string gradient_text(const std::string& f, const std::string& names);
/// Matrix of second derivatives, rows joined by "; ". Failure: raises Error "hessian: <reason>".
std::string hessian_text(const std::string& f, const std::string& names);
/// Jacobian of the function list text by the name list text. Failure: raises Error
/// "jacobian: <reason>".
std::string jacobian_text(const std::string& functions, const std::string& names);
/// Limit of f as x tends to a (inf, Inf, infinity, Infinity, signed, are the
/// infinite points; a number is finite whatever its size). Failure, a value or a
/// point too large to build included: the unevaluated call "limit(f, x, a)";
/// the errors that end a command (time, memory, nesting) pass on.
std::string limit_point_text(const std::string& f, const std::string& x, const std::string& a);
/// Taylor expansion of f in x about 0 up to order (saturated to 32 bits by the
/// entry; the routine bounds it at kMaxTaylorOrder). Failure: f.
std::string taylor_series_text(const std::string& f, const std::string& x, std::int32_t order);
/// The same about the point read from the text point, in powers of (x - point).
/// Failure: the unevaluated call; an infinite point (inf, Inf, infinity, signed) raises Error
/// "taylor: the expansion point must be finite".
std::string taylor_series_text(const std::string& f, const std::string& x, const std::string& point,
                               std::int32_t order);
/// expr with old replaced by new, then simplified. Failure: the text after the
/// replacement.
std::string subs_text(const std::string& expr, const std::string& old_text, const std::string& new_text);

// ---- polynomials ---------------------------------------------------------------------
/// Discriminant of f as a polynomial in var. Failure: f.
std::string symdisc_text(const std::string& f, const std::string& var);
/// Expanded and collected (at most 10000 terms). Failure: expr.
std::string expand_text(const std::string& expr);
/// Prime factorization of an integer, factors of a polynomial; failure: expr.
/// Also the back end of the second unit's Factorization command.
std::string factor_text(const std::string& expr);
/// Factors of f over Q(sqrt d), a constant factor first when needed, checked
/// by multiplication in Q(sqrt d)[var]. Failure: the unevaluated call
/// factor_over(f, var, d); Error 100 "factor_over: argument 1 must be a
/// polynomial in <var>" for an f that is none.
std::string factor_over_text(const std::string& f, const std::string& var, const std::string& d);
/// Name of the Galois group of f in var (else in x). Failure: "Unknown".
std::string galois_group_text(const std::string& f, const std::string& var);
/// Why galois_group_text answers "Unknown" for f: not a polynomial, a degree
/// past 6, a reducible polynomial, or a group it could not determine.
std::string galois_group_failure(const std::string& f, const std::string& var);
/// gcd / lcm over all the symbols of p and q. Failure (also for inputs that are
/// no polynomials): the unevaluated "gcd(p, q)" / "lcm(p, q)".
std::string gcd_text(const std::string& p, const std::string& q);
std::string lcm_text(const std::string& p, const std::string& q);
/// Resultant in var. Failure: "resultant(p, q, var)".
std::string resultant_text(const std::string& p, const std::string& q, const std::string& var);
/// Numeric roots at 12 significant digits, "[" joined by "; " "]" (degree at
/// most kMaxRootsDegree), in the order of numeric_root_list. Failure: the
/// unevaluated "roots(f, var)".
std::string roots_text(const std::string& f, const std::string& var);
/// Solutions of one equation in var: "[" items joined by "; " "]". Failure: "[]".
std::string solve_text(const std::string& eqn, const std::string& var);
/// Gröbner basis of the generator list text (generators_from_text in
/// poly_commands.h reads it). Failure: list.
std::string groebner_text(const std::string& list);

// ---- matrices ------------------------------------------------------------------------
// Failure: the matrix text. Also answered for a matrix that is not square (or,
// for rank and rref, not rectangular), for an entry that is neither a number nor
// a polynomial in the entries' symbols where the command needs one, and past
// the sizes taken: numeric matrices up to order 256 (inverses 128, eigenvalues
// 64), polynomial matrices up to order 32 and a work limit on their degrees,
// cofactor expansion of other symbolic matrices up to order 6.
std::string det_text(const std::string& matrix);
std::string inv_text(const std::string& matrix);
std::string rank_text(const std::string& matrix);
std::string rref_text(const std::string& matrix);
std::string trace_text(const std::string& matrix);
std::string poly_det_text(const std::string& matrix);
/// "[" eigenvalues joined by ", " "]". Failure: matrix.
std::string eigenvalues_exact(const std::string& matrix);

// ---- transforms and differential equations -------------------------------------------
/// Transform of f in x as a function of w (fourier), t (ifourier), s (laplace),
/// t (ilaplace). Failure: the input expression text.
std::string fourier_text(const std::string& f, const std::string& x);
std::string ifourier_text(const std::string& F, const std::string& w);
std::string laplace_text(const std::string& f, const std::string& t);
std::string ilaplace_text(const std::string& F, const std::string& s);
/// First solution for y(x) of the ODE text (conditions appended after ", ").
/// Failure or no solution: text (the dsolve entry answers the unevaluated call then).
std::string dsolve_text(const std::string& text, const std::string& x);

// ---- script translators (no failure text: exceptions reach the entry frame) -----------
std::string translate_macaulay2(const std::string& script);
std::string translate_magma(const std::string& script);
std::string translate_singular(const std::string& script);

}  // namespace orvanel
