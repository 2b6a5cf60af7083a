/*
 * Computes gcds of polynomials in one variable from images modulo word primes. Each image is
 * scaled by gamma and added to a CrtLift; once the lift stays unchanged, or its modulus reaches a
 * coefficient bound, it becomes a candidate that must divide both primitive parts before it is
 * returned. Contents are split off first and their gcd is multiplied back at the end. Input with
 * fractions or further variables, and runs that yield no accepted candidate, go to poly_gcd
 * instead. The sparse routines work modulo one prime given by the caller and take no part in the
 * lift.
 */
#include "poly/modular_gcd.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernel/int_util.h"
#include "poly/kronecker.h"
#include "poly/nmod_poly.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"
#include "poly/primes.h"
#include "poly/word_mod.h"

namespace orvanel {

namespace {

// Counts skipped primes over a whole run: an accepted image does not reset it.
constexpr int kMaxSkippedPrimes = 200;
constexpr std::uint32_t kEuclidDegree = 2;

// GMP gives 1 for zero, so log2_norm leaves zeros out before asking.
std::size_t bit_length(const mpz_class& z) { return mpz_sizeinbase(z.get_mpz_t(), 2); }

// Dense integer coefficients of a primitive polynomial in its first variable,
// lowest degree first.
std::vector<mpz_class> dense_integers(const PolyQ& f) {
    // Reads numerators only, so the caller must have ruled out fractions first. Terms of equal
    // exponent add up.
    std::uint32_t n = 0;
    for (const auto& t : f.terms()) n = std::max(n, static_cast<std::uint32_t>(t.exponents.get(0)));
    std::vector<mpz_class> c(std::size_t{n} + 1);
    for (const auto& t : f.terms()) c[static_cast<std::size_t>(t.exponents.get(0))] += t.coefficient.num();
    return c;
}

// log2 of the Euclidean norm of the coefficient vector, without overflow.
double log2_norm(const std::vector<mpz_class>& c) {
    // Scaling by the largest bit length keeps the squares within double range. For {3, 4}, top is
    // 3 and the sum is 0.140625 + 0.25 = 0.390625, giving 3 - 0.678 = 2.32 = log2(5). Without
    // non-zero entries the result is 0.
    long top = std::numeric_limits<long>::min();
    for (const auto& z : c)
        if (sgn(z) != 0) top = std::max(top, static_cast<long>(bit_length(z)));
    if (top == std::numeric_limits<long>::min()) return 0.0;
    double sum = 0.0;
    for (const auto& z : c) {
        if (sgn(z) == 0) continue;
        long e = 0;
        const double m = mpz_get_d_2exp(&e, z.get_mpz_t());
        sum += std::ldexp(m * m, static_cast<int>(2 * (e - top)));
    }
    return static_cast<double>(top) + 0.5 * std::log2(sum);
}

// Only the variables, order and parameter of shape are used, not its terms. The exponent vector
// gets at least one entry so that index 0 exists.
PolyQ from_dense(const PolyQ& shape, const std::vector<mpz_class>& c) {
    PolyQ::TermList terms;
    const std::size_t nv = shape.num_variables();
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (sgn(c[k]) == 0) continue;
        Monomial m;
        m.resize(std::max<std::size_t>(nv, 1));
        m.set(0, static_cast<int>(k));
        terms.push_back({std::move(m), Rational(c[k], mpz_class(1))});
    }
    return PolyQ::from_sorted_terms(shape.variables(), shape.order_code(), shape.parameter(), std::move(terms));
}

// A zero factor counts as one and leaves f as it is.
PolyQ times_content(PolyQ f, const Rational& g) {
    if (g.is_zero() || g.is_one()) return f;
    return f * g;
}

PolyQ constant_result(const PolyQ& a, const Rational& g) {
    if (g.is_one()) {
        Monomial m;
        m.resize(a.num_variables());
        PolyQ one(a.variables(), a.order_code(), a.parameter());
        one.add_term(std::move(m), Rational(1));
        return one;
    }
    return PolyQ(a.variables(), g);
}

// Residues of dense integer coefficients modulo F.p(), without leading zeros.
void reduce_words(const wordmod::Field& F, const std::vector<mpz_class>& c, wordmod::Coeffs& out) {
    // Trimming makes the result shorter than c when the leading coefficient vanishes modulo p;
    // callers compare sizes to detect this.
    out.resize(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) out[i] = F.reduce(c[i].get_mpz_t());
    wordmod::trim(out);
}

// Divides dense integer coefficients by their gcd (sign kept).
void make_primitive(std::vector<mpz_class>& c) {
    // All-zero input leaves the content at 0 and is not divided.
    mpz_class content = 0;
    for (const auto& x : c) mpz_gcd(content.get_mpz_t(), content.get_mpz_t(), x.get_mpz_t());
    if (content > 1)
        for (auto& x : c) mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), content.get_mpz_t());
}

