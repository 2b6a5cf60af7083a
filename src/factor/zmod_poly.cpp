/*
 * Does dense polynomial arithmetic over Z and modulo m, with Hensel lifting built on top. A lift
 * reduces f modulo p^k and walks down a tree that halves the list of factors: at a split, the two
 * half products and their Bezout cofactors modulo p seed lift_with_bezout, and the lifted halves
 * become the f of the next level. A single remaining factor is made monic and stored under its own
 * index, which keeps the input order. The tree exists twice with the same steps, on GMP integers
 * and on 64-bit words. Divisions read back() as the leading coefficient, so operands must be
 * trimmed.
 */
#include "factor/zmod_poly.h"

#include <algorithm>
#include <utility>

namespace orvanel::zpoly {

void trim(ZCoeffs& a) {
    while (!a.empty() && sgn(a.back()) == 0) a.pop_back();
}

ZCoeffs mul(const ZCoeffs& a, const ZCoeffs& b) {
    if (a.empty() || b.empty()) return {};
    // The coefficients start at zero, which the accumulation by mpz_addmul relies on.
    ZCoeffs c(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (sgn(a[i]) == 0) continue;
        for (std::size_t j = 0; j < b.size(); ++j)
            mpz_addmul(c[i + j].get_mpz_t(), a[i].get_mpz_t(), b[j].get_mpz_t());
    }
    trim(c);
    return c;
}

// Floor division gives a non-negative residue for negative input too (-1 modulo 7 becomes 6). A
// leading coefficient divisible by m vanishes, hence the trim.
void reduce(ZCoeffs& a, const mpz_class& m) {
    for (auto& c : a) mpz_fdiv_r(c.get_mpz_t(), c.get_mpz_t(), m.get_mpz_t());
    trim(a);
}

void reduce_symmetric(ZCoeffs& a, const mpz_class& m) {
    // The half is rounded down, and a residue equal to it stays positive: for m = 8 the residue 4
    // stays 4 and 5 becomes -3; for m = 7 the residue 3 stays 3 and 4 becomes -3.
    mpz_class half = m / 2;
    for (auto& c : a) {
        mpz_fdiv_r(c.get_mpz_t(), c.get_mpz_t(), m.get_mpz_t());
        if (c > half) c -= m;
    }
    trim(a);
}

nmod::Coeffs to_nmod(const nmod::Field& F, const ZCoeffs& a) {
    nmod::Coeffs r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = F.from_mpz(a[i]);
    // The degree drops when the prime divides the leading coefficient.
    nmod::trim(r);
    return r;
}

ZCoeffs from_nmod(const nmod::Coeffs& a) {
    ZCoeffs r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = mpz_class(static_cast<unsigned long>(a[i]));
    return r;
}

mpz_class content(const ZCoeffs& a) {
    mpz_class g = 0;
    for (const auto& c : a) {
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
        // A gcd of 1 cannot shrink further, so the remaining coefficients need no look.
        if (g == 1) break;
    }
    return g;
}

// The sign goes into the divisor, so one exact division does both jobs: 6 - 4x has content 2, g
// becomes -2, and the result is -3 + 2x. The zero polynomial returns early because its content 0
// cannot be divided by.
ZCoeffs primitive_positive(const ZCoeffs& a) {
    if (a.empty()) return a;
    mpz_class g = content(a);
    if (sgn(a.back()) < 0) g = -g;
    ZCoeffs r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) mpz_divexact(r[i].get_mpz_t(), a[i].get_mpz_t(), g.get_mpz_t());
    return r;
}

