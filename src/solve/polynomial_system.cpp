/*
 * Turns a lexicographic basis of a polynomial system into rows of exact solutions, one entry per
 * variable. solve_lex_basis first settles constant and positive-dimensional bases, then tries ever
 * more general forms: one variable, a shape basis, a decoupled basis, and back substitution
 * through triangular_rows. These steps only propose candidate rows; row_solves tests each against
 * the given equations, and duplicates are removed last. Variables are addressed by index
 * throughout, so the basis and the equations must share the order of the name list.
 */
#include "solve/polynomial_system.h"

#include <mpfr.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "commalg/zero_dimensional.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "kernel/wall_clock.h"
#include "poly/poly_gcd.h"
#include "poly/poly_to_expr.h"
#include "simplify/simplifier.h"
#include "simplify/substitute.h"
#include "solve/closed_form_roots.h"
#include "solve/complex_mp.h"
#include "solve/polynomial_equation.h"

namespace orvanel {

namespace {

// Lowest precision, in bits, at which row_solves tests a row numerically.
constexpr std::uint64_t kCheckBits = 384;
// Largest number of root combinations a decoupled basis may spell out.
constexpr std::size_t kMaxCombinations = 4096;
// Floor for the highest precision allowed in row_solves; large coefficients raise it to eight
// times the starting precision, so the doubling has room for at least four rounds.
constexpr std::uint64_t kMaxCheckBits = 6144;

PolynomialSystemSolution outcome(bool solved, bool finite, std::string message) {
    PolynomialSystemSolution s;
    s.solved = solved;
    s.finite = finite;
    s.message = std::move(message);
    return s;
}

// Largest exponent of variable i over the terms of p.
std::uint32_t degree_in(const PolyQ& p, std::size_t i) { return p.degree_in(i); }

// p is free of the variables 0 .. end - 1.
bool free_of_before(const PolyQ& p, std::size_t end) {
    // With end = 0 the range is empty and the answer is true, which lets the first variable pass
    // without a special case.
    for (std::size_t j = 0; j < end; ++j)
        if (degree_in(p, j) > 0) return false;
    return true;
}

// The roots of p = 0 in the named variable, when they come in closed form.
std::optional<std::vector<Expr>> exact_roots(Context& ctx, const PolyQ& p, const std::string& variable,
                                             std::string* method = nullptr) {
    PolynomialEquationSolution s = solve_polynomial_equation(ctx, {poly_to_expr(ctx, p), ctx.make_integer(0)}, variable);
    if (method) *method = s.method;
    // A degree above 4 comes back as solved but with its values in numeric_roots alone, so the
    // test for empty roots is what turns it away.
    if (!s.solved || s.roots.empty()) return std::nullopt;
    for (Expr& r : s.roots) r = auto_simplify(ctx, r);
    return std::move(s.roots);
}

// Whether every equation vanishes at the row: exactly when every entry is a number, otherwise
// numerically at rising precision. Empty when an entry cannot be evaluated.
std::optional<bool> row_solves(const std::vector<PolyQ>& equations, const std::vector<Expr>& row) {
    std::uint64_t size = 0;
    for (const PolyQ& f : equations) {
        const PolyQ primitive = f.primitive_part();
        for (const auto& t : primitive.terms())
            size = std::max<std::uint64_t>(size, mpz_sizeinbase(t.coefficient.num().get_mpz_t(), 2));
    }
    // Two extra bits are spent per bit of the largest numerator, since large terms must cancel
    // before a zero shows. For the single equation x^2 - 2 the size is 2, so the rounds use 388,
    // 776, 1552 and 3104 bits; the next, 6208, is past 6144.
    const std::uint64_t first = kCheckBits + 2 * size, last = std::max(kMaxCheckBits, 8 * first);
    bool exact = true;
    for (const Expr& e : row) exact = exact && e.is_number();
    // Numbers are substituted exactly, so this branch needs no tolerance and its answer is final.
    if (exact) {
        for (const PolyQ& f : equations) {
            PolyQ g = f;
            for (std::size_t i = row.size(); i-- > 0;) g = g.substitute_variable(i, row[i].to_rational());
            if (!g.is_zero()) return false;
        }
        return true;
    }
    // One round in which every equation passes accepts the row. A failed round only doubles the
    // precision, because rounding may be to blame; rejection comes after the last round.
    for (std::uint64_t bits = first; bits <= last; bits *= 2) {
        std::vector<ComplexMp> x;
        for (const Expr& e : row) {
            std::optional<ComplexMp> v = evaluate_complex(e, {}, bits);
            // This return comes before mpfr_inits2, so it leaves no mpfr variable uncleared.
            if (!v) return std::nullopt;
            x.push_back(std::move(*v));
        }
        // |f(x)| <= 2^(-bits/2) sum |c| prod max(|x_i|, 1)^e for every equation f
        bool all = true;
        mpfr_t scale, term, size;
        mpfr_inits2(static_cast<mpfr_prec_t>(bits), scale, term, size, static_cast<mpfr_ptr>(nullptr));
        for (const PolyQ& f : equations) {
            ComplexMp value(bits);
            mpfr_set_zero(scale, 1);
            for (const auto& t : f.terms()) {
                ComplexMp product(t.coefficient, bits);
                mpfr_abs(term, product.re(), MPFR_RNDN);
                for (std::size_t i = 0; i < x.size(); ++i) {
                    const int e = t.exponents.get(i);
                    if (e == 0) continue;
                    product = product * complex_pow(x[i], Rational(e));
                    complex_abs(size, x[i]);
                    // Moduli below 1 count as 1, so a tiny or zero coordinate does not shrink the
                    // tolerance to nothing.
                    if (mpfr_cmp_ui(size, 1) < 0) mpfr_set_ui(size, 1, MPFR_RNDN);
                    mpfr_pow_ui(size, size, static_cast<unsigned long>(e), MPFR_RNDN);
                    mpfr_mul(term, term, size, MPFR_RNDN);
                }
                value = value + product;
                mpfr_add(scale, scale, term, MPFR_RNDN);
            }
            complex_abs(size, value);
            // Half of the working bits are left as a margin for rounding. For x^2 - 2 at the
            // square root of 2 the scale is 2 + 2 = 4, so at 388 bits the computed value may be at
            // most about 4 * 2^-194 = 2^-192.
            mpfr_mul_2si(scale, scale, -static_cast<long>(bits / 2), MPFR_RNDN);
            // The finiteness test is needed because an infinite value would compare as less than
            // or equal to an infinite scale.
            if (!value.is_finite() || !mpfr_lessequal_p(size, scale)) {
                all = false;
                break;
            }
        }
        // The break above leaves only the loop over the equations, so the three variables are
        // cleared in each round, pass or fail.
        mpfr_clears(scale, term, size, static_cast<mpfr_ptr>(nullptr));
        if (all) return true;
    }
    return false;
}

// Keeps the rows that solve the system; false when some row cannot be checked.
bool keep_checked_rows(PolynomialSystemSolution& s, const std::vector<PolyQ>& equations) {
    // Rows are moved out as they pass, so after a false return s.solutions may hold moved-from
    // rows; the callers then drop s and return a fresh outcome.
    std::vector<std::vector<Expr>> kept;
    for (auto& row : s.solutions) {
        check_wall_clock();
        const std::optional<bool> ok = row_solves(equations, row);
        if (!ok) return false;
        if (*ok) kept.push_back(std::move(row));
    }
    s.solutions = std::move(kept);
    return true;
}

// Index of the first variable that occurs in p (p not constant).
std::size_t leading_variable(const PolyQ& p, std::size_t n) {
    for (std::size_t j = 0; j < n; ++j)
        if (degree_in(p, j) > 0) return j;
    // n stands for a constant; it equals no variable index, so triangular_rows passes over such an
    // element.
    return n;
}

// Back substitution through a zero-dimensional lexicographic basis of any form: for the last
// variable first, each partial solution is put into the elements whose first variable is x_i,
// and the gcd of the results (a polynomial in x_i alone) is solved in closed form. Partial
// values must be rational for this, except at x_0, the last one solved. Empty when a gcd has
// degree above 4 or a value that must be rational is not; rows may repeat.
std::optional<std::vector<std::vector<Expr>>> triangular_rows(Context& ctx, const std::vector<PolyQ>& basis,
                                                              const std::vector<std::string>& variables) {
    const std::size_t n = variables.size();
    // The search starts from one row with no entry filled. Each pass fills column i, and a partial
    // row may split into several or disappear.
    std::vector<std::vector<Expr>> partial = {std::vector<Expr>(n)};
    for (std::size_t i = n; i-- > 0;) {
        std::vector<std::vector<Expr>> next;
        for (const auto& values : partial) {
            check_wall_clock();
            // h starts as the zero polynomial, and gcd(0, u) is u up to a constant factor, so the
            // first element sets it. It stays zero when nothing constrains x_i, which ends the
            // search below.
            PolyQ h({variables[i]}, 0, PolyQ::kDefaultParameter);
            for (const PolyQ& g : basis) {
                if (g.is_zero() || leading_variable(g, n) != i) continue;
                PolyQ u = g;
                // Columns after i were filled by earlier passes and passed the is_number test
                // below, so to_rational applies and x_i is the one variable left in u.
                for (std::size_t k = n; k-- > i + 1;) u = u.substitute_variable(k, values[k].to_rational());
                h = poly_gcd(h, u.with_variables({variables[i]}));
            }
            // Take x^2 - y and y^2 - y with variables x, y. The first pass gives y = 0 and y = 1;
            // the second solves x^2 for y = 0 and x^2 - 1 for y = 1, so the distinct rows are (0,
            // 0), (1, 1) and (-1, 1).
            const std::uint32_t d = h.total_degree();
            if (h.is_zero() || d > 4) return std::nullopt;
            if (d == 0) continue;  // this partial solution does not extend
            ClosedFormRoots r = closed_form_roots(ctx, h);
            if (!r.ok) return std::nullopt;
            for (const Expr& root : r.roots) {
                std::vector<Expr> row = values;
                row[i] = simplify_root(ctx, root);
                // A later pass will substitute this entry as a rational, so an irrational root is
                // acceptable only in column 0, which no pass reads again.
                if (i > 0 && !row[i].is_number()) return std::nullopt;
                next.push_back(std::move(row));
                if (next.size() > kMaxCombinations) return std::nullopt;
            }
        }
        partial = std::move(next);
    }
    return partial;
}

}  // namespace

// Looks for one polynomial in the last variable alone and, for each other variable, an element
// that is linear in it and can be solved for it. The first match is taken each time. On a miss
// is_shape stays false while the other fields may be partly filled, so callers must test is_shape
// before using them.
ShapeBasis find_shape_basis(const std::vector<PolyQ>& basis, const std::vector<std::string>& variables) {
    ShapeBasis shape;
    const std::size_t n = variables.size();
    shape.univariate = PolyQ(variables, 0, PolyQ::kDefaultParameter);
    shape.coordinates.assign(n, PolyQ(variables, 0, PolyQ::kDefaultParameter));
    if (n == 0) return shape;
    for (const PolyQ& g : basis) {
        if (g.is_zero() || !free_of_before(g, n - 1) || g.total_degree() == 0) continue;
        shape.univariate = g.monic();
        break;
    }
    if (shape.univariate.is_zero()) return shape;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        bool found = false;
        for (const PolyQ& g : basis) {
            if (g.is_zero() || degree_in(g, i) != 1 || !free_of_before(g, i)) continue;
            // x_i must occur in one term, c x_i, alone.
            Rational c;
            bool alone = true;
            for (const auto& t : g.terms()) {
                if (t.exponents.get(i) == 0) continue;
                // A product such as x_i x_j has total degree 2 and fails here, as dividing by c
                // would then not isolate x_i. The non-zero c shows that a term with x_i was
                // already seen.
                if (t.exponents.total_degree() != 1 || !c.is_zero()) alone = false;
                c = t.coefficient;
            }
            if (!alone) continue;
            // Since g = c x_i + rest, x_i - g/c is -rest/c, the value of x_i wherever g vanishes.
            // For g = 2x - y^2 + 1 this gives x = y^2/2 - 1/2. The rest may hold any later
            // variable, not just the last.
            shape.coordinates[i] = PolyQ::from_variable(variables, i) - g / c;
            found = true;
            break;
        }
        if (!found) return shape;
    }
    shape.is_shape = true;
    return shape;
}

