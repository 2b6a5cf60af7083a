#pragma once
// Helpers of the polynomial commands shared with the commands wired later.
#include <cstdint>
#include <complex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/expr.h"
#include "poly/poly.h"

namespace orvanel {

class Context;

/// The names of the Symbol nodes of the expressions (function names excluded),
/// in byte order without repetition; {"x"} when there is none. The variables
/// over which the commands read expressions as polynomials.
std::vector<std::string> polynomial_variables(const std::vector<Expr>& exprs);

/// Generators of a list text such as "x^2 - y, x*y - 1": the pieces of
/// split_expression_list, each parsed and simplified (cached driver), as
/// polynomials over the sorted names of all their symbols ({"x"} when there is
/// none). Empty when a piece is not a polynomial with rational coefficients in
/// those names: a generator is never dropped. Parse errors raise.
std::optional<std::vector<PolyQ>> generators_from_text(Context& ctx, const std::string& list);

/// a and b over the sorted names of the symbols of both ({"x"} when there is
/// none), or empty when either is not such a polynomial.
std::optional<std::pair<PolyQ, PolyQ>> common_polynomials(const Context& ctx, const Expr& a, const Expr& b);

/// The reason, naming the exponent bound of polynomials (2^31 - 1), when e would be a
/// polynomial over vars (over its own symbols when vars is empty) but for a power with an
/// integer exponent past that bound of a polynomial that holds a variable, such as
/// x^(10^10) - 1: why a polynomial command has no polynomial to work on, given as its refusal
/// (Error 300) in place of its unevaluated call. Empty when e is no polynomial for another
/// reason as well (sin(x), x^n), so that those keep their call.
std::optional<std::string> exponent_past_bound(Context& ctx, const Expr& e, const std::vector<std::string>& vars);

/// exponent_past_bound of the operands of a command that reads them all over vars: the first
/// reason, or none when an operand is no polynomial for another reason as well.
std::optional<std::string> exponents_past_bound(Context& ctx, const std::vector<Expr>& operands,
                                                const std::vector<std::string>& vars);

/// factor_text's answer with the whole simplifier run on the text first, which factor_text
/// skips for numbers and polynomials already in expanded form: the reference for that path.
std::string factor_text_simplified(const std::string& expr);

/// expand_text's answer by the general expansion, which expand_text skips for polynomials with
/// rational coefficients: the reference for that path.
std::string expand_text_general(const std::string& expr);

/// Largest degree roots takes (the numeric root finder's work grows with its square).
inline constexpr std::uint32_t kMaxRootsDegree = 2000;

/// Every complex root of the univariate f (degree at least 1), once per multiplicity: the
/// square-free parts of f are solved apart with proven disks (isolated_roots), each root
/// repeated by its multiplicity; sorted by real part, largest first, then by imaginary part,
/// smallest first. Empty when some part's roots are not proven.
std::optional<std::vector<std::complex<double>>> numeric_root_list(const PolyQ& f);

}  // namespace orvanel
