#include "numtheory/class_group.h"

#include <cmath>

#include "factor/factor_integer.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "numtheory/binary_quadratic_forms.h"
#include "numtheory/embeddings.h"
#include "numtheory/ideals.h"
#include "numtheory/indefinite_forms.h"
#include "numtheory/prime_decomposition.h"
#include "numtheory/quadratic_field.h"
#include "numtheory/small_elements.h"

namespace orvanel::nt {

namespace {

constexpr std::size_t kRelationElements = 15000;

struct BaseIdeal {
    PrimeIdeal P;
    bool in_base;
    std::size_t column;
};

}  // namespace

ClassGroupResult class_group(const NumberField& K, const MaximalOrderResult& mo, uint64_t r2) {
    ClassGroupResult res;
    const std::size_t n = K.n;
    double mink = std::sqrt(std::abs(mo.discriminant.get_d())) * std::pow(4.0 / M_PI, double(r2));
    for (std::size_t k = 1; k <= n; ++k) mink *= double(k) / double(n);
    if (mink > kMaxMinkowskiBound) {
        if (n == 2) {
            res.class_number = mpz_class(std::to_string(mo.discriminant < 0
                                                            ? class_number_imag(QuadraticField(mo.discriminant))
                                                            : class_number_real(mo.discriminant)));
            res.ok = true;
            res.method = "reduced forms (structure not computed)";
            return res;
        }
        res.method = "Minkowski bound above " + std::to_string(int(kMaxMinkowskiBound));
        return res;
    }
    const uint64_t bound = uint64_t(std::floor(mink));
    const OrderBasis O(K, mo.basis);

    // Factor base: every prime ideal of norm <= bound.
    std::vector<std::vector<BaseIdeal>> above(bound + 1);
    std::vector<uint64_t> primes;
    std::size_t X = 0;
    ZMat relations;
    for (uint64_t p = 2; p <= bound; ++p) {
        if (!is_probable_prime(mpz_class(static_cast<unsigned long>(p)))) continue;
        primes.push_back(p);
        for (auto& P : prime_ideals_above(O, p)) {
            const bool in = P.norm <= bound;
            above[p].push_back({std::move(P), in, in ? X++ : 0});
        }
    }
    if (X == 0) {
        res.class_number = 1;
        res.structure_known = true;
        res.ok = true;
        res.method = "Minkowski bound below 2: trivial class group";
        return res;
    }
    // Relations of the primes all of whose ideals are in the base: pO = prod P^e.
    for (uint64_t p : primes) {
        bool complete = true;
        for (const auto& b : above[p]) complete = complete && b.in_base;
        if (!complete) continue;
        ZVec rel(X);
        for (const auto& b : above[p]) rel[b.column] = b.P.e;
        relations.push_back(std::move(rel));
    }
    // Relations of small elements whose norms factor over the base.
    const Embeddings E = field_embeddings(K, 64);
    // The Hermite form of the relations so far; once it has full rank its
    // determinant D bounds every later reduction (the lattice contains D Z^X).
    ZMat H;
    mpz_class det = 0;
    ZMat pending = std::move(relations);
    std::size_t batch = std::max<std::size_t>(8, X / 4);
    auto absorb = [&]() {
        if (H.empty()) {
            // A full-rank square subset gives a multiple of the determinant.
            const std::vector<std::size_t> rows = independent_rows(pending, X);
            if (rows.size() < X) {
                batch *= 2;
                return;
            }
            ZMat square;
            for (std::size_t r : rows) square.push_back(pending[r]);
            const mpz_class D = abs(determinant_bareiss(std::move(square)));
            H = hermite_rows(std::move(pending), X, D);
            if (H.empty()) throw Error(kErrInvalidArgument, "class_group: Hermite form lost rank");
        } else {
            for (auto& r : pending) H.push_back(std::move(r));
            H = hermite_rows(std::move(H), X, det);
        }
        pending.clear();
        det = 1;
        for (std::size_t k = 0; k < X; ++k) det *= H[k][k];
    };
    for (const auto& s : small_elements(O, E, kRelationElements)) {
        check_wall_clock();
        // Smoothness on the rounded norm first; the exact norm only for survivors.
        if (s.norm > 1e14 || s.norm < 1.5) continue;
        uint64_t approx = uint64_t(std::nearbyint(s.norm));
        for (uint64_t p : primes)
            while (approx % p == 0) approx /= p;
        if (approx != 1) continue;
        const QVec element = O.element(s.coordinates);
        mpz_class N = K.norm(element).get_num();
        N = abs(N);
        if (N == 1) continue;
        mpz_class rest = N;
        for (uint64_t p : primes)
            while (mpz_divisible_ui_p(rest.get_mpz_t(), static_cast<unsigned long>(p)))
                rest /= static_cast<unsigned long>(p);
        if (rest != 1) continue;
        ZVec rel(X);
        bool usable = true;
        for (uint64_t p : primes) {
            int32_t vp = 0;
            mpz_class t = N;
            while (mpz_divisible_ui_p(t.get_mpz_t(), static_cast<unsigned long>(p))) t /= static_cast<unsigned long>(p), ++vp;
            if (vp == 0) continue;
            int32_t total = 0;
            for (const auto& b : above[p]) {
                const int32_t v = ideal_valuation(O, b.P.basis, b.P.norm, s.coordinates, vp / b.P.f);
                total += v * b.P.f;
                if (v == 0) continue;
                if (!b.in_base) usable = false;
                else rel[b.column] = v;
            }
            if (total != vp) throw Error(kErrInvalidArgument, "class_group: valuations do not add up to the norm");
        }
        if (!usable) continue;
        pending.push_back(std::move(rel));
        if (pending.size() >= batch) absorb();
        if (det == 1) break;
    }
    if (!pending.empty()) absorb();
    if (H.empty()) {
        res.method = "relations do not reach full rank";
        return res;
    }
    res.class_number = det;
    res.invariants = smith_invariants(H);
    mpz_class prod = 1;
    for (const auto& d : res.invariants) prod *= d;
    if (prod != res.class_number) throw Error(kErrInvalidArgument, "class_group: Smith form does not match the determinant");
    if (res.class_number == 1) {
        res.structure_known = true;
        res.ok = true;
        res.method = "relations over the Minkowski bound span everything";
        return res;
    }
    if (n == 2) {
        const mpz_class h(std::to_string(mo.discriminant < 0 ? class_number_imag(QuadraticField(mo.discriminant))
                                                             : class_number_real(mo.discriminant)));
        if (h == res.class_number) {
            res.structure_known = true;
            res.ok = true;
            res.method = "relations over the Minkowski bound, order confirmed by reduced forms";
            return res;
        }
    }
    res.method = "relations give a group of order " + res.class_number.get_str() + ", not proven to be the class group";
    res.class_number = 0;
    res.invariants.clear();
    return res;
}

}  // namespace orvanel::nt