// The view points into c, slots and values, so all three must stay alive and unchanged while it is
// used.
kronecker::SlotView dense_view(const std::vector<mpz_class>& c, std::vector<std::uint64_t>& slots,
                               std::vector<mpz_srcptr>& values) {
    slots.clear();
    values.clear();
    for (std::size_t i = 0; i < c.size(); ++i)
        if (sgn(c[i]) != 0) {
            slots.push_back(i);
            values.push_back(c[i].get_mpz_t());
        }
    return {slots.data(), values.data(), slots.size()};
}

// True when the integer polynomial f (leading coefficient non-zero) divides
// a. A trial division modulo the word prime of index `check` first rejects
// most wrong candidates cheaply; one exact division then decides.
bool divides(const std::vector<mpz_class>& a, const std::vector<mpz_class>& f, std::size_t check) {
    if (f.size() > a.size()) return false;
    const wordmod::Field F(wordmod::word_prime(check));
    wordmod::Coeffs ap, fp;
    reduce_words(F, a, ap);
    reduce_words(F, f, fp);
    // Skipped when f's leading coefficient vanishes modulo the prime. A non-zero remainder
    // disproves divisibility; a zero one proves nothing yet.
    if (fp.size() == f.size()) {
        wordmod::rem_in_place(F, ap, fp);
        if (!ap.empty()) return false;
    }
    std::vector<std::uint64_t> sa, sf;
    std::vector<mpz_srcptr> va, vf;
    std::vector<mpz_class> quotient;
    switch (kronecker::divide_exact(dense_view(a, sa, va), dense_view(f, sf, vf), quotient)) {
    case kronecker::Division::exact:
        return true;
    case kronecker::Division::not_exact:
        return false;
    case kronecker::Division::unknown:
        break;
    }
    // The slot width was too small to decide, so divide over the rationals in a scratch ring. For
    // a primitive f this gives the same answer as integer division, by Gauss's lemma.
    const std::vector<std::string> x{"x"};
    return poly_divmod(from_dense(PolyQ(x, 0, 2), a), from_dense(PolyQ(x, 0, 2), f)).second.is_zero();
}

}  // namespace

bool reduce_mod_p(const PolyQ& P, const mpz_class& p, SparseModPoly& out) {
    out.clear();
    if (sgn(p) <= 0 || !mpz_fits_slong_p(p.get_mpz_t())) return false;
    const auto pu = static_cast<unsigned long>(p.get_si());
    out.reserve(P.size());
    for (const auto& t : P.terms()) {
        if (!t.coefficient.is_integer()) {
            out.clear();
            return false;
        }
        // Floor division keeps residues of negative coefficients in [0, p): -3 modulo 5 gives 2.
        const auto r = static_cast<std::int64_t>(mpz_fdiv_ui(t.coefficient.num().get_mpz_t(), pu));
        out.push_back({static_cast<std::int32_t>(t.exponents.get(0)), r});
    }
    // sparse_gcd_mod_p sizes its dense array from the first term, so the highest degree must come
    // first.
    std::stable_sort(out.begin(), out.end(),
                     [](const SparseModTerm& x, const SparseModTerm& y) { return x.degree > y.degree; });
    return true;
}

SparseModPoly sparse_gcd_mod_p(const SparseModPoly& A, const SparseModPoly& B, std::int64_t p) {
    const nmod::Field F(static_cast<std::uint64_t>(p));
    // Needs descending degrees, since front() fixes the array size. Repeated degrees are summed,
    // negative ones dropped, and leading zeros left by cancellation trimmed.
    auto dense = [&](const SparseModPoly& s) {
        nmod::Coeffs c(s.empty() ? 0 : static_cast<std::size_t>(std::max(s.front().degree, 0)) + 1, 0);
        for (const auto& t : s)
            if (t.degree >= 0) {
                auto& slot = c[static_cast<std::size_t>(t.degree)];
                slot = F.add(slot, F.from_signed(t.residue));
            }
        nmod::trim(c);
        return c;
    };
    const nmod::Coeffs g = nmod::gcd(F, dense(A), dense(B));
    SparseModPoly out;
    for (std::size_t k = g.size(); k-- > 0;)
        if (g[k] != 0) out.push_back({static_cast<std::int32_t>(k), static_cast<std::int64_t>(g[k])});
    return out;
}

