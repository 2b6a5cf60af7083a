#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "kernel/error.h"
#include "poly/dense_quotient.h"
#include "poly/kronecker.h"
#include "poly/poly_div.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

using test::P;
using test::vars;

int error_code(const std::function<void()>& f, std::string* message = nullptr) {
    try {
        f();
    } catch (const Error& e) {
        if (message) *message = e.what();
        return e.code();
    }
    return 0;
}

TEST(ExactDivision, KnownQuotientsAndErrors) {
    const auto xy = vars({"x", "y"});
    EXPECT_EQ(exact_divide_multivariate(P("x^2 - y^2", xy), P("x + y", xy)), P("x - y", xy));
    EXPECT_TRUE(exact_divide_multivariate(Poly<Rational>(xy, 0, 2), P("x", xy)).is_zero());
    // Divisor over (y, x) is rewritten over the dividend's (x, y).
    const auto q = exact_divide_multivariate(P("x^2*y + x*y^2", xy), P("y + x", vars({"y", "x"})));
    EXPECT_EQ(q.variables(), xy);
    EXPECT_EQ(q, P("x*y", xy));

    std::string msg;
    EXPECT_EQ(error_code([&] { exact_divide_multivariate(P("x^2 + 1", xy), P("x + 1", xy)); }, &msg), kErrDomain);
    EXPECT_EQ(msg, "exact_divide_multivariate: not an exact division");
    EXPECT_EQ(error_code([&] { exact_divide_multivariate(P("x", xy), Poly<Rational>(xy, 0, 2)); }, &msg),
              kErrDivisionByZero);
    EXPECT_EQ(msg, "exact_divide_multivariate: division by zero");
    // A divisor in a variable the dividend lacks.
    EXPECT_EQ(error_code([&] { exact_divide_multivariate(P("x", vars({"x"})), P("x*z", vars({"x", "z"}))); }),
              kErrDomain);
}

TEST(ExactDivision, StepAndCoefficientLimits) {
    const auto x = vars({"x"});
    ResourceLimits one_step;
    one_step.max_reduction_steps = 1;
    EXPECT_EQ(error_code([&] { exact_divide_multivariate(P("x^1001 - 1", x), P("x - 1", x), one_step); }), kErrDomain);
    const auto q = exact_divide_multivariate(P("x^1000 - 1", x), P("x - 1", x), one_step);
    EXPECT_EQ(q.size(), 1000u);
    EXPECT_EQ(q * P("x - 1", x), P("x^1000 - 1", x));

    ResourceLimits tiny;
    tiny.coefficient_limit_level = 1;
    tiny.coefficient_warn_bits = 4;
    std::string msg;
    EXPECT_EQ(error_code([&] { exact_divide_multivariate(P("100*x", x), P("x", x), tiny); }, &msg),
              kErrCoefficientExplosion);
    EXPECT_EQ(msg, "exact_divide_multivariate: coefficient explosion");
    tiny.coefficient_limit_level = 0;
    EXPECT_EQ(exact_divide_multivariate(P("100*x", x), P("x", x), tiny), P("100", x));
}

TEST(ExactDivision, RecoversRandomFactors) {
    std::mt19937_64 rng(test::seed("ExactDivision.RecoversRandomFactors"));
    const auto vs = vars({"x", "y", "z"});
    for (int it = 0; it < 5 * test::iterations(); ++it) {
        const auto a = test::random_poly(rng, vs, 15, 4, 20, 3);
        const auto b = test::random_poly(rng, vs, 10, 4, 20, 3);
        if (b.is_zero()) continue;
        for (int order : {0, 1, 2}) {
            Poly<Rational> ab = a * b;
            ab.set_order_code(order);
            Poly<Rational> bo = b;
            bo.set_order_code(order);
            EXPECT_EQ(exact_divide_multivariate(ab, bo), a) << "order " << order;
        }
    }
}

// The result of a division: the quotient, or the error's code and text.
struct Outcome {
    Poly<Rational> quotient;
    int code = 0;
    std::string message;
};
Outcome outcome(const std::function<Poly<Rational>()>& f) {
    Outcome o;
    try {
        o.quotient = f();
    } catch (const Error& e) {
        o.code = e.code();
        o.message = e.what();
    }
    return o;
}

