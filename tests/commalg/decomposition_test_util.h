#pragma once
// Helpers of the decomposition tests: printing ideals for failure messages and
// comparing lists of ideals as sets (equal reduced bases).

#include <string>
#include <vector>

#include "commalg/ideal.h"
#include "commalg/ideal_ops.h"
#include "groebner/groebner_result.h"
#include "commalg_test_util.h"

namespace orvanel::catest {

inline std::string text(const PolyQ& p) {
    if (p.is_zero()) return "0";
    std::string out;
    for (std::size_t k = p.size(); k-- > 0;) {
        const auto& t = p.terms()[k];
        std::string c = t.coefficient.to_string();
        const bool negative = c[0] == '-';
        if (negative) c = c.substr(1);
        out += out.empty() ? (negative ? "-" : "") : (negative ? " - " : " + ");
        std::string mon;
        for (std::size_t i = 0; i < p.num_variables(); ++i) {
            const int e = t.exponents.get(i);
            if (e == 0) continue;
            if (!mon.empty()) mon += "*";
            mon += p.variables()[i] + (e > 1 ? "^" + std::to_string(e) : "");
        }
        if (mon.empty())
            out += c;
        else
            out += (c == "1" ? "" : c + "*") + mon;
    }
    return out;
}

inline std::string text(const IdealGenerators& I) {
    std::string out = "(";
    for (std::size_t k = 0; k < I.size(); ++k) out += (k ? ", " : "") + text(I[k]);
    return out + ")";
}

inline std::string text(const std::vector<IdealGenerators>& list) {
    std::string out = "[";
    for (std::size_t k = 0; k < list.size(); ++k) out += (k ? "; " : "") + text(list[k]);
    return out + "]";
}

/// The reduced lexicographic basis, or the empty list for the zero ideal.
inline std::vector<PolyQ> canonical(const IdealGenerators& I) { return lex_basis(I, "test"); }

/// Equal radicals, the peer's given by its basis under the graded order. A
/// radical ideal is its own radical, and the answer is then the ideal's reduced
/// lex basis as it stands: checking that a lex basis of large coefficients is
/// one can cost minutes, and so can the basis over Q straight from the
/// generators.
inline bool same_radical(const IdealGenerators& gens, const IdealGenerators& mine, const IdealGenerators& peer_graded) {
    if (graded_basis(gens, "test") != graded_basis(peer_graded, "test"))
        return canonical(mine) == canonical(peer_graded);
    std::vector<PolyQ> own;
    for (const PolyQ& g : mine)
        if (!g.is_zero()) own.push_back(g.leading_coefficient().is_one() ? g : g.monic());
    sort_basis_lex(own);
    return own == lex_basis_through_graded(gens, "test");
}

/// True when the two lists hold the same ideals, each once, in any order.
inline bool same_ideal_sets(const std::vector<IdealGenerators>& a, const std::vector<IdealGenerators>& b) {
    if (a.size() != b.size()) return false;
    std::vector<std::vector<PolyQ>> ca, cb;
    for (const auto& I : a) ca.push_back(canonical(I));
    for (const auto& I : b) cb.push_back(canonical(I));
    std::vector<bool> used(cb.size(), false);
    for (const auto& x : ca) {
        bool found = false;
        for (std::size_t j = 0; j < cb.size() && !found; ++j)
            if (!used[j] && cb[j] == x) used[j] = found = true;
        if (!found) return false;
    }
    return true;
}

}  // namespace orvanel::catest
