// FLINT's fmpz_mpoly_factor on the products of random small factors of
// bench/factor/random_factors.h. Usage: bench_peer_flint_mfactor SEED FORMS
// VARIABLES [--print | --factors] [--shape linear|affine|bilin|lcx] (default
// linear) [--repeat K] (the first K factors squared) [--free K] (K more factors
// free of x) [--monomial TEXT] (a monomial content such as y^2*z): factors the
// expanded product once and prints "factors N cpu_ms T"; with --print it prints
// the expanded product instead, as text the command-line host reads, so that
// both factor the same input; with --factors it prints the irreducible factors
// found, one a line, each as often as it divides; with --drawn it prints the
// factors drawn instead, one a line. VARIABLES is 2 to 4 (x, y, z, w).
#include <flint/fmpz_mpoly.h>
#include <flint/fmpz_mpoly_factor.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "factor/random_factors.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: %s SEED FORMS VARIABLES [--print | --factors | --drawn] [--shape linear|affine|bilin|lcx] [--repeat K]"
                     " [--free K] [--monomial TEXT]\n",
                     argv[0]);
        return 2;
    }
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const int count = std::atoi(argv[2]), nvars = std::atoi(argv[3]) > 3 ? 4 : std::atoi(argv[3]) > 2 ? 3 : 2;
    bool print = false, list = false, drawn = false;
    std::string shape = "linear";
    int repeat = 0, free_forms = 0;
    std::array<int, 4> monomial{0, 0, 0, 0};
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print") == 0) print = true;
        else if (std::strcmp(argv[i], "--factors") == 0) list = true;
        else if (std::strcmp(argv[i], "--drawn") == 0) drawn = true;
        else if (std::strcmp(argv[i], "--shape") == 0 && i + 1 < argc) shape = argv[++i];
        else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) repeat = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--free") == 0 && i + 1 < argc) free_forms = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--monomial") == 0 && i + 1 < argc) {
            if (!orvanel::bench::parse_monomial(argv[++i], monomial)) {
                std::fprintf(stderr, "not a monomial in x, y, z, w: %s\n", argv[i]);
                return 2;
            }
        }
    }
    auto factors = orvanel::bench::random_small_factors(shape, seed, count, nvars);
    if (factors.empty()) {
        std::fprintf(stderr, "unknown shape %s\n", shape.c_str());
        return 2;
    }
    for (int v = nvars; v < 4; ++v)
        if (monomial[static_cast<std::size_t>(v)] > 0) {
            std::fprintf(stderr, "the monomial names a variable beyond the %d used\n", nvars);
            return 2;
        }
    for (int k = 0; k < repeat && k < count; ++k) factors.push_back(factors[static_cast<std::size_t>(k)]);
    for (auto& c : orvanel::bench::random_content_factors(seed, free_forms, nvars, monomial))
        factors.push_back(std::move(c));
    const char* names[] = {"x", "y", "z", "w"};
    fmpz_mpoly_ctx_t ctx;
    fmpz_mpoly_ctx_init(ctx, nvars, ORD_LEX);
    fmpz_mpoly_t f, form, term;
    fmpz_mpoly_init(f, ctx);
    fmpz_mpoly_init(form, ctx);
    fmpz_mpoly_init(term, ctx);
    fmpz_mpoly_one(f, ctx);
    for (const auto& factor : factors) {
        fmpz_mpoly_zero(form, ctx);
        for (const auto& t : factor) {
            if (t.coefficient == 0) continue;
            fmpz_mpoly_set_si(term, t.coefficient, ctx);
            for (int v = 0; v < nvars; ++v)
                for (int e = 0; e < t.exponents[static_cast<std::size_t>(v)]; ++e) {
                    fmpz_mpoly_t g;
                    fmpz_mpoly_init(g, ctx);
                    fmpz_mpoly_gen(g, v, ctx);
                    fmpz_mpoly_mul(term, term, g, ctx);
                    fmpz_mpoly_clear(g, ctx);
                }
            fmpz_mpoly_add(form, form, term, ctx);
        }
        fmpz_mpoly_mul(f, f, form, ctx);
        if (drawn) {
            char* text = fmpz_mpoly_get_str_pretty(form, names, ctx);
            std::printf("%s\n", text);
            flint_free(text);
        }
    }
    if (print) {
        char* text = fmpz_mpoly_get_str_pretty(f, names, ctx);
        std::printf("%s\n", text);
        flint_free(text);
    } else if (!drawn) {
        fmpz_mpoly_factor_t fac;
        fmpz_mpoly_factor_init(fac, ctx);
        const std::clock_t start = std::clock();
        if (!fmpz_mpoly_factor(fac, f, ctx)) return 1;
        const double ms = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        slong n = 0;
        for (slong i = 0; i < fac->num; ++i) n += fmpz_get_si(fac->exp + i);
        if (list) {
            for (slong i = 0; i < fac->num; ++i) {
                char* text = fmpz_mpoly_get_str_pretty(fac->poly + i, names, ctx);
                for (slong e = 0; e < fmpz_get_si(fac->exp + i); ++e) std::printf("%s\n", text);
                flint_free(text);
            }
        } else {
            std::printf("factors %ld cpu_ms %.2f\n", static_cast<long>(n), ms);
        }
        fmpz_mpoly_factor_clear(fac, ctx);
    }
    fmpz_mpoly_clear(term, ctx);
    fmpz_mpoly_clear(form, ctx);
    fmpz_mpoly_clear(f, ctx);
    fmpz_mpoly_ctx_clear(ctx);
    return 0;
}
