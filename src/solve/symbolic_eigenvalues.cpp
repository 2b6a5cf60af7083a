#include "solve/symbolic_eigenvalues.h"

#include <algorithm>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "linalg/poly_charpoly.h"
#include "linalg/poly_matrix.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_to_expr.h"
#include "simplify/parse_simplify_cached.h"
#include "simplify/simplifier.h"
#include "solve/complex_mp.h"
#include "solve/radical_roots.h"

namespace orvanel {

namespace {

constexpr std::uint64_t kCheckBits = 384;
constexpr std::uint64_t kMaxCheckBits = 3072;
// Points tried, and points that must pass.
constexpr int kCheckPoints = 8;
constexpr int kPointsNeeded = 3;

// Rational values of the symbols at the k-th check point: small fractions unlikely to make the
// characteristic polynomial degenerate.
std::vector<Rational> check_point(std::size_t symbols, int k) {
    static const int numerators[] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47};
    std::vector<Rational> v;
    for (std::size_t j = 0; j < symbols; ++j) {
        const int n = numerators[(j + 3 * static_cast<std::size_t>(k)) % std::size(numerators)];
        const int d = 2 + static_cast<int>((j * 5 + static_cast<std::size_t>(k) * 3) % 9);
        v.emplace_back(mpz_class((j + k) % 2 == 0 ? n : -n), mpz_class(d));
    }
    return v;
}

// lambda^n + c1(point) lambda^(n-1) + ... + cn(point) as a univariate polynomial.
PolyQ charpoly_at(const std::vector<PolyQ>& c, const std::vector<Rational>& point) {
    const std::size_t n = c.size();
    PolyQ p({"lambda"}, 0, PolyQ::kDefaultParameter);
    Monomial lead;
    lead.resize(1, static_cast<int>(n));
    p.add_term(std::move(lead), Rational(1));
    for (std::size_t k = 1; k <= n; ++k) {
        PolyQ ck = c[k - 1];
        for (std::size_t j = point.size(); j-- > 0;) ck = ck.substitute_variable(j, point[j]);
        Monomial m;
        m.resize(1, static_cast<int>(n - k));
        p.add_term(std::move(m), ck.constant_term());
    }
    return p;
}

// Every root vanishes on the characteristic polynomial at enough check points; a point where a
// root has no value (a zero divisor there) is skipped.
bool roots_check(const std::vector<Expr>& roots, const std::vector<PolyQ>& c, const std::vector<std::string>& symbols) {
    int passed = 0;
    for (int k = 0; k < kCheckPoints && passed < kPointsNeeded; ++k) {
        const std::vector<Rational> point = check_point(symbols.size(), k);
        const PolyQ p = charpoly_at(c, point);
        bool evaluable = true, all = true;
        for (const Expr& r : roots) {
            bool ok = false;
            for (std::uint64_t bits = kCheckBits; bits <= kMaxCheckBits && !ok; bits *= 2) {
                ComplexBindings values;
                for (std::size_t j = 0; j < symbols.size(); ++j) values.insert_or_assign(symbols[j], ComplexMp(point[j], bits));
                const std::optional<ComplexMp> z = evaluate_complex(r, values, bits);
                if (!z) {
                    evaluable = false;
                    break;
                }
                ComplexHorner h(p, bits);
                ok = residual_is_negligible(h, *z, bits / 2);
            }
            if (!evaluable) break;
            all = all && ok;
        }
        if (!evaluable) continue;
        if (!all) return false;
        ++passed;
    }
    return passed >= kPointsNeeded;
}

}  // namespace

void collect_symbols(const Expr& e, std::vector<std::string>& names) {
    if (e.is_symbol()) {
        if (std::find(names.begin(), names.end(), e.name()) == names.end()) names.push_back(e.name());
        return;
    }
    for (const Expr& c : e.children()) collect_symbols(c, names);
}

std::optional<std::vector<Expr>> symbolic_eigenvalues(Context& ctx, const std::vector<std::vector<Expr>>& matrix) {
    const std::size_t n = matrix.size();
    if (n == 0 || n > kMaxRadicalEigenOrder) return std::nullopt;
    std::vector<std::string> symbols;
    for (const auto& row : matrix) {
        if (row.size() != n) return std::nullopt;
        for (const Expr& e : row) collect_symbols(e, symbols);
    }
    if (symbols.empty()) return std::nullopt;
    PolyMatrix a(n, n, symbols);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            std::optional<PolyQ> p = expr_to_poly(ctx, matrix[i][j], symbols);
            if (!p) return std::nullopt;
            a.at(i, j) = std::move(*p);
        }
    const std::vector<PolyQ> c = charpoly_coefficients(a);
    std::vector<Expr> roots;
    switch (n) {
        case 1: roots = {expr_negate(ctx, poly_to_expr(ctx, c[0]))}; break;
        case 2: roots = quadratic_roots_poly(ctx, c[0], c[1]); break;
        case 3: roots = cubic_roots_poly(ctx, c[0], c[1], c[2]); break;
        default: roots = quartic_roots_poly(ctx, c[0], c[1], c[2], c[3]); break;
    }
    for (Expr& r : roots) {
        // The driver expands; a root too large for that keeps its bottom-up simplified form.
        try {
            r = parse_simplify_cached(ctx, to_string(r));
        } catch (const Error& e) {
            if (e.code() != kErrLimit) throw;
            r = auto_simplify(ctx, r);
        }
    }
    if (!roots_check(roots, c, symbols)) return std::nullopt;
    return roots;
}

}  // namespace orvanel
