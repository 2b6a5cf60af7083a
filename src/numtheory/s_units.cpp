#include "numtheory/s_units.h"

#include <cmath>
#include <exception>

#include "kernel/wall_clock.h"
#include "numtheory/ideals.h"
#include "numtheory/prime_decomposition.h"

namespace orvanel::nt {

std::string quadratic_surd_text(int64_t d, int64_t x, int64_t y) {
    std::string s = std::to_string(x);
    if (y > 0) s += " + " + std::to_string(y) + "*sqrt(-" + std::to_string(d) + ")";
    if (y < 0) s += " - " + std::to_string(-y) + "*sqrt(-" + std::to_string(d) + ")";
    return s;
}

SUnitsResult s_units(int64_t d, const std::vector<int64_t>& primes) {
    SUnitsResult res;
    if (d <= 0) return res;
    const NumberField K = NumberField::from_coefficients({mpq_class(std::to_string(d)), 0, 1});
    const MaximalOrderResult mo = maximal_order(K);
    if (!mo.ok) {
        res.note = "maximal order failed";
        return res;
    }
    const OrderBasis O(K, mo.basis);
    const mpz_class dz(std::to_string(d));
    for (int64_t p : primes) {
        if (p <= 0) continue;
        uint64_t pw;
        try {
            pw = checked_prime(mpz_class(std::to_string(p)));
        } catch (const std::exception& e) {
            res.note = std::string(e.what()) + ": " + std::to_string(p);
            continue;
        }
        for (const PrimeIdeal& P : prime_ideals_above(O, pw)) {
            bool found = false;
            ZMat I = P.basis;
            mpz_class N = P.norm;
            for (int k = 1; k <= 64 && !found; ++k) {
                if (k > 1) {
                    I = ideal_multiply(O, I, N, P.basis, P.norm);
                    N *= P.norm;
                }
                mpz_class root;
                mpz_sqrt(root.get_mpz_t(), N.get_mpz_t());
                if (root > kMaxSUnitSearchBound) break;
                const int64_t B = 2 * root.get_si() + 4;
                if (B > kMaxSUnitSearchBound) break;
                // x^2 = N - d y^2: for each y (ascending) at most the two roots -x0 <= x0.
                for (int64_t y = -B; y <= B && !found; ++y) {
                    check_wall_clock();
                    const mpz_class rest = N - dz * y * y;
                    if (rest < 0 || !mpz_perfect_square_p(rest.get_mpz_t())) continue;
                    mpz_class x0;
                    mpz_sqrt(x0.get_mpz_t(), rest.get_mpz_t());
                    if (x0 > B) continue;
                    for (const mpz_class& x : {mpz_class(-x0), x0}) {
                        const ZVec c = O.integral_coordinates({mpq_class(x), mpq_class(std::to_string(y))});
                        if (!ideal_contains(I, c)) continue;
                        res.generators.push_back(quadratic_surd_text(d, x.get_si(), y));
                        ++res.rank;
                        found = true;
                        break;
                    }
                }
            }
            if (!found) res.note = "S-unit generator not found for p=" + std::to_string(p);
        }
    }
    return res;
}

}  // namespace orvanel::nt
