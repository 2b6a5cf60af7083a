/*
 * Finds the ring of integers of a number field Q[x]/(f), its discriminant and its index over the
 * powers of the generator. A field with fractional coefficients is first rescaled to an integral
 * one and its basis scaled back at the end. The discriminant of f is factored, and only primes
 * dividing it twice are worked: Dedekind's criterion clears what it can, then a word-size local
 * computation runs, with exact Round 2 steps as the fallback. Local answers are joined by a
 * Hermite form, while the exact route enlarges one lattice prime after prime and has OrderBasis
 * confirm that it is a ring. Errors thrown on the way come back from maximal_order as a result
 * with ok unset and a message.
 */
#include "numtheory/maximal_order.h"

#include <exception>
#include <optional>
#include <utility>

#include "factor/factor_integer.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "numtheory/p_maximal_order.h"
#include "numtheory/prime_decomposition.h"
#include "poly/nmod_poly.h"

namespace orvanel::nt {

namespace {

// u * v modulo the monic integral f (coefficients constant first).
ZVec multiply_mod_f(const ZVec& u, const ZVec& v, const std::vector<mpz_class>& f) {
    // u and v must have the same non-zero length: with n = 0 the size 2n - 1 would wrap around.
    const std::size_t n = u.size();
    ZVec t(2 * n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (u[i] == 0) continue;
        for (std::size_t j = 0; j < n; ++j)
            if (v[j] != 0) mpz_addmul(t[i + j].get_mpz_t(), u[i].get_mpz_t(), v[j].get_mpz_t());
    }
    // Going down from the top matters, because replacing x^k by -(f_0 x^(k-n) + ...) can add to
    // positions that are still n or above and must be reduced later. With f = x^2 - 5, x * x gives
    // t = (0, 0, 1) and then (5, 0).
    for (std::size_t k = 2 * n - 2; k >= n; --k) {
        if (t[k] == 0) continue;
        for (std::size_t j = 0; j < n; ++j)
            if (f[j] != 0) mpz_submul(t[k - n + j].get_mpz_t(), t[k].get_mpz_t(), f[j].get_mpz_t());
        t[k] = 0;
    }
    t.resize(n);
    return t;
}

}  // namespace

// Takes the rows of w as field elements in powers of the generator and tabulates the products w_i
// w_j on w itself. Construction doubles as a proof: it throws unless the lattice is closed under
// multiplication and contains 1, so callers build an object just to check a lattice.
OrderBasis::OrderBasis(NumberField K, std::vector<QVec> w) : field(std::move(K)), basis(std::move(w)) {
    const std::size_t n = field.n;
    inverse = nt::inverse(basis);
    table.assign(n, std::vector<ZVec>(n));
    if (field.integral()) {
        // In integers: W = d w with d the common denominator, A = det(W) W^-1
        // (the adjugate, = det(W) inverse / d); the coordinates of w_i w_j are
        // (W_i W_j mod f) A / (d det W), exact when the lattice is a ring.
        mpz_class d = 1;
        for (const auto& row : basis)
            for (const auto& x : row) mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), x.get_den_mpz_t());
        ZMat W(n, ZVec(n));
        // d is a multiple of each denominator, so d / den is an exact integer division.
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = 0; k < n; ++k) W[i][k] = basis[i][k].get_num() * (d / basis[i][k].get_den());
        const mpz_class det = determinant_bareiss(W);
        ZMat A(n, ZVec(n));
        for (std::size_t l = 0; l < n; ++l)
            for (std::size_t k = 0; k < n; ++k) {
                mpq_class a = inverse[l][k] * det / d;
                a.canonicalize();
                if (a.get_den() != 1) throw Error(kErrInvalidArgument, "maximal_order: adjugate not integral");
                A[l][k] = a.get_num();
            }
        std::vector<mpz_class> f(n);
        for (std::size_t i = 0; i < n; ++i) f[i] = field.f[i].get_num();
        // Worked case: f = x^2 - 5 with basis 1, (1 + a)/2 has d = 2, W = ((2, 0), (1, 1)), det =
        // 2 and A = ((1, 0), (-1, 2)). The square of the second row is (6, 2) modulo f, times A it
        // is (4, 4), and dividing by scale 4 gives (1, 1): w^2 = 1 + w.
        const mpz_class scale = d * det;
        // The product is commutative, so the upper triangle is computed and mirrored.
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i; j < n; ++j) {
                const ZVec v = multiply_mod_f(W[i], W[j], f);
                ZVec z(n);
                for (std::size_t k = 0; k < n; ++k) {
                    mpz_class c = 0;
                    for (std::size_t l = 0; l < n; ++l)
                        if (v[l] != 0 && A[l][k] != 0) mpz_addmul(c.get_mpz_t(), v[l].get_mpz_t(), A[l][k].get_mpz_t());
                    // This test is where a lattice that is no ring is caught. It must precede
                    // mpz_divexact, whose result is meaningless when the division leaves a
                    // remainder.
                    if (!mpz_divisible_p(c.get_mpz_t(), scale.get_mpz_t()))
                        throw Error(kErrInvalidArgument, "maximal_order: non-integral multiplication table");
                    mpz_divexact(z[k].get_mpz_t(), c.get_mpz_t(), scale.get_mpz_t());
                }
                table[i][j] = z;
                table[j][i] = std::move(z);
            }
        // Throws when 1 is not in the lattice, the other half of the ring check.
        one = integral_coordinates(field.one());
        return;
    }
    // With fractional coefficients in f the integer shortcut does not apply, so each product goes
    // through rational field arithmetic and its coordinates are tested one by one.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i; j < n; ++j) {
            const QVec c = coordinates(field.multiply(basis[i], basis[j]));
            ZVec z(n);
            for (std::size_t k = 0; k < n; ++k) {
                if (c[k].get_den() != 1)
                    throw Error(kErrInvalidArgument, "maximal_order: non-integral multiplication table");
                z[k] = c[k].get_num();
            }
            table[i][j] = z;
            table[j][i] = std::move(z);
        }
    one = integral_coordinates(field.one());
}

