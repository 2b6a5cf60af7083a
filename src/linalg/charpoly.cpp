/*
 * Computes det(xI - A) exactly for a rational matrix A. charpoly rejects a non-square matrix and
 * clears the denominators with one common factor s, so that both methods work on integers. Small
 * dimensions go through traces of powers, larger ones through images modulo several primes that
 * are joined at the end. Either way the result is a dense coefficient list, lowest power first,
 * from which the sparse polynomial is built; when a factor s was needed, its powers are then
 * divided out of the coefficients.
 */
#include "linalg/charpoly.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "kernel/error.h"
#include "kernel/gmp_pool.h"
#include "kernel/int_util.h"
#include "kernel/wall_clock.h"
#include "linalg/modular_matrix.h"

namespace orvanel {

namespace {

// Monic polynomial in one variable from the coefficients c_0 .. c_n (index = power).
PolyQ poly_from_coefficients(const std::string& variable, std::vector<Rational> coefficients) {
    PolyQ::TermList terms;
    terms.reserve(coefficients.size());
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        // Zero coefficients are dropped and the rest go in by increasing power, the order in which
        // from_sorted_terms receives them.
        if (coefficients[k].is_zero()) continue;
        terms.push_back({Monomial{static_cast<int>(k)}, std::move(coefficients[k])});
    }
    return PolyQ::from_sorted_terms({variable}, 0, PolyQ::kDefaultParameter, std::move(terms));
}

// Coefficient k of the scaled matrix's polynomial divided by scale^(n-k).
void scale_back(std::vector<Rational>& coefficients, const mpz_class& scale) {
    if (scale == 1) return;
    const std::size_t n = coefficients.size() - 1;
    mpz_class power = 1;
    // Starts below the leading coefficient, which stays 1, and gains one factor of scale per step
    // down. For A = (1/2), scale 2, the scaled matrix (1) gives x - 1, and c_0 becomes -1/2.
    for (std::size_t k = n; k-- > 0;) {
        power *= scale;
        coefficients[k] = coefficients[k] / Rational(power, mpz_class(1));
    }
}

// Coefficients c_0 .. c_n of det(xI - M) modulo p from the residue table h
// (row-major, destroyed): reduction to upper Hessenberg form by similarity
// transforms, then the recurrence along its subdiagonal. O(n^3) per prime.
std::vector<std::uint32_t> charpoly_mod_p(std::vector<std::uint32_t>& h, std::size_t n,
                                          const detail::SmallPrime& prime) {
    const std::uint32_t p = prime.p;
    std::vector<std::uint32_t> u(n);
    // Written as j + 2 < n because n - 2 would wrap around for n below 2.
    for (std::size_t j = 0; j + 2 < n; ++j) {
        std::size_t i = j + 1;
        while (i < n && h[i * n + j] == 0) ++i;
        // The column is already zero below the diagonal, so there is nothing to eliminate.
        if (i == n) continue;
        if (i != j + 1) {
            // The row swap must be paired with the same column swap; one alone would not be a
            // similarity and would change the polynomial.
            std::swap_ranges(h.begin() + i * n, h.begin() + i * n + n, h.begin() + (j + 1) * n);
            for (std::size_t r = 0; r < n; ++r) std::swap(h[r * n + i], h[r * n + j + 1]);
        }
        // Rows r > j + 1 lose their entry in column j: row_r -= u_r row_(j+1);
        // then column j + 1 gains sum_r u_r col_r, which keeps the similarity.
        const std::uint32_t inv = prime.inverse(h[(j + 1) * n + j]);
        const std::uint32_t* pivot_row = h.data() + (j + 1) * n;
        bool any = false;
        for (std::size_t r = j + 2; r < n; ++r) {
            // Every u[r] from j + 2 on is written, zeros included, because the dot product below
            // reads them all and must not see values of an earlier column.
            u[r] = prime.mul(h[r * n + j], inv);
            if (u[r] == 0) continue;
            any = true;
            // Starting at column j is enough: earlier steps left both rows zero to the left of it.
            detail::submul_mod(h.data() + r * n + j, pivot_row + j, n - j, u[r], prime);
        }
        if (!any) continue;
        for (std::size_t r = 0; r < n; ++r) {
            std::uint32_t& x = h[r * n + j + 1];
            const std::uint32_t s = detail::dot_mod(h.data() + r * n + j + 2, u.data() + j + 2, n - j - 2, prime);
            x = x + s >= p ? x + s - p : x + s;
        }
    }
    // chi_m = (x - h_mm) chi_(m-1) - sum_(i<m) h_im (prod_(i<k<=m) h_k,k-1) chi_(i-1)
    // for the leading m x m blocks (0-based rows below).
    std::vector<std::vector<std::uint32_t>> chi(n + 1);
    chi[0] = {1 % p};
    // chi[m] is built from all smaller blocks, so their polynomials are kept. For rows (1 2), (3
    // 4), m = 2 starts from (x - 4)(x - 1) = x^2 - 5x + 4 and subtracts 2 * 3, leaving x^2 - 5x -
    // 2.
    for (std::size_t m = 1; m <= n; ++m) {
        std::vector<std::uint32_t>& c = chi[m];
        c.assign(m + 1, 0);
        const std::vector<std::uint32_t>& prev = chi[m - 1];
        const std::uint32_t diag = h[(m - 1) * n + (m - 1)];
        for (std::size_t k = 0; k < m; ++k) {
            // c[k] already holds prev[k - 1] from the step before, so the subtraction below
            // completes the product with x - diag.
            c[k + 1] = prev[k];
            const std::uint32_t t = prime.mul(diag, prev[k]);
            c[k] = c[k] >= t ? c[k] - t : c[k] + p - t;
        }
        std::uint32_t product = 1 % p;
        for (std::size_t i = m - 1; i-- > 0;) {
            product = prime.mul(product, h[(i + 1) * n + i]);
            // A zero on the subdiagonal also zeroes the products for all smaller i.
            if (product == 0) break;
            const std::uint32_t f = prime.mul(h[i * n + (m - 1)], product);
            if (f == 0) continue;
            const std::vector<std::uint32_t>& lower = chi[i];
            for (std::size_t k = 0; k < lower.size(); ++k) {
                const std::uint32_t t = prime.mul(f, lower[k]);
                c[k] = c[k] >= t ? c[k] - t : c[k] + p - t;
            }
        }
    }
    return chi[n];
}

// Bound on the absolute values of the coefficients, doubled: 2 * prod_i (1 + sqrt(L_i))
// with sqrt(L_i) rounded up, L_i the squared norm of row i.
mpz_class coefficient_bound(const Matrix& b) {
    // Each coefficient is, up to sign, a sum of principal minors, and Hadamard bounds a minor by
    // the product of its row norms; expanding the product of 1 + norm covers all these sums. The
    // doubling makes room for both signs. Rows (1 2), (3 4) give roots 3 and 5, so 2 * 4 * 6 = 48.
    const std::size_t n = b.rows;
    mpz_class bound = 1, norm, root;
    for (std::size_t i = 0; i < n; ++i) {
        norm = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const mpz_class& v = b.entries[i * n + j].num();
            norm += v * v;
        }
        root = isqrt(norm);
        if (root * root != norm) root += 1;
        bound *= root + 1;
    }
    return 2 * bound;
}

}  // namespace

