// Limits whose argument meets a branch cut: the engine's answer against the function evaluated in
// complex multiple precision just above the point. The evaluator here is independent of the
// engine: principal branches through the complex logarithm (argument in (-pi, pi]) and the
// textbook formulas of the inverse functions, which all agree off the cuts.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "calculus/limit.h"
#include "calculus_testing.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "kernel/rational.h"

namespace orvanel {
namespace {

using testing::parse_text;

constexpr mpfr_prec_t kBits = 512;

class Mp {
public:
    Mp() { mpfr_init2(v_, kBits), mpfr_set_zero(v_, 1); }
    explicit Mp(double d) { mpfr_init2(v_, kBits), mpfr_set_d(v_, d, MPFR_RNDN); }
    Mp(const Mp& o) { mpfr_init2(v_, kBits), mpfr_set(v_, o.v_, MPFR_RNDN); }
    Mp& operator=(const Mp& o) {
        mpfr_set(v_, o.v_, MPFR_RNDN);
        return *this;
    }
    ~Mp() { mpfr_clear(v_); }
    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }

private:
    mpfr_t v_;
};

struct Cx {
    Mp re, im;
};

Mp op(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t), const Mp& a, const Mp& b) {
    Mp r;
    f(r.get(), a.get(), b.get(), MPFR_RNDN);
    return r;
}
Mp op1(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), const Mp& a) {
    Mp r;
    f(r.get(), a.get(), MPFR_RNDN);
    return r;
}

Cx real(double d) { return {Mp(d), Mp()}; }
Cx add(const Cx& a, const Cx& b) { return {op(mpfr_add, a.re, b.re), op(mpfr_add, a.im, b.im)}; }
Cx sub(const Cx& a, const Cx& b) { return {op(mpfr_sub, a.re, b.re), op(mpfr_sub, a.im, b.im)}; }
Cx mul(const Cx& a, const Cx& b) {
    return {op(mpfr_sub, op(mpfr_mul, a.re, b.re), op(mpfr_mul, a.im, b.im)),
            op(mpfr_add, op(mpfr_mul, a.re, b.im), op(mpfr_mul, a.im, b.re))};
}
Cx div(const Cx& a, const Cx& b) {
    const Mp n = op(mpfr_add, op(mpfr_mul, b.re, b.re), op(mpfr_mul, b.im, b.im));
    const Cx c{b.re, op1(mpfr_neg, b.im)};
    const Cx t = mul(a, c);
    return {op(mpfr_div, t.re, n), op(mpfr_div, t.im, n)};
}
Cx cx_log(const Cx& z) { return {op1(mpfr_log, op(mpfr_hypot, z.re, z.im)), op(mpfr_atan2, z.im, z.re)}; }
Cx cx_exp(const Cx& z) {
    const Mp m = op1(mpfr_exp, z.re);
    return {op(mpfr_mul, m, op1(mpfr_cos, z.im)), op(mpfr_mul, m, op1(mpfr_sin, z.im))};
}
bool is_zero(const Cx& z) { return mpfr_zero_p(z.re.get()) && mpfr_zero_p(z.im.get()); }
Cx cx_sqrt(const Cx& z) {
    if (is_zero(z)) return z;
    const Cx l = cx_log(z);
    return cx_exp({op(mpfr_div, l.re, Mp(2)), op(mpfr_div, l.im, Mp(2))});
}
const Cx kI{Mp(), Mp(1)};
const Cx kOne = real(1);
Cx half(const Cx& z) { return mul(real(0.5), z); }
Cx pi_value() {
    Mp p;
    mpfr_const_pi(p.get(), MPFR_RNDN);
    return {p, Mp()};
}
Cx cx_atanh(const Cx& z) { return half(sub(cx_log(add(kOne, z)), cx_log(sub(kOne, z)))); }
Cx cx_asin(const Cx& z) {
    const Cx w = add(mul(kI, z), cx_sqrt(sub(kOne, mul(z, z))));
    return mul(Cx{Mp(), Mp(-1)}, cx_log(w));
}