// Builds the order Z[a] without the general constructor: w_i w_j = a^(i+j) depends only on i + j,
// so the 2n - 1 reduced powers fill the whole table. No ring check is needed, since a monic
// integral f keeps these powers integral.
OrderBasis OrderBasis::power_basis(const NumberField& K) {
    if (!K.integral()) throw Error(kErrInvalidArgument, "maximal_order: non-integral multiplication table");
    const std::size_t n = K.n;
    OrderBasis O(K);
    O.basis.assign(n, QVec(n));
    for (std::size_t i = 0; i < n; ++i) O.basis[i][i] = 1;
    O.inverse = O.basis;
    // powers[k] = a^k reduced modulo f: a^(k+1) = a a^k, x^n = -(f_0 + ... + f_(n-1) x^(n-1)).
    std::vector<ZVec> powers(2 * n - 1, ZVec(n));
    powers[0][0] = 1;
    for (std::size_t k = 1; k < powers.size(); ++k) {
        const ZVec& prev = powers[k - 1];
        ZVec& next = powers[k];
        // The coefficient shifted out of the top stands for top * x^n and is folded back through
        // f. For f = x^2 - 5, a = (0, 1) has top 1, the shift leaves (0, 0), and subtracting f's
        // lower coefficients gives a^2 = (5, 0).
        const mpz_class top = prev[n - 1];
        for (std::size_t i = n - 1; i > 0; --i) next[i] = prev[i - 1];
        next[0] = 0;
        if (top != 0)
            for (std::size_t i = 0; i < n; ++i) next[i] -= top * K.f[i].get_num();
    }
    O.table.assign(n, std::vector<ZVec>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) O.table[i][j] = powers[i + j];
    O.one = powers[0];
    return O;
}

// Elements are row vectors, so v = c * basis is solved as c = v * inverse. The result may be
// fractional; that means v lies outside the lattice.
QVec OrderBasis::coordinates(const QVec& v) const {
    const std::size_t n = basis.size();
    QVec c(n);
    for (std::size_t l = 0; l < n; ++l) {
        if (v[l] == 0) continue;
        for (std::size_t k = 0; k < n; ++k)
            if (inverse[l][k] != 0) c[k] += v[l] * inverse[l][k];
    }
    return c;
}

// Same as coordinates, but throws when v is not in the lattice instead of returning fractions.
ZVec OrderBasis::integral_coordinates(const QVec& v) const {
    const QVec c = coordinates(v);
    ZVec z(c.size());
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (c[k].get_den() != 1) throw Error(kErrInvalidArgument, "element not integral");
        z[k] = c[k].get_num();
    }
    return z;
}

// Undoes coordinates: the combination c * basis, back in powers of the generator.
QVec OrderBasis::element(const ZVec& c) const {
    const std::size_t n = basis.size();
    QVec v(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (c[i] == 0) continue;
        for (std::size_t k = 0; k < n; ++k)
            if (basis[i][k] != 0) v[k] += c[i] * basis[i][k];
    }
    return v;
}

