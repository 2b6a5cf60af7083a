// The Rothstein-Trager residue searches of rational integration and the resultant by
// modular images they sample with.
#include <algorithm>
#include <cmath>
#include <utility>

#include "factor/factor_integer.h"
#include "factor/factor_poly.h"
#include "integrate/engine_routines.h"
#include "integrate/expr_shapes.h"
#include "integrate/rational_integration.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/int_util.h"
#include "kernel/wall_clock.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"
#include "poly/poly_to_expr.h"
#include "poly/resultant.h"

namespace orvanel {

namespace {

// The primes of the modular resultant: three fixed ones near 2^31, then the primes below the
// last of them in decreasing order, as many as a Hadamard bound may ask for.
constexpr std::int64_t kFirstPrimes[3] = {2147483629, 2147483647, 2147483587};
constexpr std::size_t kPrimePool = 1024;
// A divisor list longer than this, or a number that does not factor quickly, gives no
// candidates; so do candidate sets above kMaxCandidates.
constexpr std::size_t kMaxDivisors = 4096;
constexpr std::size_t kMaxCandidates = 50000;
constexpr double kDivisorFactorSeconds = 0.5;
// Trial division is used up to this number (about a million steps).
const mpz_class kTrialDivisionLimit = mpz_class(1) << 40;

const std::vector<std::int64_t>& resultant_primes() {
    static const std::vector<std::int64_t> primes = [] {
        std::vector<std::int64_t> p(std::begin(kFirstPrimes), std::end(kFirstPrimes));
        for (std::int64_t c = kFirstPrimes[2] - 2; p.size() < kPrimePool; c -= 2) {
            if (is_probable_prime(Rational::from_int64(c).num())) p.push_back(c);
        }
        return p;
    }();
    return primes;
}

// p = c / scale with integer c (dense, lowest degree first) and scale > 0.
struct IntegerImage {
    std::vector<mpz_class> c;
    mpz_class scale = 1;
};

IntegerImage integer_image(const PolyQ& p) {
    IntegerImage im;
    for (const auto& t : p.terms()) mpz_lcm(im.scale.get_mpz_t(), im.scale.get_mpz_t(), t.coefficient.den().get_mpz_t());
    im.c.assign(static_cast<std::size_t>(p.total_degree()) + 1, mpz_class(0));
    for (const auto& t : p.terms()) im.c[t.exponents.total_degree()] = t.coefficient.num() * (im.scale / t.coefficient.den());
    return im;
}

std::vector<std::int64_t> reduce_mod(const std::vector<mpz_class>& c, std::int64_t p) {
    std::vector<std::int64_t> r(c.size());
    for (std::size_t i = 0; i < c.size(); ++i)
        r[i] = static_cast<std::int64_t>(mpz_fdiv_ui(c[i].get_mpz_t(), static_cast<unsigned long>(p)));
    return r;
}

// log2 of the Euclidean norm of an integer coefficient vector, rounded up generously.
double log2_norm(const std::vector<mpz_class>& c) {
    std::size_t bits = 0;
    for (const mpz_class& v : c) bits = std::max(bits, mpz_sizeinbase(v.get_mpz_t(), 2));
    return static_cast<double>(bits) + 0.5 * std::log2(static_cast<double>(c.size())) + 1.0;
}

// Divisors of n >= 1 in trial-division order: v = 1, 2, ... while v*v <= n, each divisor v
// followed by n/v when different. Empty when the list would be too long or n does not factor
// within the time bound.
std::optional<std::vector<mpz_class>> divisors_in_trial_order(const mpz_class& n) {
    std::vector<mpz_class> small;
    if (n < kTrialDivisionLimit) {
        const std::uint64_t m = mpz_get_ui(n.get_mpz_t());
        for (std::uint64_t v = 1; v * v <= m; ++v) {
            if (m % v == 0) small.push_back(mpz_class(static_cast<unsigned long>(v)));
            if ((v & 0xFFFF) == 0) check_wall_clock();
        }
    } else {
        std::vector<IntegerFactor> primes;
        try {
            primes = factor_integer(n, kDivisorFactorSeconds);
        } catch (const Error& e) {
            if (e.code() == kErrWallClock) throw;
            return std::nullopt;
        }
        std::vector<mpz_class> all{mpz_class(1)};
        for (const IntegerFactor& f : primes) {
            const std::size_t count = all.size();
            mpz_class power = 1;
            for (std::int32_t k = 1; k <= f.exponent; ++k) {
                power *= f.prime;
                for (std::size_t i = 0; i < count; ++i) all.push_back(all[i] * power);
                if (all.size() > 2 * kMaxDivisors) return std::nullopt;
            }
        }
        for (const mpz_class& v : all) {
            if (v * v <= n) small.push_back(v);
        }
        std::sort(small.begin(), small.end());
    }
    std::vector<mpz_class> out;
    for (const mpz_class& v : small) {
        out.push_back(v);
        const mpz_class w = n / v;
        if (w != v) out.push_back(w);
    }
    if (out.size() > kMaxDivisors) return std::nullopt;
    return out;
}

// Tests candidate roots of a polynomial with rational coefficients: the coefficients are
// scaled to integers once; a candidate p/q is first evaluated modulo a word prime (most fail
// there), then exactly as sum c_j p^j q^(n-j).
class RootTester {
public:
    explicit RootTester(const std::vector<Rational>& c) {
        mpz_class L = 1;
        for (const Rational& q : c) mpz_lcm(L.get_mpz_t(), L.get_mpz_t(), q.den().get_mpz_t());
        for (const Rational& q : c) {
            z_.push_back(q.num() * (L / q.den()));
            zp_.push_back(static_cast<std::int64_t>(mpz_fdiv_ui(z_.back().get_mpz_t(), kPrime)));
        }
    }

