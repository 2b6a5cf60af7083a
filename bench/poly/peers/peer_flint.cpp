// The polynomial benchmarks of bench_poly on FLINT, for the ratios in
// run_peers.sh. Prints "flint <case> <milliseconds> <check>" lines; the check
// is the term count (products) or the degree (quotients, gcds). With
// "--gp FILE" it also writes the same inputs as PARI/GP assignments.
#include <flint/flint.h>
#include <flint/fmpz_mpoly.h>
#include <flint/fmpq_poly.h>
#include <flint/fmpz_poly.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "peer_inputs.h"

namespace {

// Median of reps timed calls (the statistic run_peers.sh compares).
double median_ms(int reps, const std::function<void()>& f) {
    std::vector<double> t;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        t.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void to_fmpz_poly(fmpz_poly_t p, const peer::Dense& c) {
    fmpz_poly_zero(p);
    for (std::size_t k = 0; k < c.size(); ++k) fmpz_poly_set_coeff_mpz(p, static_cast<slong>(k), c[k].get_mpz_t());
}

// Fateman's operands f = (1 + x + y + z + t)^n and g = f + 1, with room for
// their product p.
struct Fateman {
    fmpz_mpoly_ctx_t ctx;
    fmpz_mpoly_t f, g, p;
    explicit Fateman(int n = 20) {
        fmpz_mpoly_ctx_init(ctx, 4, ORD_LEX);
        fmpz_mpoly_t s;
        fmpz_mpoly_init(s, ctx);
        fmpz_mpoly_init(f, ctx);
        fmpz_mpoly_init(g, ctx);
        fmpz_mpoly_init(p, ctx);
        const char* vars[] = {"x", "y", "z", "t"};
        fmpz_mpoly_set_str_pretty(s, "1+x+y+z+t", vars, ctx);
        fmpz_mpoly_pow_ui(f, s, static_cast<ulong>(n), ctx);
        fmpz_mpoly_add_ui(g, f, 1, ctx);
        fmpz_mpoly_clear(s, ctx);
    }
    ~Fateman() {
        fmpz_mpoly_clear(f, ctx);
        fmpz_mpoly_clear(g, ctx);
        fmpz_mpoly_clear(p, ctx);
        fmpz_mpoly_ctx_clear(ctx);
    }
};

void fateman(int threads, int n = 20) {
    flint_set_num_threads(threads);
    Fateman op(n);
    auto& [ctx, f, g, p] = op;
    // The best of the general product and the two explicitly threaded ones.
    fmpz_mpoly_mul(p, f, g, ctx);  // once untimed, as bench_poly does
    double ms = median_ms(5, [&] { fmpz_mpoly_mul(p, f, g, ctx); });
    if (threads > 1) {
        ms = std::min(ms, median_ms(5, [&] { fmpz_mpoly_mul_heap_threaded(p, f, g, ctx); }));
        ms = std::min(ms, median_ms(5, [&] { fmpz_mpoly_mul_array_threaded(p, f, g, ctx); }));
    }
    std::printf("flint fateman%d/%d %.3f %ld\n", n, threads, ms, static_cast<long>(fmpz_mpoly_length(p, ctx)));
    flint_set_num_threads(1);
}

// The first product of the process into a new polynomial (the fresh-process
// case of bench_poly's BM_FatemanFirstProduct): "flint fateman20_first <ms>
// <terms>", then the same for the process's CPU time (fateman20_first_cpu).
void fateman_first() {
    Fateman op;
    auto& [ctx, f, g, p] = op;
    const auto cpu_ms = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
    };
    const double c0 = cpu_ms();
    const auto t0 = std::chrono::steady_clock::now();
    fmpz_mpoly_mul(p, f, g, ctx);
    const long terms = static_cast<long>(fmpz_mpoly_length(p, ctx));
    fmpz_mpoly_clear(p, ctx);  // as the timed product of bench_poly, which frees its result
    const auto t1 = std::chrono::steady_clock::now();
    const double c1 = cpu_ms();
    fmpz_mpoly_init(p, ctx);  // for the operands' destructor
    std::printf("flint fateman20_first %.3f %ld\n", std::chrono::duration<double, std::milli>(t1 - t0).count(), terms);
    std::printf("flint fateman20_first_cpu %.3f %ld\n", c1 - c0, terms);
}

void dense(int d, int bits) {
    std::mt19937_64 rng(42);
    const peer::Dense a = peer::product_input(rng, d, bits), b = peer::product_input(rng, d, bits);
    fmpz_poly_t A, B, P, Q;
    fmpz_poly_init(A);
    fmpz_poly_init(B);
    fmpz_poly_init(P);
    fmpz_poly_init(Q);
    to_fmpz_poly(A, a);
    to_fmpz_poly(B, b);
    double ms = median_ms(20, [&] { fmpz_poly_mul(P, A, B); });
    std::printf("flint dense_product/%d %.3f %ld\n", d, ms, static_cast<long>(fmpz_poly_length(P)));
    ms = median_ms(10, [&] { fmpz_poly_div(Q, P, B); });
    const double ms2 = median_ms(10, [&] { fmpz_poly_divides(Q, P, B); });
    std::printf("flint dense_exact_division/%d %.3f %ld\n", d, std::min(ms, ms2), static_cast<long>(fmpz_poly_degree(Q)));
    // Division with remainder of a * b + 1 by b, as BM_DenseDivmod does. b is
    // not monic: fmpz_poly_divrem divides over Z, which agrees with division
    // over Q here only because the quotient a is integral (checked below), so
    // the division over Q (fmpq_poly_divrem) is timed too and the faster one
    // reported.
    fmpz_poly_t R;
    fmpz_poly_init(R);
    fmpz_poly_add_si(P, P, 1);
    const double over_z = median_ms(10, [&] { fmpz_poly_divrem(Q, R, P, B); });
    const bool same_as_q = fmpz_poly_equal(Q, A) && fmpz_poly_is_one(R);
    fmpq_poly_t PQ, BQ, QQ, RQ;
    fmpq_poly_init(PQ);
    fmpq_poly_init(BQ);
    fmpq_poly_init(QQ);
    fmpq_poly_init(RQ);
    fmpq_poly_set_fmpz_poly(PQ, P);
    fmpq_poly_set_fmpz_poly(BQ, B);
    ms = median_ms(10, [&] { fmpq_poly_divrem(QQ, RQ, PQ, BQ); });
    if (same_as_q) ms = std::min(ms, over_z);
    std::printf("flint dense_divmod/%d %.3f %ld\n", d, ms, static_cast<long>(fmpq_poly_degree(QQ)));
    fmpq_poly_clear(PQ);
    fmpq_poly_clear(BQ);
    fmpq_poly_clear(QQ);
    fmpq_poly_clear(RQ);
    fmpz_poly_clear(R);
    fmpz_poly_clear(A);
    fmpz_poly_clear(B);
    fmpz_poly_clear(P);
    fmpz_poly_clear(Q);
}

void gcd(int degree, int bits) {
    const peer::GcdInput in = peer::gcd_input(degree, bits);
    fmpz_poly_t A, B, G;
    fmpz_poly_init(A);
    fmpz_poly_init(B);
    fmpz_poly_init(G);
    to_fmpz_poly(A, in.af);
    to_fmpz_poly(B, in.ag);
    const double ms = median_ms(10, [&] { fmpz_poly_gcd(G, A, B); });
    std::printf("flint gcd/%d/%d %.3f %ld\n", degree, bits, ms, static_cast<long>(fmpz_poly_degree(G)));
    fmpz_poly_clear(A);
    fmpz_poly_clear(B);
    fmpz_poly_clear(G);
}

std::string gp_poly(const peer::Dense& c) {
    std::string s = "Pol([";
    for (std::size_t k = c.size(); k-- > 0;) s += c[k].get_str() + (k ? "," : "");
    return s + "])";
}

void write_gp(const char* file) {
    std::ofstream out(file);
    std::mt19937_64 rng(42);
    const peer::Dense a = peer::product_input(rng, 1000, 100), b = peer::product_input(rng, 1000, 100);
    out << "dense_a = " << gp_poly(a) << ";\ndense_b = " << gp_poly(b) << ";\n";
    for (auto [d, bits] : {std::pair{200, 100}, {200, 300}, {500, 200}, {1000, 100}, {1000, 300}}) {
        const peer::GcdInput in = peer::gcd_input(d, bits);
        out << "gcd_" << d << "_" << bits << " = [" << gp_poly(in.af) << ", " << gp_poly(in.ag) << "];\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--first") == 0) {
        fateman_first();
        flint_cleanup();
        return 0;
    }
    const int threads = argc > 1 ? std::atoi(argv[1]) : 8;
    if (argc > 3 && std::strcmp(argv[2], "--gp") == 0) write_gp(argv[3]);
    fateman(1, 15);
    fateman(1);
    fateman(threads);
    dense(1000, 100);
    for (auto [d, b] : {std::pair{200, 100}, {200, 300}, {500, 200}, {1000, 100}, {1000, 300}}) gcd(d, b);
    flint_cleanup();
    return 0;
}
