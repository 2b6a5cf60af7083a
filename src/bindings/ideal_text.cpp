#include "bindings/ideal_text.h"

#include <exception>
#include <utility>

#include "bindings/entry_frame.h"
#include "bindings/poly_commands.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_to_expr.h"
#include "simplify/parse_simplify_cached.h"

namespace orvanel {

namespace {

/// The polynomial of one piece: over its own sorted names, or a nonzero
/// rational constant over no names. Nothing for zero, non-polynomials and
/// pieces that raise.
std::optional<PolyQ> read_piece(Context& ctx, const std::string& piece) {
    try {
        const Expr e = parse_simplify_cached(ctx, piece);
        if (std::optional<PolyQ> p = expr_to_poly_auto(ctx, e)) {
            if (p->is_zero()) return std::nullopt;
            return p;
        }
        std::optional<PolyQ> c = expr_to_poly(ctx, e, default_variables());
        if (!c || c->is_zero() || !c->is_constant()) return std::nullopt;
        return PolyQ(std::vector<std::string>{}, c->constant_term());
    } catch (const std::exception& e) {
        if (keeps_its_reason(e)) throw;
        return std::nullopt;
    }
}

/// Why a piece that is no polynomial is none, where that is an exponent past the polynomials'
/// bound.
std::optional<std::string> generator_exponent_past_bound(Context& ctx, const std::string& piece) {
    try {
        return exponent_past_bound(ctx, parse_simplify_cached(ctx, piece), {});
    } catch (const std::exception& e) {
        if (keeps_its_reason(e)) throw;
        return std::nullopt;
    }
}

/// True for a piece that reads as zero.
bool is_zero_piece(Context& ctx, const std::string& piece) {
    try {
        const std::optional<PolyQ> c = expr_to_poly(ctx, parse_simplify_cached(ctx, piece), default_variables());
        return c && c->is_zero();
    } catch (const std::exception& e) {
        if (keeps_its_reason(e)) throw;
        return false;
    }
}

void append_new_names(std::vector<std::string>& names, const std::vector<std::string>& more) {
    for (const std::string& v : more) {
        bool seen = false;
        for (const std::string& w : names) seen = seen || w == v;
        if (!seen) names.push_back(v);
    }
}

void rewrite_over(IdealGenerators& ideal, const std::vector<std::string>& names) {
    for (PolyQ& g : ideal)
        if (g.variables() != names) g = g.with_variables(names);
}

}  // namespace

IdealGenerators parse_ideal_text(Context& ctx, const std::string& text) {
    IdealGenerators out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (std::optional<PolyQ> p = read_piece(ctx, text.substr(start, comma - start))) out.push_back(std::move(*p));
        start = comma + 1;
    }
    std::vector<std::string> names;
    for (const PolyQ& g : out) append_new_names(names, g.variables());
    if (names.empty() && !out.empty()) names = default_variables();
    if (out.size() > 1 || (out.size() == 1 && out[0].variables() != names)) rewrite_over(out, names);
    return out;
}

IdealGenerators read_ideal_argument(Context& ctx, const std::string& text, bool zero_ideal_answered) {
    std::size_t start = 0;
    for (int k = 1; start < text.size(); ++k) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string piece = text.substr(start, comma - start);
        const bool blank = piece.find_first_not_of(" \t\r\n") == std::string::npos;
        if (!blank && !read_piece(ctx, piece) && !is_zero_piece(ctx, piece)) {
            if (std::optional<std::string> why = generator_exponent_past_bound(ctx, piece))
                throw Error(kErrLimit, "generator " + std::to_string(k) + ": " + *why);
            throw Error(kErrInvalidArgument,
                        "generator " + std::to_string(k) + " is not a polynomial with rational coefficients");
        }
        start = comma + 1;
    }
    IdealGenerators I = parse_ideal_text(ctx, text);
    if (I.empty() && !zero_ideal_answered) throw Error(kErrInvalidArgument, "the ideal has no nonzero generator");
    return I;
}

std::optional<PolyQ> read_ideal_element(Context& ctx, const std::string& text, IdealGenerators& ideal) {
    std::optional<PolyQ> f;
    try {
        const Expr e = parse_simplify_cached(ctx, text);
        f = expr_to_poly_auto(ctx, e);
        if (!f) {
            f = expr_to_poly(ctx, e, default_variables());
            if (!f || !f->is_constant()) return std::nullopt;
            f = PolyQ(std::vector<std::string>{}, f->constant_term());
        }
    } catch (const std::exception& e) {
        if (keeps_its_reason(e)) throw;
        return std::nullopt;
    }
    std::vector<std::string> names = ideal_variables(ideal);
    if (ideal.empty() && !f->variables().empty()) names.clear();
    append_new_names(names, f->variables());
    rewrite_over(ideal, names);
    return f->with_variables(names);
}

void share_variables(IdealGenerators& I, IdealGenerators& J) {
    if (I.empty() || J.empty() || I[0].variables() == J[0].variables()) return;
    std::vector<std::string> names = I[0].variables();
    append_new_names(names, J[0].variables());
    rewrite_over(I, names);
    rewrite_over(J, names);
}

std::optional<PolyQ> parse_polynomial_text(Context& ctx, const std::string& text) {
    try {
        return expr_to_poly_auto(ctx, parse_simplify_cached(ctx, text));
    } catch (const std::exception& e) {
        if (keeps_its_reason(e)) throw;
        return std::nullopt;
    }
}

std::string print_polynomial_list(Context& ctx, const std::vector<PolyQ>& polys) {
    std::string out = "[";
    for (std::size_t i = 0; i < polys.size(); ++i) {
        if (i) out += "; ";
        out += to_string(poly_to_expr(ctx, polys[i]));
    }
    return out + "]";
}

std::string print_ideal_list(Context& ctx, const std::vector<IdealGenerators>& ideals) {
    std::string out = "[";
    for (std::size_t i = 0; i < ideals.size(); ++i) {
        if (i) out += ", ";
        out += print_polynomial_list(ctx, ideals[i]);
    }
    return out + "]";
}

std::uint64_t ideal_variable_count(const IdealGenerators& ideal) {
    if (ideal.empty() || ideal[0].num_variables() == 0) return 1;
    return ideal[0].num_variables();
}

std::string poly_to_text(const PolyQ& p) {
    if (p.is_zero()) return "0";
    std::string out;
    for (const auto& t : p.terms()) {
        if (!out.empty()) out += " + ";
        out += "(" + t.coefficient.to_string() + ")";
        for (std::size_t k = 0; k < t.exponents.size() && k < p.num_variables(); ++k) {
            if (t.exponents[k] == 0) continue;
            out += "*" + p.variables()[k];
            if (t.exponents[k] > 1) out += "^" + std::to_string(t.exponents[k]);
        }
    }
    return out;
}

std::string error_text(const std::string& message) {
    return message.rfind("error: ", 0) == 0 ? message : "error: " + message;
}

}  // namespace orvanel
