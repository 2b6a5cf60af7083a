// One reading of integer text across the commands: the same text is the same
// number in every command that takes an integer, at every length (a leading 0
// octal, 0x hexadecimal, 0b binary, blanks around it, a sign), and a word for an
// infinity or NaN is refused wherever an integer goes.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <string>
#include <vector>

#include "bindings_test_util.h"

namespace {

using bindings_test::call_named;
using bindings_test::outcome;

/// The call with every "@" in its inputs replaced by text.
std::string answer_with(const std::vector<std::string>& command, const std::string& text) {
    bindings_test::init_plugin();
    std::vector<std::string> inputs(command.begin() + 1, command.end());
    for (std::string& in : inputs) {
        for (std::size_t at = in.find('@'); at != std::string::npos; at = in.find('@', at + text.size()))
            in.replace(at, 1, text);
    }
    return outcome(call_named(command[0], inputs));
}

/// Commands with one integer slot "@"; `negative`: the slot takes negative integers too.
struct Slot {
    std::vector<std::string> command;
    bool negative;
};

const std::vector<Slot>& integer_slots() {
    static const std::vector<Slot> slots = {
        {{"Factorization", "@"}, true},
        {{"factor", "@"}, true},
        {{"IsPrime", "@"}, true},
        {{"EulerPhi", "@"}, false},
        {{"Binomial", "@", "3"}, false},
        {{"KroneckerSymbol", "@", "7"}, true},
        {{"CyclotomicPolynomial", "@"}, false},
        {{"RamanujanTau", "@"}, false},
        {{"DiscreteLog", "2", "3", "@"}, false},
        {{"ClassNumber", "-@"}, false},
        {{"RiemannZeta", "@"}, true},
        {{"DirichletL", "@", "4", "1,0,-1,0"}, true},
        {{"DirichletL", "2", "4", "[1, 0, @, 0]"}, true},
        {{"SUnits", "5", "[@, 3]"}, false},
        {{"vpa", "@", "5"}, true},
        {{"vpa", "pi", "@"}, false},
        {{"expand", "@*x"}, true},
        {{"diff", "x^20", "x", "@"}, false},
        {{"taylor", "exp(x)", "x", "0", "Order", "@"}, false},
        {{"padic", "5", "3", "@"}, true},
        {{"padic", "5", "@", "7"}, false},
        {{"padic", "@", "3", "1"}, false},
        {{"pAdicField", "@", "@"}, false},
        {{"FiniteField", "5", "@"}, false},
        {{"FieldOrder", "GF(@,2)"}, false},
        {{"FieldDegree", "GF(5, @)"}, false},
        {{"gbp", "@", "x^2 - 1"}, false},
        {{"PrimeIdealDecomposition", "NF(x^2 + 1)", "@"}, false},
        {{"MaximalOrderPrimeDecomposition", "x^2 + 1", "@"}, false},
        {{"CyclicGroup", "@"}, false},
        {{"GLOrder", "2", "@"}, false},
        {{"PolyaCount", "C4", "@"}, false},
        {{"EllipticCurve", "@", "1"}, true},
        {{"EllipticAp", "1", "1", "@"}, false},
        {{"LieRepresentationDimension", "A2", "[1, @]"}, false},
        {{"ModularFormsDimension", "@", "2"}, false},
        {{"X0Genus", "@"}, false},
        {{"ode_ivp", "y", "x", "0", "1", "1", "@"}, false},
    };
    return slots;
}

// Each text is 11 (a prime, so that slots for primes take it), or -11, written another way.
TEST(IntegerTexts, SameNumberInEveryCommand) {
    const char* const eleven[] = {"013", "0xb", "0XB", "0b1011", "0x0B", " 11 ", "\t11\t", "+11", "+013", "0013"};
    const char* const minus_eleven[] = {"-013", "-0xb", "- 11", " -0b1011 ", "-0013"};
    for (const Slot& s : integer_slots()) {
        SCOPED_TRACE(s.command[0] + "(" + s.command.back() + ")");
        const std::string plain = answer_with(s.command, "11");
        ASSERT_EQ(plain.rfind("error", 0), std::string::npos) << plain;
        for (const char* t : eleven) EXPECT_EQ(answer_with(s.command, t), plain) << "'" << t << "'";
        if (!s.negative) continue;
        const std::string negative = answer_with(s.command, "-11");
        ASSERT_EQ(negative.rfind("error", 0), std::string::npos) << negative;
        for (const char* t : minus_eleven) EXPECT_EQ(answer_with(s.command, t), negative) << "'" << t << "'";
    }
}

// The issue's texts: a short octal text was read as decimal and a hexadecimal one as 0.
TEST(IntegerTexts, FactorizationReadsTheTextOnce) {
    const std::pair<const char*, const char*> cases[] = {
        {"010", "2^3"},
        {"0777777777777777777", "3^4 * 7 * 19 * 73 * 87211 * 262657"},  // 8^18 - 1, read as such before too
        {"0x1F", "31"},
        {"-0b1010", "-1 * 2 * 5"},
        {"01000000000000000000000", "2^63"},
    };
    for (const auto& [text, factors] : cases) {
        EXPECT_EQ(answer_with({"Factorization", "@"}, text), factors) << text;
        EXPECT_EQ(answer_with({"factor", "@"}, text), factors) << text;
    }
}

// Numbers of up to 20000 digits, in the commands whose work on them is cheap.
TEST(IntegerTexts, LongTextsInEveryBase) {
    const std::vector<std::vector<std::string>> commands = {
        {"IsPrime", "@"}, {"KroneckerSymbol", "@", "10007"}, {"vpa", "@", "30"},
        {"expand", "@ - 1"}, {"padic", "5", "3", "@"}, {"SUnits", "1", "[@, 3]"},
    };
    for (const std::size_t digits : {19u, 300u, 5000u, 20000u}) {
        // 10^(d-1) + 5: d digits, and a multiple of 5, which IsPrime sees at once (a long
        // number without small factors costs it seconds of Miller-Rabin rounds).
        mpz_class n;
        mpz_ui_pow_ui(n.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
        n += 5;
        const std::string forms[] = {"0" + n.get_str(8), "0x" + n.get_str(16), "0b" + n.get_str(2), " " + n.get_str() + " "};
        for (const std::vector<std::string>& c : commands) {
            if (c[0] == "SUnits" && digits > 300) continue;  // a prime list is checked number by number
            SCOPED_TRACE(c[0] + " at " + std::to_string(digits) + " digits");
            const std::string plain = answer_with(c, n.get_str());
            for (const std::string& f : forms) EXPECT_EQ(answer_with(c, f), plain) << f.substr(0, 12);
        }
    }
}

// Inf and NaN, in any case and with signs, are no integer: each command refuses them in its
// own words (factor, which answers what it cannot compute unevaluated, so answers).
TEST(IntegerTexts, InfinityAndNaNAreRefused) {
    const char* const words[] = {"Inf", "-inf", "INF", "Infinity", "+infty", "NaN", "nan", "-NAN"};
    for (const Slot& s : integer_slots()) {
        const std::string& name = s.command[0];
        // expand takes an expression, diff a count or a variable's name (INF may name one);
        // ClassNumber's slot is "-@", no text of a word.
        if (name == "expand" || name == "diff" || name == "ClassNumber") continue;
        for (const char* w : words) {
            SCOPED_TRACE(name + " " + s.command.back() + " with " + w);
            const std::string a = answer_with(s.command, w);
            if (name == "factor")
                EXPECT_EQ(a, "factor(" + std::string(w) + ")");
            else
                EXPECT_EQ(a.rfind("error: " + name + ": ", 0), 0u) << a;
        }
    }
    EXPECT_EQ(answer_with({"Factorization", "@"}, "Inf"),
              "error: Factorization: argument 1 must be an integer or a polynomial with rational coefficients");
    EXPECT_EQ(answer_with({"Factorization", "@"}, "x^2*NaN - 1"),
              "error: Factorization: argument 1 must be an integer or a polynomial with rational coefficients");
    EXPECT_EQ(answer_with({"ClassNumber", "@"}, "-INF"), "error: ClassNumber: argument 1 must be an integer");
    EXPECT_EQ(answer_with({"vpa", "@", "5"}, "iNf"), "error: vpa: iNf is not a finite number");
    EXPECT_EQ(answer_with({"vpa", "@", "5"}, "Nan"), "error: vpa: Nan is not a number");
}

// An integer argument is read as GMP reads a numeral (blanks inside skipped), else as the
// exact integer value of an expression (factorials included): each text is the number
// on its right in every command that takes an integer. The blank-separated texts were
// read as products (1 000 003 as 0), 10! and 5! were refused, 08 refused here but read
// as 8 by RiemannZeta.
TEST(IntegerTexts, NumeralsAndIntegerExpressions) {
    const std::vector<std::vector<std::string>> natural = {
        {"IsPrime", "@"},          {"Factorization", "@"},  {"EulerPhi", "@"},        {"MobiusMu", "@"},
        {"X0Genus", "@"},          {"DivisorSum", "1", "@"}, {"KroneckerSymbol", "@", "7"},
        {"padic", "5", "3", "@"}, {"LineBundleCohomology", "1", "@"}, {"TwoSquaresRepresentations", "@"},
        {"CyclicGroup", "@"},      {"factor_over", "x^2 - 3", "x", "@"},
    };
    const std::pair<const char*, const char*> texts[] = {
        {"1 000 003", "1000003"}, {"12 345", "12345"}, {" 1\t000 ", "1000"}, {"10!", "3628800"},
        {"10!+1", "3628801"},     {"5!", "120"},       {"10!/3!", "604800"}, {"2^10", "1024"},
        {"08", "8"},              {"0 10", "8"},       {"0x 1F", "31"},      {"0b 1 0 1", "5"},
    };
    for (const std::vector<std::string>& c : natural) {
        for (const auto& [text, value] : texts) {
            SCOPED_TRACE(c[0] + " of '" + text + "'");
            const std::string plain = answer_with(c, value);
            ASSERT_EQ(plain.rfind("error", 0), std::string::npos) << plain;
            EXPECT_EQ(answer_with(c, text), plain);
        }
    }
    // Small slots: a p-adic precision (up to 2^20), d of factor_over, where a perfect
    // square or 8 = 2 * 2^2 tells a misread value, and a count of derivatives. These
    // texts were refused ("r a whole number of digits", diff's usage) or answered as
    // the call.
    const std::vector<std::vector<std::string>> small = {
        {"padic", "5", "@", "7"}, {"pAdicField", "5", "@"}, {"factor_over", "x^2 - 2", "x", "@"},
        {"diff", "x^2000", "x", "@"}};
    const std::pair<const char*, const char*> small_texts[] = {
        {"2^10", "1024"}, {"3!", "6"}, {"5!+1", "121"}, {"2^3", "8"}, {"1 6", "16"}, {"08", "8"}, {"1e3", "1000"}};
    for (const std::vector<std::string>& c : small) {
        for (const auto& [text, value] : small_texts) {
            SCOPED_TRACE(c[0] + " of '" + text + "'");
            const std::string plain = answer_with(c, value);
            ASSERT_EQ(plain.rfind("error", 0), std::string::npos) << plain;
            EXPECT_EQ(answer_with(c, text), plain);
        }
    }
    EXPECT_EQ(answer_with({"factor_over", "x^2 - 2", "x", "@"}, "2^3"), "(x - 1/2*sqrt(8))*(x + 1/2*sqrt(8))");
    // Slots for a prime, with primes written those ways.
    const std::vector<std::vector<std::string>> prime = {
        {"EllipticAp", "1", "1", "@"}, {"PrimeIdealDecomposition", "NF(x^2 + 1)", "@"}, {"pAdicField", "@", "5"},
        {"FiniteField", "@", "2"},     {"ClassNumber", "-@"},  {"padic", "@", "3", "7"},
    };
    const std::pair<const char*, const char*> primes[] = {
        {"1 000 003", "1000003"}, {"0 37", "31"}, {"0x 1F", "31"}, {"(5!-1)", "119"}, {"019", "19"}, {"(2^5-1)", "31"}};
    for (const std::vector<std::string>& c : prime) {
        for (const auto& [text, value] : primes) {
            if (std::string(value) == "119" && c[0] != "ClassNumber") continue;  // 7 * 17
            SCOPED_TRACE(c[0] + " of '" + text + "'");
            const std::string plain = answer_with(c, value);
            ASSERT_EQ(plain.rfind("error", 0), std::string::npos) << plain;
            EXPECT_EQ(answer_with(c, text), plain);
        }
    }
    // Known values, against the factorizations and totients PARI/GP gives.
    EXPECT_EQ(answer_with({"Factorization", "@"}, "12 345"), "3 * 5 * 823");
    EXPECT_EQ(answer_with({"Factorization", "@"}, "10!"), "2^8 * 3^4 * 5^2 * 7");
    EXPECT_EQ(answer_with({"IsPrime", "@"}, "1 000 003"), "1");
    EXPECT_EQ(answer_with({"EulerPhi", "@"}, "5!"), "32");
    // In a list a blank separates numbers, as in the host's [1 1]: no one number.
    EXPECT_EQ(answer_with({"LieRepresentationDimension", "A2", "@"}, "1 1"),
              "error: LieRepresentationDimension: argument 2 must be a list of integers");
}

// A text that is no integer is refused in words in every integer slot; a factorial or
// power past the size bound is refused with the bound.
TEST(IntegerTexts, RefusalsInWords) {
    for (const Slot& s : integer_slots()) {
        const std::string& name = s.command[0];
        // Slots of expressions keep the expression grammar (7/2 is a number there).
        if (name == "factor" || name == "expand" || name == "vpa" || name == "RiemannZeta" || name == "DirichletL")
            continue;
        for (const char* text : {"08+1", "0x1G", "7/2", "3!/4"}) {
            SCOPED_TRACE(name + " " + s.command.back() + " with " + text);
            const std::string a = answer_with(s.command, text);
            EXPECT_EQ(a.rfind("error: ", 0), 0u) << a;
            EXPECT_EQ(a.find("mpz_set_str"), std::string::npos) << a;
        }
    }
    EXPECT_EQ(answer_with({"IsPrime", "@"}, "1000000!"), "error: IsPrime: the integer would have more than 1 million bits");
    EXPECT_EQ(answer_with({"EulerPhi", "@"}, "10!-10!"), "error: EulerPhi: n must be at least 1");
    // The expression grammar keeps 08 an invalid octal number, now said so.
    for (const auto& [command, args] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"diff", {"08*x", "x"}}, {"vpa", {"08", "5"}}, {"expand", {"09*x"}}}) {
        const std::string a = outcome(call_named(command, args));
        EXPECT_NE(a.find("invalid octal number 0"), std::string::npos) << a;
        EXPECT_EQ(a.find("mpz_set_str"), std::string::npos) << a;
    }
}

