#include "linalg/poly_adjugate.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/wall_clock.h"
#include "linalg/matrix.h"
#include "poly/poly_div.h"

namespace orvanel {

namespace {

// Above these the interpolation's rational determinants cost more than the
// elimination's polynomial arithmetic.
constexpr double kMaxAdjugatePoints = 1e6;
constexpr double kMaxAdjugatePointWork = 2e9;  // points times n^3
constexpr std::size_t kMaxMinorOrder = 16;

std::vector<std::string> leading_names(const std::vector<std::string>& vars, std::size_t k) {
    return std::vector<std::string>(vars.begin(), vars.begin() + static_cast<std::ptrdiff_t>(k));
}

// The determinant (and, when asked, the adjugate) of an n x n matrix whose
// entries are over the first k variables, by evaluating the last of them at
// integer points and interpolating the results.
class PointEvaluation {
public:
    PointEvaluation(std::size_t n, std::vector<std::string> vars, std::vector<std::uint32_t> bounds, bool adjugate)
        : n_(n), vars_(std::move(vars)), bounds_(std::move(bounds)), adjugate_(adjugate) {}

    // Output 0 is the determinant, outputs 1 .. n^2 the adjugate's entries;
    // empty when the adjugate is wanted and the determinant is zero.
    std::optional<std::vector<PolyQ>> solve(const std::vector<PolyQ>& entries, std::size_t k) {
        if (k == 0) return at_point(entries);
        const std::size_t v = k - 1;
        const std::uint32_t bound = bounds_[v];
        std::vector<Rational> nodes;
        std::vector<std::vector<PolyQ>> values;
        std::uint32_t failures = 0;
        std::vector<PolyQ> image(entries.size());
        for (std::int32_t t = 0; nodes.size() <= bound; ++t) {
            check_wall_clock();
            const Rational value(t);
            for (std::size_t i = 0; i < entries.size(); ++i) image[i] = entries[i].substitute_variable(v, value);
            std::optional<std::vector<PolyQ>> r = solve(image, v);
            if (!r) {
                // A determinant of degree at most `bound` in this variable that
                // vanishes at bound + 1 values is zero.
                if (++failures > bound) return std::nullopt;
                continue;
            }
            nodes.push_back(value);
            values.push_back(std::move(*r));
        }
        return interpolated(nodes, values, k);
    }

private:
    std::optional<std::vector<PolyQ>> at_point(const std::vector<PolyQ>& entries) const {
        Matrix a(n_, n_, Rational());
        for (std::size_t i = 0; i < entries.size(); ++i) a.entries[i] = entries[i].constant_term();
        const std::vector<std::string> none;
        std::vector<PolyQ> out;
        const Rational det = a.determinant();
        out.emplace_back(none, det);
        if (!adjugate_) return out;
        if (det.is_zero()) return std::nullopt;
        const Matrix inverse = a.inverse();
        for (const Rational& e : inverse.entries) out.emplace_back(none, e * det);
        return out;
    }

    // Newton's divided differences over the nodes, each output separately,
    // then the Newton form expanded by Horner's rule in variable k - 1.
    std::vector<PolyQ> interpolated(const std::vector<Rational>& nodes, std::vector<std::vector<PolyQ>>& values,
                                    std::size_t k) const {
        const std::vector<std::string> names = leading_names(vars_, k);
        const PolyQ x = PolyQ::from_variable(names, k - 1);
        const std::size_t points = nodes.size();
        std::vector<PolyQ> out;
        out.reserve(values[0].size());
        std::vector<PolyQ> c(points);
        for (std::size_t o = 0; o < values[0].size(); ++o) {
            check_wall_clock();
            for (std::size_t i = 0; i < points; ++i) c[i] = values[i][o].with_variables(names);
            for (std::size_t j = 1; j < points; ++j)
                for (std::size_t i = points - 1; i >= j; --i) c[i] = (c[i] - c[i - 1]) / (nodes[i] - nodes[i - j]);
            PolyQ p = std::move(c[points - 1]);
            for (std::size_t i = points - 1; i-- > 0;) p = p * (x - PolyQ(names, nodes[i])) + c[i];
            out.push_back(std::move(p));
        }
        return out;
    }

