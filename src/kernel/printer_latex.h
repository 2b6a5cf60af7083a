#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "kernel/expr_fwd.h"

namespace orvanel {

/// LaTeX math text of e, wrapped in "\left(" "\right)" when its precedence is below
/// parent_precedence (precedences as print_precedence). Fractions as \frac{n}{d}, powers as
/// base^{exponent} (a power or a negative number as base is bracketed), products separated by
/// one space, sums by " + " (negative terms keep their sign: "x + -y"), calls as
/// name\left(args\right) with the registry's LaTeX name when registry is given and the entry has
/// one; a list (Vector) as \left[a, b\right], sqrt(x) as \sqrt{x} and mod(a, b) as
/// a \bmod b, so that every text compiles. registry may be null. Error 100 "invalid
/// expression" for a null handle.
std::string render_latex(const Expr& e, const FunctionRegistry* registry, std::int32_t parent_precedence);

/// render_latex(e, registry, 0).
std::string to_latex_string(const Expr& e, const FunctionRegistry* registry);

/// Symbols standing for a form written with a binary operator, such as the modular
/// number "7 \bmod 5^{3}": each prints as its LaTeX text, bracketed inside a sum,
/// product or power as mod(a, b) is.
using LatexOperatorForms = std::unordered_map<std::string, std::string>;

/// to_latex_string with the symbols of `forms` printed as their forms.
std::string to_latex_string(const Expr& e, const FunctionRegistry* registry, const LatexOperatorForms& forms);

}  // namespace orvanel
