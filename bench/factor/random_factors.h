#pragma once
// Products of random small factors drawn from a seed, shared by the FLINT peer
// and the engine's timing runs so that both factor the same polynomials.
// Shapes (a, b in 1..5 with a random sign, c, d in -9..9):
//   linear  x + a*y + b*z + c*w + d          (linear_forms.h; a in 1..9)
//   affine  x + a*y + b*z + c*w + d          (a, b, c, d in -9..9: a variable's
//                                             leading coefficient need not be constant)
//   bilin   x*y + a*x*z + b*y*z + c          (x*y + a*x + b*y + c in two variables, c != a*b)
//   lcx     (a*y + b)*x + c*z + d            ((a*y + b)*x + c*y + d in two variables; c != 0, a*d != b*c)
// linear and affine have no z term below three variables and no w term below
// four; bilin and lcx take three variables at most. Every factor drawn is
// irreducible; the leading coefficient in x is constant for linear and affine.
// A content can be added to any shape (random_content_factors): factors free of
// x, a*y + b*z + c*w + d (a, b, c, d in -9..9, not all of a, b, c zero), and a
// monomial such as y^2*z, each variable standing as a factor of its own.

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "linear_forms.h"

namespace orvanel::bench {

/// One term: coefficient and exponents of x, y, z, w.
struct SmallTerm {
    int coefficient;
    std::array<int, 4> exponents;
};
using SmallFactor = std::vector<SmallTerm>;

/// The factors of shape `shape` ("linear", "affine", "bilin", "lcx"); empty for an unknown shape.
inline std::vector<SmallFactor> random_small_factors(const std::string& shape, std::uint32_t seed, int count,
                                                     int variables) {
    std::vector<SmallFactor> out;
    const bool three = variables > 2;
    if (shape == "linear") {
        for (const auto& lf : random_linear_forms(seed, count, variables))
            out.push_back({{1, {1, 0, 0, 0}}, {lf.a, {0, 1, 0, 0}}, {lf.b, {0, 0, 1, 0}}, {lf.w, {0, 0, 0, 1}},
                           {lf.c, {0, 0, 0, 0}}});
        return out;
    }
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> small(1, 5), sign(0, 1), constant(-9, 9);
    if (shape == "affine") {
        for (int k = 0; k < count; ++k) {
            SmallFactor f{{1, {1, 0, 0, 0}}};
            for (int v = 1; v < variables && v < 4; ++v) {
                std::array<int, 4> e{0, 0, 0, 0};
                e[static_cast<std::size_t>(v)] = 1;
                f.push_back({constant(rng), e});
            }
            f.push_back({constant(rng), {0, 0, 0, 0}});
            out.push_back(std::move(f));
        }
        return out;
    }
    auto nonzero = [&] { return sign(rng) ? small(rng) : -small(rng); };
    for (int k = 0; k < count; ++k) {
        const int a = nonzero(), b = nonzero();
        if (shape == "bilin") {
            int c = constant(rng);
            if (three) {
                out.push_back({{1, {1, 1, 0, 0}}, {a, {1, 0, 1, 0}}, {b, {0, 1, 1, 0}}, {c, {0, 0, 0, 0}}});
            } else {
                while (c == a * b) c = constant(rng);  // else (x + b)*(y + a)
                out.push_back({{1, {1, 1, 0, 0}}, {a, {1, 0, 0, 0}}, {b, {0, 1, 0, 0}}, {c, {0, 0, 0, 0}}});
            }
        } else if (shape == "lcx") {
            const int c = nonzero();
            int d = constant(rng);
            while (a * d == b * c) d = constant(rng);  // else (a*y + b)*(x + c/a)
            out.push_back({{a, {1, 1, 0, 0}},
                           {b, {1, 0, 0, 0}},
                           {c, three ? std::array<int, 4>{0, 0, 1, 0} : std::array<int, 4>{0, 1, 0, 0}},
                           {d, {0, 0, 0, 0}}});
        } else {
            return {};
        }
    }
    return out;
}

/// The content factors for a product drawn from `seed`: `free_forms` forms
/// free of x in the variables after x, drawn from a stream of their own (so the
/// other factors stay those drawn without a content), then for each variable
/// (x, y, z, w) as many factors equal to it as `monomial` says.
inline std::vector<SmallFactor> random_content_factors(std::uint32_t seed, int free_forms, int variables,
                                                       const std::array<int, 4>& monomial) {
    std::vector<SmallFactor> out;
    std::mt19937 rng(seed ^ 0x9e3779b9u);
    std::uniform_int_distribution<int> coefficient(-9, 9);
    for (int k = 0; k < free_forms; ++k) {
        SmallFactor f;
        while (f.empty()) {
            for (int v = 1; v < variables && v < 4; ++v) {
                std::array<int, 4> e{0, 0, 0, 0};
                e[static_cast<std::size_t>(v)] = 1;
                const int c = coefficient(rng);
                if (c != 0) f.push_back({c, e});
            }
        }
        f.push_back({coefficient(rng), {0, 0, 0, 0}});
        out.push_back(std::move(f));
    }
    for (std::size_t v = 0; v < monomial.size(); ++v) {
        std::array<int, 4> e{0, 0, 0, 0};
        e[v] = 1;
        for (int k = 0; k < monomial[v]; ++k) out.push_back({{1, e}});
    }
    return out;
}

/// Exponents of x, y, z, w in a monomial text such as "y^2*z" or "x^0*y"
/// ("1" for none); false for any other text.
inline bool parse_monomial(const std::string& text, std::array<int, 4>& exponents) {
    exponents = {0, 0, 0, 0};
    if (text == "1") return true;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string names = "xyzw";
        const std::size_t v = names.find(text[i]);
        if (v == std::string::npos) return false;
        ++i;
        int e = 1;
        if (i < text.size() && text[i] == '^') {
            const std::size_t start = ++i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
            if (i == start || i - start > 3) return false;
            e = std::stoi(text.substr(start, i - start));
        }
        exponents[v] += e;
        if (i < text.size() && text[i++] != '*') return false;
        if (i == text.size() && text.back() == '*') return false;
    }
    return !text.empty();
}

}  // namespace orvanel::bench