    std::size_t n_;
    std::vector<std::string> vars_;
    std::vector<std::uint32_t> bounds_;
    bool adjugate_;
};

// Every entry over the matrix's own variable list.
std::vector<PolyQ> entries_over_variables(const PolyMatrix& m) {
    std::vector<PolyQ> entries;
    entries.reserve(m.entries.size());
    for (const PolyQ& e : m.entries) entries.push_back(e.with_variables(m.variables));
    return entries;
}

PolyQ exact_over(const PolyQ& a, const PolyQ& b, bool multivariate) {
    if (b.is_constant()) return a / b.constant_term();
    return multivariate ? exact_divide_multivariate(a, b) : poly_div(a, b);
}

}  // namespace

std::vector<std::uint32_t> determinant_degree_bounds(const PolyMatrix& m) {
    const std::uint64_t n = m.rows;
    std::vector<std::uint32_t> bounds;
    for (std::size_t v = 0; v < m.variables.size(); ++v) {
        std::vector<std::uint64_t> col_max(n, 0);
        std::uint64_t row_sum = 0;
        for (std::uint64_t i = 0; i < n; ++i) {
            std::uint64_t row_max = 0;
            for (std::uint64_t j = 0; j < n; ++j) {
                const std::uint64_t d = m.entries[i * n + j].with_variables(m.variables).degree_in(v);
                row_max = std::max(row_max, d);
                col_max[j] = std::max(col_max[j], d);
            }
            row_sum += row_max;
        }
        std::uint64_t col_sum = 0;
        for (std::uint64_t d : col_max) col_sum += d;
        bounds.push_back(static_cast<std::uint32_t>(std::min<std::uint64_t>(std::min(row_sum, col_sum), UINT32_MAX - 1)));
    }
    return bounds;
}

double interpolation_points(const PolyMatrix& m) {
    double points = 1;
    for (std::uint32_t b : determinant_degree_bounds(m)) points *= static_cast<double>(b) + 1;
    return points;
}

bool interpolation_suits(const PolyMatrix& m) {
    const double points = interpolation_points(m);
    const double n = static_cast<double>(m.rows);
    return points <= kMaxAdjugatePoints && points * n * n * n <= kMaxAdjugatePointWork;
}

PolyQ determinant_by_evaluation(const PolyMatrix& m) {
    if (m.rows == 0) return PolyQ(m.variables, Rational(1));
    PointEvaluation e(m.rows, m.variables, determinant_degree_bounds(m), false);
    return std::move((*e.solve(entries_over_variables(m), m.variables.size()))[0]);
}

std::optional<PolyAdjugate> adjugate_by_evaluation(const PolyMatrix& m) {
    PointEvaluation e(m.rows, m.variables, determinant_degree_bounds(m), true);
    std::optional<std::vector<PolyQ>> r = e.solve(entries_over_variables(m), m.variables.size());
    if (!r) return std::nullopt;
    PolyAdjugate out{std::move((*r)[0]), {}};
    out.adjugate.assign(std::make_move_iterator(r->begin() + 1), std::make_move_iterator(r->end()));
    return out;
}

PolyQ determinant_by_minors(const PolyMatrix& m) {
    if (m.rows != m.cols || m.rows > kMaxMinorOrder)
        throw Error(kErrDomain, "determinant_by_minors requires square matrix of order at most 16");
    const std::size_t n = m.rows;
    if (n == 0) return PolyQ(m.variables, Rational(1));
    const std::vector<PolyQ> entries = entries_over_variables(m);
    // minor[S] = det of the first |S| rows in the columns S, by expansion along
    // the last of those rows. Level k (sets of k columns) needs level k - 1
    // only, so two levels are kept, their terms charged to the memory account.
    const std::size_t term_bytes = sizeof(Term<Rational>) + sizeof(std::int32_t) * m.variables.size() + 32;
    std::vector<std::vector<std::size_t>> levels(n + 1);
    for (std::size_t set = 0; set < (std::size_t{1} << n); ++set)
        levels[static_cast<std::size_t>(__builtin_popcountll(set))].push_back(set);
    std::vector<PolyQ> minor(std::size_t{1} << n, PolyQ(m.variables, Rational()));
    minor[0] = PolyQ(m.variables, Rational(1));
    MemoryCharge charge;
    std::size_t previous_terms = 1;
    for (std::size_t k = 1; k <= n; ++k) {
        std::size_t terms = 0;
        for (const std::size_t set : levels[k]) {
            check_wall_clock();
            PolyQ sum(m.variables, Rational());
            std::size_t later = k;  // columns of S from j on
            for (std::size_t j = 0; j < n; ++j) {
                if (!(set & (std::size_t{1} << j))) continue;
                --later;
                const PolyQ& entry = entries[(k - 1) * n + j];
                const PolyQ& rest = minor[set ^ (std::size_t{1} << j)];
                if (entry.is_zero() || rest.is_zero()) continue;
                sum = later % 2 == 0 ? sum + entry * rest : sum - entry * rest;
            }
            terms += sum.size();
            charge.set((previous_terms + terms) * term_bytes, "determinant minors");
            minor[set] = std::move(sum);
        }
        for (const std::size_t set : levels[k - 1]) minor[set] = PolyQ(m.variables, Rational());
        previous_terms = terms;
    }
    return std::move(minor.back());
}

std::optional<PolyAdjugate> adjugate_by_elimination(const PolyMatrix& m) {
    const std::size_t n = m.rows, w = 2 * n;
    const bool multivariate = m.variables.size() >= 2;
    const PolyQ zero(m.variables, Rational());
    std::vector<PolyQ> a(n * w, zero);
    const std::vector<PolyQ> entries = entries_over_variables(m);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) a[i * w + j] = entries[i * n + j];
        a[i * w + n + i] = PolyQ(m.variables, Rational(1));
    }
    PolyQ prev(m.variables, Rational(1));
    bool negate = false;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        while (p < n && a[p * w + k].is_zero()) ++p;
        if (p == n) return std::nullopt;
        if (p != k) {
            for (std::size_t j = 0; j < w; ++j) std::swap(a[p * w + j], a[k * w + j]);
            negate = !negate;
        }
        const PolyQ pivot = a[k * w + k];
        for (std::size_t i = 0; i < n; ++i) {
            if (i == k) continue;
            check_wall_clock();
            const PolyQ h = a[i * w + k];
            // Columns left of k hold zeros and, on the diagonal, the previous
            // pivot, which becomes this one.
            for (std::size_t j = k + 1; j < w; ++j)
                a[i * w + j] = exact_over(pivot * a[i * w + j] - h * a[k * w + j], prev, multivariate);
            a[i * w + k] = zero;
            if (i < k) a[i * w + i] = pivot;
        }
        prev = pivot;
    }
    // Every diagonal entry is now d = det of the row-permuted matrix and the
    // right half is d times the inverse.
    const Rational sign(negate ? -1 : 1);
    PolyAdjugate out{prev * sign, {}};
    out.adjugate.reserve(n * n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) out.adjugate.push_back(a[i * w + n + j] * sign);
    return out;
}

std::optional<PolyAdjugate> poly_adjugate(const PolyMatrix& m) {
    if (m.rows != m.cols) throw Error(kErrDomain, "poly_adjugate requires square matrix");
    if (m.rows == 0) return PolyAdjugate{PolyQ(m.variables, Rational(1)), {}};
    // In several variables the n^2 interpolations cost more than the elimination.
    if (m.variables.size() <= 1 && interpolation_suits(m)) return adjugate_by_evaluation(m);
    return adjugate_by_elimination(m);
}

}  // namespace orvanel
