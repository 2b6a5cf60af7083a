// Limits at a finite point where a call with a branch cut (sqrt, log, log2, log10, asin, acos,
// atan, atanh, acoth, asinh, acosh) or a power with an exponent that is not an integer has an
// argument holding the imaginary unit I that tends to a point strictly inside the cut. The
// principal branch takes different values on the two sides of the cut, and the answer is the
// limit from above (x = a + h, h > 0 small): the side of the cut on which the argument u lies for
// those x, read from the first derivative of u at a whose component across the cut is not 0.
// On that side the call equals an expression that is continuous at the point (sqrt(u) = s*I*
// sqrt(-u) with s the side, and so on), and the engine goes on with that expression. When the
// side cannot be told, or a crossing sits inside the argument of another, no answer is given.
// An argument that jumps at the point (sign(x) at 0) is placed by its limit from above, not by
// its value there.
//
// An argument free of I at a point free of I is real for real x and stays on the real axis: the
// principal value is the limit along the cut, and nothing is rewritten.
#include <cmath>
#include <complex>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "calculus/differentiate.h"
#include "calculus/expr_size.h"
#include "calculus/limit_internal.h"
#include "calculus/point_value.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/stack_guard.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/collect.h"
#include "simplify/simplifier.h"

namespace orvanel::limit_detail {

namespace {

/// Derivatives of the argument read for the side of the cut it comes from.
constexpr int kMaxSideOrder = 4;
/// Crossings nested in one another that are rewritten, innermost first.
constexpr int kMaxNestedCrossings = 4;

bool is_imaginary_unit(const Expr& e) { return e.is_symbol() && e.name() == "I"; }

bool is_zero_value(const Expr& e) { return e.is_number() && e.to_rational().is_zero(); }

// e with the integer powers of I reduced (I^2 = -1, I^3 = -I, I^-1 = -I, I^4 = 1).
Expr reduce_powers_of_i(Context& ctx, const Expr& e) {
    check_stack_depth();
    if (e.is_number() || e.is_symbol()) return e;
    std::vector<Expr> kids;
    kids.reserve(e.children().size());
    for (const Expr& c : e.children()) kids.push_back(reduce_powers_of_i(ctx, c));
    if (e.kind() == ExprKind::Pow && is_imaginary_unit(kids[0]) && kids[1].is_number() &&
        kids[1].to_rational().is_integer()) {
        const mpz_class k = kids[1].to_rational().num();
        const unsigned long r = mpz_fdiv_ui(k.get_mpz_t(), 4);
        const Expr i = ctx.make_symbol("I");
        return r == 0 ? ctx.one() : r == 1 ? i : r == 2 ? ctx.minus_one() : ctx.mul({ctx.minus_one(), i});
    }
    return ctx.rebuild(e, std::move(kids));
}

struct ComplexParts {
    Expr re, im;
};

// Whether a part of a split value is a real number: closed constants are evaluated (sqrt(-2) is
// not real), other symbols count as real parameters.
bool is_real_part(Context& ctx, const Expr& e) {
    if (!is_closed_constant(e)) return true;
    try {
        const BigFloat v = evaluate_bigfloat(numeric_evaluation_form(ctx, e), {}, 128);
        return mpfr_number_p(v.mpfr_value()) != 0;
    } catch (const Error& err) {
        rethrow_if_fatal(err);
        return false;
    }
}

// e holds no symbol but I and the constants pi and e.
bool is_closed_with_unit(const Expr& e) {
    if (e.is_symbol()) return is_imaginary_unit(e) || is_closed_constant(e);
    for (const Expr& c : e.children())
        if (!is_closed_with_unit(c)) return false;
    return true;
}

/// Largest integer power of a value holding I that is multiplied out.
constexpr long kMaxImaginaryPower = 16;

// e = re + I*im with re and im free of I, by exact complex arithmetic on the sums, products and
// integer powers that hold I; empty when I sits inside a call or under another power.
std::optional<ComplexParts> complex_parts(Context& ctx, const Expr& e) {
    check_stack_depth();
    if (!mentions_imaginary_unit(e)) return ComplexParts{e, ctx.zero()};
    if (is_imaginary_unit(e)) return ComplexParts{ctx.zero(), ctx.one()};
    auto times = [&](const ComplexParts& a, const ComplexParts& b) {
        return ComplexParts{ctx.add({ctx.mul({a.re, b.re}), ctx.mul({ctx.minus_one(), a.im, b.im})}),
                            ctx.add({ctx.mul({a.re, b.im}), ctx.mul({a.im, b.re})})};
    };
    switch (e.kind()) {
        case ExprKind::Add:
        case ExprKind::Mul: {
            const bool add = e.kind() == ExprKind::Add;
            std::optional<ComplexParts> acc;
            for (const Expr& c : e.children()) {
                std::optional<ComplexParts> v = complex_parts(ctx, c);
                if (!v) return std::nullopt;
                if (!acc)
                    acc = std::move(v);
                else
                    acc = add ? ComplexParts{ctx.add({acc->re, v->re}), ctx.add({acc->im, v->im})} : times(*acc, *v);
            }
            return ComplexParts{auto_simplify(ctx, acc->re), auto_simplify(ctx, acc->im)};
        }
        case ExprKind::Pow: {
            const Expr& k = e.children()[1];
            if (!k.is_number() || !k.to_rational().is_integer() || mentions_imaginary_unit(k)) return std::nullopt;
            const mpz_class n = k.to_rational().num();
            if (abs(n) > kMaxImaginaryPower) return std::nullopt;
            std::optional<ComplexParts> b = complex_parts(ctx, e.children()[0]);
            if (!b) return std::nullopt;
            if (sgn(n) < 0) {  // 1/(a + bI) = (a - bI)/(a^2 + b^2)
                const Expr norm = auto_simplify(ctx, ctx.add({ctx.pow(b->re, ctx.make_integer(2)), ctx.pow(b->im, ctx.make_integer(2))}));
                if (is_zero_value(norm)) return std::nullopt;
                const Expr inv = ctx.pow(norm, ctx.minus_one());
                b = ComplexParts{auto_simplify(ctx, ctx.mul({b->re, inv})), auto_simplify(ctx, ctx.mul({ctx.minus_one(), b->im, inv}))};
            }
            ComplexParts acc{ctx.one(), ctx.zero()};
            for (long i = 0; i < std::abs(n.get_si()); ++i) {
                acc = times(acc, *b);
                acc = ComplexParts{auto_simplify(ctx, acc.re), auto_simplify(ctx, acc.im)};
            }
            return acc;
        }
        default: return std::nullopt;
    }
}

// v = re + I*im with re and im free of I and real, exactly; empty when I is left inside a call or
// a power, or a part is not real.
std::optional<ComplexParts> split_complex_value(Context& ctx, const Expr& v) {
    std::optional<ComplexParts> parts;
    try {
        parts = complex_parts(ctx, v);
        if (!parts) return std::nullopt;
        parts->re = collect_terms(ctx, auto_simplify(ctx, parts->re));
        parts->im = collect_terms(ctx, auto_simplify(ctx, parts->im));
    } catch (const Error& e) {
        rethrow_if_fatal(e);
        return std::nullopt;
    }
    if (!is_real_part(ctx, parts->re) || !is_real_part(ctx, parts->im)) return std::nullopt;
    return parts;
}

// Where the cut of a function lies: on the real or the imaginary axis, and which stretch of it.
enum class CutAxis { real, imaginary };
enum class CutStretch {
    negative,       // c < 0: sqrt, log, fractional powers
    outside_unit,   // |c| > 1: asin, acos, atanh (real), atan, asinh (imaginary)
    inside_unit,    // |c| < 1: acoth
    below_one,      // c < 1: acosh
};

struct CutShape {
    CutAxis axis;
    CutStretch stretch;
};

/// The name under which a fractional power is looked up.
const char* const kPowerName = "^";

std::optional<CutShape> cut_shape(const std::string& f) {
    if (f == kPowerName || f == "sqrt" || f == "log" || f == "log2" || f == "log10")
        return CutShape{CutAxis::real, CutStretch::negative};
    if (f == "asin" || f == "acos" || f == "atanh") return CutShape{CutAxis::real, CutStretch::outside_unit};
    if (f == "acoth") return CutShape{CutAxis::real, CutStretch::inside_unit};
    if (f == "acosh") return CutShape{CutAxis::real, CutStretch::below_one};
    if (f == "atan" || f == "asinh") return CutShape{CutAxis::imaginary, CutStretch::outside_unit};
    return std::nullopt;
}

enum class CutPlace { off, on, unknown };

struct CutLocation {
    CutPlace place = CutPlace::off;
    int sign = 0;                  // sign of the coordinate c along the axis
    bool below_minus_one = false;  // c < -1 (acosh)
};

// Sign of a value free of the variable; 2 when it cannot be told.
int sign_or_unknown(Context& ctx, const Expr& e) {
    if (is_zero_value(e)) return 0;
    const std::optional<int> s = constant_sign(ctx, e);
    return s ? *s : 2;
}

// Whether v lies strictly inside the cut of f (its end points are branch or singular points,
// which other parts of the engine treat), judged exactly: the coordinate across the axis must
// be the number 0. Unknown where that cannot be decided for a closed value.
CutLocation locate_on_cut(Context& ctx, const std::string& f, const Expr& v) {
    const std::optional<CutShape> shape = cut_shape(f);
    if (!shape) return {};
    const std::optional<ComplexParts> parts = split_complex_value(ctx, v);
    if (!parts) {
        // A closed value the split does not reach: near the cut in double arithmetic is enough
        // to withhold a value.
        if (!is_closed_with_unit(v)) return {};
        const std::optional<std::complex<double>> z = complex_value(v);
        const std::string g = f == kPowerName ? std::string("sqrt") : f;
        if (z && !is_on_branch_cut(g, *z)) return {};
        return {CutPlace::unknown};
    }
    const Expr& across = shape->axis == CutAxis::real ? parts->im : parts->re;
    const Expr& c = shape->axis == CutAxis::real ? parts->re : parts->im;
    if (!is_zero_value(across)) {
        const int s = sign_or_unknown(ctx, across);
        if (s == 1 || s == -1 || !is_closed_constant(across)) return {};  // off the axis (generically)
        return {CutPlace::unknown};
    }
    // A parameter along the axis leaves the place unknown: its sign would decide.
    const CutLocation unknown{CutPlace::unknown};
    const int sc = sign_or_unknown(ctx, c);
    const int s_minus = sign_or_unknown(ctx, auto_simplify(ctx, ctx.add({c, ctx.minus_one()})));  // c - 1
    const int s_plus = sign_or_unknown(ctx, auto_simplify(ctx, ctx.add({c, ctx.one()})));          // c + 1
    switch (shape->stretch) {
        case CutStretch::negative:
            if (sc == 2) return unknown;
            return sc < 0 ? CutLocation{CutPlace::on, -1} : CutLocation{};
        case CutStretch::outside_unit:
            if (s_minus == 1) return {CutPlace::on, 1};
            if (s_plus == -1) return {CutPlace::on, -1};
            if (s_minus == 2 || s_plus == 2) return unknown;
            return {};
        case CutStretch::inside_unit:
            if (s_minus == 2 || s_plus == 2 || sc == 2) return unknown;
            if (s_minus < 0 && s_plus > 0) return {CutPlace::on, sc};
            return {};
        case CutStretch::below_one:
            if (s_minus == 2 || s_plus == 2) return unknown;
            if (s_minus >= 0) return {};
            if (s_plus == 0) return unknown;  // -1: the cut meets the other branch point
            return {CutPlace::on, sc, s_plus < 0};
    }
    return {};
}

// The side of the cut from which u(a + h), h > 0, approaches its value: the sign of the
// component across the cut of the first derivative of u at a where that component is not 0.
std::optional<int> side_of_approach(const LimitProblem& p, const Expr& u, CutAxis axis) {
    Context& ctx = p.ctx;
    Expr d = u;
    for (int k = 1; k <= kMaxSideOrder; ++k) {
        d = differentiate(ctx, d, p.var);
        if (tree_size(d, kMaxLimitNodes) > kMaxLimitNodes) return std::nullopt;
        const std::optional<Expr> dv = defined_value_at(ctx, d, p.var, p.point);
        if (!dv) return std::nullopt;
        const std::optional<ComplexParts> parts = split_complex_value(ctx, *dv);
        if (!parts) return std::nullopt;
        const Expr& across = axis == CutAxis::real ? parts->im : parts->re;
        if (is_zero_value(across)) continue;
        const int s = sign_or_unknown(ctx, across);
        if (s != 1 && s != -1) return std::nullopt;
        return s;
    }
    return std::nullopt;
}

// The expression equal to the call (or power) e on side s of its cut near the point, continuous
// there. u is the argument (the base of a power) and where its place on the cut.
Expr one_sided_form(Context& ctx, const Expr& e, const std::string& f, const Expr& u, int s, const CutLocation& where) {
    const Expr i = ctx.make_symbol("I");
    const Expr pi = ctx.make_symbol("Pi");
    const Expr side = ctx.make_integer(s);
    const Expr minus_u = ctx.mul({ctx.minus_one(), u});
    auto call = [&](const char* g, Expr a) { return ctx.make_function(g, {std::move(a)}); };
    auto times = [&](std::vector<Expr> factors) { return ctx.mul(std::move(factors)); };
    const Expr half_pi_value = times({ctx.make_number(Rational::one_half()), pi});
    const Expr sg = ctx.make_integer(where.sign);
    if (f == kPowerName) {  // u^E = (-u)^E * exp(s*I*Pi*E)
        const Expr& E = e.children()[1];
        return times({ctx.pow(minus_u, E), call("exp", times({side, i, pi, E}))});
    }
    if (f == "sqrt") return times({side, i, call("sqrt", minus_u)});
    if (f == "log") return ctx.add({call("log", minus_u), times({side, i, pi})});
    if (f == "log2" || f == "log10") {
        const Expr base_log = call("log", ctx.make_integer(f == "log2" ? 2 : 10));
        return ctx.add({call(f.c_str(), minus_u), times({side, i, pi, ctx.pow(base_log, ctx.minus_one())})});
    }
    if (f == "asin")  // sign(c)*Pi/2 + s*I*acosh(sign(c)*u)
        return ctx.add({times({sg, half_pi_value}), times({side, i, call("acosh", times({sg, u}))})});
    if (f == "acos")  // Pi/2 - sign(c)*Pi/2 - s*I*acosh(sign(c)*u)
        return ctx.add({where.sign < 0 ? pi : ctx.zero(),
                        times({ctx.minus_one(), side, i, call("acosh", times({sg, u}))})});
    if (f == "atanh") return ctx.add({call("acoth", u), times({side, i, half_pi_value})});
    if (f == "acoth") return ctx.add({call("atanh", u), times({ctx.minus_one(), side, i, half_pi_value})});
    if (f == "acosh") {
        if (where.below_minus_one) return ctx.add({call("acosh", minus_u), times({side, i, pi})});
        return times({side, i, call("acos", u)});
    }
    if (f == "atan")  // s*Pi/2 + I*acoth(-I*u)
        return ctx.add({times({side, half_pi_value}), times({i, call("acoth", times({ctx.minus_one(), i, u}))})});
    if (f == "asinh")  // sign(c)*I*Pi/2 + s*acosh(-sign(c)*I*u)
        return ctx.add({times({sg, i, half_pi_value}),
                        times({side, call("acosh", times({ctx.make_integer(-where.sign), i, u}))})});
    return e;
}

// The crossings of f: the calls and powers whose argument meets a cut at the point, each with
// the expression that replaces it; undecided when the side of one cannot be told.
class CrossingScan {
public:
    explicit CrossingScan(const LimitProblem& p) : p_(p), point_has_i_(mentions_imaginary_unit(p.point)) {}

