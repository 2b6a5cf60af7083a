/*
 * Computes a Gröbner basis over Q through the multimodular engine, with groebner_basis as the
 * direct route for small inputs and the fallback when no lifted basis is returned. A zero ideal is
 * answered before either is tried. The prime search, the image modulo p and the comparison of
 * leading monomials are separate helpers that this path does not call itself.
 */
#include "groebner/modular_groebner.h"

#include <algorithm>
#include <sstream>

#include "groebner/buchberger.h"
#include "groebner/multimodular.h"
#include "groebner/q_input.h"
#include "kernel/int_util.h"
#include "kernel/resource_limits.h"

namespace orvanel {

namespace {

bool miller_rabin_32(std::uint32_t n) {
    if (n < 2) return false;
    for (const std::uint32_t q : {2u, 3u, 5u, 7u})
        if (n % q == 0) return n == q;
    // Writes n - 1 as d * 2^s with d odd. For n = 13, d = 3 and s = 2: base 2 gives 8, whose
    // square is 12 = n - 1, so this base does not show n composite.
    std::uint32_t d = n - 1;
    int s = 0;
    while (d % 2 == 0) d /= 2, ++s;
    for (const std::uint64_t a : {2ull, 7ull, 61ull}) {
        // Without this skip the prime 61 would be rejected, since base 61 is 0 modulo itself and
        // its powers never reach 1 or n - 1.
        if (a >= n) continue;
        std::uint64_t x = pow_mod_u64(a, d, n);
        if (x == 1 || x == n - 1) continue;
        bool composite = true;
        for (int r = 1; r < s && composite; ++r) {
            x = mul_mod_u64(x, x, n);
            if (x == n - 1) composite = false;
        }
        if (composite) return false;
    }
    return true;
}

}  // namespace

std::uint32_t next_prime_at_least(std::uint32_t a) {
    if (a < 2) return 2;
    if (a == 2) return 2;
    // Only odd candidates are tried from here on: 24 becomes 25, then 27 and 29, which is
    // returned.
    if (a % 2 == 0) ++a;
    for (std::uint64_t c = a; c <= 0x7fffffffull; c += 2)
        if (miller_rabin_32(static_cast<std::uint32_t>(c))) return static_cast<std::uint32_t>(c);
    return 0;
}

PolyQ poly_image_mod_prime(const PolyQ& f, std::uint32_t p, std::int32_t order_code) {
    PolyQ out(f.variables(), order_code, f.parameter());
    const std::int64_t half = p / 2;
    for (const auto& t : f.terms()) {
        // The floor remainder is non-negative even for a negative numerator: -1 modulo 7 gives 6.
        const auto n = static_cast<std::int64_t>(mpz_fdiv_ui(t.coefficient.num().get_mpz_t(), p));
        const auto d = static_cast<std::int64_t>(mpz_fdiv_ui(t.coefficient.den().get_mpz_t(), p));
        std::int64_t v = static_cast<std::int64_t>(mul_mod_u64(n, inverse_mod_prime(d, p), p));
        // Modulo 7, 1/2 becomes 4, which exceeds half = 3 and is stored as -3.
        if (v > half) v -= p;
        // A numerator divisible by p loses its term, so the image may have another leading
        // monomial than f.
        if (v != 0) out.add_term(t.exponents, Rational::from_int64(v));
    }
    return out;
}

std::vector<Monomial> sorted_leading_monomials(std::int32_t order_code, const std::vector<PolyQ>& basis) {
    std::vector<Monomial> out;
    for (const auto& g : basis) out.push_back(g.leading_monomial());
    const MonomialOrder order{order_code, 0};
    std::stable_sort(out.begin(), out.end(),
                     [&](const Monomial& a, const Monomial& b) { return monomial_less(order, a, b); });
    return out;
}

double leading_monomial_jaccard(const std::vector<Monomial>& a, const std::vector<Monomial>& b) {
    // Two empty lists would otherwise divide 0 by 0.
    if (a.empty() && b.empty()) return 1.0;
    std::size_t common = 0;
    for (const auto& m : a)
        if (std::find(b.begin(), b.end(), m) != b.end()) ++common;
    // Lists of 3 and 4 monomials with 2 in common give 2 / (3 + 4 - 2) = 0.4.
    return static_cast<double>(common) / static_cast<double>(a.size() + b.size() - common);
}

GroebnerResult modular_groebner_basis(std::vector<PolyQ> generators, int option) {
    auto in = gb::prepare_q(generators);
    if (!in) return gb::zero_ideal_result();
    // Only the first prepared generator's degree counts: degrees 5 and 9 go direct, 6 and 2 do
    // not.
    if (in->gens.size() <= 2 && in->gens[0].total_degree() <= 5) return groebner_basis(std::move(generators), option);
    gb::MultimodularOptions options;
    options.max_pairs = resource_limits().max_groebner_pairs;
    gb::MultimodularReport report;
    auto basis = gb::groebner_multimodular(in->gens, options, report);
    // The fallback starts again from the caller's generators rather than in->gens, so they must
    // not be moved from before this point.
    if (!basis) return groebner_basis(std::move(generators), option);
    GroebnerResult r;
    r.basis = std::move(*basis);
    sort_basis_lex(r.basis);
    std::ostringstream note;
    note << "modular Groebner basis \u2014 " << report.primes_used << " primes used";
    if (report.bad_primes) note << " (" << report.bad_primes << " bad primes skipped)";
    if (report.primes_used > 1) note << ", Jaccard=" << report.jaccard;
    r.note = note.str();
    return r;
}

}  // namespace orvanel
