// FLINT's fmpz_mpoly_factor on the products of random linear forms of
// bench/factor/linear_forms.h. Usage: bench_peer_flint_mfactor SEED FORMS
// VARIABLES [--print]: factors the expanded product once and prints
// "factors N cpu_ms T"; with --print it prints the expanded product instead,
// as text the command-line host reads, so that both factor the same input.
#include <flint/fmpz_mpoly.h>
#include <flint/fmpz_mpoly_factor.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "factor/linear_forms.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SEED FORMS VARIABLES [--print]\n", argv[0]);
        return 2;
    }
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const int count = std::atoi(argv[2]), nvars = std::atoi(argv[3]) > 2 ? 3 : 2;
    const bool print = argc > 4 && std::strcmp(argv[4], "--print") == 0;
    const char* names[] = {"x", "y", "z"};
    fmpz_mpoly_ctx_t ctx;
    fmpz_mpoly_ctx_init(ctx, nvars, ORD_LEX);
    fmpz_mpoly_t f, form, term;
    fmpz_mpoly_init(f, ctx);
    fmpz_mpoly_init(form, ctx);
    fmpz_mpoly_init(term, ctx);
    fmpz_mpoly_one(f, ctx);
    for (const auto& lf : orvanel::bench::random_linear_forms(seed, count, nvars)) {
        fmpz_mpoly_gen(form, 0, ctx);
        fmpz_mpoly_gen(term, 1, ctx);
        fmpz_mpoly_scalar_mul_si(term, term, lf.a, ctx);
        fmpz_mpoly_add(form, form, term, ctx);
        if (nvars > 2) {
            fmpz_mpoly_gen(term, 2, ctx);
            fmpz_mpoly_scalar_mul_si(term, term, lf.b, ctx);
            fmpz_mpoly_add(form, form, term, ctx);
        }
        fmpz_mpoly_add_si(form, form, lf.c, ctx);
        fmpz_mpoly_mul(f, f, form, ctx);
    }
    if (print) {
        char* text = fmpz_mpoly_get_str_pretty(f, names, ctx);
        std::printf("%s\n", text);
        flint_free(text);
    } else {
        fmpz_mpoly_factor_t fac;
        fmpz_mpoly_factor_init(fac, ctx);
        const std::clock_t start = std::clock();
        if (!fmpz_mpoly_factor(fac, f, ctx)) return 1;
        const double ms = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        slong n = 0;
        for (slong i = 0; i < fac->num; ++i) n += fmpz_get_si(fac->exp + i);
        std::printf("factors %ld cpu_ms %.2f\n", static_cast<long>(n), ms);
        fmpz_mpoly_factor_clear(fac, ctx);
    }
    fmpz_mpoly_clear(term, ctx);
    fmpz_mpoly_clear(form, ctx);
    fmpz_mpoly_clear(f, ctx);
    fmpz_mpoly_ctx_clear(ctx);
    return 0;
}
