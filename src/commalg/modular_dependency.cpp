#include "commalg/modular_dependency.h"

#include <map>

#include "groebner/modp_poly.h"
#include "groebner/modular_lift.h"
#include "groebner/multimodular.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// Primes tried for the combination before the caller solves over Q.
constexpr std::size_t kMaxPrimes = 400;

std::uint32_t residue(const mpz_class& z, std::uint32_t p) {
    return static_cast<std::uint32_t>(mpz_fdiv_ui(z.get_mpz_t(), p));
}

// q modulo p, or empty when p divides the denominator.
std::optional<std::uint32_t> residue(const Rational& q, std::uint32_t p) {
    const std::uint32_t d = residue(q.den(), p);
    if (d == 0) return std::nullopt;
    return gb::mulmod(residue(q.num(), p), gb::invmod(d, p), p);
}

// The vectors as dense columns over the coordinates that occur.
struct Columns {
    struct Less {
        bool operator()(const Monomial& a, const Monomial& b) const noexcept { return monomial_lex_less(a, b); }
    };
    std::map<Monomial, std::size_t, Less> index;
    std::vector<std::vector<std::pair<std::size_t, Rational>>> entries;

    void add(const PolyQ& v) {
        auto& col = entries.emplace_back();
        for (const auto& t : v.terms()) {
            const auto it = index.emplace(t.exponents, index.size()).first;
            col.emplace_back(it->second, t.coefficient);
        }
    }
    // Column k modulo p, over rows coordinates; false when p divides a denominator.
    bool dense(std::size_t k, std::uint32_t p, std::size_t rows, std::vector<std::uint32_t>& out) const {
        out.assign(rows, 0);
        for (const auto& [row, c] : entries[k]) {
            const auto r = residue(c, p);
            if (!r) return false;
            out[row] = *r;
        }
        return true;
    }
};

// Echelon form modulo p, grown one vector at a time: true when the new vector
// reduces to zero (depends on the earlier ones).
class Echelon {
public:
    explicit Echelon(std::uint32_t p) : p_(p) {}

    bool reduces_to_zero(std::vector<std::uint32_t> v) {
        for (const auto& [pivot, row] : rows_) {
            if (pivot >= v.size() || v[pivot] == 0) continue;
            const std::uint32_t c = p_ - v[pivot];
            for (std::size_t j = 0; j < row.size() && j < v.size(); ++j)
                if (row[j]) v[j] = static_cast<std::uint32_t>((v[j] + static_cast<std::uint64_t>(c) * row[j]) % p_);
        }
        std::size_t pivot = 0;
        while (pivot < v.size() && v[pivot] == 0) ++pivot;
        if (pivot == v.size()) return true;
        const std::uint32_t inv = gb::invmod(v[pivot], p_);
        for (auto& x : v) x = gb::mulmod(x, inv, p_);
        rows_.emplace_back(pivot, std::move(v));
        return false;
    }

private:
    std::uint32_t p_;
    std::vector<std::pair<std::size_t, std::vector<std::uint32_t>>> rows_;
};

