// FLINT on the benchmark inputs (bench/peer_inputs.h): determinants, inverses
// and characteristic polynomials of integer matrices, integer factorization.
// Built only where FLINT is installed; prints "name time_ms checksum" lines.
#include <flint/fmpz.h>
#include <flint/fmpz_factor.h>
#include <flint/fmpz_mat.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpq_mat.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "peer_inputs.h"

using orvanel::bench::random_entries;

namespace {

// Median-free simple timing: repeat until 0.5 s and report the mean.
double time_ms(const std::function<void()>& f) {
    using clock = std::chrono::steady_clock;
    int reps = 0;
    const auto start = clock::now();
    double elapsed = 0;
    // The body runs before the test, so reps is at least 1 at the division. elapsed is the total
    // since start, not one run's time: a 200 ms call runs three times and reports 600 / 3 = 200,
    // while a call slower than 500 ms runs once.
    do {
        f();
        ++reps;
        elapsed = std::chrono::duration<double, std::milli>(clock::now() - start).count();
    } while (elapsed < 500);
    return elapsed / reps;
}

// Initialises m itself, so the caller passes an uninitialised matrix and must clear it. Entry (i,
// j) comes from the row-major index i * n + j, the order write_inputs.cpp uses for its files.
void load(fmpz_mat_t m, std::uint64_t n, std::uint64_t seed, std::int64_t range) {
    const auto e = random_entries(n, seed, range);
    fmpz_mat_init(m, static_cast<slong>(n), static_cast<slong>(n));
    for (std::uint64_t i = 0; i < n; ++i)
        for (std::uint64_t j = 0; j < n; ++j) fmpz_set_si(fmpz_mat_entry(m, i, j), e[i * n + j]);
}

}  // namespace

int main() {
    for (std::uint64_t n : {100, 200}) {
        fmpz_mat_t a;
        load(a, n, n, orvanel::bench::kTenDigits);
        fmpz_t det;
        fmpz_init(det);
        const double ms = time_ms([&] { fmpz_mat_det(det, a); });
        // The floor remainder is never negative, so a determinant of either sign gives a checksum
        // below the modulus; -1 would print as 1000000006.
        std::printf("det_ten_digit/%lu %.3f %lu\n", static_cast<unsigned long>(n), ms, fmpz_fdiv_ui(det, 1000000007UL));
        fmpz_clear(det);
        fmpz_mat_clear(a);
    }
    for (std::uint64_t n : {50}) {
        fmpz_mat_t a;
        load(a, n, 7 + n, 9);  // bench_linalg BM_InverseInteger
        fmpq_mat_t inv;
        fmpq_mat_init(inv, static_cast<slong>(n), static_cast<slong>(n));
        fmpq_mat_t aq;
        fmpq_mat_init(aq, static_cast<slong>(n), static_cast<slong>(n));
        // An integer matrix generally has a rational inverse, so the entries are copied to a
        // rational matrix first, outside the timed call.
        fmpq_mat_set_fmpz_mat(aq, a);
        const double ms = time_ms([&] { fmpq_mat_inv(inv, aq); });
        std::printf("inverse/%lu %.3f\n", static_cast<unsigned long>(n), ms);
        fmpq_mat_clear(inv);
        fmpq_mat_clear(aq);
        fmpz_mat_clear(a);
    }
    for (std::uint64_t n : {40, 60}) {
        fmpz_mat_t a;
        load(a, n, 7 + n, 99);
        fmpz_poly_t p;
        fmpz_poly_init(p);
        const double ms = time_ms([&] { fmpz_mat_charpoly(p, a); });
        std::printf("charpoly/%lu %.3f %lu\n", static_cast<unsigned long>(n), ms,
                    fmpz_fdiv_ui(fmpz_poly_get_coeff_ptr(p, 0), 1000000007UL));
        fmpz_poly_clear(p);
        fmpz_mat_clear(a);
    }
    for (unsigned digits : {9u, 15u, 20u}) {
        const auto inputs = orvanel::bench::semiprimes(digits, 20, 9001u + digits);
        unsigned long checksum = 0;
        // One timed run factors all 20 numbers, including their conversion from GMP, so the
        // printed time is for the batch.
        const double ms = time_ms([&] {
            // time_ms may call this several times; without the reset the checksum would grow with
            // the repetition count.
            checksum = 0;
            for (const auto& v : inputs) {
                fmpz_t n;
                fmpz_init(n);
                fmpz_set_mpz(n, v.get_mpz_t());
                fmpz_factor_t f;
                fmpz_factor_init(f);
                fmpz_factor(f, n);
                // Adds the bit lengths of the distinct primes, which does not depend on the order
                // they are found in; 15 = 3 * 5 would add 2 + 3 = 5.
                for (slong i = 0; i < f->num; ++i) checksum += fmpz_bits(f->p + i);
                fmpz_factor_clear(f);
                fmpz_clear(n);
            }
        });
        std::printf("semiprimes_%u_digits(20) %.3f %lu\n", digits, ms, checksum);
    }
    return 0;
}
