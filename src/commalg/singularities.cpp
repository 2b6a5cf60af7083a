/*
 * Computes invariants of singular points: the singular locus, the tangent cone, the Milnor and
 * Tjurina numbers, quasi-homogeneous weights and the spectrum. The locus comes from a global
 * Gröbner basis with Jacobian minors added, whereas the tangent cone and the numbers rest on local
 * computations at the origin. The weights come from exact rational linear algebra on the exponents
 * and are the input the spectrum expects, together with the same polynomial.
 */
#include "commalg/singularities.h"

#include <gmpxx.h>

#include <algorithm>
#include <limits>

#include "commalg/local_length_modp.h"
#include "commalg/local_standard_basis.h"
#include "commalg/radical.h"
#include "commalg/zero_dimensional.h"
#include "groebner/groebner.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {


// The zero ideal has a quotient of length 1 when there are no variables and of infinite length
// otherwise, which is returned as nothing. A modular answer is taken when there is one; failing
// that, the standard monomials of the local leading terms are counted.
std::optional<std::uint64_t> local_length(const std::vector<PolyQ>& generators, std::size_t n) {
    if (generators.empty()) return n == 0 ? std::optional<std::uint64_t>(1) : std::nullopt;
    if (auto modular = local_length_two_primes(generators, n)) return *modular;
    return count_standard_monomials(local_algebra_leads(generators, n), n);
}

std::vector<PolyQ> nonzero_only(const std::vector<PolyQ>& v) {
    std::vector<PolyQ> out;
    for (const auto& p : v)
        if (!p.is_zero()) out.push_back(p);
    return out;
}

}  // namespace

// Positions in the result are not variable indices, since zero derivatives are left out: x^2 + z^2
// in x, y, z gives the two entries 2x and 2z.
std::vector<PolyQ> nonzero_partial_derivatives(const PolyQ& f) {
    std::vector<PolyQ> d;
    for (std::size_t i = 0; i < f.num_variables(); ++i) {
        PolyQ p = f.derivative(i);
        if (!p.is_zero()) d.push_back(std::move(p));
    }
    return d;
}

std::vector<PolyQ> singular_locus(const IdealGenerators& generators, std::uint64_t n) {
    std::vector<PolyQ> g = nonzero_only(compute_groebner_basis(generators));
    if (g.empty() && !generators.empty()) throw Error(kErrLimit, "singularLocus: no Gröbner basis within the limits");
    const std::int64_t c = ideal_codimension(g.empty() ? generators : g, static_cast<std::uint32_t>(n));
    // The basis stays in the list beside the minors, because the locus consists of points of the
    // variety itself where the minors vanish too.
    std::vector<PolyQ> all = g;
    // Every c-subset of the basis' rows with every c-subset of the columns.
    const std::size_t k = static_cast<std::size_t>(std::max<std::int64_t>(c, 0));
    if (k > 0 && k <= g.size()) {
        std::vector<std::size_t> pick(k);
        for (std::size_t i = 0; i < k; ++i) pick[i] = i;
        for (;;) {
            check_wall_clock();
            std::vector<PolyQ> rows;
            for (std::size_t i : pick) rows.push_back(g[i]);
            for (auto& m : jacobian_minors(rows, k, n)) all.push_back(std::move(m));
            // Advances `pick` to the next subset in lexicographic order: find the last position
            // still below its largest value, raise it, and refill those after it with consecutive
            // indices. With four rows and k = 2, {0, 3} has its second position at the limit, so
            // the first is raised and {1, 2} follows; after {2, 3} i reaches 0 and the loop ends.
            std::size_t i = k;
            while (i > 0 && pick[i - 1] == g.size() - k + i - 1) --i;
            if (i == 0) break;
            ++pick[i - 1];
            for (std::size_t j = i; j < k; ++j) pick[j] = pick[j - 1] + 1;
        }
    }
    if (all.empty()) return compute_groebner_basis(generators);
    return compute_groebner_basis(all);
}

// Picks the terms of least total degree, so y^2 - x^2 - x^3 gives y^2 - x^2. Zero has no least
// degree and is returned as it is.
PolyQ lowest_degree_form(const PolyQ& p) {
    if (p.is_zero()) return p;
    std::uint32_t low = std::numeric_limits<std::uint32_t>::max();
    for (const auto& t : p.terms()) low = std::min(low, t.exponents.total_degree());
    PolyQ out(p.variables(), p.order_code(), p.parameter());
    for (const auto& t : p.terms())
        if (t.exponents.total_degree() == low) out.add_term(t.exponents, t.coefficient);
    return out;
}

