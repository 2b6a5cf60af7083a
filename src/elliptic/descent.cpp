#include "elliptic/descent.h"

#include <map>

#include "elliptic/quartic.h"
#include "elliptic/reduction.h"
#include "elliptic/search.h"
#include "factor/factor_integer.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

std::vector<mpz_class> primes_of(const mpz_class& n) {
    std::vector<mpz_class> out;
    if (n == 0) return out;
    for (const IntegerFactor& f : factor_integer(n)) out.push_back(f.prime);
    return out;
}

int32_t exact_log2(std::size_t count, const char* what) {
    int32_t s = 0;
    while ((std::size_t{1} << s) < count) ++s;
    if ((std::size_t{1} << s) != count) throw Error(kErrInvalidArgument, std::string(what) + ": Selmer count is not a power of 2");
    return s;
}

/// log2 of the size of the phi-Selmer group of y^2 = x(x^2 + A x + B).
int32_t isogeny_selmer_log2(const mpz_class& A, const mpz_class& B) {
    const mpz_class Bp = A * A - 4 * B;
    std::vector<mpz_class> primes = primes_of(2 * B * Bp);
    const std::vector<mpz_class> bprimes = primes_of(B);
    if (bprimes.size() > 24) throw Error(kErrLimit, "2-isogeny descent: too many primes");
    std::size_t count = 0;
    for (std::size_t mask = 0; mask < (std::size_t{1} << bprimes.size()); ++mask) {
        mpz_class e = 1;
        for (std::size_t i = 0; i < bprimes.size(); ++i)
            if (mask >> i & 1) e *= bprimes[i];
        for (const int sign : {1, -1}) {
            check_wall_clock();
            const mpz_class d = sign * e;
            const Quartic g{d, 0, A, 0, B / d};
            bool ok = quartic_soluble_at_infinity(g);
            for (std::size_t i = 0; ok && i < primes.size(); ++i) ok = quartic_soluble_at(g, primes[i]);
            if (ok) ++count;
        }
    }
    return exact_log2(count, "2-isogeny descent");
}

int32_t full_two_descent(const mpz_class& a, const mpz_class& b) {
    const mpz_class I = -48 * a, J = -1728 * b;
    const std::vector<mpz_class> primes = primes_of(2 * (4 * a * a * a + 27 * b * b));
    std::vector<Quartic> found;
    enumerate_quartics(I, J, [&](const Quartic& g) { found.push_back(g); });
    std::vector<Quartic> kept;
    for (const Quartic& g : found) {
        check_wall_clock();
        if (quartic_has_rational_root(g)) continue;
        if (!quartic_soluble_at_infinity(g)) continue;
        bool ok = true;
        for (std::size_t i = 0; ok && i < primes.size(); ++i) ok = quartic_soluble_at(g, primes[i]);
        if (!ok) continue;
        bool seen = false;
        for (const Quartic& k : kept)
            if (quartics_equivalent(g, k, I, J)) {
                seen = true;
                break;
            }
        if (!seen) kept.push_back(g);
    }
    return exact_log2(kept.size() + 1, "2-descent");
}

}  // namespace

int32_t descent_rank_bound(const mpz_class& a, const mpz_class& b) {
    // An integer root c of x^3 + a x + b gives y^2 = x(x^2 + 3c x + a + 3c^2).
    const EllipticCurve e = short_curve(a, b);
    const std::vector<CurvePoint> t2 = two_torsion_points(e);
    if (!t2.empty()) {
        const mpz_class c = t2.front().x.num();
        const mpz_class A = 3 * c, B = a + 3 * c * c;
        return isogeny_selmer_log2(A, B) + isogeny_selmer_log2(-2 * A, A * A - 4 * B) - 2;
    }
    return full_two_descent(a, b);
}

RankResult elliptic_rank(const EllipticCurve& e) {
    RankResult r;
    if (e.is_singular()) {
        r.note = "singular curve";
        return r;
    }
    // The integral short model y^2 = x^3 - 27 c4 x - 54 c6 (c4, c6 of an integral model).
    CurveChange ch;
    const EllipticCurve ei = integral_model(e, ch);
    const mpz_class a = -27 * ei.c4().num(), b = -54 * ei.c6().num();
    // Reduce by the largest u with u^4 | a and u^6 | b.
    mpz_class A = a, B = b;
    {
        const mpz_class g = gcd(A, B);
        if (g != 0) {
            for (const IntegerFactor& f : factor_integer(g)) {
                mpz_class p4 = f.prime * f.prime * f.prime * f.prime, p6 = p4 * f.prime * f.prime;
                while (mpz_divisible_p(A.get_mpz_t(), p4.get_mpz_t()) && mpz_divisible_p(B.get_mpz_t(), p6.get_mpz_t()))
                    A /= p4, B /= p6;
            }
        } else {
            // A = B = 0 is singular; not reached.
        }
    }
    r.upper = descent_rank_bound(A, B);
    r.ok = true;
    if (r.upper < 0) {
        r.ok = false;
        r.note = "negative descent bound";
        return r;
    }
    if (r.upper == 0) return r;
    const int64_t steps[][2] = {{200, 6}, {2000, 20}, {kRankSearchHeight, 100}};
    for (const auto& s : steps) {
        const std::vector<CurvePoint> pts = search_points(e, s[0], s[1], 2000);
        r.generators = independent_points(e, pts, static_cast<std::size_t>(r.upper));
        r.lower = static_cast<int32_t>(r.generators.size());
        if (r.lower >= r.upper) break;
    }
    if (r.lower > r.upper) {
        r.ok = false;
        r.note = "points found exceed the descent bound";
    }
    return r;
}

}  // namespace orvanel
