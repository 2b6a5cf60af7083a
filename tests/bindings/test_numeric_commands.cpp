// vpa: the digits it prints are those of the value rounded to nearest.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bindings_test_util.h"
#include "kernel/wall_clock.h"
#include "test_seed.h"

extern "C" const hvCommandRecord* hvPluginFunctions();

namespace {

using bindings_test::call;
using bindings_test::outcome;

std::string vpa(const std::string& expr, const std::string& digits) {
    bindings_test::init_plugin();
    hvEntryFunc entry = nullptr;
    for (const hvCommandRecord* r = hvPluginFunctions(); r->entry != nullptr; ++r)
        if (std::strcmp(r->name + 9, "vpa") == 0) entry = r->entry;
    const hov::Value e = bindings_test::sym(expr), d = hov::make_char(digits);
    return outcome(call(entry, {e.get(), d.get()}));
}

TEST(Vpa, ZetaValuesToTenThousandDigits) {
    // The last 40 of 10000 significant digits, from PARI/GP's zeta at 10100
    // digits rounded to 10000.
    struct Case {
        const char* expr;
        const char* head;
        const char* tail;
    };
    const Case cases[] = {
        {"Zeta(3)", "1.2020569031", "9267719635293025148023562729223189504235"},
        {"Zeta(5)", "1.0369277551", "6206906223136630879200345069692771036251"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        const std::string got = vpa(c.expr, "10000");
        ASSERT_EQ(got.size(), 10001u);
        EXPECT_EQ(got.substr(0, 12), c.head);
        EXPECT_EQ(got.substr(got.size() - 40), c.tail);
    }
}

TEST(Vpa, ZetaOffTheIntegersToManyDigits) {
    // The bounded series from 1/2 up; the last 40 of 2500 digits from PARI/GP's
    // zeta at 2600 digits.
    const std::string got = vpa("Zeta(1/2)", "2500");
    ASSERT_EQ(got.size(), 2502u);
    EXPECT_EQ(got.substr(0, 14), "-1.46035450880");
    EXPECT_EQ(got.substr(got.size() - 40), "3848056216810137714896490241504023313190");
}

mpz_class power_of_ten(unsigned long k) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, k);
    return p;
}

/// The answer of a numeric command given text arguments.
std::string numeric_command(const char* name, const std::vector<std::string>& args) {
    bindings_test::init_plugin();
    hvEntryFunc entry = nullptr;
    for (const hvCommandRecord* r = hvPluginFunctions(); r->entry != nullptr; ++r)
        if (std::strcmp(r->name + 9, name) == 0) entry = r->entry;
    std::vector<hov::Value> values;
    std::vector<HostValue> inputs;
    for (const std::string& a : args) values.push_back(hov::make_char(a));
    for (const hov::Value& v : values) inputs.push_back(v.get());
    return outcome(call(entry, inputs));
}

TEST(Vpa, ExponentTowersAndHugeArguments) {
    // A tower whose decimal exponent is long but settles is written out (digits from mpmath
    // at 120 digits); past the precision ceiling (16 times the working precision plus 65536
    // bits, 67120 bits for 20 digits) the exponent cannot settle and is refused at once.
    // Towers from 30 on once aborted the process in GMP's allocator, from 22 on they took
    // gigabytes; an argument reduced by pi with more integer bits than the largest precision
    // once ran for minutes in one MPFR call.
    struct Case {
        const char* expr;
        const char* digits;
        const char* want;
    };
    const std::string long_exponent = "error: vpa: the decimal exponent of the value has more than 20182 digits";
    const std::string beyond = "error: vpa: BesselJ: argument beyond 2^16777216";
    const Case cases[] = {
        {"exp(exp(exp(5)))", "20", "1.8077168525633425403e+12382272327833244843992498783024840545607284955802745259760128642"},
        {"exp(exp(exp(22)))", "20", long_exponent.c_str()},
        {"exp(exp(exp(30)))", "20", long_exponent.c_str()},
        {"exp(exp(exp(42)))", "20", long_exponent.c_str()},
        {"1/exp(exp(exp(25)))", "20", long_exponent.c_str()},
        {"exp(exp(exp(43)))", "20", "error: vpa: a value in the expression lies beyond the exponent range of the arithmetic"},
        {"BesselJ(0, exp(exp(20)))", "20", beyond.c_str()},
        {"Gamma(-exp(exp(20)) - 1/2)", "20", "error: vpa: Gamma: argument beyond 2^16777216"},
        {"Zeta(-exp(exp(20)))", "20", "error: vpa: Zeta: argument beyond 2^16777216"},
        {"sin(exp(exp(20)))", "20", "error: vpa: the digits did not settle below 67120 bits of precision"},
    };
    for (const Case& c : cases) EXPECT_EQ(vpa(c.expr, c.digits), c.want) << c.expr;
}

