// The matrix commands det, inv, rank, rref, trace, poly_det and eig. Matrices of
// plain numbers use the exact rational routines; matrices with symbols or
// function calls are computed over the expressions or over polynomials in their
// symbols, and an entry the routine cannot read makes it answer the input text
// unchanged rather than read as 0.
#include <algorithm>
#include <string>
#include <vector>

#include "bindings/entry_frame.h"
#include "bindings/poly_commands.h"
#include "bindings/matrix_symbolic.h"
#include "bindings/matrix_text.h"
#include "bindings/numeric_matrix_text.h"
#include "bindings/unit1_commands.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "linalg/modular_echelon.h"
#include "solve/matrix_eigenvalues.h"
#include "poly/poly_to_expr.h"
#include "simplify/parse_simplify_cached.h"
#include "simplify/simplifier.h"
#include "solve/symbolic_eigenvalues.h"

namespace orvanel {

namespace {

/// Largest order of a numeric matrix whose eigenvalues are sought.
constexpr std::size_t kMaxEigenOrder = 64;
/// Largest order expanded by cofactors (n! products).
constexpr std::size_t kMaxCofactorOrder = 6;

bool too_large(const ExprMatrix& m, std::size_t limit) { return m.size() > limit || m[0].size() > limit; }

/// The rows of a square matrix text, or empty.
ExprMatrix square_matrix(Context& ctx, const std::string& text) {
    bool ok = false;
    ExprMatrix m = parse_expr_matrix(ctx, text, ok);
    if (!ok || !is_square(m)) return {};
    return m;
}

ExprMatrix rectangular_matrix(Context& ctx, const std::string& text) {
    bool ok = false;
    ExprMatrix m = parse_expr_matrix(ctx, text, ok);
    if (!ok || !is_rectangular(m)) return {};
    return m;
}

std::string print_rows(const std::vector<std::vector<std::string>>& rows) {
    std::string out = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += "; ";
        for (std::size_t j = 0; j < rows[i].size(); ++j) {
            if (j > 0) out += ", ";
            out += rows[i][j];
        }
    }
    return out + "]";
}

}  // namespace

std::string det_text(const std::string& a) {
    const std::string failure = "det(" + a + ")";
    return text_or(failure, [&] {
        Context& ctx = unit_context();
        const ExprMatrix m = square_matrix(ctx, a);
        if (m.empty()) return failure;
        if (all_numbers(m)) return rational_matrix_from_exprs(m).determinant().to_string();
        if (m.size() <= kMaxCofactorOrder) return to_string(auto_simplify(ctx, expr_determinant(ctx, m)));
        return symbolic_determinant_text(ctx, m).value_or(failure);
    });
}

std::string inv_text(const std::string& a) {
    const std::string failure = "inv(" + a + ")";
    return text_or(failure, [&] {
        Context& ctx = unit_context();
        const ExprMatrix m = square_matrix(ctx, a);
        if (m.empty()) return failure;
        if (all_numbers(m)) return numeric_matrix_text(rational_matrix_from_exprs(m).inverse());
        // Polynomial matrices, and all past the cofactor order, by fraction-free
        // elimination or interpolation: entries as reduced quotients.
        if (m.size() > kMaxCofactorOrder || poly_matrix_from_exprs(ctx, m)) {
            return symbolic_inverse_text(ctx, m).value_or(failure);
        }
        // Adjugate over determinant; a determinant that simplifies to 0 is singular.
        const Expr d = auto_simplify(ctx, expr_determinant(ctx, m));
        if (d.is_number() && d.to_rational().is_zero()) return failure;
        const Expr d_inverse = ctx.pow(d, ctx.make_integer(-1));
        std::vector<std::vector<std::string>> rows(m.size());
        for (std::size_t i = 0; i < m.size(); ++i) {
            for (std::size_t j = 0; j < m.size(); ++j) {
                rows[i].push_back(to_string(auto_simplify(ctx, ctx.mul({expr_cofactor(ctx, m, j, i), d_inverse}))));
            }
        }
        return print_rows(rows);
    });
}

std::string rank_text(const std::string& a) {
    const std::string failure = "rank(" + a + ")";
    return text_or(failure, [&] {
        Context& ctx = unit_context();
        const ExprMatrix m = rectangular_matrix(ctx, a);
        if (m.empty()) return failure;
        if (all_numbers(m)) return std::to_string(rational_matrix_from_exprs(m).rank());
        if (std::optional<PolyMatrix> p = poly_matrix_from_exprs(ctx, m)) return std::to_string(p->rank());
        return failure;
    });
}

