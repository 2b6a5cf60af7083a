#include "linalg/charpoly.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "kernel/error.h"
#include "kernel/gmp_pool.h"
#include "kernel/int_util.h"

namespace orvanel {

namespace {

// The sixteen largest primes below 2^16, largest first.
constexpr std::uint32_t kPrimeTable[16] = {65521, 65519, 65497, 65479, 65449, 65447, 65437, 65423,
                                           65419, 65413, 65407, 65393, 65381, 65371, 65357, 65353};

bool is_prime_word(std::uint32_t n) {
    if (n < 2) return false;
    for (std::uint32_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

// The next prime below p (0 when there is none).
std::uint32_t previous_prime(std::uint32_t p) {
    while (p > 2)
        if (is_prime_word(--p)) return p;
    return 0;
}

// Monic polynomial in one variable from the coefficients c_0 .. c_n (index = power).
PolyQ poly_from_coefficients(const std::string& variable, std::vector<Rational> coefficients) {
    PolyQ::TermList terms;
    terms.reserve(coefficients.size());
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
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
    for (std::size_t k = n; k-- > 0;) {
        power *= scale;
        coefficients[k] = coefficients[k] / Rational(power, mpz_class(1));
    }
}

std::uint64_t pow_mod(std::uint64_t b, std::uint64_t e, std::uint64_t p) {
    std::uint64_t r = 1;
    b %= p;
    for (; e; e >>= 1) {
        if (e & 1) r = r * b % p;
        b = b * b % p;
    }
    return r;
}

// Coefficients c_0 .. c_n of det(xI - M) modulo p, from the reduced table m.
// Pre: p > n (every k <= n is invertible), p < 2^32 and n < 2^32 so that a row
// of n products below p^2 sums in 64 bits.
std::vector<std::uint64_t> charpoly_mod_p(const std::vector<std::uint32_t>& m, std::size_t n, std::uint64_t p) {
    // Tables of 32-bit residues with 64-bit row accumulators: the products widen
    // 32 x 32 -> 64, which vectorises.
    std::vector<std::uint32_t> power = m, next(n * n);
    std::vector<std::uint64_t> sigma(n + 1, 0), row(n);
    for (std::size_t k = 1; k <= n; ++k) {
        if (k > 1) {
            if (k < n) {
                for (std::size_t i = 0; i < n; ++i) {
                    std::fill(row.begin(), row.end(), 0);
                    const std::uint32_t* pi = power.data() + i * n;
                    for (std::size_t l = 0; l < n; ++l) {
                        const std::uint64_t a = pi[l];
                        if (a == 0) continue;
                        const std::uint32_t* ml = m.data() + l * n;
                        for (std::size_t j = 0; j < n; ++j) row[j] += a * ml[j];
                    }
                    for (std::size_t j = 0; j < n; ++j) next[i * n + j] = static_cast<std::uint32_t>(row[j] % p);
                }
                power.swap(next);
            } else {
                // Only the trace of the last power is needed.
                std::uint64_t t = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    std::uint64_t s = 0;
                    for (std::size_t l = 0; l < n; ++l) s += std::uint64_t{power[i * n + l]} * m[l * n + i];
                    t = (t + s % p) % p;
                }
                sigma[k] = t;
                break;
            }
        }
        std::uint64_t t = 0;
        for (std::size_t i = 0; i < n; ++i) t += power[i * n + i];
        sigma[k] = t % p;
    }
    std::vector<std::uint64_t> e(n + 1, 0);
    e[0] = 1;
    for (std::size_t k = 1; k <= n; ++k) {
        std::uint64_t acc = 0;
        for (std::size_t i = 1; i <= k; ++i) {
            const std::uint64_t t = sigma[i] * e[k - i] % p;
            acc = (i & 1) ? (acc + t) % p : (acc + p - t) % p;
        }
        e[k] = acc * pow_mod(k % p, p - 2, p) % p;
    }
    std::vector<std::uint64_t> c(n + 1);
    c[n] = 1;
    for (std::size_t k = 1; k <= n; ++k) c[n - k] = (k & 1) ? (p - e[k]) % p : e[k];
    return c;
}

// Bound on the absolute values of the coefficients, doubled: 2 * prod_i (1 + sqrt(L_i))
// with sqrt(L_i) rounded up, L_i the squared norm of row i.
mpz_class coefficient_bound(const Matrix& b) {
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
        sigma[k] = power.trace().num();
    }
    e[0] = 1;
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
        c[i] = Rational((j & 1) ? mpz_class(-e[j]) : e[j], mpz_class(1));
    }
    return poly_from_coefficients(variable, std::move(c));
}

PolyQ charpoly_modular(const Matrix& b, const std::string& variable) {
    const std::size_t n = b.rows;
    const mpz_class bound = coefficient_bound(b);
    std::vector<std::uint32_t> reduced(n * n);
    std::vector<std::vector<std::uint64_t>> residues;
    std::vector<std::uint32_t> primes;
    mpz_class product = 1;
    std::uint32_t p = kPrimeTable[0];
    for (std::size_t used = 0; bound >= product; ++used) {
        p = used < 16 ? kPrimeTable[used] : previous_prime(p);
        if (p <= n) return charpoly_newton(b, variable);  // no usable prime left
        for (std::size_t k = 0; k < n * n; ++k)
            reduced[k] = static_cast<std::uint32_t>(mpz_fdiv_ui(b.entries[k].num().get_mpz_t(), p));
        residues.push_back(charpoly_mod_p(reduced, n, p));
        primes.push_back(p);
        product *= p;
    }
    std::vector<Rational> c(n + 1);
    c[n] = Rational(1);
    mpz_class y, modulus, t, u, half;
    for (std::size_t k = 0; k < n; ++k) {
        y = 0;
        modulus = 1;
        for (std::size_t j = 0; j < primes.size(); ++j) {
            const std::uint32_t pj = primes[j];
            const std::uint64_t ym = mpz_fdiv_ui(y.get_mpz_t(), pj);
            t = static_cast<unsigned long>((residues[j][k] + pj - ym) % pj);
            u = static_cast<unsigned long>(mpz_fdiv_ui(modulus.get_mpz_t(), pj));
            mpz_invert(u.get_mpz_t(), u.get_mpz_t(), mpz_class(pj).get_mpz_t());
            t = t * u % pj;
            y += modulus * t;
            modulus *= pj;
        }
        half = modulus / 2;
        if (y > half) y -= modulus;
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
    for (const auto& term : scaled.terms()) c[static_cast<std::size_t>(term.exponents.get(0))] = term.coefficient;
    scale_back(c, s.scale);
    return poly_from_coefficients(variable, std::move(c));
}

}  // namespace orvanel