    bool is_root(const Rational& t) const {
        const std::int64_t p = static_cast<std::int64_t>(mpz_fdiv_ui(t.num().get_mpz_t(), kPrime));
        const std::int64_t q = static_cast<std::int64_t>(mpz_fdiv_ui(t.den().get_mpz_t(), kPrime));
        if (q != 0) {
            // Horner in p/q times q^n: sum z_j p^j q^(n-j) modulo the prime.
            std::int64_t v = 0;
            for (std::size_t j = zp_.size(); j-- > 0;) {
                v = static_cast<std::int64_t>((static_cast<__int128>(v) * p + static_cast<__int128>(zp_[j]) * power(q, zp_.size() - 1 - j)) % kPrime);
            }
            if (v != 0) return false;
        }
        mpz_class v = 0, qpow = 1;
        for (std::size_t j = z_.size(); j-- > 0;) {
            v = v * t.num() + z_[j] * qpow;
            qpow *= t.den();
        }
        return v == 0;
    }

private:
    static constexpr std::int64_t kPrime = 2147483647;
    static std::int64_t power(std::int64_t b, std::size_t e) {
        std::int64_t r = 1;
        for (std::size_t i = 0; i < e; ++i) r = static_cast<std::int64_t>((static_cast<__int128>(r) * b) % kPrime);
        return r;
    }
    std::vector<mpz_class> z_;
    std::vector<std::int64_t> zp_;
};

// Coefficients of the polynomial through (j, values[j]), j = 0..n, by Newton's divided
// differences at the integer nodes.
std::vector<Rational> interpolate_at_integers(std::vector<Rational> d) {
    const std::size_t n = d.size() - 1;
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = n; j >= i; --j) d[j] = (d[j] - d[j - 1]) / Rational(static_cast<std::int32_t>(i));
    }
    std::vector<Rational> c(n + 1), b(n + 1);
    b[0] = Rational::one();
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t j = 0; j <= i; ++j) c[j] += d[i] * b[j];
        if (i == n) break;
        std::vector<Rational> next(n + 1);
        const Rational shift(-static_cast<std::int32_t>(i));
        for (std::size_t k = 0; k <= i; ++k) {
            next[k] += b[k] * shift;
            next[k + 1] += b[k];
        }
        b = std::move(next);
    }
    return c;
}