PolyQ poly_gcd_modular(PolyQ a, PolyQ b) {
    if (a.is_zero() || b.is_zero()) return poly_gcd(std::move(a), std::move(b));
    // The result is g times the monic gcd of the primitive parts: contents 6 and 4 give the factor
    // 2.
    const Rational g(integer_gcd(a.content().num(), b.content().num()), mpz_class(1));
    a = a.primitive_part();
    b = b.primitive_part();
    // Euclid on the primitive parts, each carrying the content factor.
    auto fallback = [&] { return poly_gcd(times_content(a, g), times_content(b, g)); };
    for (const PolyQ* f : {&a, &b})
        for (const auto& t : f->terms())
            if (!t.coefficient.is_integer() || t.exponents.total_degree() != static_cast<std::uint32_t>(t.exponents.get(0)))
                return fallback();

    const std::vector<mpz_class> A = dense_integers(a), B = dense_integers(b);
    // Images are scaled to leading coefficient gamma, which the leading
    // coefficient of the primitive gcd divides, so their lift is an integer multiple of it.
    const mpz_class gamma = integer_gcd(A.back(), B.back());
    // A factor's coefficients are at most 2^degree times the norm of the polynomial it divides
    // (Mignotte), here also times gamma. Either norm would do; adding both only raises the bound.
    // For x^2 - 1 and x - 1 this is 1 + 0.5 + 0.5 + 1 + 2, about 5 bits.
    const double deg = static_cast<double>(std::min(A.size(), B.size()) - 1);
    const double bits = deg + log2_norm(A) + log2_norm(B) + static_cast<double>(bit_length(gamma)) + 2.0;
    // Not capped: inputs wider than any fixed cap still reach a provable bound.
    const auto bound = static_cast<std::size_t>(std::ceil(bits));

    wordmod::CrtLift lift;
    wordmod::Coeffs Ap, Bp;
    // -1 means that no image has been accepted yet.
    std::int64_t D = -1;
    std::size_t used = 0;
    int skipped = 0;
    // Stops one prime early because divides() takes the prime at index + 1, which the lift has not
    // used.
    for (std::size_t index = 0; skipped < kMaxSkippedPrimes && index + 1 < wordmod::kWordPrimeCount; ++index) {
        const wordmod::Field F(wordmod::word_prime(index));
        reduce_words(F, A, Ap);
        reduce_words(F, B, Bp);
        if (Ap.size() != A.size() || Bp.size() != B.size()) {  // p divides a leading coefficient
            ++skipped;
            continue;
        }
        wordmod::Coeffs G = wordmod::gcd(F, Ap, Bp);
        // With both leading coefficients intact, an image's degree is at least that of the true
        // gcd. Degree 0 therefore proves the primitive parts coprime, and a lower degree
        // discredits the higher ones.
        const auto e = static_cast<std::int64_t>(G.size()) - 1;
        if (e == 0) return constant_result(a, g);
        if (D >= 0 && e > D) {  // unlucky prime
            ++skipped;
            continue;
        }
        if (D < 0 || e < D) {  // every earlier prime was unlucky
            D = e;
            lift.reset(static_cast<std::size_t>(D) + 1);
            used = 0;
        }
        const std::uint64_t gp = F.reduce(gamma.get_mpz_t()), gs = F.shoup(gp);
        for (auto& c : G) c = F.mul_shoup(c, gp, gs);
        const bool changed = lift.add_image(F, G);
        ++used;
        // A small bound can be reached by the first prime alone; otherwise a candidate is tried
        // only after a second image leaves the lift unchanged.
        const bool reached = lift.modulus_bits() >= bound;
        if (!reached && (changed || used < 2)) continue;
        std::vector<mpz_class> candidate = lift.values();
        // Removes the surplus factor brought in by gamma: 4x^2 - 1 and 4x^2 + 4x + 1 have gamma 4,
        // lift to 4x + 2, and reduce to 2x + 1.
        make_primitive(candidate);
        // A common divisor whose degree is not below the gcd's is the gcd up to a constant, so
        // passing both divisions suffices.
        if (sgn(candidate.back()) != 0 && divides(A, candidate, index + 1) && divides(B, candidate, index + 1))
            return times_content(from_dense(a, candidate).monic(), g);
        // Below the bound a rejected candidate just waits for more primes; at the bound Euclid
        // takes over.
        if (reached) break;
    }
    return fallback();
}

// With one zero operand the result is the other made monic, content dropped; two zeros give zero.
PolyQ poly_gcd_auto(PolyQ a, PolyQ b) {
    if (a.is_zero()) return b.is_zero() ? a : b.monic();
    if (b.is_zero()) return a.monic();
    // Euclid's few steps beat setting up images only for the smallest inputs.
    if (std::max(a.total_degree(), b.total_degree()) <= kEuclidDegree) return poly_gcd(std::move(a), std::move(b));
    return poly_gcd_modular(std::move(a), std::move(b));
}

}  // namespace orvanel