    bool undecided = false;
    bool deferred = false;
    std::vector<std::pair<Expr, Expr>> replacements;

    // True when e holds a crossing (or an undecided one).
    bool scan(const Expr& e) {
        check_stack_depth();
        if (undecided || free_of(e, p_.var)) return false;
        const auto it = seen_.find(e.get());
        if (it != seen_.end()) return it->second;
        bool inside = false;
        for (const Expr& c : e.children()) inside = scan(c) || inside;
        if (undecided) return true;
        const bool here = visit(e, inside);
        seen_.emplace(e.get(), here || inside);
        return here || inside;
    }

private:
    enum class JumpPlace { none, off_cut, on_cut };

    // An argument that jumps at the point (sign(x), Heaviside(x) or floor(x) at 0) tends from
    // above to another value than its value v there; that limit, not v, is where the argument
    // meets the call. Off the cut the call is continuous there and the limits of the parts take
    // its value; on the cut (or where its place cannot be told) the side is not read from
    // derivatives of a jump, and no answer is given. none: u is continuous at the point, or its
    // limit is unknown or equals v.
    JumpPlace jump_of_argument(const std::string& f, const Expr& u, const Expr& v) {
        if (symbolic_value_at_point(p_, u)) return JumpPlace::none;
        const std::optional<Expr> L = guarded_limit(p_, u);
        if (!L || mentions_infinity(*L)) return JumpPlace::none;
        Context& ctx = p_.ctx;
        if (is_zero_value(fold_imaginary_unit(ctx, auto_simplify(ctx, ctx.add({*L, ctx.mul({ctx.minus_one(), v})})))))
            return JumpPlace::none;
        return locate_on_cut(ctx, f, *L).place == CutPlace::off ? JumpPlace::off_cut : JumpPlace::on_cut;
    }