// The heap and Kronecker divisions against the step-by-step division: the
// same quotient or the same error, under every order, with fractions, tight
// step limits, tight coefficient limits, and dividends that are not multiples.
TEST(ExactDivision, FastDivisionsMatchStepwiseDivision) {
    std::mt19937_64 rng(test::seed("ExactDivision.FastDivisionsMatchStepwiseDivision"));
    // Dividends that are no multiple run until a step fails or the steps run
    // out, so they get 1000 steps (max_reduction_steps 1) rather than 100000.
    ResourceLimits normal, tight_steps, tight_bits;
    tight_steps.max_reduction_steps = 1;
    tight_bits.max_reduction_steps = 1;
    tight_bits.coefficient_limit_level = 1;
    tight_bits.coefficient_warn_bits = 32;
    const ResourceLimits* limits[] = {&normal, &tight_steps, &tight_bits};
    struct Shape {
        std::vector<std::string> vs;
        int terms_q, terms_b, max_exp, bits;
    };
    const Shape shapes[] = {
        {vars({"x", "y", "z"}), 12, 6, 4, 20},
        {vars({"x", "y"}), 30, 10, 8, 40},
        {vars({"x"}), 40, 12, 40, 30},  // dense enough for Kronecker substitution
    };
    for (int it = 0; it < test::iterations(); ++it) {
        for (const auto& sh : shapes) {
            for (int order = 0; order <= 5; ++order) {
                const auto q = test::random_poly(rng, sh.vs, sh.terms_q, sh.max_exp, sh.bits, 4);
                auto b = test::random_poly(rng, sh.vs, sh.terms_b, sh.max_exp, sh.bits, 3);
                if (b.is_zero()) continue;
                auto a = q * b;
                const auto noise = test::random_poly(rng, sh.vs, 1, sh.max_exp, 4, 1);
                for (bool exact : {true, false}) {
                    Poly<Rational> num = exact ? a : a + noise;
                    if (num.is_zero()) continue;
                    num.set_order_code(order);
                    num.set_block_size(1);
                    b.set_order_code(order);
                    b.set_block_size(1);
                    for (const ResourceLimits* lim : limits) {
                        if (!exact && lim == &normal) continue;
                        SCOPED_TRACE("order " + std::to_string(order) + " exact " + std::to_string(exact) + " " +
                                     test::show(num) + " / " + test::show(b));
                        const Outcome fast = outcome([&] { return exact_divide_multivariate(num, b, *lim); });
                        const Outcome ref = outcome([&] { return exact_divide_stepwise(num, b, *lim); });
                        EXPECT_EQ(fast.code, ref.code);
                        EXPECT_EQ(fast.message, ref.message);
                        EXPECT_EQ(test::show(fast.quotient), test::show(ref.quotient));
                        if (exact && lim == &normal && order != 5) {
                            EXPECT_EQ(fast.code, 0);
                        }
                    }
                }
            }
        }
    }
}

// Kronecker substitution: quotients far wider than the dividend (a first slot
// width that is too narrow), fractions, and dividends that are no multiple.
TEST(ExactDivision, DenseUnivariateQuotients) {
    const auto x = vars({"x"});
    std::mt19937_64 rng(test::seed("ExactDivision.DenseUnivariateQuotients"));
    // (x - 1)^3 * q with q_i = 2^90 (i + 1)(i + 2)(i + 3) / 6: the dividend's
    // coefficients stay near 2^90, the quotient's reach 2^90 * 500^3 / 6.
    Poly<Rational> q(x, 0, 2);
    const mpz_class big = mpz_class(1) << 90;
    for (int i = 0; i <= 500; ++i)
        q.add_term(Monomial{i}, Rational(big * (i + 1) * (i + 2) * (i + 3) / 6, mpz_class(1)));
    const auto b = P("x^3 - 3*x^2 + 3*x - 1", x) * P("x^5 + 2*x^4 - x^3 + x^2 + 7*x + 1", x);
    const auto a = q * b;
    EXPECT_EQ(exact_divide_multivariate(a, b), q);
    for (int it = 0; it < 5 * test::iterations(); ++it) {
        const auto f = test::random_poly(rng, x, 200, 300, 60, 6);
        const auto g = test::random_poly(rng, x, 60, 100, 60, 6);
        if (g.is_zero()) continue;
        EXPECT_EQ(exact_divide_multivariate(f * g, g), f);
        EXPECT_EQ(error_code([&] { exact_divide_multivariate(f * g + P("1", x), g); }), kErrDomain);
    }
}

