/*
 * Turns an expression tree into C source text that computes with doubles. write_ccode walks the
 * tree recursively and appends to one shared string, and each caller passes down the precedence
 * its context needs, so a child can decide on its own brackets. Sums go through write_sum, which
 * calls back into write_ccode for the terms and factors. Decimal digits and node precedences come
 * from the infix printer.
 */
#include "kernel/printer_ccode.h"

#include "kernel/expr.h"
#include "kernel/printer_infix.h"
#include "kernel/stack_guard.h"

namespace orvanel {

namespace {

// Must stay equal to what print_precedence returns for Add and Mul, since write_ccode compares the
// two; if they drift apart, brackets go missing or appear needlessly.
constexpr std::int32_t kPrecAdd = 10;
constexpr std::int32_t kPrecMul = 20;

void write_ccode(std::string& out, const Expr& e, std::int32_t parent);

// Valid for number nodes only: z[0] holds an Integer's value or a Rational's numerator, which
// carries the sign.
const mpz_class& numerator_of(const Expr& e) { return checked(e.get())->payload.u.z[0]; }

bool is_negative_number(const Expr& e) { return e.is_number() && mpz_sgn(numerator_of(e).get_mpz_t()) < 0; }

bool is_minus_one(const Expr& e) {
    return e.is_number() && e.kind() == ExprKind::Integer && mpz_cmp_si(e.integer_value().get_mpz_t(), -1) == 0;
}

void write_sum(std::string& out, const ExprChildren& terms) {
    bool first_term = true;
    for (const Expr& term : terms) {
        // Only a product's leading factor is tested, so a plain negative number stays an added
        // term: x and -3 give "x + -3.0".
        const bool negated =
            term.kind() == ExprKind::Mul && !term.children().empty() && is_negative_number(term.children()[0]);
        if (!negated) {
            if (!first_term) out += " + ";
            write_ccode(out, term, kPrecAdd);
            first_term = false;
            continue;
        }
        out += first_term ? "-" : " - ";
        first_term = false;
        const ExprChildren& factors = term.children();
        const Expr& c = factors[0];
        // A lone factor after -1 needs no coefficient: -1*x gives " - x". With more factors the
        // general path runs, and -1*x*y gives " - 1.0*x*y".
        if (factors.size() == 2 && is_minus_one(c)) {
            write_ccode(out, factors[1], kPrecMul);
            continue;
        }
        // The coefficient's magnitude as a bare literal, then every other factor.
        append_decimal(out, mpz_class(-numerator_of(c)));
        out += ".0";
        // No brackets are needed, as C groups / and * from the left: -3/2*x after another term
        // gives " - 3.0/2.0*x", read as (3.0/2.0)*x.
        if (c.kind() == ExprKind::Rational) {
            out += '/';
            append_decimal(out, checked(c.get())->payload.u.z[1]);
            out += ".0";
        }
        for (std::size_t i = 1; i < factors.size(); ++i) {
            out += '*';
            write_ccode(out, factors[i], kPrecMul);
        }
    }
}

void write_ccode(std::string& out, const Expr& e, std::int32_t parent) {
    check_stack_depth();
    const ExprKind k = e.kind();
    const bool wrap = print_precedence(k) < parent;
    if (wrap) out += '(';
    switch (k) {
        case ExprKind::Integer:
            append_decimal(out, e.integer_value());
            out += ".0";
            break;
        case ExprKind::Rational: {
            const ExprNode* n = checked(e.get());
            out += '(';
            append_decimal(out, n->payload.u.z[0]);
            // The ".0" on both parts forces floating division; in C, 1/2 would be 0.
            out += ".0/";
            append_decimal(out, n->payload.u.z[1]);
            out += ".0)";
            break;
        }
        case ExprKind::Symbol:
            out += e.name();
            break;
        case ExprKind::Function: {
            const std::string& name = e.name();
            out += name == "abs" ? "fabs" : name;
            out += '(';
            bool first = true;
            for (const Expr& arg : e.children()) {
                if (!first) out += ", ";
                // Commas already separate arguments, so precedence 0 leaves even a sum
                // unbracketed.
                write_ccode(out, arg, 0);
                first = false;
            }
            out += ')';
            break;
        }
        case ExprKind::Pow:
            out += "pow(";
            write_ccode(out, e.children()[0], 0);
            out += ", ";
            write_ccode(out, e.children()[1], 0);
            out += ')';
            break;
        case ExprKind::Mul: {
            const ExprChildren& c = e.children();
            std::size_t first = 0;
            if (!c.empty() && is_minus_one(c[0])) {
                out += '-';
                first = 1;
            }
            for (std::size_t i = first; i < c.size(); ++i) {
                if (i > first) out += '*';
                write_ccode(out, c[i], kPrecMul);
            }
            break;
        }
        case ExprKind::Add:
            write_sum(out, e.children());
            break;
    }
    if (wrap) out += ')';
}

}  // namespace

// With parent_precedence 20 a sum comes out as "(x + 1.0)"; with 10 or less it stays bare.
std::string to_ccode(const Expr& e, std::int32_t parent_precedence) {
    std::string out;
    write_ccode(out, e, parent_precedence);
    return out;
}

std::string to_ccode_string(const Expr& e) { return to_ccode(e, 0); }

}  // namespace orvanel
