#include "solve/symbolic_eigenvalues.h"

#include <algorithm>

#include "factor/factor_multivariate.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_symbols.h"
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

// Roots of lambda^d + c[0] lambda^(d-1) + ... + c[d-1], d = 1 .. 4.
std::vector<Expr> roots_by_radicals(Context& ctx, const std::vector<PolyQ>& c) {
    switch (c.size()) {
        case 1: return {expr_negate(ctx, poly_to_expr(ctx, c[0]))};
        case 2: return quadratic_roots_poly(ctx, c[0], c[1]);
        case 3: return cubic_roots_poly(ctx, c[0], c[1], c[2]);
        default: return quartic_roots_poly(ctx, c[0], c[1], c[2], c[3]);
    }
}

// The characteristic polynomial lambda^n + c1 lambda^(n-1) + ... split over Q[symbols] into
// monic factors in lambda, each given by its coefficients below the leading one; the whole
// polynomial as one factor when it does not split. A factor of a polynomial monic in lambda has
// a constant leading coefficient in lambda, so each is made monic by a number.
std::vector<std::vector<PolyQ>> lambda_factors(const std::vector<PolyQ>& c, const std::vector<std::string>& symbols) {
    const std::vector<std::vector<PolyQ>> whole = {c};
    std::vector<std::string> vars = symbols;
    std::string lambda = "lambda";
    while (std::find(vars.begin(), vars.end(), lambda) != vars.end()) lambda += "_";
    vars.push_back(lambda);
    const std::size_t n = c.size(), at = symbols.size();
    PolyQ p(vars, 0, PolyQ::kDefaultParameter);
    auto power = [&](std::size_t k) {
        Monomial m;
        m.resize(vars.size(), 0);
        m.set(at, static_cast<int>(k));
        return PolyQ::from_terms(vars, 0, PolyQ::kDefaultParameter, {{m, Rational(1)}});
    };
    p = power(n);
    for (std::size_t k = 1; k <= n; ++k) p = p + c[k - 1].with_variables(vars) * power(n - k);
    std::vector<PolyQ> factors;
    try {
        factors = factor_dispatch(p);
    } catch (const Error& e) {
        if (e.code() != kErrLimit) throw;
        return whole;
    }
    std::vector<std::vector<PolyQ>> out;
    for (const PolyQ& f : factors) {
        const std::uint32_t d = f.degree_in(at);
        if (d == 0) continue;
        // coefficient of lambda^k as a polynomial in the symbols
        std::vector<PolyQ> by_power(d + 1, PolyQ(symbols, Rational()));
        for (const auto& t : f.terms()) {
            Monomial m;
            m.resize(symbols.size(), 0);
            for (std::size_t j = 0; j < symbols.size(); ++j) m.set(j, t.exponents.get(j));
            by_power[static_cast<std::size_t>(t.exponents.get(at))].add_term(std::move(m), t.coefficient);
        }
        if (!by_power[d].is_constant()) return whole;
        const Rational lead = by_power[d].constant_term();
        std::vector<PolyQ> monic;
        for (std::size_t k = d; k-- > 0;) monic.push_back(by_power[k] / lead);
        out.push_back(std::move(monic));
    }
    return out;
}

}  // namespace

std::optional<std::vector<Expr>> symbolic_eigenvalues(Context& ctx, const std::vector<std::vector<Expr>>& matrix) {
    const std::size_t n = matrix.size();
    if (n == 0 || n > kMaxRadicalEigenOrder) return std::nullopt;
    std::vector<std::string> symbols;
    for (const auto& row : matrix) {
        if (row.size() != n) return std::nullopt;
        for (const Expr& e : row) append_symbol_names(e, symbols);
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
    for (const std::vector<PolyQ>& factor : lambda_factors(c, symbols)) {
        std::vector<Expr> r = roots_by_radicals(ctx, factor);
        roots.insert(roots.end(), r.begin(), r.end());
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