bool is_integral(const Matrix& a) {
    for (const auto& x : a.entries)
        if (!x.is_integer()) return false;
    return true;
}

IntegerScaledMatrix clear_denominators(const Matrix& a) {
    IntegerScaledMatrix out;
    mpz_class& s = out.scale;
    {
        detail::GmpTemp g;
        for (const auto& x : a.entries) {
            if (x.is_integer()) continue;
            // Dividing s by the gcd before multiplying keeps it the least common multiple:
            // denominators 4 and 6 take s from 1 to 4, then to 4 / 2 * 6 = 12.
            mpz_gcd(g.get(), s.get_mpz_t(), x.den().get_mpz_t());
            mpz_divexact(s.get_mpz_t(), s.get_mpz_t(), g.get());
            s *= x.den();
        }
    }
    out.matrix = Matrix(a.rows, a.cols, Rational());
    for (std::size_t k = 0; k < a.entries.size(); ++k) {
        const Rational& x = a.entries[k];
        out.matrix.entries[k] = s == 1 ? x : Rational(x.num() * (s / x.den()), mpz_class(1));
    }
    return out;
}

PolyQ charpoly_newton(const Matrix& b, const std::string& variable) {
    const std::size_t n = b.rows;
    std::vector<mpz_class> sigma(n + 1), e(n + 1);
    Matrix power = Matrix::identity(n);
    for (std::size_t k = 1; k <= n; ++k) {
        power = power * b;
        // Reading only the numerator relies on b being integral.
        sigma[k] = power.trace().num();
    }
    e[0] = 1;
    // e[k] is the k-th elementary symmetric function of the eigenvalues, from k e_k = e_(k-1)
    // sigma_1 - e_(k-2) sigma_2 + ... For rows (1 2), (3 4) the traces are 5 and 29, so e_1 = 5
    // and e_2 = (5 * 5 - 29) / 2 = -2.
    for (std::size_t k = 1; k <= n; ++k) {
        mpz_class acc = 0;
        for (std::size_t i = 1; i <= k; ++i) {
            if (i & 1)
                acc += e[k - i] * sigma[i];
            else
                acc -= e[k - i] * sigma[i];
        }
        mpz_tdiv_q_ui(e[k].get_mpz_t(), acc.get_mpz_t(), static_cast<unsigned long>(k));
    }
    std::vector<Rational> c(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
        const std::size_t j = n - i;
        // The coefficient of x^(n-j) is (-1)^j e_j, which gives x^2 - 5x - 2 in the same example.
        c[i] = Rational((j & 1) ? mpz_class(-e[j]) : e[j], mpz_class(1));
    }
    return poly_from_coefficients(variable, std::move(c));
}