// The lowest forms of the generators alone can miss part of the cone, hence the local standard
// basis: x and x + y^2 both have lowest form x, yet their difference puts y^2 in the cone as well.
std::vector<PolyQ> tangent_cone(const IdealGenerators& generators) {
    std::vector<PolyQ> forms;
    for (const auto& s : local_standard_basis(nonzero_only(generators))) {
        PolyQ f = lowest_degree_form(s);
        f.set_order_code(generators.front().order_code());
        forms.push_back(std::move(f));
    }
    if (forms.empty()) return compute_groebner_basis(generators);
    return compute_groebner_basis(forms);
}

// The length of the local algebra at the origin modulo the partial derivatives. For x^2 + y^3
// these are 2x and 3y^2, leaving the monomials 1 and y, so the answer is 2.
std::optional<std::uint64_t> milnor_number(const PolyQ& f) {
    const std::size_t n = f.num_variables();
    if (n == 0 || f.is_constant()) return 0;
    const auto d = nonzero_partial_derivatives(f);
    if (d.empty()) return 0;
    return local_length(d, n);
}

// As for the Milnor number, but with f itself among the generators, so the result can only be
// equal or smaller. A nonzero constant generates the unit ideal, which gives 0.
std::optional<std::uint64_t> tjurina_number(const PolyQ& f) {
    const std::size_t n = f.num_variables();
    if (f.is_zero()) return std::nullopt;  // every point is singular
    if (n == 0 || f.is_constant()) return 0;
    std::vector<PolyQ> g{f};
    for (auto& p : nonzero_partial_derivatives(f)) g.push_back(std::move(p));
    return local_length(g, n);
}

namespace {

/// B c with (B^T B) c = B^T (1, ..., 1): the point of the span of the vectors
/// B nearest to (1, ..., 1). Pre: the vectors are independent.
std::vector<mpq_class> projection_of_ones(const std::vector<std::vector<mpq_class>>& B) {
    // Sets up the k normal equations with the right side in column k, and clears each column above
    // and below its pivot, so that the solution is a[i][k] / a[i][i]. For the vectors (-1, 1, 0)
    // and (2, 0, 1) both coefficients are 1 and the projection is (1, 1, 1).
    const std::size_t k = B.size(), n = B.front().size();
    std::vector<std::vector<mpq_class>> a(k, std::vector<mpq_class>(k + 1, 0));
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t j = 0; j < k; ++j)
            for (std::size_t t = 0; t < n; ++t) a[i][j] += B[i][t] * B[j][t];
        for (std::size_t t = 0; t < n; ++t) a[i][k] += B[i][t];
    }
    for (std::size_t c = 0; c < k; ++c) {  // the Gram matrix is positive definite
        // This search has no bound check: it relies on independent vectors, for which a nonzero
        // pivot is always left.
        std::size_t p = c;
        while (a[p][c] == 0) ++p;
        std::swap(a[p], a[c]);
        for (std::size_t r = 0; r < k; ++r) {
            if (r == c || a[r][c] == 0) continue;
            const mpq_class m = a[r][c] / a[c][c];
            for (std::size_t j = c; j <= k; ++j) a[r][j] -= m * a[c][j];
        }
    }
    std::vector<mpq_class> w(n, 0);
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t t = 0; t < n; ++t) w[t] += a[i][k] / a[i][i] * B[i][t];
    return w;
}

}  // namespace