TEST(Fsolve, TinyAndHugeRootsInScientificNotation) {
    // Roots far below 1 once printed every leading zero: 43 million characters for
    // exp(-10^8). Digits from mpmath; a root within what 256 bits hold stays positional.
    struct Case {
        std::vector<std::string> args;
        const char* want;
    };
    const Case cases[] = {
        {{"x*exp(10^8) - 1, y*exp(10^8) - 2", "x, y", "1, 1"},
         "[x = 6.451709692821766e-43429449; y = 1.290341938564353e-43429448]"},
        {{"x*exp(744000000) - 1", "x", "1"}, "[x = 2.910587368398075e-323115095]"},
        {{"x - 10^-30", "x", "1"}, "[x = 0.000000000000000000000000000001000000000000000]"},
        // A start that solves the equation exactly: positional up to the 79 digits 256 bits hold.
        {{"x - 3*10^70", "x", "3e70"}, "[x = 30000000000000000000000000000000000000000000000000000000000000000000000]"},
        {{"x - 3*10^80", "x", "3e80"}, "[x = 3.000000000000000e+80]"},
    };
    for (const Case& c : cases) EXPECT_EQ(numeric_command("fsolve", c.args), c.want) << c.args[0];
}

TEST(Vpa, CancellingTermsAtRandomMagnitudes) {
    // Terms that cancel far below the working precision. The reference is the exact
    // rational sum of the leading terms of each power series in x = a 10^-k (what is
    // left out is below 10^-90 of the value), printed by vpa's exact rational path.
    struct Shape {
        const char* text;  // X stands for a*10^-k, A for a, K for k
        std::function<mpq_class(const mpq_class& x, const mpz_class& a, unsigned long k)> series;
    };
    const Shape shapes[] = {
        {"exp(X) - 1", [](const mpq_class& x, auto&, auto) -> mpq_class { return x + x * x / 2 + x * x * x / 6; }},
        {"sqrt(10^(2*K) + A) - 10^K",
         [](auto&, const mpz_class& a, unsigned long k) -> mpq_class {
             const mpz_class t = power_of_ten(k);
             return mpq_class(a, 2 * t) - mpq_class(a * a, 8 * t * t * t);
         }},
        {"1 + (exp(X) - 1)*10^K/A", [](const mpq_class& x, auto&, auto) -> mpq_class { return 2 + x / 2 + x * x / 6; }},
        {"log(1 + X)", [](const mpq_class& x, auto&, auto) -> mpq_class { return x - x * x / 2 + x * x * x / 3; }},
        {"sin(X) - X", [](const mpq_class& x, auto&, auto) -> mpq_class { return -x * x * x / 6 + x * x * x * x * x / 120; }},
        {"cos(X) - 1", [](const mpq_class& x, auto&, auto) -> mpq_class { return -x * x / 2 + x * x * x * x / 24; }},
        {"(exp(X) - 1 - X)/X^2", [](const mpq_class& x, auto&, auto) -> mpq_class { return mpq_class(1, 2) + x / 6 + x * x / 24; }},
        {"atan(X) - X", [](const mpq_class& x, auto&, auto) -> mpq_class { return -x * x * x / 3 + x * x * x * x * x / 5; }},
        {"tan(X) - sin(X)", [](const mpq_class& x, auto&, auto) -> mpq_class { return x * x * x / 2 + x * x * x * x * x / 8; }},
        {"cosh(X) - 1", [](const mpq_class& x, auto&, auto) -> mpq_class { return x * x / 2 + x * x * x * x / 24; }},
    };
    std::mt19937_64 rng(orvanel::test::fixed_seed());
    for (const Shape& shape : shapes) {
        for (int i = 0; i < 2 * bindings_test::iterations(); ++i) {
            const unsigned long k = 50 + rng() % 4951;
            const mpz_class a = static_cast<unsigned long>(1 + rng() % 999);
            const std::string digits = std::to_string(12 + rng() % 29);
            std::string text;
            for (const char* c = shape.text; *c; ++c) {
                if (*c == 'X') text += "(" + a.get_str() + "*10^-" + std::to_string(k) + ")";
                else if (*c == 'A') text += a.get_str();
                else if (*c == 'K') text += std::to_string(k);
                else text += *c;
            }
            mpq_class x(a, power_of_ten(k));
            x.canonicalize();
            mpq_class exact = shape.series(x, a, k);
            exact.canonicalize();
            SCOPED_TRACE(text + " to " + digits + " digits");
            EXPECT_EQ(vpa(text, digits), vpa(exact.get_num().get_str() + "/" + exact.get_den().get_str(), digits));
        }
    }
}

