/*
 * Turns expression text into LaTeX for the latex command. cmd_latex fetches and checks the text,
 * and latex_text chooses one of three routes: a whole p-adic literal is formatted directly, a
 * product that evaluates to a number is formatted factor by factor as written, and the rest is
 * parsed, rewritten for display and printed. Before parsing, p-adic numbers inside an expression
 * are swapped for unused symbol names, and the printer receives their LaTeX forms under those
 * names. When a route throws a standard exception, the text comes back unchanged.
 */
#include "host/sym_latex.h"

#include <string_view>
#include <vector>

#include "host/command_list.h"
#include "host/entry_guard.h"
#include "host/host_value.h"
#include "host/padic_text.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/printer_latex.h"
#include "kernel/rational.h"

namespace orvanel {

namespace {

// Rewrites one factor and sorts the result: numbers multiply into coefficient, anything else is
// appended to others, and a product is opened up recursively. The factors 2, x and 3*y thus give
// the coefficient 6 and the others x and y.
void display_rewrite_factor(Context& context, const Expr& factor, Rational& coefficient, bool& zero,
                            std::vector<Expr>& others) {
    Expr r = display_rewrite(context, factor);
    if (r.kind() == ExprKind::Mul) {
        for (const Expr& f : r.children()) display_rewrite_factor(context, f, coefficient, zero, others);
    } else if (r.is_number()) {
        coefficient *= r.to_rational();
        if (coefficient.is_zero()) zero = true;
    } else {
        others.push_back(std::move(r));
    }
}

bool is_blank_byte(char c) { return c == ' ' || c == '\t'; }
bool is_digit_char(char c) { return c >= '0' && c <= '9'; }

/// The bytes that may stand next to a modular number written inside an
/// expression: a bracket, a comma, an operator, or the end of the text.
bool bounds_modular_number(char c) { return std::string_view("()[],+-*/=<>").find(c) != std::string_view::npos; }

}  // namespace

// Replaces each p-adic number that stands alone in the text by a name and records its LaTeX under
// that name: "x + 7 mod 5^3" becomes "x + modularNumber0", with the form "7 \bmod 5^{3}".
ModularNumberText replace_modular_numbers(const std::string& text) {
    ModularNumberText r;
    // A name for the stand-ins that the text does not use.
    std::string stem = "modularNumber";
    while (text.find(stem) != std::string::npos) stem += 'X';
    // Everything before this index is already in r.text, either copied or replaced by a name.
    std::size_t copied = 0;
    for (std::size_t at = text.find("mod"); at != std::string::npos; at = text.find("mod", at + 3)) {
        // value, blanks, "mod", blanks, prime, "^", precision: digits only.
        std::size_t begin = at;
        while (begin > 0 && is_blank_byte(text[begin - 1])) --begin;
        const std::size_t value_end = begin;
        while (begin > 0 && is_digit_char(text[begin - 1])) --begin;
        // Skips a "mod" with no digits before it or no blank between them, and a value that would
        // reach back into a number already replaced.
        if (begin == value_end || value_end == at || begin < copied) continue;
        std::size_t end = at + 3;
        const std::size_t after_mod = end;
        while (end < text.size() && is_blank_byte(text[end])) ++end;
        if (end == after_mod) continue;
        const std::size_t prime = end;
        while (end < text.size() && is_digit_char(text[end])) ++end;
        if (end == prime || end >= text.size() || text[end] != '^') continue;
        const std::size_t precision = ++end;
        while (end < text.size() && is_digit_char(text[end])) ++end;
        if (end == precision) continue;
        // Standing alone: brackets, commas, operators or the ends of the text around it.
        std::size_t left = begin, right = end;
        while (left > 0 && is_blank_byte(text[left - 1])) --left;
        while (right < text.size() && is_blank_byte(text[right])) ++right;
        // "^" is not among the accepted neighbours, so "x^7 mod 5^3" stays as it is.
        if (left > 0 && !bounds_modular_number(text[left - 1])) continue;
        if (right < text.size() && !bounds_modular_number(text[right])) continue;
        const std::string literal = text.substr(begin, end - begin);
        std::string latex;
        try {
            latex = padic_latex(literal);
        } catch (const std::exception&) {
            continue;  // a part too long to read
        }
        // The scan accepts tabs and repeated blanks, but parse_padic_text wants single spaces: "7
        // mod 5^3" gives an empty form here and stays in the text.
        if (latex.empty()) continue;
        const std::string name = stem + std::to_string(r.forms.size());
        r.forms.emplace(name, std::move(latex));
        r.text.append(text, copied, begin - copied);
        r.text += name;
        copied = end;
        // The loop adds 3 before it searches again, so the search resumes exactly at end.
        at = end - 3;
    }
    r.text.append(text, copied, std::string::npos);
    return r;
}

Expr display_rewrite(Context& context, const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Add: {
            std::vector<Expr> terms;
            for (const Expr& t : e.children()) terms.push_back(display_rewrite(context, t));
            return context.add(std::move(terms));
        }
        case ExprKind::Mul: {
            Rational coefficient(1);
            bool zero = false;
            std::vector<Expr> others;
            for (const Expr& f : e.children()) display_rewrite_factor(context, f, coefficient, zero, others);
            if (zero) return context.make_integer(0);
            // A product of numbers only keeps its form here; inside another product,
            // display_rewrite_factor opens it up and multiplies its numbers into the coefficient.
            if (others.empty()) return e;
            std::vector<Expr> factors;
            // The coefficient goes in front and is dropped when it is 1. For 2*(3*x) the factors
            // become 6 and x.
            if (!coefficient.is_one()) factors.push_back(context.make_number(coefficient));
            for (Expr& f : others) factors.push_back(std::move(f));
            if (factors.size() == 1) return factors[0];
            return context.mul(std::move(factors));
        }
        case ExprKind::Pow:
            // Only the base is rewritten; the exponent is kept as it stands.
            return context.pow(display_rewrite(context, e.children()[0]), e.children()[1]);
        case ExprKind::Function: {
            std::vector<Expr> args;
            for (const Expr& a : e.children()) args.push_back(display_rewrite(context, a));
            return context.make_function(e.name(), std::move(args));
        }
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
            return e;
    }
    return e;
}

