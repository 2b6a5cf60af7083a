#include "numtheory/zeta_residue.h"

#include "kernel/error.h"
#include "kernel/rational.h"
#include "kernel/wall_clock.h"
#include "numtheory/class_group.h"
#include "numtheory/maximal_order.h"
#include "numtheory/prime_decomposition.h"
#include "numtheory/units.h"

namespace orvanel::nt {

namespace {

/// The same field defined by f(x + c), c the integer nearest to the mean of the
/// roots of f (ties upward): the roots of the new polynomial lie around 0, where
/// their logarithmic embeddings and the search for small elements work in
/// precision that does not depend on how far the roots of f lie from 0. An
/// integer translation keeps the order Z[a] and every invariant of the field.
NumberField centered_field(const NumberField& K) {
    const std::size_t n = K.n;
    mpz_class c;  // floor(-f[n-1] / n + 1/2)
    {
        const mpq_class t = -K.f[n - 1] / mpq_class(static_cast<unsigned long>(n)) + mpq_class(1, 2);
        mpz_fdiv_q(c.get_mpz_t(), t.get_num_mpz_t(), t.get_den_mpz_t());
    }
    if (c == 0) return K;
    // Horner's rule in polynomials: g = (...(f_n (x + c) + f_(n-1)) (x + c) + ...) + f_0.
    std::vector<mpq_class> g(n + 1);
    for (std::size_t i = n + 1; i-- > 0;) {
        for (std::size_t k = n; k >= 1; --k) g[k] = g[k - 1] + g[k] * c;
        g[0] = g[0] * c + K.f[i];
    }
    return NumberField::from_coefficients(std::move(g));
}

}  // namespace

DedekindZetaResult dedekind_zeta_residue(const NumberField& field, std::size_t precision) {
    const NumberField K = centered_field(field);
    DedekindZetaResult res;
    res.value = BigFloat(0, precision);
    const MaximalOrderResult mo = maximal_order(K);
    if (!mo.ok) {
        res.note = mo.message;
        return res;
    }
    mpz_class h;
    BigFloat R(precision);
    uint64_t r1 = 0, r2 = 0, w = 0;
    const ClassUnitResult cu = class_unit_group(K, mo, precision);
    if (cu.ok) {
        h = cu.class_number;
        R = cu.regulator;
        r1 = cu.r1, r2 = cu.r2, w = cu.roots_of_unity;
    } else if (K.n == 2) {
        // Quadratic fields past the Minkowski limit: h from the reduced forms.
        const UnitGroupResult ug = unit_group(K, mo, precision);
        const ClassGroupResult cg = class_group(K, mo);
        if (!ug.ok || !cg.ok) {
            res.note = ug.ok ? cg.method : ug.note;
            return res;
        }
        h = cg.class_number;
        R = ug.regulator;
        r1 = ug.r1, r2 = ug.r2, w = ug.roots_of_unity;
    } else {
        res.note = cu.method;
        return res;
    }
    const BigFloat two(2, precision);
    BigFloat pi(precision);
    mpfr_const_pi(pi.mpfr_value(), MPFR_RNDN);
    const BigFloat two_pi = two * pi;
    BigFloat F(1, precision);
    for (uint64_t i = 0; i < r1; ++i) F = F * two;
    for (uint64_t i = 0; i < r2; ++i) F = F * two_pi;
    const BigFloat hb(Rational(h, 1), precision);
    const BigFloat d(Rational(abs(mo.discriminant), 1), precision);
    const BigFloat wb(Rational(mpz_class(std::to_string(w)), 1), precision);
    res.value = ((F * hb) * R) / (wb * sqrt(d));
    res.ok = true;
    res.note = "Dedekind zeta residue (class number formula)";
    return res;
}

BigFloat number_field_regulator(const NumberField& field, std::size_t precision) {
    const NumberField K = centered_field(field);
    const MaximalOrderResult mo = maximal_order(K);
    if (!mo.ok) throw Error(kErrUnsupported, mo.message);
    const ClassUnitResult cu = class_unit_group(K, mo, precision);
    if (cu.ok) return cu.regulator;
    const UnitGroupResult ug = unit_group(K, mo, precision);
    if (!ug.ok) throw Error(kErrUnsupported, cu.method + "; " + ug.note);
    return ug.regulator;
}

std::vector<uint64_t> ideal_norm_counts(const NumberField& K, uint64_t X) {
    if (X > kMaxIdealCountBound) throw Error(kErrLimit, "ideal_norm_counts: bound above 10^6");
    const MaximalOrderResult mo = maximal_order(K);
    if (!mo.ok) throw Error(kErrInvalidArgument, mo.message);
    std::vector<uint64_t> count(X + 1, 0);
    if (X == 0) return count;
    std::vector<uint64_t> spf(X + 1, 0);
    for (uint64_t i = 2; i <= X; ++i)
        if (spf[i] == 0)
            for (uint64_t j = i; j <= X; j += i)
                if (spf[j] == 0) spf[j] = i;
    count[1] = 1;
    std::vector<std::vector<uint64_t>> local(X + 1);
    for (uint64_t i = 2; i <= X; ++i) {
        check_wall_clock();
        const uint64_t p = spf[i];
        uint64_t m = i, e = 0;
        while (m % p == 0) m /= p, ++e;
        std::vector<uint64_t>& t = local[p];
        if (t.empty()) {
            uint64_t j = 0;
            for (uint64_t pk = 1; pk <= X / p; pk *= p) ++j;
            t.assign(j + 1, 0);
            t[0] = 1;
            // Coefficients of prod over P | p of 1/(1 - z^f_P) up to z^j.
            for (const auto& s : prime_decomposition(K, mo, mpz_class(std::to_string(p))))
                for (uint64_t k = uint64_t(s.f); k <= j; ++k) t[k] += t[k - uint64_t(s.f)];
        }
        count[i] = count[m] * t[e];
    }
    return count;
}

}  // namespace orvanel::nt