// Schoolbook long division from the top coefficient down, given up at the first quotient
// coefficient that is not an integer. After a false return the quotient may hold a partial result.
// It must not be the same object as b, which is still read after the quotient is written.
bool divides_exactly(const ZCoeffs& a, const ZCoeffs& b, ZCoeffs& quotient) {
    if (a.empty()) {
        quotient.clear();
        return true;
    }
    if (a.size() < b.size()) return false;
    // Cheap screens: the constant and leading coefficients must divide.
    if (sgn(b[0]) != 0 && !mpz_divisible_p(a[0].get_mpz_t(), b[0].get_mpz_t())) return false;
    // A zero constant term means x divides b, so x must divide a as well.
    if (sgn(b[0]) == 0 && sgn(a[0]) != 0) return false;
    if (!mpz_divisible_p(a.back().get_mpz_t(), b.back().get_mpz_t())) return false;
    ZCoeffs r = a;
    const std::size_t nb = b.size();
    quotient.assign(r.size() - nb + 1, mpz_class(0));
    mpz_class c;
    // top counts coefficients, so r[top - 1] is the one being cleared. Since b is non-empty, nb is
    // at least 1 and the unsigned counter stops at nb - 1 without wrapping.
    for (std::size_t top = r.size(); top >= nb; --top) {
        if (sgn(r[top - 1]) == 0) continue;
        if (!mpz_divisible_p(r[top - 1].get_mpz_t(), b.back().get_mpz_t())) return false;
        mpz_divexact(c.get_mpz_t(), r[top - 1].get_mpz_t(), b.back().get_mpz_t());
        const std::size_t shift = top - nb;
        quotient[shift] = c;
        for (std::size_t j = 0; j < nb; ++j)
            mpz_submul(r[shift + j].get_mpz_t(), c.get_mpz_t(), b[j].get_mpz_t());
    }
    // The nb - 1 lowest coefficients are the remainder, and all must be zero.
    for (std::size_t i = 0; i + 1 < nb && i < r.size(); ++i)
        if (sgn(r[i]) != 0) return false;
    trim(quotient);
    return true;
}

// Horner's rule with the denominators multiplied in: pw holds the power of den that the next lower
// coefficient needs. For 2x^2 - 3x + 1 at 1/2, v runs 2, then 2*1 - 3*2 = -4, then -4*1 + 1*4 = 0,
// so 1/2 is a root.
mpz_class homogeneous_value(const ZCoeffs& a, const mpz_class& num, const mpz_class& den) {
    if (a.empty()) return 0;
    mpz_class v = a.back(), pw = den;
    for (std::size_t i = a.size() - 1; i-- > 0;) {
        v *= num;
        mpz_addmul(v.get_mpz_t(), a[i].get_mpz_t(), pw.get_mpz_t());
        pw *= den;
    }
    return v;
}