TEST(DivisionWithRemainder, KnownResults) {
    const auto x = vars({"x"});
    struct Case {
        const char *a, *b, *q, *r;
    };
    const Case cases[] = {
        {"x^3 + 1", "x + 1", "x^2 - x + 1", ""},
        {"x^2", "2*x", "1/2*x", ""},
        {"3", "x", "", "3"},
        {"x^5 + 3*x^2 - 7", "2*x^2 + 1", "1/2*x^3 - 1/4*x + 3/2", "1/4*x - 17/2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        const auto [q, r] = poly_divmod(P(c.a, x), P(c.b, x));
        EXPECT_EQ(q, P(c.q, x));
        EXPECT_EQ(r, P(c.r, x));
        EXPECT_EQ(poly_div(P(c.a, x), P(c.b, x)), P(c.q, x));
    }
    const auto [q0, r0] = poly_divmod(Poly<Rational>(vars({"t"}), 0, 2), P("x", x));
    EXPECT_TRUE(q0.is_zero() && r0.is_zero());
    EXPECT_EQ(q0.variables(), x);
    EXPECT_EQ(r0.variables(), x);
}

// Quotient terms carry one exponent per variable, so the quotient compares
// equal to the same polynomial built directly over the list.
TEST(DivisionWithRemainder, QuotientVectorsSpanTheVariableList) {
    const auto xy = vars({"x", "y"});
    const auto [q, r] = poly_divmod(P("x^3 + 2*x + 1", xy), P("x", xy));
    EXPECT_EQ(q, P("x^2 + 2", xy));
    EXPECT_EQ(r, P("1", xy));
    for (const auto& t : q.terms()) EXPECT_EQ(t.exponents.size(), 2u);
}

// Inputs on which cancelling leading terms would never end: an error instead.
TEST(DivisionWithRemainder, NonUnivariateInputsRaise) {
    const auto xy = vars({"x", "y"});
    EXPECT_EQ(error_code([&] { poly_divmod(P("y^2", xy), P("x", xy)); }), kErrInvalidArgument);
    // Order whose leading term is the lowest degree: 2x^2 + x leads with x.
    EXPECT_EQ(error_code([&] { poly_divmod(P("x^2", vars({"x"}), 3), P("2*x^2 + x", vars({"x"}), 3)); }),
              kErrInvalidArgument);
    // Several variables that still divide step by step are accepted.
    const auto [q, r] = poly_divmod(P("x*y", xy), P("y", xy));
    EXPECT_EQ(q * P("y", xy) + r, P("x*y", xy));
}

// a = q b + r with deg r < deg b fixes q and r: dense inputs (reduced in
// place, in integers and then rationals) and sparse ones (term by term).
TEST(DivisionWithRemainder, DivisionIdentity) {
    std::mt19937_64 rng(test::seed("DivisionWithRemainder.DivisionIdentity"));
    const auto x = vars({"x"});
    for (int it = 0; it < 30 * test::iterations(); ++it) {
        const int span = it % 3 == 2 ? 100000 : 12;
        const int dmax = it % 3 == 1 ? 1 : 5;
        const auto a = test::random_poly(rng, x, 8, span, 30, dmax);
        auto b = test::random_poly(rng, x, 4, span / 2, 30, dmax);
        if (it % 6 == 1 && !b.is_zero()) b = b.monic();
        if (a.is_zero() || b.is_zero()) continue;
        const auto [q, r] = poly_divmod(a, b);
        EXPECT_EQ(q * b + r, a);
        EXPECT_TRUE(r.is_zero() || r.total_degree() < b.total_degree());
    }
}

// Dense divisions large enough for divide and conquer: quotients of every
// shape against the divisor's length (shorter, equal, longer, several halvings),
// integer quotients (the fast route, built as q0 b + r0 so q and r are known)
// and others (a leading coefficient that does not divide, fractions), each
// multiplied back.
TEST(DivisionWithRemainder, LargeDenseQuotients) {
    std::mt19937_64 rng(test::seed("DivisionWithRemainder.LargeDenseQuotients"));
    const auto x = vars({"x"});
    gmp_randclass bits(gmp_randinit_default);
    bits.seed(static_cast<unsigned long>(rng()));
    const auto dense = [&](int degree, int size, bool holes, const char* lead) {
        Poly<Rational>::TermList terms;
        for (int k = 0; k < degree; ++k) {
            if (holes && rng() % 4 == 0) continue;
            mpz_class c = bits.get_z_bits(size);
            if (rng() & 1) c = -c;
            if (sgn(c) != 0) terms.push_back(Term<Rational>{Monomial({k}), Rational(c, mpz_class(1))});
        }
        terms.push_back(Term<Rational>{Monomial({degree}), test::P(lead, x).terms()[0].coefficient});
        return Poly<Rational>::from_sorted_terms(x, 0, 2, std::move(terms));
    };
    const struct {
        int dq, db;
    } shapes[] = {{63, 63}, {64, 64}, {66, 66}, {80, 200}, {200, 80}, {131, 97}, {300, 301}, {257, 70}, {65, 400}, {129, 64}};
    const char* leads[] = {"1", "-1", "7", "123456789012345678901"};
    for (const auto& s : shapes)
        for (const char* lead : leads) {
            SCOPED_TRACE(std::to_string(s.dq) + "/" + std::to_string(s.db) + " lead " + lead);
            const bool holes = rng() & 1;
            const auto b = dense(s.db, 40, holes, lead);
            const auto q0 = dense(s.dq, 60, holes, "-3");
            const auto r0 = dense(s.db - 1, 50, false, "5");
            const auto a = q0 * b + r0;
            const auto [q, r] = poly_divmod(a, b);
            EXPECT_EQ(q, q0);
            EXPECT_EQ(r, r0);
            // A perturbed middle coefficient makes the quotient fractional from
            // there down for a leading coefficient other than +-1 (after the fast
            // route has done the top half); a fraction in the divisor too. Short
            // quotients only: the rational loop's coefficients grow fast.
            if (s.dq > 80) continue;
            for (const auto& [a2, b2] : {std::pair{a + P("x^" + std::to_string(s.dq / 2 + s.db), x), b},
                                         std::pair{a, b * Rational(mpz_class(2), mpz_class(3)) + P("1/5", x)}}) {
                const auto [q2, r2] = poly_divmod(a2, b2);
                EXPECT_EQ(q2 * b2 + r2, a2);
                EXPECT_TRUE(r2.is_zero() || r2.total_degree() < b2.total_degree());
            }
        }
}

// The division of Kronecker images against the divide and conquer quotient
// with its low remainder, on integer coefficient vectors. Integer quotients
// whose size the leading coefficients misjudge (a wide quotient under a small
// leading coefficient, a remainder far wider than the rest) must come out
// equal, possibly after the wider second try; a fractional quotient, and a
// quotient growing geometrically past both widths, must be refused, never
// answered wrongly.
TEST(DivisionWithRemainder, KroneckerImagesMatchDivideAndConquer) {
    std::mt19937_64 rng(test::seed("DivisionWithRemainder.KroneckerImagesMatchDivideAndConquer"));
    gmp_randclass bits(gmp_randinit_default);
    bits.seed(static_cast<unsigned long>(rng()));
    using Vec = std::vector<mpz_class>;
    const auto random_vec = [&](std::size_t len, int size, const mpz_class& lead) {
        Vec v(len);
        for (auto& c : v) {
            c = bits.get_z_bits(size);
            if (rng() & 1) c = -c;
        }
        v.back() = lead;
        return v;
    };
    const auto mul = [](const Vec& f, const Vec& g) {
        Vec h(f.size() + g.size() - 1);
        for (std::size_t i = 0; i < f.size(); ++i)
            for (std::size_t j = 0; j < g.size(); ++j) mpz_addmul(h[i + j].get_mpz_t(), f[i].get_mpz_t(), g[j].get_mpz_t());
        return h;
    };
    const auto divide = [](const Vec& a, const Vec& b, Vec& q, Vec& r) {
        std::vector<std::uint64_t> sa, sb;
        std::vector<mpz_srcptr> va, vb;
        return kronecker::divide_with_remainder(kronecker::view_of(a, sa, va), kronecker::view_of(b, sb, vb), q, r);
    };
    const struct {
        std::size_t lq, lb;
        int q_bits, b_bits, r_bits;
        const char *q_lead, *b_lead;
    } cases[] = {
        {100, 100, 100, 100, 100, "-5", "987654321987654321"},  // wide quotient, narrow leads
        {70, 300, 30, 20, 20, "1", "-1"},
        {300, 70, 200, 10, 8, "1", "1"},
        {150, 90, 20, 20, 400, "3", "-7"},  // remainder far wider
        {64, 64, 1, 1, 1, "1", "1"},
        {129, 65, 300, 300, 1, "-1", "123456789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lq) + "/" + std::to_string(c.lb));
        const Vec q0 = random_vec(c.lq, c.q_bits, mpz_class(c.q_lead));
        const Vec b = random_vec(c.lb, c.b_bits, mpz_class(c.b_lead));
        const Vec r0 = random_vec(c.lb - 1, c.r_bits, mpz_class(1));
        Vec a = mul(q0, b);
        for (std::size_t i = 0; i < r0.size(); ++i) a[i] += r0[i];
        Vec q, r;
        ASSERT_TRUE(divide(a, b, q, r));
        EXPECT_EQ(q, q0);
        EXPECT_EQ(r, r0);
        const auto old = poly_detail::integer_quotient(a, b);
        ASSERT_TRUE(old.has_value());
        EXPECT_EQ(*old, q);
        EXPECT_EQ(poly_detail::low_remainder(a, *old, b, b.size() - 1), r);
        // One more in a middle coefficient: the quotient turns fractional for
        // a divisor whose leading coefficient is not a unit.
        if (abs(b.back()) != 1) {
            a[a.size() / 2 + 1] += 1;
            EXPECT_FALSE(divide(a, b, q, r));
            EXPECT_FALSE(poly_detail::integer_quotient(a, b).has_value());
        }
    }
    // Quotients far wider than the dividend: x^n / (x - 1)^e (binomial
    // coefficients, one width too narrow at first) and x^400 / (x^64 - 2^40 x^63)
    // (coefficients up to 2^(40 * 336), past every width tried).
    const auto power_over = [](int n, Vec b) {
        Vec a(static_cast<std::size_t>(n) + 1);
        a.back() = 1;
        return std::pair{a, b};
    };
    std::vector<std::pair<Vec, Vec>> wide;
    for (int e : {2, 8}) {
        Vec b(static_cast<std::size_t>(e) + 1);
        for (int i = 0; i <= e; ++i) {
            mpz_bin_uiui(b[i].get_mpz_t(), e, i);
            if ((e - i) % 2) b[i] = -b[i];
        }
        for (int n : {20, 60, 100}) wide.push_back(power_over(n, b));
    }
    Vec steep(65);
    steep[64] = 1;
    steep[63] = -(mpz_class(1) << 40);
    wide.push_back(power_over(400, steep));
    for (const auto& [a, b] : wide) {
        Vec q, r;
        if (!divide(a, b, q, r)) continue;
        const auto old = poly_detail::integer_quotient(a, b);
        ASSERT_TRUE(old.has_value());
        EXPECT_EQ(*old, q);
        EXPECT_EQ(poly_detail::low_remainder(a, *old, b, b.size() - 1), r);
    }
}

TEST(PseudoRemainder, KnownResultsAndLimits) {
    const auto x = vars({"x"});
    EXPECT_EQ(pseudo_remainder_multivariate(P("x^2 + 1", x), P("2*x + 1", x), 0), P("5", x));
    EXPECT_EQ(pseudo_remainder_multivariate(P("x + 3", x), P("2", x), 0), P("12", x));
    EXPECT_EQ(pseudo_remainder_multivariate(P("x + 3", x), P("x^2", x), 0), P("x + 3", x));
    EXPECT_EQ(pseudo_remainder_multivariate(P("x + 3", x), Poly<Rational>(x, 0, 2), 0), P("x + 3", x));
    EXPECT_TRUE(pseudo_remainder_multivariate(Poly<Rational>(x, 0, 2), P("x", x), 0).is_zero());

    ResourceLimits one;
    one.max_reduction_steps = 1;
    EXPECT_EQ(pseudo_remainder_multivariate(P("x^2 + 1", x), P("2*x + 1", x), 0, one), P("-2*x + 4", x));

    // In y over (x, y): 4*(x*y^2 + 1) reduced by 2*y + x leaves 4*a(-x/2) = x^3 + 4.
    const auto xy = vars({"x", "y"});
    EXPECT_EQ(pseudo_remainder_multivariate(P("x*y^2 + 1", xy), P("2*y + x", xy), 1), P("x^3 + 4", xy));

    ResourceLimits strict;
    strict.coefficient_limit_level = 2;
    strict.coefficient_warn_bits = 4;
    strict.coefficient_strict_bits = 8;
    strict.coefficient_hard_bits = 16;
    std::string msg;
    EXPECT_EQ(error_code([&] { pseudo_remainder_multivariate(P("x^6", x), P("3*x + 1", x), 0, strict); }, &msg),
              kErrCoefficientExplosion);
    EXPECT_EQ(msg, "pseudo_remainder_multivariate: coefficient explosion detected");
    strict.coefficient_limit_level = 3;
    EXPECT_NO_THROW(pseudo_remainder_multivariate(P("x^6", x), P("3*x + 1", x), 0, strict));
}

}  // namespace
}  // namespace orvanel