// Value of e with x = at, or empty for what this evaluator does not know.
std::optional<Cx> eval(const Expr& e, const Cx& at) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational: {
            const Rational r = e.to_rational();
            Mp n, d;
            mpfr_set_z(n.get(), r.num().get_mpz_t(), MPFR_RNDN);
            mpfr_set_z(d.get(), r.den().get_mpz_t(), MPFR_RNDN);
            return Cx{op(mpfr_div, n, d), Mp()};
        }
        case ExprKind::Symbol:
            if (e.name() == "x") return at;
            if (e.name() == "I") return kI;
            if (e.name() == "Pi") return pi_value();
            return std::nullopt;
        case ExprKind::Add:
        case ExprKind::Mul: {
            Cx acc = real(e.kind() == ExprKind::Add ? 0 : 1);
            for (const Expr& c : e.children()) {
                const auto v = eval(c, at);
                if (!v) return std::nullopt;
                acc = e.kind() == ExprKind::Add ? add(acc, *v) : mul(acc, *v);
            }
            return acc;
        }
        case ExprKind::Pow: {
            const auto b = eval(e.children()[0], at);
            const auto k = eval(e.children()[1], at);
            if (!b || !k) return std::nullopt;
            const Expr& n = e.children()[1];
            if (n.is_number() && n.to_rational().is_integer() && abs(n.to_rational().num()) <= 64) {
                const long m = n.to_rational().num().get_si();
                Cx r = kOne;
                for (long i = 0; i < std::labs(m); ++i) r = mul(r, *b);
                return m < 0 ? div(kOne, r) : r;
            }
            if (is_zero(*b)) return std::nullopt;
            return cx_exp(mul(*k, cx_log(*b)));
        }
        case ExprKind::Function: {
            if (e.children().size() != 1) return std::nullopt;
            const auto u = eval(e.children()[0], at);
            if (!u) return std::nullopt;
            const std::string& f = e.name();
            if (f == "sqrt") return cx_sqrt(*u);
            if (f == "sign") {  // of a real value
                if (!mpfr_zero_p(u->im.get())) return std::nullopt;
                return real(mpfr_sgn(u->re.get()) > 0 ? 1 : mpfr_sgn(u->re.get()) < 0 ? -1 : 0);
            }
            if (f == "exp") return cx_exp(*u);
            if (f == "log") return cx_log(*u);
            if (f == "log2") return div(cx_log(*u), cx_log(real(2)));
            if (f == "atan") return mul(half(kI), sub(cx_log(sub(kOne, mul(kI, *u))), cx_log(add(kOne, mul(kI, *u)))));
            if (f == "asin") return cx_asin(*u);
            if (f == "acos") return sub(half(pi_value()), cx_asin(*u));
            if (f == "atanh") return cx_atanh(*u);
            if (f == "acoth") return cx_atanh(div(kOne, *u));
            if (f == "asinh") return cx_log(add(*u, cx_sqrt(add(mul(*u, *u), kOne))));
            if (f == "acosh") return cx_log(add(*u, mul(cx_sqrt(add(*u, kOne)), cx_sqrt(sub(*u, kOne)))));
            return std::nullopt;
        }
    }
    return std::nullopt;
}

double distance(const Cx& a, const Cx& b) {
    const Cx d = sub(a, b);
    return mpfr_get_d(op(mpfr_hypot, d.re, d.im).get(), MPFR_RNDN);
}

Cx just_above_zero() {
    Mp h(1);
    mpfr_div_2ui(h.get(), h.get(), 120, MPFR_RNDN);
    return {h, Mp()};
}

// The limit at 0 of f agrees with f at 2^-120 (an unevaluated limit passes); returns whether
// the engine answered.
bool expect_from_above(Context& ctx, const std::string& f) {
    SCOPED_TRACE(f);
    Expr L;
    try {
        L = limit_text(ctx, f, "x", "0");
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 400) << e.what();
        return false;
    }
    const auto want = eval(parse_text(ctx, f), just_above_zero());
    const auto got = eval(L, just_above_zero());
    if (!want) {
        ADD_FAILURE() << "cannot evaluate the input";
        return true;
    }
    if (!got) {
        ADD_FAILURE() << "cannot evaluate the answer " << to_string(L);
        return true;
    }
    EXPECT_LT(distance(*got, *want), 1e-25) << "answer " << to_string(L);
    return true;
}

std::string rational_text(const Rational& r) { return "(" + r.to_string() + ")"; }

// The cases of the report: the value from above, not the principal value at the point.
TEST(LimitBranchCuts, ValueFromAbove) {
    Context ctx;
    for (const char* f : {"atan(x - 2*I)", "(-I*x - 1)^(1/3)", "atan(1/(x + I/2))", "sqrt((-x + I)^2)",
                          "log((x + I)^2)", "asin(2 - I*x)", "acos(-3 + I*x)", "atanh(2 + I*x)",
                          "acoth(1/2 - I*x)", "asinh(x + 2*I)", "acosh(-2 + I*x)", "acosh(1/2 - I*x)",
                          "log2(-4 - I*x)", "sqrt(-1 - I*x^2 + x)", "log(-1 + I*x)/log(-1 - I*x)",
                          "x + sqrt(-4 + I*x)*atan(x + 3*I)", "sqrt(sqrt(-1 - I*x) - 1)",
                          "log(-3 + sqrt(-4 - I*x)*I)"})
        EXPECT_TRUE(expect_from_above(ctx, f));
    // The side is not known (a parameter's sign decides, or the argument moves along the cut as far
    // as its derivatives tell): no answer rather than the principal value.
    for (const char* f : {"sqrt(-1 + I*a*x)", "atan(x*I - 2*I)", "log(-2 + x^5*I)"}) {
        SCOPED_TRACE(f);
        EXPECT_THROW(limit_text(ctx, f, "x", "0"), Error);
    }
    // A real argument at a real point stays as it was.
    const char* real_cases[][2] = {{"sqrt(x)", "0"}, {"log(x)", "-inf"}, {"atan(1/x)", "1/2*Pi"},
                                   {"atan(x - 2)", "atan(-2)"}, {"asin(x - 1)", "asin(-1)"}};
    for (const auto& c : real_cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(to_string(limit_text(ctx, c[0], "x", "0")), to_string(parse_text(ctx, c[1])));
    }
}