// Expands the product bilinearly over the table. x, y and the result are coordinates on this
// basis, not on the powers of the generator.
ZVec OrderBasis::multiply(const ZVec& x, const ZVec& y) const {
    const std::size_t n = basis.size();
    ZVec r(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (x[i] == 0) continue;
        for (std::size_t j = 0; j < n; ++j) {
            if (y[j] == 0) continue;
            const mpz_class s = x[i] * y[j];
            for (std::size_t k = 0; k < n; ++k)
                if (table[i][j][k] != 0) r[k] += s * table[i][j][k];
        }
    }
    return r;
}

// The structure constants of O / pO, reduced once so that later products stay in word arithmetic.
std::vector<std::vector<FpVec>> table_mod(const OrderBasis& O, const PrimeField& F) {
    const std::size_t n = O.n();
    std::vector<std::vector<FpVec>> t(n, std::vector<FpVec>(n, FpVec(n)));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t k = 0; k < n; ++k) t[i][j][k] = F.from_mpz(O.table[i][j][k]);
    return t;
}

FpVec multiply_mod(const std::vector<std::vector<FpVec>>& t, const PrimeField& F, const FpVec& x, const FpVec& y) {
    const std::size_t n = x.size();
    FpVec r(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (x[i] == 0) continue;
        for (std::size_t j = 0; j < n; ++j) {
            if (y[j] == 0) continue;
            const uint64_t s = F.mul(x[i], y[j]);
            const FpVec& tij = t[i][j];
            for (std::size_t k = 0; k < n; ++k)
                if (tij[k]) r[k] = F.add(r[k], F.mul(s, tij[k]));
        }
    }
    return r;
}

FpMat frobenius_matrix(const OrderBasis& O, const PrimeField& F) {
    const std::size_t n = O.n();
    const auto t = table_mod(O, F);
    FpVec one(n);
    for (std::size_t k = 0; k < n; ++k) one[k] = F.from_mpz(O.one[k]);
    return frobenius_from_table(t, one, F);
}

// Row i holds w_i^p on the basis. In characteristic p the map x -> x^p is additive and fixes the
// scalars of F_p, so these n rows describe it for every element as a row vector times the matrix.
FpMat frobenius_from_table(const std::vector<std::vector<FpVec>>& t, const FpVec& one, const PrimeField& F) {
    const std::size_t n = one.size();
    FpMat fr;
    for (std::size_t i = 0; i < n; ++i) {
        check_wall_clock();
        FpVec x(n, 0), r = one;
        x[i] = 1;
        // Binary powering: for p = 5 the factors taken are x and x^4. The test e > 1 below skips a
        // last squaring that nothing would use.
        for (uint64_t e = F.p; e; e >>= 1) {
            if (e & 1) r = multiply_mod(t, F, r, x);
            if (e > 1) x = multiply_mod(t, F, x, x);
        }
        fr.push_back(std::move(r));
    }
    return fr;
}

FpMat radical_mod(const FpMat& frobenius, const PrimeField& F) {
    const std::size_t n = frobenius.size();
    // Frobenius^k with p^k >= n kills exactly the nilradical.
    FpMat m = frobenius;
    // The map is linear over F_p, so its iterates are matrix powers. With p = 2 and n = 5, pk runs
    // 2, 4, 8 and m ends as the cube. The 128-bit type keeps pk * p from wrapping for a word-size
    // p, which could otherwise make the loop miss its end.
    for (unsigned __int128 pk = F.p; pk < n; pk *= F.p) m = mat_mul_mod(F, m, frobenius);
    return left_kernel_mod(F, m, n);
}