// Picks for each variable the first basis element that contains it and no other, in the order of
// the names. An empty result means that some variable has no such element, which solve_lex_basis
// takes as the sign to use triangular_rows.
std::vector<PolyQ> find_decoupled_polynomials(const std::vector<PolyQ>& basis, const std::vector<std::string>& variables) {
    std::vector<PolyQ> out;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        const PolyQ* pick = nullptr;
        for (const PolyQ& g : basis) {
            if (g.is_zero() || degree_in(g, i) == 0) continue;
            bool others = false;
            for (std::size_t j = 0; j < variables.size(); ++j) others = others || (j != i && degree_in(g, j) > 0);
            if (others) continue;
            pick = &g;
            break;
        }
        if (!pick) return {};
        out.push_back(pick->monic());
    }
    return out;
}

// Compares rows by their printed entries and keeps the first of equal ones, in order. The
// separator keeps entries apart: without it ("1", "23") and ("12", "3") would share a key. Equal
// values printed differently stay as separate rows, so entries should be simplified beforehand.
void dedupe_solutions(PolynomialSystemSolution& solution) {
    std::unordered_set<std::string> seen;
    std::vector<std::vector<Expr>> kept;
    for (auto& row : solution.solutions) {
        std::string key;
        for (const Expr& e : row) key += to_string(e) + '\x1f';
        if (seen.insert(key).second) kept.push_back(std::move(row));
    }
    solution.solutions = std::move(kept);
}

