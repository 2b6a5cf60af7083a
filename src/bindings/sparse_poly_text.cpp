#include "bindings/sparse_poly_text.h"

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "kernel/context.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

bool sparse_text_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool sparse_text_digit(char c) { return c >= '0' && c <= '9'; }

// A term as read: its coefficient and its (name id, exponent) factors.
struct SparseTextTerm {
    mpq_class coefficient;
    std::vector<std::pair<std::uint32_t, std::int64_t>> factors;
};

}  // namespace

std::optional<PolyQ> read_sparse_polynomial(Context& ctx, const std::string& text) {
    constexpr std::int64_t kMaxExponent = 2147483647;
    const std::size_t n = text.size();
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    // Decimal digits with no leading zero (other than 0 itself), followed by no letter, digit,
    // '.' or '_': nothing otherwise.
    const auto integer = [&]() -> std::optional<std::pair<std::size_t, std::size_t>> {
        const std::size_t start = i;
        while (i < n && sparse_text_digit(text[i])) ++i;
        if (i == start || (i - start > 1 && text[start] == '0')) return std::nullopt;
        if (i < n && (sparse_text_letter(text[i]) || text[i] == '.' || text[i] == '_')) return std::nullopt;
        return std::pair{start, i - start};
    };
    std::map<std::string, std::uint32_t> ids;
    std::vector<SparseTextTerm> terms;
    blanks();
    bool first = true;
    while (i < n) {
        if ((terms.size() & 1023u) == 0) check_wall_clock();
        SparseTextTerm term;
        term.coefficient = 1;
        if (text[i] == '+' || text[i] == '-') {
            if (text[i] == '-') term.coefficient = -1;
            ++i;
            blanks();
        } else if (!first) {
            return std::nullopt;
        }
        first = false;
        bool expect_factor = true;
        if (i < n && sparse_text_digit(text[i])) {
            const auto num = integer();
            if (!num) return std::nullopt;
            mpq_class c(mpz_class(text.substr(num->first, num->second)));
            blanks();
            if (i < n && text[i] == '/') {
                ++i;
                blanks();
                const auto den = integer();
                if (!den) return std::nullopt;
                const mpz_class d(text.substr(den->first, den->second));
                if (d == 0) return std::nullopt;
                c = mpq_class(c.get_num(), d);
                c.canonicalize();
                blanks();
            }
            term.coefficient *= c;
            expect_factor = false;
            if (i < n && text[i] == '*') {
                ++i;
                blanks();
                expect_factor = true;
            }
        }
        while (expect_factor) {
            if (i >= n || !sparse_text_letter(text[i])) return std::nullopt;
            const std::size_t start = i;
            while (i < n && (sparse_text_letter(text[i]) || sparse_text_digit(text[i]) || text[i] == '_')) ++i;
            const std::string name = text.substr(start, i - start);
            blanks();
            std::int64_t exponent = 1;
            if (i < n && text[i] == '^') {
                ++i;
                blanks();
                const auto k = integer();
                if (!k || k->second > 10) return std::nullopt;
                exponent = std::stoll(text.substr(k->first, k->second));
                if (exponent > kMaxExponent) return std::nullopt;
                blanks();
                if (i < n && text[i] == '^') return std::nullopt;
            }
            if (i < n && text[i] == '(') return std::nullopt;
            const auto [at, added] = ids.emplace(name, static_cast<std::uint32_t>(ids.size()));
            term.factors.emplace_back(at->second, exponent);
            expect_factor = false;
            if (i < n && text[i] == '*') {
                ++i;
                if (i < n && text[i] == '*') return std::nullopt;  // ** is a power
                blanks();
                expect_factor = true;
            }
        }
        if (i < n && text[i] != '+' && text[i] != '-') return std::nullopt;
        terms.push_back(std::move(term));
    }
    if (terms.empty() || ids.empty()) return std::nullopt;
    // Every name must read as itself: constants and function names go to the general parser.
    for (const auto& [name, id] : ids) {
        const Expr e = ctx.parse(name);
        if (e.kind() != ExprKind::Symbol || e.name() != name) return std::nullopt;
    }
    std::vector<std::string> vars;
    std::vector<std::uint32_t> position(ids.size());
    for (const auto& [name, id] : ids) {  // ascending byte order
        position[id] = static_cast<std::uint32_t>(vars.size());
        vars.push_back(name);
    }
    PolyQ::TermList list;
    list.reserve(terms.size());
    for (SparseTextTerm& t : terms) {
        if (t.coefficient == 0) continue;
        Monomial m(std::vector<int>(vars.size(), 0));
        for (const auto& [id, k] : t.factors) {
            const std::int64_t e = std::int64_t{m[position[id]]} + k;
            if (e > kMaxExponent) return std::nullopt;
            m.set(position[id], static_cast<int>(e));
        }
        list.push_back({std::move(m), Rational(t.coefficient.get_num(), t.coefficient.get_den())});
    }
    return PolyQ::from_terms(std::move(vars), 0, PolyQ::kDefaultParameter, std::move(list));
}

}  // namespace orvanel
