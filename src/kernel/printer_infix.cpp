#include "kernel/printer_infix.h"

#include <charconv>
#include <cstring>

#include "kernel/expr.h"
#include "kernel/memory_budget.h"
#include "kernel/stack_guard.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

constexpr std::int32_t kPrecAdd = 10;
constexpr std::int32_t kPrecMul = 20;
constexpr std::int32_t kPrecPow = 30;

void write_infix(std::string& out, const Expr& e, std::int32_t parent);

bool is_negative_number(const Expr& e) {
    if (!e.is_number()) return false;
    return mpz_sgn(checked(e.get())->payload.u.z[0].get_mpz_t()) < 0;
}

bool is_minus_one(const Expr& e) {
    if (!e.is_number() || e.kind() != ExprKind::Integer) return false;
    return mpz_cmp_si(e.integer_value().get_mpz_t(), -1) == 0;
}

// Numerator of a number node (Integer or Rational); the numerator carries the sign.
const mpz_class& numerator_of(const Expr& e) { return checked(e.get())->payload.u.z[0]; }

void write_rational(std::string& out, const Expr& e) {
    const ExprNode* n = checked(e.get());
    append_decimal(out, n->payload.u.z[0]);
    out += '/';
    append_decimal(out, n->payload.u.z[1]);
}

// An operand of "^" that the parser would otherwise group differently is bracketed: a fraction
// (its "/"), a negative base (its sign binds looser than "^") and a power as base ("^" groups to
// the right). A negative integer exponent stays bare: "x^-1" reads back as x^(-1).
void write_pow_operand(std::string& out, const Expr& e, bool is_base) {
    const ExprKind k = e.kind();
    bool bracket = print_precedence(k) < kPrecPow || k == ExprKind::Rational;
    if (is_base && (k == ExprKind::Pow || is_negative_number(e))) bracket = true;
    if (bracket) {
        out += '(';
        write_infix(out, e, 0);
        out += ')';
    } else {
        write_infix(out, e, kPrecPow);
    }
}

void write_factors(std::string& out, const ExprChildren& factors, std::size_t first) {
    for (std::size_t i = first; i < factors.size(); ++i) {
        if (i > first) out += '*';
        write_infix(out, factors[i], kPrecMul);
    }
}

void write_sum(std::string& out, const ExprChildren& terms) {
    bool first_term = true;
    for (const Expr& term : terms) {
        const bool negated = term.kind() == ExprKind::Mul && !term.children().empty() &&
                             is_negative_number(term.children()[0]);
        if (negated) {
            out += first_term ? "-" : " - ";
            const ExprChildren& factors = term.children();
            if (is_minus_one(factors[0])) {
                write_factors(out, factors, 1);
            } else {
                // The coefficient's magnitude, then every other factor.
                const Expr& c = factors[0];
                mpz_class magnitude = -numerator_of(c);
                append_decimal(out, magnitude);
                if (c.kind() == ExprKind::Rational) {
                    out += '/';
                    append_decimal(out, checked(c.get())->payload.u.z[1]);
                }
                for (std::size_t i = 1; i < factors.size(); ++i) {
                    out += '*';
                    write_infix(out, factors[i], kPrecMul);
                }
            }
        } else {
            if (!first_term) out += " + ";
            write_infix(out, term, kPrecAdd);
        }
        first_term = false;
    }
}

// Nodes written on this thread; the clock is read every kInfixNodesPerClockCheck of
// them, so that printing a large result stays within the command's limit.
thread_local std::uint32_t infix_nodes_written = 0;
constexpr std::uint32_t kInfixNodesPerClockCheck = 256;

// The text of the outermost call writing on this thread: its bytes (the string's capacity,
// the text before the call included) are charged to the command's memory account as it grows,
// looked at with the clock, and given back when the call returns.
class InfixTextCharge {
public:
    explicit InfixTextCharge(const std::string& out) noexcept : out_(out), saved_(current()) { current() = this; }
    ~InfixTextCharge() { current() = saved_; }
    InfixTextCharge(const InfixTextCharge&) = delete;
    InfixTextCharge& operator=(const InfixTextCharge&) = delete;

    void follow() {
        if (out_.capacity() != charge_.bytes()) charge_.hold(out_.capacity());
    }
    static InfixTextCharge*& current() noexcept {
        thread_local InfixTextCharge* writing = nullptr;
        return writing;
    }

private:
    const std::string& out_;
    TextCharge charge_;
    InfixTextCharge* saved_;
};

// The outermost writing call: its text charged while it grows, and once at the end.
void write_charged_infix(std::string& out, const Expr& e, std::int32_t parent) {
    InfixTextCharge charge(out);
    write_infix(out, e, parent);
    charge.follow();
}

void write_infix(std::string& out, const Expr& e, std::int32_t parent) {
    check_stack_depth();
    if (++infix_nodes_written % kInfixNodesPerClockCheck == 0) {
        check_wall_clock();
        if (InfixTextCharge* charge = InfixTextCharge::current()) charge->follow();
    }
    const ExprKind k = e.kind();
    const bool wrap = print_precedence(k) < parent;
    if (wrap) out += '(';
    switch (k) {
        case ExprKind::Integer:
            append_decimal(out, e.integer_value());
            break;
        case ExprKind::Rational:
            write_rational(out, e);
            break;
        case ExprKind::Symbol:
            out += e.name();
            break;
        case ExprKind::Function: {
            out += e.name();
            out += '(';
            bool first = true;
            for (const Expr& arg : e.children()) {
                if (!first) out += ", ";
                write_infix(out, arg, 0);
                first = false;
            }
            out += ')';
            break;
        }
        case ExprKind::Pow: {
            const ExprChildren& c = e.children();
            write_pow_operand(out, c[0], true);
            out += '^';
            write_pow_operand(out, c[1], false);
            break;
        }
        case ExprKind::Mul: {
            const ExprChildren& c = e.children();
            std::size_t first = 0;
            if (!c.empty() && is_minus_one(c[0])) {
                out += '-';
                first = 1;
            }
            write_factors(out, c, first);
            break;
        }
        case ExprKind::Add:
            write_sum(out, e.children());
            break;
    }
    if (wrap) out += ')';
}

}  // namespace

std::int32_t print_precedence(ExprKind kind) noexcept {
    switch (kind) {
        case ExprKind::Add: return kPrecAdd;
        case ExprKind::Mul: return kPrecMul;
        case ExprKind::Pow: return kPrecPow;
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
        case ExprKind::Function:
            return 40;
    }
    return 40;
}

void append_decimal(std::string& out, const mpz_class& z) {
    if (mpz_fits_slong_p(z.get_mpz_t())) {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, mpz_get_si(z.get_mpz_t())).ptr;
        out.append(buffer, end);
        return;
    }
    // mpz_sizeinbase may overstate by one digit; the sign takes one more byte.
    const std::size_t old = out.size();
    out.resize(old + mpz_sizeinbase(z.get_mpz_t(), 10) + 2);
    mpz_get_str(out.data() + old, 10, z.get_mpz_t());
    out.resize(old + std::strlen(out.data() + old));
}

std::string to_infix(const Expr& e, std::int32_t parent_precedence) {
    std::string out;
    write_charged_infix(out, e, parent_precedence);
    return out;
}

std::string to_string(const Expr& e) { return to_infix(e, 0); }

void append_infix(std::string& out, const Expr& e) { write_charged_infix(out, e, 0); }

}  // namespace orvanel