// The rational roots of the sample polynomial c among the candidates of the residue search.
std::vector<Rational> candidate_roots(const std::vector<Rational>& c) {
    const std::size_t n = c.size() - 1;
    std::vector<Rational> roots;
    const auto add_root = [&](const Rational& t) {
        if (std::find(roots.begin(), roots.end(), t) == roots.end()) roots.push_back(t);
    };
    std::size_t gi = 0;
    while (gi <= n && c[gi].is_zero()) ++gi;
    if (gi > n) return {Rational()};
    std::size_t oi = n;
    while (c[oi].is_zero()) --oi;
    const Rational& g = c[gi];
    const Rational& o = c[oi];
    const RootTester tester(c);
    if (n <= 6) {
        const auto ps = divisors_in_trial_order(abs(g.num()));
        const auto qs = divisors_in_trial_order(abs(o.num()));
        if (!ps || !qs || ps->size() * qs->size() > kMaxCandidates) return roots;
        for (const mpz_class& p : *ps) {
            for (const mpz_class& q : *qs) {
                for (int s : {-1, 1}) {
                    const Rational t(s * p * o.den(), q * g.den());
                    if (tester.is_root(t)) add_root(t);
                }
            }
            check_wall_clock();
        }
        return roots;
    }
    Rational bound;
    for (std::size_t k = 0; k < n; ++k) {
        if (c[k].is_zero()) continue;
        const Rational ratio(abs(c[k].num()), abs(o.num()));
        if (ratio > bound) bound = ratio;
    }
    bound += Rational::one();
    std::int32_t E = 50;
    if (bound.is_integer() && bound >= Rational(2) && bound <= Rational(100)) E = static_cast<std::int32_t>(bound.num().get_si());
    for (std::int32_t t = -E; t <= E; ++t) {
        if (tester.is_root(Rational(t))) add_root(Rational(t));
    }
    return roots;
}

}  // namespace

Rational resultant_crt(const PolyQ& a, const PolyQ& b) {
    if (a.is_zero() || b.is_zero()) return Rational();
    const std::uint32_t da = a.total_degree(), db = b.total_degree();
    if (da + db <= 6) return poly_resultant(a, b);
    if (da == 0) return rational_pow(a.constant_term(), db);
    if (db == 0) return rational_pow(b.constant_term(), da);

    const IntegerImage A = integer_image(a), B = integer_image(b);
    // |res| <= |a|^db |b|^da; the joined residue must determine values up to twice that.
    const double bits = db * log2_norm(A.c) + da * log2_norm(B.c) + 2.0;
    const std::vector<std::int64_t>& primes = resultant_primes();
    mpz_class r = 0, m = 1;
    double covered = 0.0;
    for (std::int64_t p : primes) {
        if (covered > bits) break;
        if (mpz_divisible_ui_p(A.c.back().get_mpz_t(), static_cast<unsigned long>(p)) ||
            mpz_divisible_ui_p(B.c.back().get_mpz_t(), static_cast<unsigned long>(p)))
            continue;  // a degree drop modulo p changes the resultant
        // Residues as unsigned words in [0, p): the difference is taken as rho + (p - rp).
        const std::uint64_t q = static_cast<std::uint64_t>(p);
        const std::int64_t image = resultant_mod_prime(reduce_mod(A.c, p), reduce_mod(B.c, p), p) % p;
        const std::uint64_t rho = image < 0 ? static_cast<std::uint64_t>(image + p) : static_cast<std::uint64_t>(image);
        const std::uint64_t rp = mpz_fdiv_ui(r.get_mpz_t(), static_cast<unsigned long>(p));
        const std::uint64_t v = (rho + (q - rp)) % q;
        const std::int64_t mp = static_cast<std::int64_t>(mpz_fdiv_ui(m.get_mpz_t(), static_cast<unsigned long>(p)));
        const std::uint64_t w = static_cast<std::uint64_t>(inverse_mod_prime(mp, p));
        const std::uint64_t k = mul_mod_u64(v, w, q);
        r += m * mpz_class(static_cast<unsigned long>(k));
        m *= mpz_class(static_cast<unsigned long>(p));
        covered += std::log2(static_cast<double>(p));
        check_wall_clock();
    }
    if (covered <= bits) return poly_resultant(a, b);  // bound beyond the prime pool
    if (r > m / 2) r -= m;
    // res(a, b) = res(A/sa, B/sb) = sa^-db sb^-da res(A, B)
    Rational scale = rational_pow(Rational(A.scale, 1), db) * rational_pow(Rational(B.scale, 1), da);
    return Rational(r, 1) / scale;
}