PolynomialSystemSolution solve_lex_basis(Context& ctx, const std::vector<PolyQ>& basis,
                                         const std::vector<PolyQ>& equations, const std::vector<std::string>& variables) {
    // A non-zero constant in the basis means that no common root exists, so this is a solved
    // system with no rows. It must come before the dimension test and the searches, which expect a
    // proper ideal.
    for (const PolyQ& g : basis)
        if (!g.is_zero() && g.is_constant()) return outcome(true, true, kUnitIdealMessage);
    if (!is_zero_dimensional(basis))
        return outcome(true, false, "positive-dimensional ideal (infinitely many solutions)");
    const std::size_t n = variables.size();
    PolynomialSystemSolution s;
    if (n == 1) {
        // A common root of the basis is a root of each non-zero element, so one element suffices
        // to propose candidates; keep_checked_rows drops those that fail the equations.
        const PolyQ* best = &basis.front();
        for (const PolyQ& g : basis)
            if (!g.is_constant() && g.total_degree() > best->total_degree()) best = &g;
        PolynomialEquationSolution p =
            solve_polynomial_equation(ctx, {poly_to_expr(ctx, *best), ctx.make_integer(0)}, variables.front());
        s = outcome(p.solved, true, std::move(p.method));
        for (const Expr& r : p.roots) s.solutions.push_back({auto_simplify(ctx, r)});
    } else {
        const ShapeBasis shape = find_shape_basis(basis, variables);
        s = outcome(true, true, "");
        if (shape.is_shape) {
            const std::optional<std::vector<Expr>> roots = exact_roots(ctx, shape.univariate, variables.back());
            if (!roots) return outcome(false, true, "f\u2081 root-finding unsupported (degree > 4 or degenerate)");
            for (const Expr& r : *roots) {
                std::vector<Expr> row(n);
                std::unordered_map<std::string, Expr> values;
                row[n - 1] = r;
                values.insert_or_assign(variables.back(), r);
                // Runs from the second last variable down to the first, because a coordinate
                // polynomial may contain any later variable and needs its value already in the
                // map.
                for (std::size_t i = n - 1; i-- > 0;) {
                    row[i] = simplify_root(ctx, substitute_map(ctx, poly_to_expr(ctx, shape.coordinates[i]), values));
                    values.insert_or_assign(variables[i], row[i]);
                }
                s.solutions.push_back(std::move(row));
            }
        } else {
            const std::vector<PolyQ> decoupled = find_decoupled_polynomials(basis, variables);
            if (decoupled.empty()) {
                std::optional<std::vector<std::vector<Expr>>> rows = triangular_rows(ctx, basis, variables);
                if (!rows) return outcome(false, true, "non-shape lex GB (requires separating element)");
                s.solutions = std::move(*rows);
                // This branch does its own check and deduplication and returns, since its rows are
                // complete and must not reach the product of root lists below.
                if (!keep_checked_rows(s, equations)) return outcome(false, true, "solution rows could not be checked");
                dedupe_solutions(s);
                return s;
            }
            std::vector<std::vector<Expr>> per_variable;
            for (std::size_t i = 0; i < n; ++i) {
                std::optional<std::vector<Expr>> roots = exact_roots(ctx, decoupled[i], variables[i]);
                if (!roots) return outcome(false, true, "decoupled f\u1d62 root-finding unsupported");
                per_variable.push_back(std::move(*roots));
            }
            std::size_t combinations = 1;
            for (const auto& r : per_variable) {
                combinations *= r.size();
                // Testing after each factor stops the product as soon as it passes the limit,
                // before further factors could overflow it, and before any row is built.
                if (combinations > kMaxCombinations) return outcome(false, true, "decoupled basis has too many root combinations");
            }
            // Odometer order, the last variable fastest.
            std::vector<std::size_t> at(n, 0);
            while (true) {
                check_wall_clock();
                std::vector<Expr> row;
                for (std::size_t i = 0; i < n; ++i) row.push_back(per_variable[i][at[i]]);
                s.solutions.push_back(std::move(row));
                // Slots are advanced from the right; one that reaches its size returns to 0 and
                // carries to the left. Sizes 2 and 3 give (0,0), (0,1), (0,2), (1,0), (1,1),
                // (1,2). When every slot wraps, k is decremented past 0 to the largest size_t,
                // which ends the loop. No list is empty, as exact_roots rejects that, so each
                // index is valid.
                std::size_t k = n;
                while (k-- > 0 && ++at[k] == per_variable[k].size()) at[k] = 0;
                if (k == static_cast<std::size_t>(-1)) break;
            }
        }
    }
    // A full product of roots can hold too many rows. The basis x^2 - 1, xy + x - y - 1, y^2 - 1
    // counts as decoupled, yet of its four combinations (-1, 1) gives the middle element the value
    // -4, so equations generating the same ideal reject that row.
    if (!keep_checked_rows(s, equations)) return outcome(false, true, "solution rows could not be checked");
    dedupe_solutions(s);
    return s;
}

}  // namespace orvanel