namespace {

// Goes through decimal text so that a 64-bit residue survives even where unsigned long has 32
// bits.
ZVec lift(const FpVec& v) {
    ZVec z(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) z[i] = mpz_class(std::to_string(v[i]));
    return z;
}

/// One Round 2 step at p: the ring of multipliers of the p-radical as a new
/// basis in coordinates on O (rows divided by p), or empty when O is p-maximal.
ZMat enlarge_at(const OrderBasis& O, const mpz_class& p, uint64_t pw) {
    const std::size_t n = O.n();
    const PrimeField F{pw};
    const FpMat rad = radical_mod(frobenius_matrix(O, F), F);
    // Without nilpotents in O / pO the radical is pO itself, whose multipliers are just O, so O is
    // already p-maximal.
    if (rad.empty()) return {};
    ZMat gens;
    for (const auto& r : rad) gens.push_back(lift(r));
    // G is a basis of the full p-radical J inside O, that is, the lifted kernel together with pO.
    const ZMat G = hermite_rows(std::move(gens), n, p);
    if (G.empty()) throw Error(kErrInvalidArgument, "maximal_order: J HNF failed");
    // w_i * g_k on the radical basis (G is upper triangular: forward substitution).
    FpMat W(n, FpVec(n * n, 0));
    // Row i of W collects the J-coordinates of w_i * g_k for every k, n entries per k. A
    // combination x of the w_i in the left kernel therefore sends J into pJ, which says exactly
    // that x / p maps J into itself.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < n; ++k) {
            ZVec a(n);
            for (std::size_t j = 0; j < n; ++j) {
                if (G[k][j] == 0) continue;
                for (std::size_t m = 0; m < n; ++m) a[m] += G[k][j] * O.table[i][j][m];
            }
            // Solves c * G = a from left to right: column l involves only c_0 to c_l, and the
            // earlier ones are known. J is an ideal, so each division must come out exact; a
            // remainder means that the inputs are inconsistent.
            ZVec c(n);
            for (std::size_t l = 0; l < n; ++l) {
                mpz_class s = a[l];
                for (std::size_t m = 0; m < l; ++m) s -= c[m] * G[m][l];
                if (!mpz_divisible_p(s.get_mpz_t(), G[l][l].get_mpz_t()))
                    throw Error(kErrInvalidArgument, "maximal_order: radical is not an ideal");
                mpz_divexact(c[l].get_mpz_t(), s.get_mpz_t(), G[l][l].get_mpz_t());
                W[i][k * n + l] = F.from_mpz(c[l]);
            }
        }
    const FpMat U = left_kernel_mod(F, W, n * n);
    // Only pO sends J into pJ, so the multiplier ring is O and there is nothing to add.
    if (U.empty()) return {};
    ZMat ugens;
    for (const auto& u : U) ugens.push_back(lift(u));
    // Including p times the unit vectors keeps O inside the new lattice H / p, whose index over O
    // is p^n / det H.
    ZMat H = hermite_rows(std::move(ugens), n, p);
    if (H.empty()) throw Error(kErrInvalidArgument, "maximal_order: HNF failed");
    return H;
}

}  // namespace

// Runs one exact Round 2 step on Z[a]; p must be a prime that fits a word.
bool power_basis_is_p_maximal_round2(const NumberField& K, uint64_t p) {
    std::vector<QVec> w;
    for (std::size_t i = 0; i < K.n; ++i) {
        QVec e(K.n);
        e[i] = 1;
        w.push_back(std::move(e));
    }
    const ZMat H = enlarge_at(OrderBasis(K, w), mpz_class(std::to_string(p)), p);
    if (H.empty()) return true;
    mpz_class det = 1, pn;
    for (std::size_t k = 0; k < K.n; ++k) det *= H[k][k];
    mpz_ui_pow_ui(pn.get_mpz_t(), p, static_cast<unsigned long>(K.n));
    // A determinant of p^n makes the index p^n / det equal to 1, so the step added nothing. For
    // x^2 - 5 at p = 2, H = ((1, 1), (0, 2)) has determinant 2, not 4, and the answer is false.
    return det == pn;
}

// Replaces a by b = s a, with s chosen so that b has a monic integral polynomial. The field is the
// same; scale records s so that coordinates can be converted back.
IntegralModel integral_model(const NumberField& K) {
    IntegralModel m{K, 1};
    if (K.integral()) return m;
    const std::size_t n = K.n;
    mpz_class common = 1;
    for (const auto& c : K.f) mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), c.get_den_mpz_t());
    // The least s with s^(n-i) f_i integral for every i: at each prime of the
    // denominators, the largest ceil(v_p(den f_i) / (n - i)).
    for (const auto& pf : factor_integer(common)) {
        unsigned long e = 0;
        // The leading coefficient is left out: it is 1, and n - i would be a zero divisor.
        for (std::size_t i = 0; i < n; ++i) {
            const auto v = static_cast<unsigned long>(
                mpz_remove(mpz_class().get_mpz_t(), K.f[i].get_den_mpz_t(), pf.prime.get_mpz_t()));
            // Ceiling of v / (n - i). For x^2 + 1/8 at the prime 2, v = 3 and n - i = 2 give 2, so
            // s = 4 and the constant term becomes 16/8 = 2; s = 2 would leave 4/8.
            const unsigned long need = (v + (n - i) - 1) / (n - i);
            if (need > e) e = need;
        }
        mpz_class pe;
        mpz_pow_ui(pe.get_mpz_t(), pf.prime.get_mpz_t(), e);
        m.scale *= pe;
    }
    // b = s a is a root of s^n f(x / s): coefficient i times s^(n-i).
    std::vector<mpq_class> g(n + 1);
    mpz_class power = 1;
    // Runs from the leading coefficient down, so power is s^0 at x^n, which keeps the polynomial
    // monic, and s^n at the constant term.
    for (std::size_t k = 0; k <= n; ++k) {
        const std::size_t i = n - k;
        g[i] = K.f[i] * power;
        g[i].canonicalize();
        power *= m.scale;
    }
    m.field = NumberField::from_coefficients(std::move(g));
    if (!m.field.integral()) throw Error(kErrInvalidArgument, "maximal_order: integral model failed");
    return m;
}