// An infinity or NaN has no gcd and no lcm: refused with the argument that holds it.
TEST(IntegerTexts, GcdAndLcmRefuseInfinityAndNaN) {
    struct Case {
        std::vector<std::string> call;
        const char* answer;
    };
    const Case cases[] = {
        {{"gcd", "Inf", "6"}, "error: gcd: argument 1 holds Inf"},
        {{"gcd", "6", "-Inf"}, "error: gcd: argument 2 holds Inf"},
        {{"lcm", "NaN", "6"}, "error: lcm: argument 1 holds NaN"},
        {{"lcm", "Inf", "Inf"}, "error: lcm: argument 1 holds Inf"},
        {{"gcd", "NaN", "NaN"}, "error: gcd: argument 1 holds NaN"},
        {{"Gcd", "x*infinity", "x"}, "error: Gcd: argument 1 holds infinity"},
        {{"Lcm", "x^2 - 1", "x + nan"}, "error: Lcm: argument 2 holds nan"},
    };
    for (const Case& c : cases) {
        const std::string a = outcome(call_named(c.call[0], {c.call[1], c.call[2]}));
        EXPECT_EQ(a.rfind(c.answer, 0), 0u) << a;
    }
    EXPECT_EQ(outcome(call_named("gcd", {"12", "18"})), "6");
    EXPECT_EQ(outcome(call_named("Lcm", {"x^2 - 1", "x + 1"})), outcome(call_named("Lcm", {"x + 1", "x^2 - 1"})));
}

}  // namespace

