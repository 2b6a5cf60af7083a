// The inputs of bench_poly_mul.cpp and bench_gcd.cpp, rebuilt with the same
// generators and seeds, for the peer programs beside them.
#pragma once
#include <gmpxx.h>

#include <random>
#include <vector>

namespace peer {

// Coefficients lowest degree first.
using Dense = std::vector<mpz_class>;

// bench_poly_mul.cpp: dense(rng, d, bits).
inline Dense product_input(std::mt19937_64& rng, int d, int bits) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(static_cast<unsigned long>(rng()));
    Dense c;
    for (int k = 0; k <= d; ++k) {
        mpz_class v = r.get_z_bits(bits);
        if (k == d || sgn(v) == 0) v += 1;
        if (rng() & 1) v = -v;
        c.push_back(v);
    }
    return c;
}

// bench_gcd.cpp: random_dense(rng, degree, bits).
inline Dense gcd_factor(std::mt19937_64& rng, int degree, int bits) {
    gmp_randclass gen(gmp_randinit_default);
    gen.seed(static_cast<unsigned long>(rng()));
    Dense c;
    for (int k = 0; k <= degree; ++k) {
        mpz_class v = gen.get_z_bits(bits);
        if (rng() & 1) v = -v;
        if (k == degree && v == 0) v = 1;
        c.push_back(v);
    }
    return c;
}

inline Dense multiply(const Dense& a, const Dense& b) {
    Dense c(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
    return c;
}

// make_input(degree, bits): a*f and a*g with deg a = degree / 2.
struct GcdInput {
    Dense af, ag;
};
inline GcdInput gcd_input(int degree, int bits) {
    std::mt19937_64 rng(12345);
    const Dense a = gcd_factor(rng, degree / 2, bits / 2);
    const Dense f = gcd_factor(rng, degree - degree / 2, bits / 2);
    const Dense af = multiply(a, f);
    const Dense g = gcd_factor(rng, degree - degree / 2, bits / 2);
    return {af, multiply(a, g)};
}

}  // namespace peer