// The solution c of sum_k c_k v_k = -v_d modulo p (Gaussian elimination on the
// dense system); empty when the first d columns are dependent modulo p or p
// divides a denominator.
std::optional<std::vector<std::uint32_t>> solve_modp(const Columns& cols, std::size_t d, std::uint32_t p) {
    const std::size_t rows = cols.index.size();
    std::vector<std::vector<std::uint32_t>> a(rows, std::vector<std::uint32_t>(d + 1));
    std::vector<std::uint32_t> col;
    for (std::size_t k = 0; k <= d; ++k) {
        if (!cols.dense(k, p, rows, col)) return std::nullopt;
        for (std::size_t r = 0; r < rows; ++r) a[r][k] = k < d ? col[r] : (col[r] ? p - col[r] : 0);
    }
    std::size_t r = 0;
    std::vector<std::size_t> pivot_row(d);
    for (std::size_t k = 0; k < d; ++k, ++r) {
        std::size_t s = r;
        while (s < rows && a[s][k] == 0) ++s;
        if (s == rows) return std::nullopt;
        std::swap(a[s], a[r]);
        const std::uint32_t inv = gb::invmod(a[r][k], p);
        for (auto& x : a[r]) x = gb::mulmod(x, inv, p);
        for (std::size_t i = 0; i < rows; ++i) {
            if (i == r || a[i][k] == 0) continue;
            const std::uint32_t c = p - a[i][k];
            for (std::size_t j = k; j <= d; ++j)
                if (a[r][j]) a[i][j] = static_cast<std::uint32_t>((a[i][j] + static_cast<std::uint64_t>(c) * a[r][j]) % p);
        }
        pivot_row[k] = r;
    }
    for (std::size_t i = r; i < rows; ++i)
        if (a[i][d] != 0) return std::nullopt;  // inconsistent modulo p
    std::vector<std::uint32_t> c(d);
    for (std::size_t k = 0; k < d; ++k) c[k] = a[pivot_row[k]][d];
    return c;
}

}  // namespace

std::optional<std::vector<Rational>> first_dependency_modular(const std::function<PolyQ(std::size_t)>& next,
                                                              std::size_t limit) {
    gb::PrimeSource primes;
    const std::uint32_t p0 = primes.next();
    std::vector<PolyQ> vectors;
    Columns cols;
    Echelon echelon(p0);
    std::optional<std::size_t> index;
    std::vector<std::uint32_t> col;
    for (std::size_t k = 0; k <= limit && !index; ++k) {
        check_wall_clock();
        vectors.push_back(next(k));
        cols.add(vectors.back());
        if (!cols.dense(k, p0, cols.index.size(), col)) return std::nullopt;
        if (echelon.reduces_to_zero(col)) index = k;
    }
    if (!index) return std::nullopt;
    const std::size_t d = *index;
    if (d == 0) return std::vector<Rational>{};  // v_0 = 0
    // Chinese remaindering of the solutions, then reconstruction once two
    // successive moduli agree, then the exact check.
    std::vector<mpz_class> residues(d);
    mpz_class modulus = 1;
    std::optional<std::vector<mpq_class>> previous;
    for (std::size_t used = 0; used < kMaxPrimes; ++used) {
        check_wall_clock();
        const std::uint32_t p = used == 0 ? p0 : primes.next();
        const auto c = solve_modp(cols, d, p);
        if (!c) continue;
        const std::uint32_t m_inv = modulus == 1 ? 1 : gb::invmod(residue(modulus, p), p);
        for (std::size_t k = 0; k < d; ++k) {
            const std::uint32_t r = residue(residues[k], p);
            const std::uint32_t diff = (*c)[k] >= r ? (*c)[k] - r : (*c)[k] + (p - r);
            mpz_addmul_ui(residues[k].get_mpz_t(), modulus.get_mpz_t(), gb::mulmod(diff, m_inv, p));
        }
        modulus *= p;
        std::vector<mpq_class> lifted;
        for (std::size_t k = 0; k < d; ++k) {
            auto q = gb::rational_reconstruct(residues[k], modulus);
            if (!q) break;
            lifted.push_back(std::move(*q));
        }
        if (lifted.size() < d) {
            previous.reset();
            continue;
        }
        if (previous != lifted) {
            previous = std::move(lifted);
            continue;
        }
        std::vector<Rational> out;
        for (const auto& q : *previous) out.emplace_back(q.get_num(), q.get_den());
        PolyQ sum = vectors[d];
        for (std::size_t k = 0; k < d; ++k)
            if (!out[k].is_zero()) sum = sum + vectors[k] * out[k];
        if (sum.is_zero()) return out;
    }
    return std::nullopt;
}

}  // namespace orvanel