// An argument that jumps at the point: its value there (sign(0) = 0) may sit on the cut while its
// limit from above does not; the answer is the value from above.
TEST(LimitBranchCuts, ArgumentJumpingAtThePoint) {
    Context ctx;
    const char* exact[][2] = {{"log(-I*sign(x) - 1)", "log(-1 - I)"},
                              {"log(I*sign(x) - 1)", "log(-1 + I)"},
                              {"sqrt(I*sign(x) - 1)", "sqrt(-1 + I)"},
                              {"sqrt(-I*sign(x) - 1)", "sqrt(-1 - I)"}};
    for (const auto& c : exact) {
        SCOPED_TRACE(c[0]);
        EXPECT_TRUE(expect_from_above(ctx, c[0]));
        EXPECT_EQ(to_string(limit_text(ctx, c[0], "x", "0")), to_string(parse_text(ctx, c[1])));
    }
    for (const char* f : {"log(-2 + I*sign(x)) - log(-2 - I*sign(x))", "atanh(2 + I*sign(x))",
                          "log2(-4 - I*sign(x)) + x"})
        EXPECT_TRUE(expect_from_above(ctx, f));
    // Where the limit from above lies on the cut itself, an answer (if any) is still the value
    // from above.
    for (const char* f : {"atan(2*I*sign(x))", "log(-1 + I*(sign(x) - 1))", "sqrt(-1 + I*x*sign(x))"})
        expect_from_above(ctx, f);
}

// Random g(p + a*x + b*x^2) with p strictly inside the cut of g and a, b complex, one of them
// crossing the cut: the answer must be the value from above.
TEST(LimitBranchCuts, RandomPointsOnCuts) {
    std::mt19937_64 rng(testing::seed("LimitBranchCuts.RandomPointsOnCuts"));
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const std::vector<std::string> functions = {"sqrt", "log", "log2", "^", "asin", "acos", "atanh",
                                                "acoth", "acosh", "atan", "asinh"};
    Context ctx;
    int answered = 0, cases = 0;
    for (int it = 0; it < 120 * testing::iterations(); ++it) {
        const std::string g = functions[static_cast<std::size_t>(pick(0, static_cast<int>(functions.size()) - 1))];
        const bool imaginary_cut = g == "atan" || g == "asinh";
        // c: the coordinate of p along the axis of the cut, strictly inside it.
        const Rational r(pick(1, 12), pick(1, 4));
        Rational c;
        if (g == "sqrt" || g == "log" || g == "log2" || g == "^") c = -r;
        else if (g == "acoth") c = Rational(pick(-5, 5), 6);
        else if (g == "acosh") c = pick(0, 1) ? Rational(pick(-5, 5), 6) : -(Rational(1) + r);
        else c = pick(0, 1) ? Rational(1) + r : -(Rational(1) + r);
        // a and b: across the cut (im for a real cut, re for an imaginary one) and along it.
        int a_across = pick(-3, 3), a_along = pick(-3, 3), b_across = pick(-3, 3), b_along = pick(-2, 2);
        if (a_across == 0 && b_across == 0) a_across = pick(0, 1) ? 1 : -1;
        auto complex_text = [&](int along, int across) {
            const std::string re = std::to_string(imaginary_cut ? across : along);
            const std::string im = std::to_string(imaginary_cut ? along : across);
            return "(" + re + " + " + im + "*I)";
        };
        const std::string p = imaginary_cut ? rational_text(c) + "*I" : rational_text(c);
        const std::string u = "(" + p + " + " + complex_text(a_along, a_across) + "*x + " +
                              complex_text(b_along, b_across) + "*x^2)";
        Rational k(pick(-7, 7), pick(2, 5));
        if (k.is_integer()) k = Rational(1, 3);
        const std::string f = g == "^" ? u + "^" + rational_text(k) : g + u;
        ++cases;
        if (expect_from_above(ctx, f)) ++answered;
    }
    std::cout << "[ info ] " << answered << " of " << cases << " limits answered\n";
    EXPECT_GT(answered, cases / 2);
}

}  // namespace
}  // namespace orvanel
