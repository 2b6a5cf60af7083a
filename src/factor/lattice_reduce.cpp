/*
 * Reduces integer lattice bases with fplll and measures the result. The matrix type is compiled in
 * from fplll's headers, while the reduction routine is looked up in the shared library on first
 * use and kept for the life of the process. Rows are copied into an fplll matrix, reduced there
 * and copied back without the zero rows. The norm computation is independent of the library and
 * works in floating point, so its values are approximate.
 */
#include "factor/lattice_reduce.h"

#include <dlfcn.h>

#include <cmath>
#include <type_traits>

#include <fplll.h>

#include "kernel/error.h"

namespace orvanel::factor_detail {

namespace {

// fplll is loaded at the first reduction, not with the plug-in: loading it costs more than the
// rest of the plug-in's start-up (some 20000 relocations and its static tables), and most
// sessions never reduce a lattice. Only the reduction itself lives in the library; the matrix
// type is header code.
using LllReduction = int (*)(fplll::ZZ_mat<mpz_t>&, double, double, fplll::LLLMethod, fplll::FloatType, int,
                             int);
// The cast sits inside decltype and is not evaluated, so the check adds no link-time reference to
// fplll. It guards the type only: kLllSymbol is a separate string and must be changed together
// with the signature.
static_assert(std::is_same_v<decltype(static_cast<LllReduction>(&fplll::lll_reduction)), LllReduction>,
              "the reduction's signature is the header's");

// fplll::lll_reduction(ZZ_mat<mpz_t>&, double, double, LLLMethod, FloatType, int, int)
constexpr const char kLllSymbol[] =
    "_ZN5fplll13lll_reductionERNS_6ZZ_matIA1_12__mpz_structEEddNS_9LLLMethodENS_9FloatTypeEii";

// The static initializer runs once, even with concurrent first calls. A failed load is remembered
// as null too, so later calls throw again without retrying.
LllReduction lll_reduction_function() {
    static const LllReduction function = []() -> LllReduction {
        // The handle is not closed, because the cached function pointer is valid only while the
        // library stays loaded.
        void* library = dlopen(ORVANEL_FPLLL_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        return reinterpret_cast<LllReduction>(dlsym(library, kLllSymbol));
    }();
    if (function == nullptr) throw Error(kErrUnsupported, "lll_reduce: the lattice library " ORVANEL_FPLLL_SONAME " cannot be loaded");
    return function;
}

}  // namespace

void lll_reduce(std::vector<IntRow>& rows) {
    if (rows.empty()) return;
    const int n = static_cast<int>(rows.size());
    const int m = static_cast<int>(rows.front().size());
    fplll::ZZ_mat<mpz_t> B(n, m);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) mpz_set(B(i, j).get_data(), rows[i][j].get_mpz_t());
    const int status = lll_reduction_function()(B, 0.99, 0.51, fplll::LM_WRAPPER, fplll::FT_DEFAULT, 0, fplll::LLL_DEFAULT);
    if (status != fplll::RED_SUCCESS) throw Error(kErrDomain, "lll_reduce: lattice reduction failed");
    // Both errors are thrown before this point, so a failed reduction leaves the caller's rows as
    // they were.
    rows.clear();
    for (int i = 0; i < n; ++i) {
        IntRow r(static_cast<std::size_t>(m));
        bool zero = true;
        for (int j = 0; j < m; ++j) {
            mpz_set(r[j].get_mpz_t(), B(i, j).get_data());
            zero = zero && sgn(r[j]) == 0;
        }
        if (!zero) rows.push_back(std::move(r));
    }
}

// Classical Gram-Schmidt without normalizing. For rows (3,0) and (1,2), mu = 3/9, the second row
// becomes (0,2), and the result is 9, 4.
std::vector<long double> gram_schmidt_norms(const std::vector<IntRow>& rows) {
    const std::size_t n = rows.size();
    if (n == 0) return {};
    const std::size_t m = rows.front().size();
    std::vector<std::vector<long double>> b(n, std::vector<long double>(m)), bs(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < m; ++j) {
            long exp = 0;
            // Splitting into mantissa and exponent keeps entries beyond the range of double
            // finite, as far as long double reaches.
            const double d = mpz_get_d_2exp(&exp, rows[i][j].get_mpz_t());
            b[i][j] = std::ldexp(static_cast<long double>(d), static_cast<int>(exp));
        }
    std::vector<long double> norms(n);
    for (std::size_t i = 0; i < n; ++i) {
        bs[i] = b[i];
        for (std::size_t k = 0; k < i; ++k) {
            // A row dependent on earlier ones can have norm zero; it contributes no projection,
            // and dividing by it would spoil the later rows.
            if (norms[k] == 0) continue;
            long double dot = 0;
            for (std::size_t j = 0; j < m; ++j) dot += b[i][j] * bs[k][j];
            const long double mu = dot / norms[k];
            for (std::size_t j = 0; j < m; ++j) bs[i][j] -= mu * bs[k][j];
        }
        long double s = 0;
        for (std::size_t j = 0; j < m; ++j) s += bs[i][j] * bs[i][j];
        norms[i] = s;
    }
    return norms;
}

}  // namespace orvanel::factor_detail