PolyQ subtract_scaled_derivative(const PolyQ& A, const PolyQ& Dp, const Rational& z, const std::string& var) {
    PolyQ r({var}, 0, Dp.parameter());
    for (const auto& t : A.terms()) r.add_term(t.exponents, t.coefficient);
    for (const auto& t : Dp.terms()) r.add_term(t.exponents, -(z * t.coefficient));
    return r;
}

Expr residue_logs_to_expr(Context& ctx, const std::vector<ResidueLog>& terms) {
    Expr s;
    for (const ResidueLog& t : terms) {
        if (t.residue.is_zero()) continue;
        Expr term = call(ctx, "log", poly_to_expr(ctx, t.argument));
        if (!t.residue.is_one()) term = product(ctx, {num(ctx, t.residue), term});
        s = s ? sum(ctx, {s, term}) : term;
    }
    return s ? s : ctx.make_integer(0);
}

LogPartResult rothstein_trager_log_part(Context& ctx, const PolyQ& A, const PolyQ& D, const std::string& var) {
    LogPartResult none{ctx.make_integer(0), false};
    const std::uint32_t n = D.total_degree();
    if (n == 0 || n > kMaxResidueSearchDegree) return none;
    const PolyQ D1 = D.derivative();
    std::vector<Rational> samples(n + 1);
    for (std::uint32_t l = 0; l <= n; ++l) {
        samples[l] = resultant_crt(D, subtract_scaled_derivative(A, D1, Rational(static_cast<std::int32_t>(l)), var));
        check_wall_clock();
    }
    // Lagrange interpolation through (l, samples[l]).
    std::vector<Rational> R(n + 1);
    for (std::uint32_t k = 0; k <= n; ++k) {
        std::vector<Rational> basis{Rational::one()};
        Rational a_k = Rational::one();
        for (std::uint32_t j = 0; j <= n; ++j) {
            if (j == k) continue;
            std::vector<Rational> next(basis.size() + 1);
            const Rational zj(static_cast<std::int32_t>(j));
            for (std::size_t i = 0; i < basis.size(); ++i) {
                next[i] -= basis[i] * zj;
                next[i + 1] += basis[i];
            }
            basis = std::move(next);
            a_k *= Rational(static_cast<std::int32_t>(k)) - zj;
        }
        const Rational v = samples[k] / a_k;
        for (std::size_t i = 0; i < basis.size(); ++i) R[i] += basis[i] * v;
    }
    std::vector<ResidueLog> terms;
    std::uint32_t covered = 0;
    for (const PolyQ& F : factor_polynomial(univariate_from_dense("__rt_y__", R))) {
        if (F.total_degree() != 1) continue;
        const Rational c = -coefficient_of_degree(F, 0) / F.leading_coefficient();
        const bool seen = std::any_of(terms.begin(), terms.end(), [&](const ResidueLog& t) { return t.residue == c; });
        if (seen) continue;
        const PolyQ G = poly_gcd(D, subtract_scaled_derivative(A, D1, c, var));
        if (G.total_degree() == 0) continue;
        covered += G.total_degree();
        terms.push_back({c, G.monic()});
    }
    // Terms for some of D's roots alone are no antiderivative.
    if (terms.empty() || covered != n) return none;
    return {residue_logs_to_expr(ctx, terms), true};
}

bool rothstein_trager_terms(const PolyQ& A, const PolyQ& D, const PolyQ& Dp, PolyQ& W, std::vector<ResidueLog>& terms) {
    const std::uint32_t n = D.total_degree();
    if (D.is_zero() || n == 0 || n > kMaxResidueSearchDegree) return false;
    std::vector<Rational> values(n + 1);
    for (std::uint32_t i = 0; i <= n; ++i) {
        const PolyQ Ri = A - Dp * Rational(static_cast<std::int32_t>(i));
        values[i] = n <= 4 ? poly_resultant(Ri, W) : resultant_crt(Ri, W);
        check_wall_clock();
    }
    bool produced = false;
    for (const Rational& r : candidate_roots(interpolate_at_integers(std::move(values)))) {
        if (W.is_constant()) break;
        const PolyQ G = poly_gcd(A - Dp * r, W);
        if (G.is_constant()) continue;
        W = poly_div(W, G);
        terms.push_back({r, G});
        produced = true;
    }
    return produced;
}

}  // namespace orvanel