std::string rref_text(const std::string& a) {
    const std::string failure = "rref(" + a + ")";
    return text_or(failure, [&] {
        Context& ctx = unit_context();
        const ExprMatrix m = rectangular_matrix(ctx, a);
        if (m.empty()) return failure;
        if (all_numbers(m)) return numeric_matrix_text(fraction_free_echelon(rational_matrix_from_exprs(m)));
        std::optional<PolyMatrix> p = poly_matrix_from_exprs(ctx, m);
        if (!p) return failure;
        const PolyMatrix r = poly_echelon_form(*p);
        std::vector<std::vector<std::string>> rows(r.rows);
        std::size_t bytes = 0;
        for (std::uint64_t i = 0; i < r.rows; ++i) {
            for (std::uint64_t j = 0; j < r.cols; ++j) {
                rows[i].push_back(to_string(poly_to_expr(ctx, r.at(i, j))));
                bytes += rows[i].back().size() + 2;
            }
            charge_answer_text(bytes);
        }
        return print_rows(rows);
    });
}

std::string trace_text(const std::string& a) {
    const std::string failure = "trace(" + a + ")";
    return text_or(failure, [&] {
        Context& ctx = unit_context();
        const ExprMatrix m = square_matrix(ctx, a);
        if (m.empty()) return failure;
        if (all_numbers(m)) return rational_matrix_from_exprs(m).trace().to_string();
        if (std::optional<PolyMatrix> p = poly_matrix_from_exprs(ctx, m)) return to_string(poly_to_expr(ctx, p->trace()));
        if (std::optional<std::string> t = symbolic_trace_text(ctx, m)) return *t;
        std::vector<Expr> diagonal;
        for (std::size_t i = 0; i < m.size(); ++i) diagonal.push_back(m[i][i]);
        return to_string(auto_simplify(ctx, ctx.add(std::move(diagonal))));
    });
}

std::string poly_det_text(const std::string& a) {
    const std::string failure = "poly_det(" + a + ")";
    std::optional<std::string> refusal;
    std::string answer = text_or(failure, [&] {
        Context& ctx = unit_context();
        const ExprMatrix m = square_matrix(ctx, a);
        if (m.empty()) return failure;
        if (all_numbers(m)) return rational_matrix_from_exprs(m).determinant().to_string();
        std::optional<PolyMatrix> p = poly_matrix_from_exprs(ctx, m);
        if (!p) {
            std::vector<Expr> entries;
            for (const auto& row : m) entries.insert(entries.end(), row.begin(), row.end());
            refusal = exponents_past_bound(ctx, entries, polynomial_variables(entries));
            return failure;
        }
        std::string text = to_string(poly_to_expr(ctx, poly_determinant(*p)));
        charge_answer_text(text.size());
        return text;
    });
    if (refusal) throw Error(kErrLimit, *refusal);
    return answer;
}

std::string eigenvalues_exact(const std::string& a) {
    const std::string failure = "eig(" + a + ")";
    bool past_bound = false;
    std::string answer = text_or(failure, [&] {
        Context& ctx = unit_context();
        const ExprMatrix m = square_matrix(ctx, a);
        if (m.empty()) return failure;
        std::vector<Expr> values;
        bool simplified = false;
        if (all_numbers(m)) {
            if (too_large(m, kMaxEigenOrder)) {
                past_bound = true;
                return failure;
            }
            EigenvalueResult r = eigenvalues(ctx, rational_matrix_from_exprs(m), "lambda");
            // Only a complete list is an answer: the solver may not reach every degree.
            if (!r.complete || r.eigenvalues.size() != m.size()) return failure;
            values = std::move(r.eigenvalues);
        } else if (m.size() == 1) {
            values.push_back(m[0][0]);
        } else if (std::optional<std::vector<Expr>> r = symbolic_eigenvalues(ctx, m)) {
            values = std::move(*r);  // simplified and checked there
            simplified = true;
        } else {
            return failure;
        }
        std::string out = "[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) out += ", ";
            out += to_string(simplified ? values[i] : parse_simplify_cached(ctx, to_string(values[i])));
        }
        return out + "]";
    });
    if (past_bound) throw Error(kErrLimit, "exact eigenvalues of a matrix of numbers are sought up to order 64");
    return answer;
}

}  // namespace orvanel
