#pragma once
// Helpers of the commutative-algebra tests: polynomials from text (also in the
// short form "x2y" = x^2*y of the stored reference data), and the reference
// table of classic ideals.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "commalg/ext_tor.h"
#include "commalg/hilbert.h"
#include "commalg/ideal.h"
#include "groebner/module_groebner.h"

namespace orvanel::catest {

/// Sums of terms such as "3*x^2*y - 1/2*z + 4" or "3x2y-1/2z+4" over the given
/// one-letter or longer variable names.
inline PolyQ poly(const std::string& text, const std::vector<std::string>& vars) {
    PolyQ p(vars, MonomialOrder::lex, PolyQ::kDefaultParameter);
    std::size_t i = 0;
    auto space = [&] {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '*')) ++i;
    };
    while (true) {
        space();
        if (i >= text.size()) break;
        int sign = 1;
        while (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-') sign = -sign;
            ++i;
            space();
        }
        Rational c = Rational::from_int64(sign);
        Monomial m;
        m.resize(vars.size(), 0);
        while (true) {
            space();
            if (i >= text.size() || text[i] == '+' || text[i] == '-') break;
            if (std::isdigit(static_cast<unsigned char>(text[i]))) {
                std::size_t j = i;
                while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '/')) ++j;
                c *= parse_rational_literal(text.substr(i, j - i));
                i = j;
                continue;
            }
            // The longest variable name that matches here.
            std::size_t best = vars.size(), len = 0;
            for (std::size_t v = 0; v < vars.size(); ++v)
                if (text.compare(i, vars[v].size(), vars[v]) == 0 && vars[v].size() > len) {
                    best = v;
                    len = vars[v].size();
                }
            if (best == vars.size()) throw std::runtime_error("unknown variable in " + text);
            i += len;
            if (i < text.size() && text[i] == '^') ++i;
            std::size_t j = i;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            const int e = j > i ? std::atoi(text.substr(i, j - i).c_str()) : 1;
            i = j;
            m.set(best, m[best] + e);
        }
        p.add_term(m, c);
    }
    return p;
}

inline std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) {
        const auto a = cur.find_first_not_of(' '), b = cur.find_last_not_of(' ');
        out.push_back(a == std::string::npos ? "" : cur.substr(a, b - a + 1));
    }
    if (!s.empty() && s.back() == sep) out.push_back("");
    return out;
}

inline IdealGenerators ideal(const std::string& gens, const std::vector<std::string>& vars) {
    IdealGenerators out;
    for (const std::string& g : split(gens, ',')) out.push_back(poly(g, vars));
    return out;
}

/// One row of tests/commalg/data/classic.txt.
struct Classic {
    std::string name;
    std::vector<std::string> vars;
    IdealGenerators gens;
    std::uint32_t dim = 0;
    std::int64_t degree = 0;
    std::vector<std::int64_t> hilbert;                // numerator over (1 - t)^n
    std::vector<std::vector<std::uint32_t>> betti;     // degrees per homological index
    std::uint64_t pd = 0, depth = 0;
    std::int32_t reg_ideal = 0;                        // regularity of I
};

inline std::vector<Classic> classic_ideals() {
    const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR");
    const std::string path = std::string(root ? root : ".") + "/tests/commalg/data/classic.txt";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("missing data file " + path);
    std::vector<Classic> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '/') continue;
        const auto f = split(line, '|');
        Classic c;
        c.name = f[0];
        c.vars = split(f[1], ',');
        c.gens = ideal(f[2], c.vars);
        c.dim = static_cast<std::uint32_t>(std::stoul(f[3]));
        c.degree = std::stoll(f[4]);
        for (const auto& h : split(f[5], ',')) c.hilbert.push_back(std::stoll(h));
        for (const auto& col : split(f[6], ';')) {
            std::vector<std::uint32_t> degs;
            for (const auto& d : split(col, ','))
                if (!d.empty()) degs.push_back(static_cast<std::uint32_t>(std::stoul(d)));
            c.betti.push_back(degs);
        }
        c.pd = std::stoull(f[7]);
        c.depth = std::stoull(f[8]);
        c.reg_ideal = std::stoi(f[9]);
        out.push_back(std::move(c));
    }
    return out;
}

/// The rows of a file under tests/commalg/data, split at '|' (comments and
/// empty lines left out).
inline std::vector<std::vector<std::string>> data_rows(const std::string& file) {
    const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR");
    const std::string path = std::string(root ? root : ".") + "/tests/commalg/data/" + file;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("missing data file " + path);
    std::vector<std::vector<std::string>> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '/') out.push_back(split(line, '|'));
    return out;
}

inline std::vector<std::int64_t> integers(const std::string& list) {
    std::vector<std::int64_t> out;
    for (const auto& v : split(list, ',')) out.push_back(std::stoll(v));
    return out;
}

/// dim over Q of <generators + relations> / <relations>, finite.
inline std::int64_t presentation_length(const ModulePresentation& P, const std::vector<std::string>& vars) {
    std::vector<ModuleVector> both = P.relations;
    both.insert(both.end(), P.generators.begin(), P.generators.end());
    const ModuleBasis rel(P.relations, vars, P.rank, ModuleOrder::degree_over_position);
    const ModuleBasis all(both, vars, P.rank, ModuleOrder::degree_over_position);
    const HilbertNumerator d = reduce_hilbert_numerator(
        subtract_numerators(module_hilbert_numerator(rel, vars.size()), module_hilbert_numerator(all, vars.size())));
    EXPECT_EQ(d.n, 0u) << "module of infinite length";
    std::int64_t sum = 0;
    for (auto c : d.coefficients) sum += c;
    return sum;
}

/// Iteration multiplier of property tests (ORVANEL_TEST_ITERATIONS, default 1).
inline int iterations() {
    const char* s = std::getenv("ORVANEL_TEST_ITERATIONS");
    const int n = s ? std::atoi(s) : 1;
    return n > 0 ? n : 1;
}

}  // namespace orvanel::catest