    bool visit(const Expr& e, bool inside) {
        std::string f;
        if (e.kind() == ExprKind::Function && e.children().size() == 1) {
            f = e.name();
        } else if (e.kind() == ExprKind::Pow) {
            const Expr& k = e.children()[1];
            if (k.is_number() && k.to_rational().is_integer()) return false;
            f = kPowerName;
        } else {
            return false;
        }
        const std::optional<CutShape> shape = cut_shape(f);
        if (!shape) return false;
        const Expr& u = e.children()[0];
        if (free_of(u, p_.var)) return false;
        // A real argument at a real point stays on the real axis: the principal value holds.
        if (!point_has_i_ && !mentions_imaginary_unit(u)) return false;
        // The value of an argument holding a crossing is read once that crossing is rewritten.
        if (inside) {
            deferred = true;
            return true;
        }
        const std::optional<Expr> v = defined_value_at(p_.ctx, u, p_.var, p_.point);
        if (!v) return false;  // no value: the stages that take limits of parts look again
        switch (jump_of_argument(f, u, *v)) {
            case JumpPlace::off_cut: return false;
            case JumpPlace::on_cut: undecided = true; return true;
            case JumpPlace::none: break;
        }
        const CutLocation where = locate_on_cut(p_.ctx, f, *v);
        if (where.place == CutPlace::off) return false;
        if (where.place == CutPlace::unknown) {
            undecided = true;
            return true;
        }

        const std::optional<int> side = side_of_approach(p_, u, shape->axis);
        if (!side) {
            undecided = true;
            return true;
        }
        replacements.emplace_back(e, one_sided_form(p_.ctx, e, f, u, *side, where));
        return true;
    }