// A weighting gives all nonconstant terms one degree exactly when it is orthogonal to the
// differences of their exponents. For x^2 + y^3 the difference reduces to (1, -3/2), the null
// vector is (3/2, 1), and clearing denominators gives the weights 3 and 2 with degree 6.
std::optional<QuasiHomogeneity> quasi_homogeneous_weights(const PolyQ& f) {
    const std::size_t n = f.num_variables();
    std::vector<std::vector<mpq_class>> rows;
    std::vector<std::int64_t> first;
    for (const auto& t : f.terms()) {
        // A constant term has degree 0 under every weighting, so it would rule out positive
        // weights; it is ignored.
        if (t.exponents.total_degree() == 0) continue;
        std::vector<std::int64_t> e(n);
        for (std::size_t j = 0; j < n; ++j) e[j] = t.exponents.get(j);
        if (first.empty()) {
            first = e;
            continue;
        }
        std::vector<mpq_class> r(n);
        for (std::size_t j = 0; j < n; ++j) r[j] = static_cast<long>(e[j] - first[j]);
        rows.push_back(std::move(r));
    }
    if (first.empty()) return std::nullopt;
    // Row echelon form of the differences; the weights span its null space,
    // which must be one-dimensional.
    std::vector<std::size_t> pivot_cols;
    std::size_t r = 0;
    for (std::size_t c = 0; c < n && r < rows.size(); ++c) {
        std::size_t p = r;
        while (p < rows.size() && rows[p][c] == 0) ++p;
        if (p == rows.size()) continue;
        std::swap(rows[p], rows[r]);
        const mpq_class inv = 1 / rows[r][c];
        for (auto& x : rows[r]) x *= inv;
        // Rows above the pivot are cleared too, because the null vectors below are read straight
        // off the reduced rows.
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (k == r || rows[k][c] == 0) continue;
            const mpq_class m = rows[k][c];
            for (std::size_t j = 0; j < n; ++j) rows[k][j] -= m * rows[r][j];
        }
        pivot_cols.push_back(c);
        ++r;
    }
    // With a pivot in every column only the zero weighting remains. Past this check there is at
    // least one free column, so `basis` is not empty.
    if (pivot_cols.size() == n) return std::nullopt;
    // The null space, one vector per free column.
    std::vector<std::vector<mpq_class>> basis;
    for (std::size_t free_col = 0; free_col < n; ++free_col) {
        if (std::find(pivot_cols.begin(), pivot_cols.end(), free_col) != pivot_cols.end()) continue;
        std::vector<mpq_class> v(n, 0);
        v[free_col] = 1;
        for (std::size_t k = 0; k < pivot_cols.size(); ++k) v[pivot_cols[k]] = -rows[k][free_col];
        basis.push_back(std::move(v));
    }
    // One weighting: that vector itself. Several (x^2*y, x*y + z^2): the
    // orthogonal projection of (1, ..., 1) onto them, which is positive
    // whenever the all-equal weighting nearly fits.
    std::vector<mpq_class> w = basis.front();
    if (basis.size() > 1) w = projection_of_ones(basis);
    // The sign of a null vector is arbitrary, so it is turned to make the first weight positive
    // before the test for positive weights. For x + x*y the vector is (1, 0), and the zero weight
    // makes the answer nothing.
    if (w[0] < 0)
        for (auto& x : w) x = -x;
    mpz_class l = 1;
    for (const auto& x : w) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), x.get_den_mpz_t());
    for (auto& x : w) x *= l;
    for (const auto& x : w)
        if (x <= 0) return std::nullopt;
    // The weights are positive integers by now, so g is at least 1 and dividing by it leaves them
    // without a common factor.
    mpz_class g = 0;
    for (const auto& x : w) mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), x.get_num_mpz_t());
    QuasiHomogeneity q;
    mpq_class d = 0;
    for (std::size_t j = 0; j < n; ++j) {
        w[j] /= g;
        // The first nonconstant term is enough for the degree, since the weights are orthogonal to
        // every difference from it.
        d += w[j] * static_cast<long>(first[j]);
        q.weights.emplace_back(w[j].get_num(), w[j].get_den());
    }
    q.degree = Rational(d.get_num(), d.get_den());
    return q;
}

// Each standard monomial m of the local algebra gives the number Σ (m_j + 1)·w_j / degree - 1. For
// x^2 + y^3 with weights 3, 2 and degree 6, the monomial 1 gives 5/6 - 1 = -1/6 and y gives 7/6 -
// 1 = 1/6. The weights must be those of f.
SpectrumResult singularity_spectrum(const PolyQ& f, const QuasiHomogeneity& q) {
    SpectrumResult r;
    const std::size_t n = f.num_variables();
    if (q.weights.size() != n) {
        r.message = "weights size mismatch";
        return r;
    }
    if (q.degree.is_zero()) {
        r.message = "zero degree";
        return r;
    }
    const auto d = nonzero_partial_derivatives(f);
    auto monomials = standard_monomials(local_algebra_leads(d, n), n);
    if (!monomials) {
        r.message = "the singularity is not isolated";
        return r;
    }
    const mpq_class degree(q.degree.num(), q.degree.den());
    std::vector<mpq_class> values;
    for (const auto& m : *monomials) {
        mpq_class a = -1;
        for (std::size_t j = 0; j < n; ++j)
            a += mpq_class(static_cast<long>(m[j]) + 1) * mpq_class(q.weights[j].num(), q.weights[j].den()) / degree;
        values.push_back(a);
    }
    // Only the values are sorted; `monomials` keeps its own order, so equal positions in the two
    // lists need not belong together.
    std::sort(values.begin(), values.end());
    for (const auto& v : values) r.spectrum.emplace_back(v.get_num(), v.get_den());
    r.monomials = std::move(*monomials);
    r.ok = true;
    return r;
}

}  // namespace orvanel