// Since b^i = s^i a^i, the coordinate on b^i is multiplied by s^i to become the one on a^i.
QVec from_scaled_coordinates(const QVec& v, const mpz_class& scale) {
    QVec out(v);
    mpz_class power = 1;
    for (auto& x : out) {
        x *= power;
        x.canonicalize();
        power *= scale;
    }
    return out;
}

// mo.index counts against the powers of b = s a. Their lattice sits in that of the powers of a
// with index s^(0 + 1 + ... + (n-1)), 2^3 = 8 for n = 3 and s = 2, and dividing by it can leave a
// fraction.
mpq_class power_basis_index(const MaximalOrderResult& mo) {
    const std::size_t n = mo.basis.size();
    mpz_class den;
    mpz_pow_ui(den.get_mpz_t(), mo.scale.get_mpz_t(), static_cast<unsigned long>(n * (n - 1) / 2));
    mpq_class r(mo.index, den);
    r.canonicalize();
    return r;
}

namespace {

MaximalOrderResult integral_maximal_order(const NumberField& K);
MaximalOrderResult scaled_maximal_order(const NumberField& K);
MaximalOrderResult exact_maximal_order(const NumberField& K, const mpz_class& d0,
                                       const std::vector<IntegerFactor>& primes);

// disc(f) for a monic integral f: the Hankel determinant of the power sums
// (Newton's identities need no division here), in integers.
mpz_class integral_discriminant(const NumberField& K) {
    const std::size_t n = K.n;
    std::vector<mpz_class> f(n + 1), s(2 * n - 1);
    for (std::size_t i = 0; i <= n; ++i) f[i] = K.f[i].get_num();
    s[0] = static_cast<unsigned long>(n);
    for (std::size_t k = 1; k < s.size(); ++k) {
        // Newton's identity for s_k; the term k f_(n-k) exists only up to k = n. For x^2 - 5 the
        // sums are 2, 0, 10, and the determinant of ((2, 0), (0, 10)) is 20.
        mpz_class v = k <= n ? mpz_class(f[n - k] * static_cast<unsigned long>(k)) : mpz_class(0);
        for (std::size_t i = 1; i < k && i <= n; ++i) v += f[n - i] * s[k - i];
        s[k] = -v;
    }
    ZMat m(n, ZVec(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) m[i][j] = s[i + j];
    return determinant_bareiss(std::move(m));
}

// Dedekind's criterion: with f = g h (mod p), g the product of the distinct
// irreducible factors of f mod p and h = f / g, and f = G H + p F1 for lifts
// G, H, Z[a] is p-maximal exactly when gcd(F1, g, h) = 1 modulo p.
}  // namespace

// K must be integral, since only numerators are read. A true result is a proof; false can also
// mean that the lifted factorization did not match f, so callers follow it with a full
// computation.
bool power_basis_is_p_maximal(const NumberField& K, uint64_t pw) {
    const nmod::Field F(pw);
    const std::size_t n = K.n;
    const PrimeField Fp{pw};
    nmod::Coeffs fbar(n + 1);
    for (std::size_t i = 0; i <= n; ++i) fbar[i] = Fp.from_mpz(K.f[i].get_num());
    std::vector<std::pair<int32_t, nmod::Coeffs>> parts;
    squarefree_parts(F, fbar, 1, parts);
    nmod::Coeffs g{1}, h{1};
    // Each part enters g once and h the remaining mult - 1 times, so that g h = f modulo p. For
    // x^2 - 5 at p = 2 the part x + 1 has multiplicity 2 and g = h = x + 1.
    for (const auto& [mult, part] : parts) {
        g = nmod::mul(F, g, part);
        for (int32_t k = 1; k < mult; ++k) h = nmod::mul(F, h, part);
    }
    // F1 = (f - G H) / p modulo p, from f - G H modulo p^2 (in words below 2^31).
    nmod::Coeffs f1(n + 1);
    // Below 2^31 the square p^2 and each product g_i h_j stay below 2^62, so nothing overflows 64
    // bits. F2 has a composite modulus, which is fine because only reduction and subtraction are
    // used, never an inverse.
    if (pw < (uint64_t(1) << 31)) {
        const uint64_t p2 = pw * pw;
        const PrimeField F2{p2};
        std::vector<uint64_t> gh(n + 1, 0);
        for (std::size_t i = 0; i < g.size(); ++i)
            for (std::size_t j = 0; j < h.size() && i + j <= n; ++j) gh[i + j] = (gh[i + j] + g[i] * h[j] % p2) % p2;
        for (std::size_t i = 0; i <= n; ++i) {
            const uint64_t d = F2.sub(F2.from_mpz(K.f[i].get_num()), gh[i]);
            if (d % pw != 0) return false;  // not a factorization: let Round 2 decide
            // Knowing f - G H modulo p^2 fixes the quotient modulo p. In the x^2 - 5 example the
            // differences modulo 4 are 2, 2, 0, so F1 = x + 1, the gcd is x + 1 and Z[a] is not
            // 2-maximal.
            f1[i] = d / pw;
        }
    } else {
        // Larger primes take the same steps in multiprecision integers, because p^2 no longer
        // leaves room in a word.
        const mpz_class p = mpz_class(std::to_string(pw));
        std::vector<mpz_class> gh(n + 1);
        for (std::size_t i = 0; i < g.size(); ++i)
            for (std::size_t j = 0; j < h.size() && i + j <= n; ++j)
                gh[i + j] += mpz_class(std::to_string(g[i])) * mpz_class(std::to_string(h[j]));
        for (std::size_t i = 0; i <= n; ++i) {
            mpz_class d = K.f[i].get_num() - gh[i];
            if (!mpz_divisible_p(d.get_mpz_t(), p.get_mpz_t())) return false;
            mpz_divexact(d.get_mpz_t(), d.get_mpz_t(), p.get_mpz_t());
            f1[i] = Fp.from_mpz(d);
        }
    }
    nmod::trim(f1);
    const nmod::Coeffs d = nmod::gcd(F, nmod::gcd(F, f1, g), h);
    return nmod::degree(d) == 0;
}

// Looks the field up by its exact coefficients before computing. The store is per thread, so it
// needs no lock, and callers get their own copy of the result.
MaximalOrderResult maximal_order(const NumberField& K) {
    // The last few fields of this thread: commands that ask one field about
    // many primes find it again.
    constexpr std::size_t kKept = 8;
    thread_local std::vector<std::pair<std::vector<mpq_class>, MaximalOrderResult>> kept;
    thread_local std::size_t next = 0;
    for (const auto& [f, r] : kept)
        if (f == K.f) return r;
    MaximalOrderResult r = K.integral() ? integral_maximal_order(K) : scaled_maximal_order(K);
    if (!r.ok) return r;  // a failure (the clock, say) may not recur
    if (kept.size() < kKept) {
        kept.emplace_back(K.f, r);
    } else {
        // Once full, the slots are overwritten in the order they were filled; a lookup that hits
        // does not renew its entry.
        kept[next] = {K.f, r};
        next = (next + 1) % kKept;
    }
    return r;
}

namespace {

MaximalOrderResult scaled_maximal_order(const NumberField& K) {
    MaximalOrderResult res;
    try {
        const IntegralModel m = integral_model(K);
        res = integral_maximal_order(m.field);
        if (!res.ok) return res;
        // Only the basis depends on the choice of generator. The discriminant belongs to the field
        // and stays as it is, while index remains relative to the powers of the scaled generator,
        // which is why scale is stored beside it.
        for (auto& v : res.basis) v = from_scaled_coordinates(v, m.scale);
        res.scale = m.scale;
    } catch (const std::exception& e) {
        res = MaximalOrderResult{};
        res.message = e.what();
    }
    return res;
}

std::vector<QVec> power_basis_rows(std::size_t n) {
    std::vector<QVec> w(n, QVec(n));
    for (std::size_t i = 0; i < n; ++i) w[i][i] = 1;
    return w;
}

/// Z[a] + the p-maximal orders: their sum, a lattice between Z[a] and d^-1
/// Z[a] for d the product of their denominators.
std::vector<QVec> sum_of_local_orders(const std::vector<LocalOrder>& local, std::size_t n) {
    std::vector<mpz_class> scale(local.size());
    mpz_class d = 1;
    for (std::size_t k = 0; k < local.size(); ++k) {
        mpz_ui_pow_ui(scale[k].get_mpz_t(), local[k].p, local[k].shift);
        d *= scale[k];
    }
    ZMat H;
    // A single local order needs no merging: its n rows are used directly as a basis over the
    // denominator d.
    if (local.size() == 1) {
        for (const auto& row : local[0].rows) {
            ZVec z(n);
            for (std::size_t i = 0; i < n; ++i) mpz_set_ui(z[i].get_mpz_t(), row[i]);
            H.push_back(std::move(z));
        }
    } else {
        ZMat gens;
        for (std::size_t k = 0; k < local.size(); ++k) {
            // Brings the rows to the common denominator: with denominators 4 and 3, d = 12 and the
            // rows are multiplied by 3 and 4.
            const mpz_class m = d / scale[k];
            for (const auto& row : local[k].rows) {
                ZVec z(n);
                for (std::size_t i = 0; i < n; ++i) {
                    mpz_set_ui(z[i].get_mpz_t(), row[i]);
                    z[i] *= m;
                }
                gens.push_back(std::move(z));
            }
        }
        // d times the unit vectors are the generators of Z[a] over the denominator d.
        for (std::size_t i = 0; i < n; ++i) {
            ZVec z(n);
            z[i] = d;
            gens.push_back(std::move(z));
        }
        H = hermite_rows(std::move(gens), n, d);
        if (H.empty()) throw Error(kErrInvalidArgument, "maximal_order: HNF failed");
    }
    std::vector<QVec> w(n, QVec(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < n; ++k) {
            w[i][k] = mpq_class(H[i][k], d);
            w[i][k].canonicalize();
        }
    return w;
}

/// The fast route: each prime that Dedekind's criterion does not clear is
/// worked by the word-size Round 2 at that prime; the exact Round 2 takes over
/// when one of them does not fit a word.
MaximalOrderResult integral_maximal_order(const NumberField& K) {
    MaximalOrderResult res;
    try {
        const std::size_t n = K.n;
        const mpz_class d0 = integral_discriminant(K);
        const std::vector<IntegerFactor> primes = factor_integer(d0);
        std::vector<LocalOrder> local;
        mpz_class index = 1;
        for (const auto& pf : primes) {
            // disc(f) is the field discriminant times the index squared, so a prime dividing it
            // only once cannot divide the index.
            if (pf.exponent < 2) continue;
            if (mpz_sizeinbase(pf.prime.get_mpz_t(), 2) > 62)
                throw Error(kErrLimit, "maximal_order: prime " + pf.prime.get_str() + " dividing the discriminant twice is above 2^62");
            uint64_t pw = 0;
            // The size test above guarantees that the prime fits the single 64-bit word written
            // here.
            mpz_export(&pw, nullptr, 1, sizeof(pw), 0, 0, pf.prime.get_mpz_t());
            if (power_basis_is_p_maximal(K, pw)) continue;
            std::optional<LocalOrder> lo = p_maximal_order_words(K, pw, static_cast<uint32_t>(pf.exponent));
            // The exact route restarts from Z[a] and ignores the local orders gathered so far, but
            // reuses d0 and its factorization.
            if (!lo) return exact_maximal_order(K, d0, primes);
            if (lo->index_exponent == 0) continue;
            mpz_class pe;
            mpz_ui_pow_ui(pe.get_mpz_t(), pw, lo->index_exponent);
            index *= pe;
            local.push_back(std::move(*lo));
        }
        // The index found must satisfy index^2 | disc(f). Testing this first also makes the exact
        // division below valid.
        const mpz_class square = index * index;
        if (!mpz_divisible_p(d0.get_mpz_t(), square.get_mpz_t()))
            throw Error(kErrInvalidArgument, "maximal_order: discriminant check failed");
        res.basis = local.empty() ? power_basis_rows(n) : sum_of_local_orders(local, n);
        mpz_divexact(res.discriminant.get_mpz_t(), d0.get_mpz_t(), square.get_mpz_t());
        res.index = index;
        res.ok = true;
    } catch (const std::exception& e) {
        // Starting from a fresh result drops anything filled in before the throw.
        res = MaximalOrderResult{};
        res.message = e.what();
    }
    return res;
}

/// The Round 2 enlargement in exact arithmetic, one prime after another.
MaximalOrderResult exact_maximal_order(const NumberField& K, const mpz_class& d0,
                                       const std::vector<IntegerFactor>& primes) {
    MaximalOrderResult res;
    try {
        const std::size_t n = K.n;
        std::vector<QVec> w = power_basis_rows(n);
        mpz_class index = 1;
        bool unchecked = false;  // w was enlarged and not yet built as an OrderBasis
        for (const auto& pf : primes) {
            if (pf.exponent < 2) continue;
            if (mpz_sizeinbase(pf.prime.get_mpz_t(), 2) > 62)
                throw Error(kErrLimit, "maximal_order: prime " + pf.prime.get_str() + " dividing the discriminant twice is above 2^62");
            const uint64_t pw = std::stoull(pf.prime.get_str());
            if (power_basis_is_p_maximal(K, pw)) continue;
            for (;;) {
                check_wall_clock();
                // While index is 1, w is still the power basis and its table comes cheaply.
                // Otherwise the constructor verifies the lattice left by the previous enlargement.
                const OrderBasis O = index == 1 ? OrderBasis::power_basis(K) : OrderBasis(K, w);
                unchecked = false;
                const ZMat H = enlarge_at(O, pf.prime, pw);
                if (H.empty()) break;
                std::vector<QVec> nw;
                mpz_class det = 1;
                // Rows of H are coordinates on w, so each is multiplied out to powers of the
                // generator and then divided by p.
                for (std::size_t k = 0; k < n; ++k) {
                    det *= H[k][k];
                    QVec v(n);
                    for (std::size_t j = 0; j < n; ++j) {
                        if (H[k][j] == 0) continue;
                        for (std::size_t l = 0; l < n; ++l) v[l] += H[k][j] * w[j][l];
                    }
                    for (auto& x : v) x /= pf.prime;
                    nw.push_back(std::move(v));
                }
                mpz_class pn;
                mpz_pow_ui(pn.get_mpz_t(), pf.prime.get_mpz_t(), static_cast<unsigned long>(n));
                if (det == pn) break;  // the multipliers add nothing: p-maximal
                // For x^2 - 5 at p = 2, det = 2 and p^n = 4, so index becomes 2. The discriminant
                // drops from 20 to 20 / 4 = 5, which 4 does not divide, and the early exit below
                // is taken.
                index *= pn / det;
                w = std::move(nw);
                // A discriminant that p^2 no longer divides is p-maximal.
                const mpz_class square = index * index;
                if (mpz_divisible_p(d0.get_mpz_t(), square.get_mpz_t())) {
                    const mpz_class disc = d0 / square;
                    if (!mpz_divisible_p(disc.get_mpz_t(), mpz_class(pf.prime * pf.prime).get_mpz_t())) {
                        // Leaving here skips the pass that would have rebuilt w as an OrderBasis,
                        // so the check is still owed. A later prime that reaches the loop settles
                        // it; otherwise the test after the loop does.
                        unchecked = true;
                        break;
                    }
                }
            }
        }
        // Built only for the exception it raises when w is not a ring.
        if (unchecked) OrderBasis(K, w);  // the last lattice is a ring
        // Every enlarged lattice was built as an OrderBasis (a ring) by the pass
        // after it, and each step divides the discriminant by its index squared.
        const mpz_class square = index * index;
        if (!mpz_divisible_p(d0.get_mpz_t(), square.get_mpz_t()))
            throw Error(kErrInvalidArgument, "maximal_order: discriminant check failed");
        mpz_class d;
        mpz_divexact(d.get_mpz_t(), d0.get_mpz_t(), square.get_mpz_t());
        res.basis = std::move(w);
        res.index = index;
        res.discriminant = d;
        res.ok = true;
    } catch (const std::exception& e) {
        res = MaximalOrderResult{};
        res.message = e.what();
    }
    return res;
}

}  // namespace

// Runs the exact route alone, bypassing both the word-size computation and the stored results. K
// must be integral, as no rescaling happens here. The try block covers the discriminant and its
// factorization; exact_maximal_order turns its own errors into a message.
MaximalOrderResult maximal_order_round2_exact(const NumberField& K) {
    try {
        const mpz_class d0 = integral_discriminant(K);
        return exact_maximal_order(K, d0, factor_integer(d0));
    } catch (const std::exception& e) {
        MaximalOrderResult res;
        res.message = e.what();
        return res;
    }
}

// Building the field can itself throw, outside the handlers of the other overload, so it is caught
// here too.
MaximalOrderResult maximal_order(const PolyQ& f) {
    try {
        return maximal_order(NumberField::from_poly(f));
    } catch (const std::exception& e) {
        MaximalOrderResult res;
        res.message = e.what();
        return res;
    }
}

// Returns 0 on failure, which cannot be mistaken for an answer because the discriminant of a
// number field is never 0. The error message is dropped; call maximal_order when the reason
// matters.
mpz_class field_discriminant(const PolyQ& f) {
    const MaximalOrderResult r = maximal_order(f);
    return r.ok ? r.discriminant : mpz_class(0);
}

}  // namespace orvanel::nt
