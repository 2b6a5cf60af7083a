/*
 * Ideal products gather the products of all row pairs and reduce them to Hermite form; membership
 * is triangular solving. The valuation alternates the two, testing the element against
 * successively higher powers of P.
 */
#include "numtheory/ideals.h"

#include "kernel/wall_clock.h"

namespace orvanel::nt {

ZMat ideal_multiply(const OrderBasis& O, const ZMat& A, const mpz_class& normA, const ZMat& B, const mpz_class& normB) {
    ZMat gens;
    for (const auto& a : A)
        for (const auto& b : B) gens.push_back(O.multiply(a, b));
    return hermite_rows(std::move(gens), O.n(), normA * normB);
}

bool ideal_contains(const ZMat& I, const ZVec& x) {
    const std::size_t n = x.size();
    ZVec c(n);
    mpz_class s;
    for (std::size_t l = 0; l < n; ++l) {
        s = x[l];
        // Solves c * I = x column by column: the rows above l are already fixed, so the remainder
        // must be a multiple of the diagonal entry.
        for (std::size_t m = 0; m < l; ++m)
            if (c[m] != 0) s -= c[m] * I[m][l];
        if (!mpz_divisible_p(s.get_mpz_t(), I[l][l].get_mpz_t())) return false;
        mpz_divexact(c[l].get_mpz_t(), s.get_mpz_t(), I[l][l].get_mpz_t());
    }
    return true;
}

int32_t ideal_valuation(const OrderBasis& O, const ZMat& P, const mpz_class& norm, const ZVec& x, int32_t cap) {
    ZMat I = P;
    mpz_class normI = norm;
    int32_t k = 0;
    while (k < cap && ideal_contains(I, x)) {
        check_wall_clock();
        ++k;
        // The last power is not built, since nothing would test it.
        if (k < cap) {
            I = ideal_multiply(O, I, normI, P, norm);
            normI *= norm;
        }
    }
    return k;
}

}  // namespace orvanel::nt
