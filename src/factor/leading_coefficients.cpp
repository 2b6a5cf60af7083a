/*
 * Works out which factors of a polynomial's leading coefficient belong to which of its image
 * factors. The leading coefficient is first factored, normalized and checked by multiplying back.
 * Each factor's value at the evaluation point is then searched for primes that occur in no other
 * value, and those primes are looked up in the integer leading coefficients of the images. A
 * factor without such primes is given to every image, and the multiplier records the compensation.
 * An empty optional tells the caller that no consistent answer was found.
 */
#include "factor/leading_coefficients.h"

#include <utility>

#include "factor/factor_multivariate.h"
#include "factor/multivariate_util.h"
#include "kernel/error.h"

namespace orvanel::factor_detail {
namespace {

/// n without the prime divisors of m.
mpz_class strip_primes_of(mpz_class n, const mpz_class& m) {
    // One division is not enough, since a prime may occur to a higher power: 12 against 2 goes 12,
    // 6, 3. Pre: n is not zero, because a zero n would not shrink and the loop would not end.
    mpz_class g;
    for (;;) {
        mpz_gcd(g.get_mpz_t(), n.get_mpz_t(), m.get_mpz_t());
        if (g == 1) return n;
        n /= g;
    }
}

/// The largest divisor of n made of prime divisors of q only.
mpz_class part_made_of(mpz_class n, const mpz_class& q) {
    // Collects what is divided out: for n = 360 and q = 6 the gcds are 6, 6, 2, giving 72 and
    // leaving 5.
    mpz_class part = 1, g;
    for (;;) {
        mpz_gcd(g.get_mpz_t(), n.get_mpz_t(), q.get_mpz_t());
        if (g == 1) return part;
        n /= g;
        part *= g;
    }
}

/// The part of values[j] made of primes that divide no other value nor shared; 1 when none.
mpz_class own_divisor(const std::vector<mpz_class>& values, const mpz_class& shared, std::size_t j) {
    // For values 6, 10, 7 and shared 1, the first keeps 3 and the second 5. For 6, 10, 15 each
    // ends at 1, as every prime occurs twice.
    mpz_class q = strip_primes_of(abs(values[j]), shared);
    for (std::size_t k = 0; k < values.size() && q != 1; ++k)
        if (k != j) q = strip_primes_of(q, abs(values[k]));
    return q;
}

PolyQ power(const PolyQ& p, std::uint64_t e, const PolyQ& like) {
    PolyQ out = constant_poly(like, Rational(1));
    for (std::uint64_t i = 0; i < e; ++i) out = out * p;
    return out;
}

}  // namespace

std::optional<LeadingFactors> factor_leading_coefficient(const PolyQ& L) {
    if (L.is_constant()) return std::nullopt;
    std::vector<PolyQ> parts;
    try {
        parts = factor_dispatch(L);
    } catch (const Error& e) {
        // These codes become an empty result; other errors pass on to the caller.
        if (e.code() == kErrLimit || e.code() == kErrCoefficientExplosion || e.code() == kErrDomain)
            return std::nullopt;
        throw;
    }
    LeadingFactors out;
    for (const PolyQ& p : parts) {
        if (p.is_constant()) continue;
        PolyQ q = p.with_variables(L.variables()).primitive_part();
        q.set_order_code(0);
        q.set_block_size(0);
        // The sign must be fixed before the comparison below, otherwise l and -l would be stored
        // as two factors.
        if (q.terms().back().coefficient < Rational(0)) q = q * Rational(-1);
        std::size_t j = 0;
        while (j < out.factors.size() && out.factors[j] != q) ++j;
        if (j == out.factors.size()) {
            out.factors.push_back(std::move(q));
            out.multiplicities.push_back(0);
        }
        ++out.multiplicities[j];
    }
    PolyQ P = constant_poly(L, Rational(1));
    for (std::size_t j = 0; j < out.factors.size(); ++j) P = P * power(out.factors[j], out.multiplicities[j], L);
    if (P.is_zero() || out.factors.empty()) return std::nullopt;
    // Constant parts were skipped and signs changed above, so the constant is recovered from one
    // pair of terms. The product check that follows confirms it for the remaining terms.
    out.constant = L.terms().back().coefficient / P.terms().back().coefficient;
    if (!out.constant.is_integer() || P * out.constant != L) return std::nullopt;
    return out;
}

std::size_t unplaceable_factors(const std::vector<mpz_class>& values, const mpz_class& shared) {
    std::size_t count = 0;
    for (std::size_t j = 0; j < values.size(); ++j)
        if (own_divisor(values, shared, j) == 1) ++count;
    return count;
}

std::optional<LeadingDistribution> distribute_leading_factors(const LeadingFactors& lf,
                                                              const std::vector<mpz_class>& values,
                                                              const mpz_class& shared,
                                                              const std::vector<mpz_class>& image_leading,
                                                              const PolyQ& like) {
    const std::size_t r = image_leading.size(), k = lf.factors.size();
    LeadingDistribution out;
    out.leading.assign(r, constant_poly(like, Rational(1)));
    // Dividing by the constant makes the target leading coefficient a product of the polynomial
    // factors alone.
    out.multiplier = constant_poly(like, Rational::one() / lf.constant);
    for (std::size_t j = 0; j < k; ++j) {
        const PolyQ l = lf.factors[j].with_variables(like.variables());
        const std::uint32_t e = lf.multiplicities[j];
        const mpz_class q = own_divisor(values, shared, j);
        if (q == 1) {
            // Imposed on every factor: F carries it r - 1 more times.
            const PolyQ le = power(l, e, like);
            for (PolyQ& lead : out.leading) lead = lead * le;
            // With r = 3 and e = 2, the three leads together hold l^6 while the polynomial
            // supplies l^2, so the multiplier gains l^4.
            out.multiplier = out.multiplier * power(le, r - 1, like);
            ++out.unplaced;
            continue;
        }
        // The primes of q divide lc(u_i) exactly as often as l_j(a)^t divides it,
        // t the power of l_j in the leading coefficient of the i-th factor.
        const mpz_class h = part_made_of(abs(values[j]), q);
        std::uint32_t placed = 0;
        for (std::size_t i = 0; i < r; ++i) {
            mpz_class m = part_made_of(abs(image_leading[i]), q);
            std::uint32_t t = 0;
            // With q = 3 and value 18, h is 9; an image coefficient 162 gives m = 81 and t = 2.
            // Since q > 1 divides the value, h exceeds 1 and the loop ends.
            while (m != 1 && mpz_divisible_p(m.get_mpz_t(), h.get_mpz_t())) {
                m /= h;
                ++t;
            }
            // A remainder such as 3 from m = 27 with h = 9 is no whole power of the factor's
            // value, so the images cannot match.
            if (m != 1) return std::nullopt;
            if (t > 0) out.leading[i] = out.leading[i] * power(l, t, like);
            placed += t;
        }
        // The copies handed out must add up to the factor's multiplicity, neither more nor fewer.
        if (placed != e) return std::nullopt;
    }
    return out;
}

}  // namespace orvanel::factor_detail
