#include "bindings/matrix_text.h"

#include <algorithm>
#include <utility>

#include "bindings/poly_commands.h"
#include "bindings/text_lists.h"
#include "kernel/context.h"
#include "poly/expr_to_poly.h"

namespace orvanel {

namespace {

/// a without row r and column c (r == npos keeps every row).
ExprMatrix minor_of(const ExprMatrix& a, std::size_t r, std::size_t c) {
    ExprMatrix m;
    m.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i == r) continue;
        std::vector<Expr> row;
        row.reserve(a.size());
        for (std::size_t j = 0; j < a[i].size(); ++j) {
            if (j != c) row.push_back(a[i][j]);
        }
        m.push_back(std::move(row));
    }
    return m;
}

}  // namespace

void parse_matrix_row(TextRows& rows, std::string_view row_text) {
    std::vector<std::string> elements;
    for (const std::string& piece : split_top_level(row_text, ',')) {
        std::string e = trim_whitespace(piece);
        if (!e.empty()) elements.push_back(std::move(e));
    }
    if (!elements.empty()) rows.push_back(std::move(elements));
}

TextRows parse_matrix_text(std::string_view text) {
    TextRows rows;
    const std::string t = trim_whitespace(text);
    if (t.size() <= 1 || t.front() != '[' || t.back() != ']') return rows;
    const std::string inner = trim_whitespace(std::string_view(t).substr(1, t.size() - 2));
    if (!inner.empty() && inner.front() == '[') {
        for (const std::string& piece : split_top_level(inner, ',')) {
            std::string row = trim_whitespace(piece);
            if (row.size() > 1 && row.front() == '[' && row.back() == ']') row = row.substr(1, row.size() - 2);
            parse_matrix_row(rows, row);
        }
    } else {
        for (const std::string& piece : split_top_level(inner, ';')) parse_matrix_row(rows, piece);
    }
    return rows;
}

ExprMatrix parse_expr_matrix(Context& ctx, const std::string& text, bool& ok) {
    ok = false;
    const TextRows rows = parse_matrix_text(text);
    if (rows.empty() || rows[0].empty()) return {};
    ExprMatrix m;
    m.reserve(rows.size());
    for (const auto& row : rows) {
        std::vector<Expr> parsed;
        parsed.reserve(row.size());
        for (const std::string& element : row) parsed.push_back(ctx.parse(element));
        m.push_back(std::move(parsed));
    }
    ok = true;
    return m;
}

bool is_rectangular(const ExprMatrix& m) {
    if (m.empty() || m[0].empty()) return false;
    return std::all_of(m.begin(), m.end(), [&](const auto& row) { return row.size() == m[0].size(); });
}

bool is_square(const ExprMatrix& m) { return is_rectangular(m) && m[0].size() == m.size(); }

bool all_numbers(const ExprMatrix& m) {
    for (const auto& row : m) {
        for (const Expr& e : row) {
            if (!e.is_number()) return false;
        }
    }
    return true;
}

Matrix rational_matrix_from_exprs(const ExprMatrix& m) {
    const std::size_t rows = m.size(), cols = m.empty() ? 0 : m[0].size();
    Matrix out(rows, cols, Rational());
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < cols; ++j) out.at(i, j) = m[i].at(j).to_rational();
    }
    return out;
}

std::optional<PolyMatrix> poly_matrix_from_exprs(const Context& ctx, const ExprMatrix& m) {
    if (!is_rectangular(m)) return std::nullopt;
    std::vector<Expr> entries;
    for (const auto& row : m) entries.insert(entries.end(), row.begin(), row.end());
    const std::vector<std::string> vars = polynomial_variables(entries);
    PolyMatrix out(m.size(), m[0].size(), vars);
    for (std::size_t i = 0; i < m.size(); ++i) {
        for (std::size_t j = 0; j < m[i].size(); ++j) {
            std::optional<PolyQ> p = expr_to_poly(ctx, m[i][j], vars);
            if (!p) return std::nullopt;
            out.at(i, j) = std::move(*p);
        }
    }
    return out;
}

Expr expr_determinant(Context& ctx, const ExprMatrix& a) {
    const std::size_t n = a.size();
    if (n == 0) return ctx.make_integer(1);
    if (n == 1) return a[0][0];
    std::vector<Expr> terms;
    terms.reserve(n);
    for (std::size_t col = 0; col < n; ++col) {
        Expr term = ctx.mul({a[0][col], expr_determinant(ctx, minor_of(a, 0, col))});
        if (col % 2 == 1) term = ctx.mul({ctx.make_integer(-1), std::move(term)});
        terms.push_back(std::move(term));
    }
    return ctx.add(std::move(terms));
}

Expr expr_cofactor(Context& ctx, const ExprMatrix& a, std::size_t r, std::size_t c) {
    Expr d = expr_determinant(ctx, minor_of(a, r, c));
    if ((r + c) % 2 == 1) d = ctx.mul({ctx.make_integer(-1), std::move(d)});
    return d;
}

std::string matrix_to_text(const Matrix& m) {
    std::string out = "[";
    for (std::uint64_t i = 0; i < m.rows; ++i) {
        if (i > 0) out += "; ";
        for (std::uint64_t j = 0; j < m.cols; ++j) {
            if (j > 0) out += ", ";
            out += m.at(i, j).to_string();
        }
    }
    out += "]";
    return out;
}

}  // namespace orvanel