namespace {

std::string one_and_zeros(std::size_t zeros) { return "1" + std::string(zeros, '0'); }
// 1 + 10^-k written out.
std::string just_above_one(std::size_t k) { return "1." + std::string(k - 1, '0') + "1"; }

// A decimal text is read with all its digits: near the pole the value rests on every one
// (zeta(1 + e) = 1/e + gamma + O(e)). Reference digits from PARI/GP at 1000 digits:
// zeta(1 + 10^-100) - 10^100 = 0.57721566490153286060651209008240243104215933593992359880576723488486772677766467...,
// L(1 + 10^-100, chi_-4) = 0.78539816339744830961566084581987572104929234984377645524373614807695410157155224...
TEST(DecimalTexts, EveryDigitCounts) {
    struct Case {
        std::vector<std::string> command;
        std::string answer;
    };
    const Case cases[] = {
        {{"RiemannZeta", just_above_one(100)}, one_and_zeros(100)},  // 79 digits, positional: 10^100
        {{"RiemannZeta", just_above_one(400)}, "1." + std::string(78, '0') + "e+400"},  // was refused as the pole s = 1
        {{"DirichletL", just_above_one(100), "1", "1"},
         one_and_zeros(100) + ".57721566490153286060651209008240243104215933593992359880576723488486772677766"},
        {{"DirichletL", just_above_one(400), "4", "1,0,-1,0"},
         "0.7853981633974483096156608458198757210492923498437764552437361480769541015716"},
        // Valid however large: zeta(10^309) is 1 to every digit shown, -10^309 a trivial zero.
        {{"RiemannZeta", "1e309"}, "1." + std::string(78, '0')},
        {{"RiemannZeta", "-1e309"}, "0"},
        {{"RiemannZeta", "-" + one_and_zeros(445)}, "0"},
        {{"RiemannZeta", "1e99999999999"}, "error: RiemannZeta: argument 1 lies beyond the exponent range of the arithmetic"},
        {{"RiemannZeta", "1e"}, "error: RiemannZeta: argument 1 must be a finite decimal number"},
        // Finite values past the printing bound, which overflowed to infinities.
        {{"RiemannZeta", "-50000001"}, "error: RiemannZeta: value has more than 20000 integer digits"},
        {{"RiemannZeta", "-99999999"}, "error: RiemannZeta: value has more than 20000 integer digits"},
        {{"RiemannZeta", "-2147483649"}, "error: RiemannZeta: value has more than 20000 integer digits"},
        {{"RiemannZeta", "-99999998"}, "0"},  // a trivial zero
        {{"RiemannZeta", "Inf"}, "error: RiemannZeta: argument 1 must be a finite decimal number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command[0] + "(" + c.command[1].substr(0, 12) + "...)");
        EXPECT_EQ(outcome(call_named(c.command[0], std::vector<std::string>(c.command.begin() + 1, c.command.end()))),
                  c.answer);
    }
    // The same decimal text in any form: an integer in any base, blanks and a sign apart.
    const std::pair<const char*, const char*> same[] = {{"010", "8"}, {"0x10", "16"}, {" - 2.5 ", "-2.5"}, {"08", "8"}, {"1 0", "10"},
                                                        {"+.5e1", "5"}, {"1.", "1.0"}};
    for (const auto& [a, b] : same) EXPECT_EQ(answer_with({"RiemannZeta", "@"}, a), answer_with({"RiemannZeta", "@"}, b)) << a;
}

}  // namespace
