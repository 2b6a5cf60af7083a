#pragma once
// Products of random small factors drawn from a seed, shared by the FLINT peer
// and the engine's timing runs so that both factor the same polynomials.
// Shapes (a, b in 1..5 with a random sign, c, d in -9..9):
//   linear  x + a*y + b*z + c                (linear_forms.h; b = 0 in two variables)
//   bilin   x*y + a*x*z + b*y*z + c          (x*y + a*x + b*y + c in two variables, c != a*b)
//   lcx     (a*y + b)*x + c*z + d            ((a*y + b)*x + c*y + d in two variables; c != 0, a*d != b*c)
// Every factor drawn is irreducible; the leading coefficient in x is constant
// only for `linear`.

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "factor/linear_forms.h"

namespace orvanel::bench {

/// One term: coefficient and exponents of x, y, z.
struct SmallTerm {
    int coefficient;
    std::array<int, 3> exponents;
};
using SmallFactor = std::vector<SmallTerm>;

/// The factors of shape `shape` ("linear", "bilin", "lcx"); empty for an unknown shape.
inline std::vector<SmallFactor> random_small_factors(const std::string& shape, std::uint32_t seed, int count,
                                                     int variables) {
    std::vector<SmallFactor> out;
    const bool three = variables > 2;
    if (shape == "linear") {
        for (const auto& lf : random_linear_forms(seed, count, variables))
            out.push_back({{1, {1, 0, 0}}, {lf.a, {0, 1, 0}}, {lf.b, {0, 0, 1}}, {lf.c, {0, 0, 0}}});
        return out;
    }
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> small(1, 5), sign(0, 1), constant(-9, 9);
    auto nonzero = [&] { return sign(rng) ? small(rng) : -small(rng); };
    for (int k = 0; k < count; ++k) {
        const int a = nonzero(), b = nonzero();
        if (shape == "bilin") {
            int c = constant(rng);
            if (three) {
                out.push_back({{1, {1, 1, 0}}, {a, {1, 0, 1}}, {b, {0, 1, 1}}, {c, {0, 0, 0}}});
            } else {
                while (c == a * b) c = constant(rng);  // else (x + b)*(y + a)
                out.push_back({{1, {1, 1, 0}}, {a, {1, 0, 0}}, {b, {0, 1, 0}}, {c, {0, 0, 0}}});
            }
        } else if (shape == "lcx") {
            const int c = nonzero();
            int d = constant(rng);
            while (a * d == b * c) d = constant(rng);  // else (a*y + b)*(x + c/a)
            out.push_back({{a, {1, 1, 0}}, {b, {1, 0, 0}}, {c, three ? std::array<int, 3>{0, 0, 1} : std::array<int, 3>{0, 1, 0}},
                           {d, {0, 0, 0}}});
        } else {
            return {};
        }
    }
    return out;
}

}  // namespace orvanel::bench
