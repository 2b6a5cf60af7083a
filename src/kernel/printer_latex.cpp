#include "kernel/printer_latex.h"

#include "kernel/expr.h"
#include "kernel/function_registry.h"
#include "kernel/printer_infix.h"
#include "kernel/stack_guard.h"

namespace orvanel {

namespace {

constexpr std::int32_t kPrecAdd = 10;
constexpr std::int32_t kPrecMul = 20;
constexpr std::int32_t kPrecPow = 30;

/// What every node of one print needs: the registry's LaTeX names (may be null) and
/// the symbols that print as operator forms (may be null).
struct LatexSetting {
    const FunctionRegistry* registry;
    const LatexOperatorForms* forms;
};

void write_latex(std::string& out, const Expr& e, const LatexSetting& setting, std::int32_t parent);

bool is_minus_one(const Expr& e) {
    return e.is_number() && e.kind() == ExprKind::Integer && mpz_cmp_si(e.integer_value().get_mpz_t(), -1) == 0;
}

void write_bracketed(std::string& out, const Expr& e, const LatexSetting& setting) {
    out += "\\left(";
    write_latex(out, e, setting, 0);
    out += "\\right)";
}

/// The forms that a function name followed by a bracketed argument list would
/// not make valid LaTeX: a list in square brackets, a square root over its
/// argument, mod as the binary operator between its two arguments, and a symbol
/// that stands for an operator form. False for every other node.
bool write_special_form(std::string& out, const Expr& e, const LatexSetting& setting, std::int32_t parent) {
    if (e.kind() == ExprKind::Symbol && setting.forms) {
        const auto form = setting.forms->find(e.name());
        if (form == setting.forms->end()) return false;
        // Bracketed where the mod operator would be (see below).
        if (parent > 0) out += "\\left(";
        out += form->second;
        if (parent > 0) out += "\\right)";
        return true;
    }
    if (e.kind() != ExprKind::Function) return false;
    const std::string& name = e.name();
    const ExprChildren& c = e.children();
    if (name == "Vector") {
        out += "\\left[";
        for (std::size_t i = 0; i < c.size(); ++i) {
            if (i) out += ", ";
            write_latex(out, c[i], setting, 0);
        }
        out += "\\right]";
        return true;
    }
    if (name == "sqrt" && c.size() == 1) {
        out += "\\sqrt{";
        write_latex(out, c[0], setting, 0);
        out += '}';
        return true;
    }
    if (name == "mod" && c.size() == 2) {
        // The operator's reach is not clear to a reader inside a sum, product or
        // power: there it is bracketed.
        const bool wrap = parent > 0;
        if (wrap) out += "\\left(";
        write_latex(out, c[0], setting, kPrecPow);
        out += " \\bmod ";
        write_latex(out, c[1], setting, kPrecPow);
        if (wrap) out += "\\right)";
        return true;
    }
    return false;
}

void write_latex(std::string& out, const Expr& e, const LatexSetting& setting, std::int32_t parent) {
    check_stack_depth();
    if (write_special_form(out, e, setting, parent)) return;
    const ExprKind k = e.kind();
    const bool wrap = print_precedence(k) < parent;
    if (wrap) out += "\\left(";
    switch (k) {
        case ExprKind::Integer:
            append_decimal(out, e.integer_value());
            break;
        case ExprKind::Rational: {
            const ExprNode* n = checked(e.get());
            out += "\\frac{";
            append_decimal(out, n->payload.u.z[0]);
            out += "}{";
            append_decimal(out, n->payload.u.z[1]);
            out += '}';
            break;
        }
        case ExprKind::Symbol:
            out += e.name();
            break;
        case ExprKind::Function: {
            const FunctionInfo* info = setting.registry ? setting.registry->lookup(e.name()) : nullptr;
            out += info && !info->latex_name.empty() ? info->latex_name : e.name();
            out += "\\left(";
            bool first = true;
            for (const Expr& arg : e.children()) {
                if (!first) out += ", ";
                write_latex(out, arg, setting, 0);
                first = false;
            }
            out += "\\right)";
            break;
        }
        case ExprKind::Pow: {
            const Expr& base = e.children()[0];
            // A power as base would give a double superscript, and a bare negative base would
            // read as the negated power.
            const bool bracket_base =
                base.kind() == ExprKind::Pow ||
                (base.is_number() && mpz_sgn(checked(base.get())->payload.u.z[0].get_mpz_t()) < 0);
            if (bracket_base) {
                write_bracketed(out, base, setting);
            } else {
                write_latex(out, base, setting, kPrecPow);
            }
            out += "^{";
            write_latex(out, e.children()[1], setting, 0);
            out += '}';
            break;
        }
        case ExprKind::Mul: {
            const ExprChildren& c = e.children();
            std::size_t first = 0;
            if (!c.empty() && is_minus_one(c[0])) {
                out += '-';
                first = 1;
            }
            for (std::size_t i = first; i < c.size(); ++i) {
                if (i > first) out += ' ';
                write_latex(out, c[i], setting, kPrecMul);
            }
            break;
        }
        case ExprKind::Add: {
            bool first = true;
            for (const Expr& term : e.children()) {
                if (!first) out += " + ";
                write_latex(out, term, setting, kPrecAdd);
                first = false;
            }
            break;
        }
    }
    if (wrap) out += "\\right)";
}

}  // namespace

std::string render_latex(const Expr& e, const FunctionRegistry* registry, std::int32_t parent_precedence) {
    std::string out;
    write_latex(out, e, LatexSetting{registry, nullptr}, parent_precedence);
    return out;
}

std::string to_latex_string(const Expr& e, const FunctionRegistry* registry) { return render_latex(e, registry, 0); }

std::string to_latex_string(const Expr& e, const FunctionRegistry* registry, const LatexOperatorForms& forms) {
    std::string out;
    write_latex(out, e, LatexSetting{registry, &forms}, 0);
    return out;
}

}  // namespace orvanel
