// Commands of the number-theory unit: primality, factorization, arithmetic
// functions, partitions, q-series of level one, discrete logarithms,
// cyclotomic polynomials and zeta values.
#include <cstdio>
#include <string>

#include "bindings/command_arguments.h"
#include "bindings/numtheory_arguments.h"
#include "bindings/unit1_commands.h"
#include "bindings/unit2_commands.h"
#include "factor/factor_integer.h"
#include "host/command_list.h"
#include "host/integer_text.h"
#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/printer_infix.h"
#include "kernel/wall_clock.h"
#include "numtheory/arithmetic_functions.h"
#include "numtheory/discrete_log.h"
#include "numtheory/l_values.h"
#include "numtheory/modular_forms.h"
#include "numtheory/partitions.h"
#include "poly/expr_to_poly.h"
#include "poly/poly.h"
#include "poly/poly_to_expr.h"

namespace orvanel {

namespace {

constexpr std::uint64_t kZetaPrecision = 256;

std::string binomial_text(const Unit2Call& c) {
    const char* who = c.command().entry;
    const mpz_class n = nt_integer_at_least(c.text(0), 0, who, "n");
    const mpz_class k = nt_integer_at_least(c.text(1), 0, who, "k");
    return binomial_coefficient(n, k).get_str();
}

/// Degree up to which Phi_n is printed as every polynomial is (an expression
/// tree of its terms); past it the text is written directly.
constexpr std::uint64_t kCyclotomicPrinterDegree = 100000;

std::string cyclotomic_polynomial_text(const Unit2Call& c) {
    const mpz_class n = nt_integer_at_least(c.text(0), 1, "CyclotomicPolynomial", "n");
    const CyclotomicForm form = cyclotomic_form(n);
    const std::uint64_t degree = (form.coefficients.size() - 1) * form.stride;
    if (degree <= kCyclotomicPrinterDegree) {
        // The engine's own printer and term order, as for every polynomial answer.
        PolyQ::TermList terms;
        for (std::size_t i = 0; i < form.coefficients.size(); ++i) {
            if (sgn(form.coefficients[i]) == 0) continue;
            terms.push_back({Monomial{static_cast<int>(i * form.stride)}, Rational(form.coefficients[i], 1)});
        }
        const PolyQ p = PolyQ::from_terms({"x"}, 0, PolyQ::kDefaultParameter, std::move(terms));
        return to_string(poly_to_expr(c.context(), p));
    }
    // Past it written out directly, lowest degree first: a polynomial of millions of
    // terms costs its text only, charged to the command's memory budget as it grows.
    std::string out;
    MemoryCharge charge;
    char exponent[32];
    for (std::size_t i = 0; i < form.coefficients.size(); ++i) {
        const mpz_class& a = form.coefficients[i];
        if (sgn(a) == 0) continue;
        if ((i & 0xFFFF) == 0) {
            check_wall_clock();
            charge.set(out.capacity() + 64, "the polynomial's text");
        }
        if (!out.empty()) out += sgn(a) < 0 ? " - " : " + ";
        else if (sgn(a) < 0) out += '-';
        // The degree is at most 2^31 - 1 (cyclotomic_form).
        const std::uint64_t k = i * form.stride;
        const bool unit = mpz_cmpabs_ui(a.get_mpz_t(), 1) == 0;
        if (!unit || k == 0) out += mpz_class(abs(a)).get_str();
        if (k == 0) continue;
        if (!unit) out += '*';
        out += 'x';
        if (k > 1) {
            std::snprintf(exponent, sizeof exponent, "^%llu", static_cast<unsigned long long>(k));
            out += exponent;
        }
    }
    return out;
}

std::string discrete_log_text(const Unit2Call& c) {
    const char* who = "DiscreteLog";
    const mpz_class b = nt_integer(c.text(0), who), t = nt_integer(c.text(1), who), m = nt_integer(c.text(2), who);
    const DiscreteLogResult r = discrete_log(b, t, m);
    return r.found ? r.x.get_str() : "-1";
}

std::string divisor_sum_text(const Unit2Call& c) {
    const auto k = static_cast<std::uint32_t>(nt_bounded(c.text(0), 0, 1u << 24, "DivisorSum", "k"));
    return divisor_sigma(k, nt_integer_at_least(c.text(1), 1, "DivisorSum", "n")).get_str();
}

std::string e4_text(const Unit2Call& c) {
    return nt_list_text(eisenstein_e4_series(nt_bounded(c.text(0), 0, kMaxSeriesLength, "EisensteinE4", "n")));
}

std::string e6_text(const Unit2Call& c) {
    return nt_list_text(eisenstein_e6_series(nt_bounded(c.text(0), 0, kMaxSeriesLength, "EisensteinE6", "n")));
}

std::string euler_phi_text(const Unit2Call& c) {
    return euler_phi(nt_integer_at_least(c.text(0), 1, "EulerPhi", "n")).get_str();
}

/// The integer or polynomial factorization of factor_text; where that answers
/// its own unevaluated call, this command refuses with its reason instead.
std::string factorization_text(const Unit2Call& c) {
    // A number from the host is an integer n, exact only up to 2^53.
    if (hvGetDoublesRO(c.input(0)) != nullptr && !hvIsChar(c.input(0))) {
        const CheckedArgument n = check_argument(c.input(0), ArgumentKind::Integer, c.context());
        if (!n.ok) throw Error(kErrInvalidArgument, refusal_text(c.command().entry, 0, n.reason));
    }
    // An infinity or NaN is neither an integer nor a polynomial's variable.
    if (infinity_or_nan_name(c.text(0)))
        throw Error(kErrInvalidArgument, "argument 1 must be an integer or a polynomial with rational coefficients");
    std::string answer;
    try {
        answer = factor_text(c.text(0));
    } catch (const Error& e) {
        // factor's refusal past a size limit, given as this command's.
        static const std::string factor_prefix = "factor: ";
        const std::string message = e.what();
        if (e.code() == kErrLimit && message.rfind(factor_prefix, 0) == 0)
            throw Error(kErrLimit, message.substr(factor_prefix.size()));
        throw;
    }
    // factor gives a fraction back as itself; this command factors integers and
    // polynomials only.
    if (answer.find('/') != std::string::npos &&
        answer.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos)
        throw Error(kErrInvalidArgument, "argument 1 must be an integer or a polynomial with rational coefficients");
    if (answer.rfind("factor(", 0) != 0) return answer;
    mpz_class n;
    bool integer = false;
    try {
        integer = integer_from_text(c.text(0), n);
    } catch (const std::exception& e) {
        if (keeps_its_reason(e)) throw;
    }
    if (integer) {
        // A number past the size limits of integer factorization: that limit is the reason
        // (trial division and the perfect-power test tell at once).
        if (mpz_sizeinbase(n.get_mpz_t(), 10) > kMaxSplitDigits) {
            try {
                (void)factor_integer(n, 0.0);
            } catch (const Error& e) {
                if (e.code() == kErrLimit || e.code() == kErrWallClock) throw;
            }
        }
        throw Error(kErrUnsupported, "no factorization into primes was found: a composite factor resisted every "
                                     "method within its limits");
    }
    Context& ctx = c.context();
    if (expr_to_poly_auto(ctx, ctx.parse(c.text(0)))) throw Error(kErrUnsupported, "the polynomial could not be factored");
    throw Error(kErrInvalidArgument, "argument 1 must be an integer or a polynomial with rational coefficients");
}

std::string is_prime_text(const Unit2Call& c) {
    const mpz_class n = nt_integer(c.text(0), c.command().entry);
    return is_probable_prime(n) ? "1" : "0";
}

std::string kronecker_symbol_text(const Unit2Call& c) {
    const char* who = "KroneckerSymbol";
    return std::to_string(kronecker_symbol(nt_integer(c.text(0), who), nt_integer(c.text(1), who)));
}

std::string mobius_mu_text(const Unit2Call& c) {
    return std::to_string(mobius_mu(nt_integer_at_least(c.text(0), 1, "MobiusMu", "n")));
}

std::string tau_list_text(const Unit2Call& c) {
    return nt_list_text(
        ramanujan_tau_series(nt_bounded(c.text(0), 0, kMaxSeriesLength, c.command().entry, "n")));
}

std::string partition_number_text(const Unit2Call& c) {
    const auto n = nt_bounded(c.text(0), 0, kMaxPartitionIndex, "PartitionNumber", "n");
    return partition_number(static_cast<std::uint32_t>(n)).get_str();
}

std::string ramanujan_tau_text(const Unit2Call& c) {
    return ramanujan_tau(nt_integer_at_least(c.text(0), 0, "RamanujanTau", "n")).get_str();
}

/// zeta(s) with the printer's digit count at 256 bits (79 significant digits,
/// positional, trailing zeros kept): the digits on which evaluations at two
/// precisions above 256 bits agree, with more guard bits until they do; "0" for
/// an exact zero.
std::string riemann_zeta_text(const Unit2Call& c) {
    // s is read at each precision with the bits of all its digits on top: near the pole
    // (1 + 10^-400) the value depends on every one of them.
    const auto zeta_at = [&](std::uint64_t precision) {
        return riemann_zeta(decimal_argument(c.text(0), precision, "RiemannZeta", 0), precision);
    };
    const std::size_t digits = static_cast<std::size_t>(static_cast<double>(kZetaPrecision) * 0.30103) + 2;
    for (std::uint64_t guard = 64; guard <= 1024; guard *= 4) {
        check_wall_clock_now();
        const BigFloat a = zeta_at(kZetaPrecision + guard);
        integer_part_bits(a, kZetaPrecision, "RiemannZeta");  // refuses a value too long to print
        const BigFloat b = zeta_at(kZetaPrecision + 2 * guard);
        if (a.is_zero() && b.is_zero()) return "0";
        const std::string text = a.to_string(digits);
        if (text == b.to_string(digits)) return text;
    }
    throw Error(kErrDomain, "RiemannZeta: no correct digits");
}

}  // namespace

ORVANEL_UNIT2_ENTRY(Binomial, binomial_text)
ORVANEL_UNIT2_ENTRY(CyclotomicPolynomial, cyclotomic_polynomial_text)
ORVANEL_UNIT2_ENTRY(DiscreteLog, discrete_log_text)
ORVANEL_UNIT2_ENTRY(DivisorSum, divisor_sum_text)
ORVANEL_UNIT2_ENTRY(EisensteinE4, e4_text)
ORVANEL_UNIT2_ENTRY(EisensteinE6, e6_text)
ORVANEL_UNIT2_ENTRY(EulerPhi, euler_phi_text)
ORVANEL_UNIT2_ENTRY(Factorization, factorization_text)
ORVANEL_UNIT2_ENTRY(IsPrime, is_prime_text)
ORVANEL_UNIT2_ENTRY(KroneckerSymbol, kronecker_symbol_text)
ORVANEL_UNIT2_ENTRY(MobiusMu, mobius_mu_text)
ORVANEL_UNIT2_ENTRY(ModularDiscriminant, tau_list_text)
ORVANEL_UNIT2_ENTRY(PartitionNumber, partition_number_text)
ORVANEL_UNIT2_ENTRY(RamanujanTau, ramanujan_tau_text)
ORVANEL_UNIT2_ENTRY(RamanujanTauSeries, tau_list_text)
ORVANEL_UNIT2_ENTRY(RiemannZeta, riemann_zeta_text)

void overload_isprime(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_unit2_entry(Unit2::isprime, is_prime_text, outputs, input_count, inputs);
}

void overload_nchoosek(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_unit2_entry(Unit2::nchoosek, binomial_text, outputs, input_count, inputs);
}

}  // namespace orvanel
