/*
 * Tests numeric evaluation of expressions at a chosen binary precision. Most tests parse a text,
 * evaluate it through eval_text and compare the result with a reference: a value from a data file,
 * a formula computed directly in MPFR, a second expression for the same number, or the same
 * expression at higher precision. Tolerances are given as powers of two relative to the reference,
 * a few bits looser than the precision asked for. The remaining tests fix exact results, single
 * rounding, bindings, values at domain edges, and error codes with their messages.
 */
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "simplify/bigfloat_series.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/simplify_testing.h"
#include "test_seed.h"

namespace orvanel {
namespace {

using testing::parse_text;

using testing::data_dir;

/// Owning MPFR number for reference computations.
struct Ref {
    // v owns its limbs from mpfr_init2 to mpfr_clear. A copy of the struct would share them and
    // clear them twice, so each Ref stays a named local.
    mpfr_t v;
    explicit Ref(mpfr_prec_t bits) { mpfr_init2(v, bits); }
    ~Ref() { mpfr_clear(v); }
};

/// got agrees with the decimal text `want` to within rel_tol relative (absolute near zero).
void expect_close(const BigFloat& got, const std::string& want, double log2_tol, const std::string& what) {
    const BigFloat ref(want, 1024);
    const BigFloat diff = abs(got - ref);
    // A reference of 0 has no relative error, so the scale becomes 1 and the tolerance absolute.
    const BigFloat scale = abs(ref).is_zero() ? BigFloat(1, 64) : abs(ref);
    // The tolerance is |want| * 2^log2_tol. Going through a double is fine here because the
    // exponents used stay far above the double underflow range, and a power of two is exact.
    const BigFloat tol = scale * BigFloat(std::ldexp(1.0, static_cast<int>(log2_tol)), 64);
    EXPECT_TRUE(diff <= tol) << what << ": got " << got.to_string(45) << ", want " << want << ", off by "
                             << diff.to_double() << " beyond " << tol.to_double();
}

BigFloat eval_text(Context& ctx, const std::string& text, std::uint64_t bits, const BigFloatBindings& b = {}) {
    return evaluate_bigfloat(parse_text(ctx, text), b, bits);
}

TEST(EvalBigFloat, ReferenceValuesFromData) {
    Context ctx;
    std::ifstream in(data_dir() + "/bigfloat_reference.txt");
    ASSERT_TRUE(in) << data_dir();
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto bar = line.find('|');
        // The line format needs exactly one space on each side of the bar: in "pi | 3.14" the bar
        // is at 3, so the text is the first 2 characters and the value starts at 5.
        const std::string text = line.substr(0, bar - 1);
        const std::string value = line.substr(bar + 2);
        // The check is to one unit in the last digit given, or to the working precision.
        const auto point = value.find('.');
        // Counts the characters after the point, so "3.14" gives 2 and a last-digit unit of 1e-2.
        const int decimals = point == std::string::npos ? 0 : static_cast<int>(value.size() - point - 1);
        const BigFloat ref(value, 1024);
        for (std::uint64_t bits : {100u, 300u}) {
            const BigFloat given = decimals == 0 ? BigFloat(1024) : BigFloat("1e-" + std::to_string(decimals), 1024);
            const double working_log2 = -static_cast<double>(bits) + 3;
            const BigFloat working = abs(ref) * BigFloat(std::ldexp(1.0, static_cast<int>(working_log2)), 64);
            // The looser bound wins. A reference with few decimals is not asked for digits it
            // lacks, and a long one is held to 2^(3-bits) relative, which is 2^-97 at 100 bits.
            const BigFloat tol = given > working ? given : working;
            const BigFloat got = eval_text(ctx, text, bits);
            EXPECT_TRUE(abs(got - ref) <= tol) << text << " at " << bits << " bits: got " << got.to_string(45);
        }
        ++cases;
    }
    // Without this, a file holding only blank lines and remarks would pass with nothing checked.
    EXPECT_GT(cases, 0);
}

TEST(EvalBigFloat, IdentitiesAgainstMpfrAtHigherPrecision) {
    Context ctx;
    // Well above the 256 bits tested below, so rounding in the reference steps does not reach the
    // compared digits.
    constexpr mpfr_prec_t kHigh = 400;
    // K(k) = pi / (2 AGM(1, sqrt(1 - k^2))) at modulus k = 1/2.
    Ref k(kHigh), t(kHigh), pi(kHigh);
    mpfr_const_pi(pi.v, MPFR_RNDN);
    // t becomes sqrt(1 - 1/4) = sqrt(3/4). k then holds the AGM until it is replaced by pi / AGM
    // and halved.
    mpfr_set_ui(t.v, 3, MPFR_RNDN);
    mpfr_div_ui(t.v, t.v, 4, MPFR_RNDN);
    mpfr_sqrt(t.v, t.v, MPFR_RNDN);
    Ref one(kHigh);
    mpfr_set_ui(one.v, 1, MPFR_RNDN);
    mpfr_agm(k.v, one.v, t.v, MPFR_RNDN);
    mpfr_div(k.v, pi.v, k.v, MPFR_RNDN);
    mpfr_div_2ui(k.v, k.v, 1, MPFR_RNDN);
    // Li_3(1/2) = 7/8 zeta(3) - pi^2/12 log 2 + (log 2)^3 / 6.
    Ref li(kHigh), l2(kHigh), u(kHigh);
    mpfr_zeta_ui(li.v, 3, MPFR_RNDN);
    mpfr_mul_ui(li.v, li.v, 7, MPFR_RNDN);
    mpfr_div_ui(li.v, li.v, 8, MPFR_RNDN);
    mpfr_const_log2(l2.v, MPFR_RNDN);
    // u is scratch for both remaining terms: pi^2/12 log 2 has to be subtracted from li before u
    // is overwritten with (log 2)^3 / 6.
    mpfr_sqr(u.v, pi.v, MPFR_RNDN);
    mpfr_mul(u.v, u.v, l2.v, MPFR_RNDN);
    mpfr_div_ui(u.v, u.v, 12, MPFR_RNDN);
    mpfr_sub(li.v, li.v, u.v, MPFR_RNDN);
    mpfr_pow_ui(u.v, l2.v, 3, MPFR_RNDN);
    mpfr_div_ui(u.v, u.v, 6, MPFR_RNDN);
    mpfr_add(li.v, li.v, u.v, MPFR_RNDN);

    auto text_of = [](mpfr_t v) {
        char buf[256];
        // 110 digits after the point are more than the 78 or so that 256 bits can tell apart, and
        // the text fits easily in the buffer.
        mpfr_snprintf(buf, sizeof buf, "%.110Re", v);
        return std::string(buf);
    };
    const std::string k_ref = text_of(k.v), li_ref = text_of(li.v);
    for (std::uint64_t bits : {100u, 256u}) {
        const double tol = -static_cast<double>(bits) + 3;
        expect_close(eval_text(ctx, "EllipticK(1/2)", bits), k_ref, tol, "EllipticK(1/2)");
        expect_close(eval_text(ctx, "Polylog(3, 1/2)", bits), li_ref, tol, "Polylog(3, 1/2)");
    }
    // The value printed at 100 bits shows only digits it has.
    EXPECT_EQ(eval_text(ctx, "EllipticK(1/2)", 100).to_string(25), BigFloat(k_ref, 400).to_string(25));
    // 30 decimal digits need almost all of the 100 bits, so an error of a few units in the last
    // place would show.
    EXPECT_EQ(eval_text(ctx, "LambertW(e)", 100).to_string(30), "1.00000000000000000000000000000");
}

TEST(EvalBigFloat, ClosedFormsAgree) {
    // Each pair: two texts that name the same number.
    struct Case {
        const char* a;
        const char* b;
    };
    // Some rows steer into special cases. Hypergeometric2F1(-3, 2, 2, 5) is a finite polynomial,
    // (1-5)^3 = -64, although 5 lies outside the unit disc. Polylog(-1, z) is z/(1-z)^2, which is
    // 2 at 1/2. The row mixing EllipticE and EllipticK is Legendre's relation at the modulus equal
    // to its own complement.
    const Case cases[] = {
        {"16*atan(1/5) - 4*atan(1/239)", "pi"},
        {"exp(1)", "E"},
        {"Polylog(2, 1)", "pi^2/6"},
        {"Polylog(2, -1)", "-pi^2/12"},
        {"Polylog(1, 1/2)", "log(2)"},
        {"Polylog(-1, 1/2)", "2"},
        {"Polylog(3, -1)", "-3/4*Zeta(3)"},
        {"Hypergeometric2F1(1, 1, 2, 1/2)", "2*log(2)"},
        {"Hypergeometric2F1(1, 1, 2, -1)", "log(2)"},
        {"Hypergeometric2F1(1/2, 1/2, 3/2, 1/4)", "pi/3"},
        {"Hypergeometric2F1(1, 1, 3, 1)", "2"},
        {"Hypergeometric2F1(-3, 2, 2, 5)", "-64"},
        {"BesselJ(1/2, 3)", "sqrt(2/(pi*3))*sin(3)"},
        {"BesselJ(-1/2, 3)", "sqrt(2/(pi*3))*cos(3)"},
        {"BesselJ(-3, 2)", "-BesselJ(3, 2)"},
        {"EllipticK(0)", "pi/2"},
        {"EllipticE(0)", "pi/2"},
        {"2*EllipticE(sqrt(1/2))*EllipticK(sqrt(1/2)) - EllipticK(sqrt(1/2))^2", "pi/2"},
        {"LambertW(-1/4)*exp(LambertW(-1/4))", "-1/4"},
        {"LambertW(10^6)*exp(LambertW(10^6))", "10^6"},
        {"LambertW(0)", "0"},
        {"Si(0)", "0"},
        {"factorial(5)", "120"},
        {"atan2(1, 1)", "pi/4"},
        {"Zeta(2)", "pi^2/6"},
    };
    Context ctx;
    for (std::uint64_t bits : {64u, 200u}) {
        for (const Case& c : cases) {
            const BigFloat a = eval_text(ctx, c.a, bits);
            // The second form gets 64 more bits, so the difference measured is practically the
            // error of the first.
            const BigFloat b = eval_text(ctx, c.b, bits + 64);
            // The digit count equals the bit count, for example 64 digits for a value of 128 bits,
            // which needs about 39. Printing therefore costs no accuracy that matters here.
            expect_close(a, b.to_string(static_cast<std::size_t>(bits)), -static_cast<double>(bits) + 6,
                         std::string(c.a) + " at " + std::to_string(bits));
        }
    }
}

TEST(EvalBigFloat, RoundedOnceMatchesTheValueRoundedFromHigherPrecision) {
    // The correctly rounded forms against the general evaluator 96 bits wider,
    // rounded down to the same precision (they differ only when the value lies
    // within 2^-96 relative of a rounding boundary).
    Context ctx;
    std::mt19937_64 rng(test::fixed_seed());
    const char* unary[] = {"exp", "log", "sqrt", "sin", "cos", "tan", "atan", "sinh", "cosh", "tanh", "Erf", "Erfc"};
    for (int i = 0; i < 200; ++i) {
        // n runs from -40 to 79, so log and sqrt also meet negative arguments, and Zeta can meet
        // its pole at 1.
        const auto n = static_cast<std::int64_t>(rng() % 120) - 40;
        std::string text;
        switch (rng() % 4) {
            case 0: text = "Zeta(" + std::to_string(n) + ")"; break;
            case 1: text = std::string(unary[rng() % std::size(unary)]) + "(" + std::to_string(n) + ")"; break;
            case 2: text = std::to_string(n) + "/" + std::to_string(rng() % 1000 + 1); break;
            default: text = std::string(rng() % 2 ? "pi" : "e"); break;
        }
        const std::uint64_t bits = 2 + rng() % 3000;
        SCOPED_TRACE(text + " at " + std::to_string(bits) + " bits");
        const std::optional<BigFloat> once = evaluate_bigfloat_rounded(parse_text(ctx, text), bits);
        ASSERT_TRUE(once.has_value());
        // The wide value is copied into a Ref because mpfr_prec_round below changes its operand in
        // place.
        Ref wide(static_cast<mpfr_prec_t>(bits + 96));
        const BigFloat high = eval_text(ctx, text, bits + 96);
        mpfr_set(wide.v, high.mpfr_value(), MPFR_RNDN);
        // NaN has to be settled first, since mpfr_equal_p is false whenever an operand is NaN.
        if (mpfr_nan_p(wide.v)) {
            EXPECT_TRUE(mpfr_nan_p(once->mpfr_value()));
            continue;
        }
        mpfr_prec_round(wide.v, static_cast<mpfr_prec_t>(bits), MPFR_RNDN);
        EXPECT_TRUE(mpfr_equal_p(wide.v, once->mpfr_value()) || (mpfr_inf_p(wide.v) && mpfr_inf_p(once->mpfr_value())));
        EXPECT_EQ(once->precision(), bits);
    }
    // Forms without a single rounding are declined.
    for (const char* text : {"1 + pi", "2*Zeta(3)", "Zeta(1/2)", "sin(1/3)", "sin(x)", "Gamma(5)", "exp(2^5000)"})
        EXPECT_FALSE(evaluate_bigfloat_rounded(parse_text(ctx, text), 256).has_value()) << text;
}

TEST(EvalBigFloat, CancellingSeriesKeepTheirDigits) {
    // Arguments where the terms dwarf the value: the result at 100 bits matches the one at 400.
    Context ctx;
    // The largest term of the power series of Si at 60 is about 10^23, or 76 bits, while Si(60) is
    // near 1.6. Summing at a flat 100 bits would leave about 24 good ones, so the working
    // precision has to grow with the argument.
    for (const char* text : {"Si(60)", "Ci(40)", "Ei(-40)", "AiryAi(9)", "AiryBi(-12)", "BesselJ(2/3, 70)"}) {
        const BigFloat lo = eval_text(ctx, text, 100);
        const BigFloat hi = eval_text(ctx, text, 400);
        // 120 digits carry nearly all of the 400 bits, and -97 allows an error of 8 units of
        // 2^-100 relative.
        expect_close(lo, hi.to_string(120), -97, text);
    }
}

TEST(EvalBigFloat, ConstantsAndBindings) {
    Context ctx;
    // e is bound to 5 on purpose: the first check below shows that the constant wins over a
    // binding of the same name.
    const BigFloatBindings b = {{"x", BigFloat(1.5, 64)}, {"e", BigFloat(5, 64)}, {"y", BigFloat(-4, 64)}};
    EXPECT_TRUE(eval_text(ctx, "e", 64, b) == bigfloat_e(64));
    EXPECT_TRUE(eval_text(ctx, "Pi()", 64) == bigfloat_pi(64));
    EXPECT_TRUE(eval_text(ctx, "PI", 64) == bigfloat_pi(64));
    EXPECT_TRUE(eval_text(ctx, "1/3", 64) == BigFloat(Rational::from_int64(1) / Rational::from_int64(3), 64));
    EXPECT_TRUE(eval_text(ctx, "x^2", 64, b) == BigFloat(2.25, 64));
    EXPECT_TRUE(eval_text(ctx, "x^(-2)", 64, b) == BigFloat(1, 64) / BigFloat(2.25, 64));
    EXPECT_TRUE(std::isnan(eval_text(ctx, "y^(1/2)", 64, b).to_double()));
    // The sign comes from the parity of the exact integer exponent. 10^30 + 1 needs 100 bits, so
    // rounding it to the working 64 would lose the 1 and turn -infinity into +infinity.
    EXPECT_EQ(eval_text(ctx, "y^(10^30)", 64, b).to_double(), INFINITY);
    EXPECT_EQ(eval_text(ctx, "y^(10^30 + 1)", 64, b).to_double(), -INFINITY);
    // pi beyond 200 decimals is still pi: 1000 digits by Machin's formula.
    EXPECT_EQ(eval_text(ctx, "pi", 3400).to_string(1000), eval_text(ctx, "16*atan(1/5) - 4*atan(1/239)", 3400).to_string(1000));
    // A bound value keeps its own precision.
    const BigFloatBindings wide = {{"w", BigFloat(Rational::from_int64(1) / Rational::from_int64(3), 500)}};
    // The result takes the wider of the requested 64 bits and the operand's 500.
    EXPECT_EQ(eval_text(ctx, "w + 1", 64, wide).precision(), 500u);
    EXPECT_EQ(eval_text(ctx, "2*w", 64, wide).precision(), 500u);
    EXPECT_EQ(bigfloat_pow_int(BigFloat(2, 64), -3, 64).to_double(), 0.125);
}

TEST(EvalBigFloat, DomainEdgesGiveNanOrInfinity) {
    struct Case {
        const char* text;
        double want;  // NaN: expect NaN
    };
    // Infinity is expected where the value diverges with a definite sign, such as EllipticK(1) or
    // Ci(0), and NaN where no real value is given. Si(10^9) is finite mathematically, close to
    // pi/2, yet the expected answer is NaN.
    const Case cases[] = {
        {"EllipticK(1)", INFINITY}, {"EllipticE(1)", 1.0},         {"EllipticK(2)", NAN},
        {"EllipticE(-3/2)", NAN},   {"LambertW(-1/2)", NAN},       {"Hypergeometric2F1(1, 1, 1, 2)", NAN},
        {"Hypergeometric2F1(1, 1, 2, 1)", NAN},                    {"Hypergeometric2F1(1, 1, -2, 1/2)", NAN},
        {"Polylog(2, 2)", NAN},     {"Polylog(1, 1)", INFINITY},   {"Ci(-1)", NAN},
        {"Ci(0)", -INFINITY},       {"Ei(0)", -INFINITY},          {"BesselJ(1/2, -1)", NAN},
        {"Zeta(1)", INFINITY},      {"log(-1)", NAN},              {"Si(10^9)", NAN},
    };
    Context ctx;
    for (const Case& c : cases) {
        const double got = eval_text(ctx, c.text, 100).to_double();
        // NaN equals nothing, itself included, so those rows need isnan in place of EXPECT_EQ.
        if (std::isnan(c.want)) { EXPECT_TRUE(std::isnan(got)) << c.text << " gave " << got; }
        else EXPECT_EQ(got, c.want) << c.text;
    }
    // -1/e is the branch point, where W behaves like -1 + sqrt(2(1 + e*x)). A rounding error of
    // 2^-100 in the argument grows to about 10^-15 in the result, so the check is much looser than
    // 100 bits.
    EXPECT_NEAR(eval_text(ctx, "LambertW(-exp(-1))", 100).to_double(), -1.0, 1e-12);
}

TEST(EvalBigFloat, Errors) {
    struct Case {
        const char* text;
        int code;
        const char* message;
    };
    // A bare EulerGamma is looked up as a symbol, while EulerGamma() is a function call, hence the
    // different codes. For sec(x) the missing value of x is reported ahead of the unsupported
    // function.
    const Case cases[] = {
        {"x + 1", kErrInvalidArgument, "missing numeric value for symbol x"},
        {"EulerGamma", kErrInvalidArgument, "missing numeric value for symbol EulerGamma"},
        {"EulerGamma()", kErrUnsupported, "numeric evaluation unsupported for EulerGamma"},
        {"sec(2)", kErrUnsupported, "numeric evaluation unsupported for sec"},
        {"sec(x)", kErrInvalidArgument, "missing numeric value for symbol x"},
        {"Beta(1, 2)", kErrUnsupported, "numeric evaluation unsupported for Beta"},
        {"Polylog(1.6, 1/2)", kErrUnsupported, "Polylog order must be an integer"},
        {"BesselY(1.4, 2)", kErrUnsupported, "BesselY order must be an integer"},
        {"Polylog(10^7, 1/2)", kErrLimit, "Polylog order exceeds maximum 1000000"},
        {"BesselJ(2*10^6 + 1/2, 1)", kErrLimit, "BesselJ order exceeds maximum 1000000"},
    };
    Context ctx;
    for (const Case& c : cases) {
        try {
            eval_text(ctx, c.text, 64);
            // ADD_FAILURE records the miss without leaving the test, so the remaining rows still
            // run.
            ADD_FAILURE() << c.text << " did not throw";
        } catch (const Error& err) {
            EXPECT_EQ(err.code(), c.code) << c.text;
            EXPECT_EQ(std::string(err.what()), c.message) << c.text;
        }
    }
    try {
        // The precision limit applies whatever the expression, even to a plain 1.
        eval_text(ctx, "1", BigFloat::kMaxPrecision + 1);
        ADD_FAILURE() << "precision beyond the limit accepted";
    } catch (const Error& err) {
        EXPECT_EQ(err.code(), kErrLimit);
    }
}

}  // namespace
}  // namespace orvanel