TEST(Vpa, ValuesThatCancelExactlyOrCannotBeSettled) {
    // The examples that once lost every digit, values that are exactly 0 (shown so by
    // simplification), and values whose digits no precision up to the ceiling settles.
    struct Case {
        const char* expr;
        const char* digits;
        const char* want;
    };
    const Case cases[] = {
        {"exp(10^-2000) - 1", "10", "1.000000000e-2000"},
        {"sqrt(10^4000 + 1) - 10^2000", "10", "5.000000000e-2001"},
        {"1 + (exp(10^-2000) - 1)*10^2000", "10", "2.000000000"},
        {"sin(pi)", "10", "0"},
        {"exp(log(2)) - 2", "10", "0"},
        {"sqrt(2)^2 - 2", "5", "0"},
        {"Zeta(1 + 10^-30)", "20", "1.0000000000000000000e+30"},
        {"exp(10^-100000) - 1", "10", "error: vpa: the digits did not settle below 66592 bits of precision"},
        {"tan(pi/2)", "10", "error: vpa: the digits did not settle below 66592 bits of precision"},
        {"log(-1)", "10", "error: vpa: the value is not a real number"},
        {"(-8)^(1/3)", "10", "error: vpa: the value is not a real number"},
    };
    for (const Case& c : cases) EXPECT_EQ(vpa(c.expr, c.digits), c.want) << c.expr;
}