    const LimitProblem& p_;
    const bool point_has_i_;
    std::unordered_map<const ExprNode*, bool> seen_;
};

}  // namespace

BranchCutRewrite rewrite_branch_cuts_from_above(const LimitProblem& p, const Expr& f) {
    if (p.infinite || (!mentions_imaginary_unit(f) && !mentions_imaginary_unit(p.point))) return {};
    const BranchCutRewrite undecided{BranchCutRewrite::Kind::undecided, Expr()};
    Expr g = f;
    bool rewritten = false;
    // Innermost crossings first: an argument's value is read with the crossings inside it
    // already rewritten.
    for (int pass = 0; pass < kMaxNestedCrossings; ++pass) {
        CrossingScan scan(p);
        try {
            scan.scan(g);
        } catch (const Error& e) {
            rethrow_if_fatal(e);
            if (e.code() == kErrLimit) throw;
            return undecided;
        }
        if (scan.undecided) return undecided;
        if (scan.replacements.empty()) {
            if (scan.deferred) return undecided;
            break;
        }
        for (const auto& [call, form] : scan.replacements) g = p.ctx.substitute(g, call, form);
        rewritten = true;
        if (!scan.deferred) break;
        if (pass + 1 == kMaxNestedCrossings) return undecided;
    }
    if (!rewritten) return {};
    return {BranchCutRewrite::Kind::rewritten, g};
}

bool may_meet_branch_cut(const LimitProblem& p, const std::string& f, const Expr& argument, const Expr& L) {
    if (p.infinite || !cut_shape(f)) return false;
    if (!mentions_imaginary_unit(argument) && !mentions_imaginary_unit(p.point)) return false;
    if (mentions_infinity(L)) return false;
    try {
        return locate_on_cut(p.ctx, f, L).place != CutPlace::off;
    } catch (const Error& e) {
        rethrow_if_fatal(e);
        return true;
    }
}

bool may_meet_power_cut(const LimitProblem& p, const Expr& base, const Expr& L) {
    return may_meet_branch_cut(p, kPowerName, base, L);
}

namespace {

// e with the arguments of its calls that hold I written as re + im*I.
Expr fold_call_arguments(Context& ctx, const Expr& e) {
    check_stack_depth();
    if (!mentions_imaginary_unit(e) || e.children().empty()) return e;
    std::vector<Expr> kids;
    kids.reserve(e.children().size());
    for (const Expr& c : e.children()) {
        Expr k = fold_call_arguments(ctx, c);
        if (e.kind() == ExprKind::Function && mentions_imaginary_unit(k)) {
            if (const std::optional<ComplexParts> parts = split_complex_value(ctx, k))
                k = auto_simplify(ctx, ctx.add({parts->re, ctx.mul({parts->im, ctx.make_symbol("I")})}));
        }
        kids.push_back(std::move(k));
    }
    return ctx.rebuild(e, std::move(kids));
}

}  // namespace

Expr fold_imaginary_unit(Context& ctx, const Expr& e) {
    if (!mentions_imaginary_unit(e)) return e;
    try {
        Expr w = fold_call_arguments(ctx, e);
        for (int pass = 0; pass < 2; ++pass) {
            const Expr next = auto_simplify(ctx, reduce_powers_of_i(ctx, w));
            if (next == w) break;
            w = next;
        }
        return w;
    } catch (const Error& err) {
        rethrow_if_fatal(err);
        return e;
    }
}

}  // namespace orvanel::limit_detail
