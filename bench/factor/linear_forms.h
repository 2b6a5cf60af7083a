#pragma once
// Products of random linear forms x + a*y + b*z + c*w + d (a in 1..9, b, c
// and d in -9..9; no z term below three variables, no w term below four)
// drawn from a seed, shared by the multivariate factorization benchmark and
// the FLINT peer so that both factor the same polynomials.

#include <cstdint>
#include <random>
#include <vector>

namespace orvanel::bench {

struct LinearForm {
    int a, b, c;  // coefficients of y and z, and the constant
    int w = 0;    // coefficient of w
};

inline std::vector<LinearForm> random_linear_forms(std::uint32_t seed, int count, int variables) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> a(1, 9), bc(-9, 9);
    std::vector<LinearForm> out;
    for (int k = 0; k < count; ++k) {
        LinearForm f{a(rng), 0, 0};
        if (variables > 2) f.b = bc(rng);
        if (variables > 3) f.w = bc(rng);
        f.c = bc(rng);
        out.push_back(f);
    }
    return out;
}

}  // namespace orvanel::bench
