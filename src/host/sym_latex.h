#pragma once
// The sym and latex commands and the display rewrite shared with latex_png.
#include <string>

#include "kernel/expr.h"
#include "kernel/printer_latex.h"

namespace orvanel {

class Context;

/// Gathers the numeric factors of every product (nested products flattened)
/// into one leading coefficient, dropping a coefficient 1; a product with a zero
/// factor becomes 0. Sums and function arguments are rewritten term by term,
/// the base of a power but never its exponent.
Expr display_rewrite(Context& context, const Expr& e);

/// Appends factor (trimmed of blanks) to output, joined by " \times ", with a
/// "^" rewritten as "^{...}"; empties factor. Empty factors leave no trace.
void latex_fallback(std::string& factor, std::string& output);

/// LaTeX of a p-adic literal "value mod prime^precision": "value \bmod
/// prime^{precision}" (the value in decimal); empty for any other text.
std::string padic_latex(const std::string& text);

/// An expression text whose modular numbers ("7 mod 5^3", digits only, standing
/// alone between brackets, commas, operators or the ends of the text) are replaced
/// by symbols of names the text does not use, and the LaTeX of each (padic_latex).
struct ModularNumberText {
    std::string text;
    LatexOperatorForms forms;
};
ModularNumberText replace_modular_numbers(const std::string& text);

/// LaTeX text of an expression text: a p-adic literal as padic_latex writes it,
/// also where it stands inside the expression (bracketed there as mod is); a
/// number written as a product keeps its factors (2*3 gives 2 \times 3);
/// anything else goes through display_rewrite and the LaTeX printer. Any failure gives the text back unchanged.
std::string latex_text(const std::string& text);

}  // namespace orvanel