// Appends one written factor to output and clears it for the next; a blank factor adds nothing.
// For "2^3*5" the two calls build "2^{3}" and then "2^{3} \times 5".
void latex_fallback(std::string& factor, std::string& output) {
    const std::size_t begin = factor.find_first_not_of(' ');
    if (begin == std::string::npos) {
        factor.clear();
        return;
    }
    const std::size_t end = factor.find_last_not_of(' ');
    const std::string f = factor.substr(begin, end - begin + 1);
    if (!output.empty()) output += " \\times ";
    const std::size_t caret = f.find('^');
    if (caret != std::string::npos) {
        output += f.substr(0, caret) + "^{" + f.substr(caret + 1) + "}";
    } else {
        output += f;
    }
    factor.clear();
}

std::string padic_latex(const std::string& text) {
    // The test also catches parts that cannot be read, so the second parse does not throw for
    // them. Numbers are printed in decimal: "7 mod 013^2" gives "7 \bmod 11^{2}".
    if (!is_padic_literal(text)) return {};
    const ParsedPAdic a = parse_padic_text(text);
    return a.value.get_str() + " \\bmod " + a.prime.get_str() + "^{" + std::to_string(a.precision) + "}";
}

std::string latex_text(const std::string& text) {
    try {
        // A p-adic number is no expression: "mod" in it would read as a factor.
        if (std::string padic = padic_latex(text); !padic.empty()) return padic;
        Context& context = unit_context();
        const ModularNumberText modular = replace_modular_numbers(text);
        Expr e = context.parse(modular.text);
        // The parsed value has lost the factors: "2^3*5" is just 40 by now. The original text is
        // therefore split at each "*" to show the product as it was written.
        if (e.is_number() && text.find('*') != std::string::npos) {
            std::string output, factor;
            for (char c : text) {
                if (c == '*') {
                    latex_fallback(factor, output);
                } else {
                    factor += c;
                }
            }
            // The last factor has no "*" behind it, so it is flushed here.
            latex_fallback(factor, output);
            return output;
        }
        return to_latex_string(display_rewrite(context, e), &context.function_registry(), modular.forms);
    } catch (const std::exception&) {
        return text;
    }
}

void cmd_latex(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    guarded_entry([&] {
        if (input_count != 1) {
            hvErrMsgTxt("latex: usage: latex(f)");
            return;
        }
        std::string text;
        if (!expression_text(inputs[0], text)) {
            hvReturnOverloadFailure();
            return;
        }
        require_no_nan("latex", inputs[0]);
        require_expression_text("latex", text);
        outputs[0] = make_host_string(latex_text(text));
    });
}

}  // namespace orvanel