PolyQ charpoly_modular(const Matrix& b, const std::string& variable) {
    const std::size_t n = b.rows;
    detail::IntMatrix m(n, n), scales(1, n);
    detail::scale_rows_to_integers(b, m, 0, scales.data());
    const detail::ResidueSource source(m);
    const auto bound_bits = static_cast<double>(mpz_sizeinbase(coefficient_bound(b).get_mpz_t(), 2));
    std::vector<std::uint32_t> primes, table(n * n);
    std::vector<std::vector<std::uint32_t>> images;
    double have = 0;
    // The bound is below 2^bound_bits, so the product of the primes passes it with a spare bit
    // that absorbs rounding in the summed logarithms.
    for (std::size_t k = 0; have <= bound_bits + 1 || primes.empty(); ++k) {
        check_wall_clock();
        const detail::SmallPrime prime(detail::small_prime(k));
        // The table is refilled for each prime because charpoly_mod_p overwrites it.
        source.reduce(prime, table.data());
        images.push_back(charpoly_mod_p(table, n, prime));
        primes.push_back(prime.p);
        have += std::log2(static_cast<double>(prime.p));
    }
    const detail::CrtBasis crt(primes);
    std::vector<std::uint32_t> residues(primes.size());
    std::vector<Rational> c(n + 1);
    mpz_class y;
    for (std::size_t k = 0; k <= n; ++k) {
        for (std::size_t t = 0; t < primes.size(); ++t) residues[t] = images[t][k];
        // A coefficient -2 has residue p - 2 for each prime and comes back as -2, since the
        // product of the primes exceeds twice its absolute value.
        crt.combine(residues.data(), y);
        c[k] = Rational(y, mpz_class(1));
    }
    return poly_from_coefficients(variable, std::move(c));
}

PolyQ charpoly(const Matrix& a, const std::string& variable) {
    if (a.rows != a.cols) throw Error(kErrDomain, "charpoly requires square matrix");
    const bool exact = a.rows <= kCharpolyExactMaxDimension;
    if (is_integral(a)) return exact ? charpoly_newton(a, variable) : charpoly_modular(a, variable);
    IntegerScaledMatrix s = clear_denominators(a);
    const PolyQ scaled = exact ? charpoly_newton(s.matrix, variable) : charpoly_modular(s.matrix, variable);
    std::vector<Rational> c(a.rows + 1);
    // The polynomial omits zero terms, so c starts as zeros and is filled by exponent.
    for (const auto& term : scaled.terms()) c[static_cast<std::size_t>(term.exponents.get(0))] = term.coefficient;
    scale_back(c, s.scale);
    return poly_from_coefficients(variable, std::move(c));
}

}  // namespace orvanel