namespace {

/// q, r with a = q*b + r modulo m, b monic modulo m. Coefficients in 0..m-1.
void divrem_monic_mod(const ZCoeffs& a, const ZCoeffs& b, const mpz_class& m, ZCoeffs& q, ZCoeffs& r) {
    r = a;
    const std::size_t nb = b.size();
    // Here a is handed back as the remainder without reduction, so it must already lie in 0..m-1;
    // the callers pass results of mul_mod.
    if (r.size() < nb) {
        q.clear();
        return;
    }
    q.assign(r.size() - nb + 1, mpz_class(0));
    for (std::size_t top = r.size(); top >= nb; --top) {
        mpz_class c = r[top - 1];
        // Earlier steps left this coefficient unreduced. Once reduced it is the quotient
        // coefficient itself, because b is monic and no inverse is needed.
        mpz_fdiv_r(c.get_mpz_t(), c.get_mpz_t(), m.get_mpz_t());
        const std::size_t shift = top - nb;
        q[shift] = c;
        if (sgn(c) == 0) continue;
        for (std::size_t j = 0; j < nb; ++j) mpz_submul(r[shift + j].get_mpz_t(), c.get_mpz_t(), b[j].get_mpz_t());
    }
    // The dropped coefficients are multiples of m but not necessarily zero as integers, so they
    // must be cut off by position.
    r.resize(nb - 1);
    reduce(r, m);
    trim(q);
}

// Neither sub nor add reduces, so coefficients can be negative or exceed the modulus until the
// caller reduces them.
ZCoeffs sub(const ZCoeffs& a, const ZCoeffs& b) {
    ZCoeffs c(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (i < a.size()) c[i] = a[i];
        if (i < b.size()) c[i] -= b[i];
    }
    trim(c);
    return c;
}

ZCoeffs add(const ZCoeffs& a, const ZCoeffs& b) {
    ZCoeffs c(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (i < a.size()) c[i] = a[i];
        if (i < b.size()) c[i] += b[i];
    }
    trim(c);
    return c;
}

ZCoeffs mul_mod(const ZCoeffs& a, const ZCoeffs& b, const mpz_class& m) {
    ZCoeffs c = mul(a, b);
    reduce(c, m);
    return c;
}

/// Exponents k, ceil(k/2), ..., 1 reversed: the moduli of a quadratic lift.
std::vector<uint32_t> exponent_chain(uint32_t k) {
    // Halving with rounding up makes an exponent at most twice the one before it, which is as far
    // as one quadratic step reaches. For k = 10 the chain is 2, 3, 5, 10; for k = 1 it is empty
    // and the factors stay as they are modulo p.
    std::vector<uint32_t> chain;
    while (k > 1) {
        chain.push_back(k);
        k = (k + 1) / 2;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

/// f = g*h (mod p) with lc(g) = lc(f), h monic, s*g + t*h = 1 (mod p): lifts g, h
/// to modulo p^k.
void lift_with_bezout(const ZCoeffs& f, ZCoeffs& g, ZCoeffs& h, ZCoeffs s, ZCoeffs t, const nmod::Field& F,
                      uint32_t k) {
    const mpz_class p(static_cast<unsigned long>(F.p));
    const auto chain = exponent_chain(k);
    for (std::size_t idx = 0; idx < chain.size(); ++idx) {
        mpz_class m;
        mpz_pow_ui(m.get_mpz_t(), p.get_mpz_t(), chain[idx]);
        // The error e is divisible by the previous modulus. The new exponent is at most double the
        // previous one, so products of two such corrections vanish modulo m.
        ZCoeffs e = sub(f, mul(g, h));
        reduce(e, m);
        ZCoeffs q, r;
        // With s*e = q*h + r, the corrections r to h and t*e + q*g to g add g*(s*e) + h*(t*e) = e
        // to the product, up to vanishing terms. As r has lower degree than h, h stays monic,
        // which the next division needs.
        divrem_monic_mod(mul_mod(s, e, m), h, m, q, r);
        ZCoeffs gn = add(g, add(mul(t, e), mul(q, g)));
        reduce(gn, m);
        ZCoeffs hn = add(h, r);
        reduce(hn, m);
        g = std::move(gn);
        h = std::move(hn);
        // The cofactors serve only a following step, so the last and most expensive modulus skips
        // their update.
        if (idx + 1 == chain.size()) break;
        // b is the error of the Bezout relation for the new g and h, so these must be stored
        // first. The update below turns s*g + t*h = 1 + b into 1 - b^2, and b^2 vanishes modulo m.
        ZCoeffs b = sub(add(mul(s, g), mul(t, h)), ZCoeffs{mpz_class(1)});
        reduce(b, m);
        ZCoeffs c, d;
        divrem_monic_mod(mul_mod(s, b, m), h, m, c, d);
        ZCoeffs sn = sub(s, d);
        reduce(sn, m);
        ZCoeffs tn = sub(t, add(mul(t, b), mul(c, g)));
        reduce(tn, m);
        s = std::move(sn);
        t = std::move(tn);
    }
}

// Product over the half-open range lo..hi; an empty range gives 1.
nmod::Coeffs product_mod(const nmod::Field& F, const std::vector<nmod::Coeffs>& fs, std::size_t lo, std::size_t hi) {
    nmod::Coeffs r{1};
    for (std::size_t i = lo; i < hi; ++i) r = nmod::mul(F, r, fs[i]);
    return r;
}

void lift_tree(const ZCoeffs& f, const std::vector<nmod::Coeffs>& factors, std::size_t lo, std::size_t hi,
               const nmod::Field& F, uint32_t k, const mpz_class& pk, std::vector<ZCoeffs>& out) {
    // With one factor left, f is its lift up to the leading coefficient, which is invertible
    // modulo p^k because p does not divide it.
    if (hi - lo == 1) {
        mpz_class inv;
        mpz_invert(inv.get_mpz_t(), f.back().get_mpz_t(), pk.get_mpz_t());
        ZCoeffs g = f;
        for (auto& c : g) c *= inv;
        reduce(g, pk);
        out[lo] = std::move(g);
        return;
    }
    const std::size_t mid = lo + (hi - lo) / 2;
    const nmod::Coeffs a = product_mod(F, factors, lo, mid);
    const nmod::Coeffs b = product_mod(F, factors, mid, hi);
    const uint64_t lc = F.from_mpz(f.back());
    // The left half carries the whole leading coefficient, so that g*h matches f modulo p while h
    // stays monic. Right subtrees therefore start from a monic f.
    const nmod::Coeffs ga = nmod::scale(F, a, lc);
    nmod::Coeffs gcd, s, t;
    // s and t are usable cofactors because the factors are pairwise coprime modulo p, a
    // precondition of the lift.
    nmod::xgcd(F, ga, b, gcd, s, t);
    ZCoeffs g = from_nmod(ga), h = from_nmod(b);
    lift_with_bezout(f, g, h, from_nmod(s), from_nmod(t), F, k);
    lift_tree(g, factors, lo, mid, F, k, pk, out);
    lift_tree(h, factors, mid, hi, F, k, pk, out);
}

/// Residues modulo a word-sized m < 2^61: the same lifting as above without
/// GMP, for the common case of a modulus that fits in one word.
namespace word {

using W = std::vector<uint64_t>;
using u128 = unsigned __int128;

// Operands must lie in 0..m-1, and results do too. With m below 2^61 the sum a + b fits in 64
// bits, and sub adds m only when a < b, so it does not wrap. Products pass through 128 bits.
struct Mod {
    uint64_t m;
    uint64_t add(uint64_t a, uint64_t b) const { const uint64_t s = a + b; return s >= m ? s - m : s; }
    uint64_t sub(uint64_t a, uint64_t b) const { return a >= b ? a - b : a + m - b; }
    uint64_t mul(uint64_t a, uint64_t b) const { return static_cast<uint64_t>(static_cast<u128>(a) * b % m); }
};

void trim(W& a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
}

W mul(const Mod& R, const W& a, const W& b) {
    if (a.empty() || b.empty()) return {};
    const std::size_t na = a.size(), nb = b.size();
    W c(na + nb - 1);
    for (std::size_t k = 0; k < c.size(); ++k) {
        // The bounds keep both indices valid: with na = 3, nb = 2 and k = 3, lo and hi are both 2,
        // leaving the single product a[2]*b[1].
        const std::size_t lo = k >= nb ? k - nb + 1 : 0;
        const std::size_t hi = std::min(k, na - 1);
        u128 acc = 0;
        int pending = 0;
        for (std::size_t i = lo; i <= hi; ++i) {
            acc += static_cast<u128>(a[i]) * b[k - i];  // each product < 2^124
            // Fifteen products below 2^124 sum to less than 2^128 - 2^124, which leaves room for
            // the reduced remainder carried over. Reducing less often could overflow acc.
            if (++pending == 15) {
                acc %= R.m;
                pending = 0;
            }
        }
        c[k] = static_cast<uint64_t>(acc % R.m);
    }
    // Modulo a prime power two non-zero leading coefficients can multiply to zero, as p*p does
    // modulo p^2.
    trim(c);
    return c;
}

W add(const Mod& R, const W& a, const W& b) {
    W c(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = R.add(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0);
    trim(c);
    return c;
}

W sub(const Mod& R, const W& a, const W& b) {
    W c(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = R.sub(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0);
    trim(c);
    return c;
}

/// a = q*b + r modulo m for monic b.
void divrem_monic(const Mod& R, const W& a, const W& b, W& q, W& r) {
    r = a;
    const std::size_t nb = b.size();
    if (r.size() < nb) {
        q.clear();
        return;
    }
    q.assign(r.size() - nb + 1, 0);
    for (std::size_t top = r.size(); top >= nb; --top) {
        // Unlike in the GMP version, r is kept reduced after each subtraction, so its top
        // coefficient is the quotient coefficient as it stands.
        const uint64_t c = r[top - 1];
        const std::size_t shift = top - nb;
        q[shift] = c;
        if (c == 0) continue;
        for (std::size_t j = 0; j < nb; ++j) r[shift + j] = R.sub(r[shift + j], R.mul(c, b[j]));
    }
    r.resize(nb - 1);
    trim(r);
    trim(q);
}

W reduce_from(const ZCoeffs& a, uint64_t m) {
    W r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = mpz_fdiv_ui(a[i].get_mpz_t(), static_cast<unsigned long>(m));
    trim(r);
    return r;
}

// Residues modulo p are below p and so also valid modulo any higher power of p.
W from_residues(const nmod::Coeffs& a) { return W(a.begin(), a.end()); }

void lift_with_bezout(const ZCoeffs& f, W& g, W& h, W s, W t, uint64_t p, uint32_t k) {
    const auto chain = exponent_chain(k);
    for (std::size_t idx = 0; idx < chain.size(); ++idx) {
        uint64_t m = 1;
        // The exponent is at most k and p^k has at most 61 bits, so the product cannot overflow.
        for (uint32_t i = 0; i < chain[idx]; ++i) m *= p;
        const Mod R{m};
        // f is known modulo p^k, and m divides p^k, so reducing it again for the current step
        // loses nothing.
        const W fm = reduce_from(f, m);
        const W e = sub(R, fm, mul(R, g, h));
        W q, r;
        divrem_monic(R, mul(R, s, e), h, q, r);
        W gn = add(R, g, add(R, mul(R, t, e), mul(R, q, g)));
        W hn = add(R, h, r);
        g = std::move(gn);
        h = std::move(hn);
        if (idx + 1 == chain.size()) break;
        const W b = sub(R, add(R, mul(R, s, g), mul(R, t, h)), W{1});
        W c, d;
        divrem_monic(R, mul(R, s, b), h, c, d);
        W sn = sub(R, s, d);
        W tn = sub(R, t, add(R, mul(R, t, b), mul(R, c, g)));
        s = std::move(sn);
        t = std::move(tn);
    }
}

ZCoeffs to_z(const W& a) {
    ZCoeffs r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = mpz_class(static_cast<unsigned long>(a[i]));
    return r;
}

/// f given modulo pk (coefficients as integers), lc(f) a unit modulo p.
void lift_tree(const ZCoeffs& f, const std::vector<nmod::Coeffs>& factors, std::size_t lo, std::size_t hi,
               const nmod::Field& F, uint32_t k, const mpz_class& pk, std::vector<ZCoeffs>& out) {
    if (hi - lo == 1) {
        mpz_class inv;
        mpz_invert(inv.get_mpz_t(), f.back().get_mpz_t(), pk.get_mpz_t());
        ZCoeffs g = f;
        for (auto& c : g) c *= inv;
        reduce(g, pk);
        out[lo] = std::move(g);
        return;
    }
    const std::size_t mid = lo + (hi - lo) / 2;
    const nmod::Coeffs a = product_mod(F, factors, lo, mid);
    const nmod::Coeffs b = product_mod(F, factors, mid, hi);
    const uint64_t lc = F.from_mpz(f.back());
    const nmod::Coeffs ga = nmod::scale(F, a, lc);
    nmod::Coeffs gcd, s, t;
    nmod::xgcd(F, ga, b, gcd, s, t);
    W g = from_residues(ga), h = from_residues(b);
    lift_with_bezout(f, g, h, from_residues(s), from_residues(t), F.p, k);
    // The halves go back to GMP integers because the recursion takes f in that form and the
    // single-factor case inverts with GMP.
    lift_tree(to_z(g), factors, lo, mid, F, k, pk, out);
    lift_tree(to_z(h), factors, mid, hi, F, k, pk, out);
}

}  // namespace word

}  // namespace

std::vector<ZCoeffs> multifactor_lift(const ZCoeffs& f, const std::vector<nmod::Coeffs>& factors,
                                      const nmod::Field& F, uint32_t k) {
    std::vector<ZCoeffs> out(factors.size());
    // An empty list must stop here: lift_tree ends only at a range of one factor, and an empty
    // range would split into itself.
    if (factors.empty()) return out;
    mpz_class pk;
    mpz_ui_pow_ui(pk.get_mpz_t(), static_cast<unsigned long>(F.p), k);
    ZCoeffs fm = f;
    reduce(fm, pk);
    // At most 61 bits means p^k < 2^61, the bound word::Mod needs. For p = 5, exponent 26 still
    // takes the word path and 27 goes to GMP.
    if (mpz_sizeinbase(pk.get_mpz_t(), 2) <= 61) word::lift_tree(fm, factors, 0, factors.size(), F, k, pk, out);
    else lift_tree(fm, factors, 0, factors.size(), F, k, pk, out);
    return out;
}

ZCoeffs product_symmetric(const mpz_class& lc, const std::vector<const ZCoeffs*>& polys, const mpz_class& M) {
    ZCoeffs out;
    if (mpz_sizeinbase(M.get_mpz_t(), 2) <= 61) {
        const word::Mod R{mpz_get_ui(M.get_mpz_t())};
        word::W prod{mpz_fdiv_ui(lc.get_mpz_t(), static_cast<unsigned long>(R.m))};
        // When M divides lc the constant is zero; trimming it to the empty polynomial makes the
        // whole product empty.
        word::trim(prod);
        for (const ZCoeffs* q : polys) prod = word::mul(R, prod, word::reduce_from(*q, R.m));
        out = word::to_z(prod);
    } else {
        out = ZCoeffs{lc};
        for (const ZCoeffs* q : polys) {
            out = mul(out, *q);
            reduce(out, M);
        }
    }
    // Integer coefficients of absolute value below M/2 come back exactly, sign included: for M =
    // 125, -3 is held as 122 and returned as -3.
    reduce_symmetric(out, M);
    return out;
}

std::vector<ZCoeffs> multifactor_lift_gmp(const ZCoeffs& f, const std::vector<nmod::Coeffs>& factors,
                                          const nmod::Field& F, uint32_t k) {
    std::vector<ZCoeffs> out(factors.size());
    if (factors.empty()) return out;
    mpz_class pk;
    mpz_ui_pow_ui(pk.get_mpz_t(), static_cast<unsigned long>(F.p), k);
    ZCoeffs fm = f;
    reduce(fm, pk);
    lift_tree(fm, factors, 0, factors.size(), F, k, pk, out);
    return out;
}

bool lift_pair(const ZCoeffs& f, ZCoeffs& g, ZCoeffs& h, const nmod::Field& F, uint32_t k) {
    const nmod::Coeffs gp = to_nmod(F, g), hp = to_nmod(F, h);
    nmod::Coeffs gcd, s, t;
    nmod::xgcd(F, gp, hp, gcd, s, t);
    // A gcd of more than one coefficient has positive degree, so no Bezout relation equal to 1
    // exists. g and h are still untouched here; the work below runs on the copies gl and hl.
    if (gcd.size() != 1) return false;
    ZCoeffs gl = from_nmod(gp), hl = from_nmod(hp);
    mpz_class pk;
    mpz_ui_pow_ui(pk.get_mpz_t(), static_cast<unsigned long>(F.p), k);
    ZCoeffs fm = f;
    reduce(fm, pk);
    lift_with_bezout(fm, gl, hl, from_nmod(s), from_nmod(t), F, k);
    g = std::move(gl);
    h = std::move(hl);
    return true;
}

}  // namespace orvanel::zpoly