TEST(Vpa, PolesInfinitiesAndValuesBeyondTheExponentRange) {
    // A pole and infinity have no digits (Inf - Inf once printed 0, Zeta(1) inf); a
    // value past the exponent range is written with its exponent, never as inf or 0.
    // Reference digits from PARI/GP at 200 digits:
    //   L = lngamma(x) / log(10) (real part for x < 0; 10^100 / log(10) for exp);
    //   [floor(L), 10^(L - floor(L))]
    // and for Zeta(s), L = (s log(2) + (s - 1) log(Pi) + log|sin(Pi s / 2)| + lngamma(1 - s)
    // + log(zeta(1 - s))) / log(10), the sign that of sin(Pi s / 2).
    struct Case {
        const char* expr;
        const char* digits;
        const char* want;
    };
    const Case cases[] = {
        {"Gamma(10^20)", "50", "1.9328495143100977128370140805362428068740798394092e+1956570551809674817225"},
        {"Gamma(-10^20 + 1/2)", "50", "1.6253684678142874779851888110534274692235212007746e-1956570551809674817235"},
        {"Gamma(-10^20 - 1/2)", "20", "-1.6253684678142874780e-1956570551809674817255"},
        // The argument needs 333 bits: at the first precision it rounds onto a pole.
        {"Gamma(-10^100 + 1/2)", "20",
         "1.9280620475876838909e-"
         "995657055180967481723488710810833949177056029941963334338855462168341353507911292252707750506615682517"},
        {"1/Gamma(10^20)", "20", "5.1737085199668807848e-1956570551809674817226"},
        {"factorial(10^20)", "20", "1.9328495143100977128e+1956570551809674817245"},
        {"Gamma(10^20 + sqrt(2))", "10", "3.719369197e+1956570551809674817253"},
        {"exp(10^100)", "32",
         "1.5383709400401724447331550574242e+"
         "4342944819032518276511289189166050822943970058036665661144537831658646492088707747292249493384317483"},
        {"-exp(-10^100)", "5",
         "-6.5004e-"
         "4342944819032518276511289189166050822943970058036665661144537831658646492088707747292249493384317484"},
        // Within the widest exponent range the value is computed directly.
        {"exp(10^9)", "10", "8.002981771e+434294481"},
        // Parts beyond the range whose quotient is not.
        {"exp(10^30)/exp(10^30 - 1)", "20", "2.7182818284590452354"},
        {"atan(exp(10^30))", "10", "1.570796327"},
        // A trivial zero of zeta far out is exact; the points next to it lie beyond the range.
        {"Zeta(-10^20)", "10", "0"},
        {"Zeta(-10^20 - 1)", "20", "-3.0913629665702083425e+1876752564973863312307"},
        {"Zeta(-10^20 - 3)", "20", "7.8305138710245540126e+1876752564973863312345"},
        {"Zeta(-10^20 - 1/2)", "20", "-5.4792981946440657843e+1876752564973863312297"},
        {"Zeta(-10^6 - 1)", "10", "-5.668906535e+4767533"},
        // A factor that is exactly 0 makes the value 0, shown by simplification.
        {"Gamma(10^20)*sin(pi)", "10", "0"},
        {"Gamma(10^20) + 1", "10", "error: vpa: a value in the expression lies beyond the exponent range of the arithmetic"},
        {"sin(exp(10^30))", "10", "error: vpa: a value in the expression lies beyond the exponent range of the arithmetic"},
        {"Zeta(1)", "50", "error: vpa: Zeta has a pole at 1"},
        {"1/Zeta(1)", "10", "error: vpa: Zeta has a pole at 1"},
        {"Gamma(0)", "10", "error: vpa: Gamma has a pole at 0"},
        {"exp(-Gamma(-3))", "10", "error: vpa: Gamma has a pole at -3"},
        {"factorial(-1)", "10", "error: vpa: factorial has a pole at -1"},
        {"log(0)", "10", "error: vpa: log is infinite at 0"},
        {"Ei(0)", "10", "error: vpa: the value is infinite"},
        {"Inf - Inf", "50", "error: vpa: Inf is not a finite number"},
        {"Inf*0", "50", "error: vpa: Inf is not a finite number"},
        {"Inf/Inf", "50", "error: vpa: Inf is not a finite number"},
        {"1/infinity", "10", "error: vpa: infinity is not a finite number"},
        {"NaN - NaN", "10", "error: vpa: NaN is not a number"},
    };
    for (const Case& c : cases) EXPECT_EQ(vpa(c.expr, c.digits), c.want) << c.expr;
    // Gamma(n + 1) / Gamma(n) = n, each factor far past the exponent range.
    for (const char* n : {"10^20", "10^25 + 7", "3^50"}) {
        const std::string ratio = "Gamma(" + std::string(n) + " + 1)/Gamma(" + n + ")";
        EXPECT_EQ(vpa(ratio, "30"), vpa(n, "30")) << ratio;
    }
}

TEST(Vpa, LongEvaluationsEndAtTheTimeLimit) {
    // Zeta off the integers polls the clock term by term; MPFR's zeta at an integer,
    // which cannot be interrupted, is refused up front when it would outlast the limit.
    orvanel::ScopedWallClockLimit limit(1000);
    for (const char* expr : {"Zeta(1/2)", "2*Zeta(3)", "Zeta(1/3) + 1", "Zeta(-1/2)"}) {
        const std::string got = vpa(expr, "100000");
        EXPECT_NE(got.find("wall-clock limit of 1 seconds"), std::string::npos) << expr << ": " << got.substr(0, 80);
    }
}

TEST(Vpa, ValuesOnARoundingBoundary) {
    // Exact ties and values a few units past one: the digits are the value's,
    // rounded to nearest (ties to even), not those of a neighbour.
    struct Case {
        const char* expr;
        const char* digits;
        const char* want;
    };
    const Case cases[] = {
        {"1/8", "2", "0.12"},
        {"3/8", "2", "0.38"},
        {"1/8 + 10^-40", "2", "0.13"},
        {"1/8 - 10^-40", "2", "0.12"},
        {"-5/2", "1", "-2"},
        {"1/3", "5", "0.33333"},
        {"999999/1000000", "3", "1.00"},
        {"-10^-7/3", "2", "-3.3e-08"},
        {"123456789/1000", "4", "1.235e+05"},
        {"Zeta(-2)", "5", "0"},
        {"Zeta(-1)", "4", "-0.08333"},
        {"Zeta(2)", "20", "1.6449340668482264365"},
        {"log(1)", "5", "0"},
        {"exp(-3)", "12", "0.0497870683679"},
    };
    for (const Case& c : cases) EXPECT_EQ(vpa(c.expr, c.digits), c.want) << c.expr;
}

}  // namespace
