#include "commalg/cohomology_formulas.h"

#include <gmpxx.h>

#include <string>

#include "kernel/error.h"

namespace orvanel {

namespace {

/// C(a, b) for integers, 0 outside 0 <= b <= a.
mpz_class binomial(std::int64_t a, std::int64_t b) {
    if (b < 0 || a < 0 || a < b) return 0;
    mpz_class r;
    mpz_bin_uiui(r.get_mpz_t(), static_cast<unsigned long>(a), static_cast<unsigned long>(b));
    return r;
}

std::uint64_t fit(const mpz_class& v, const char* who) {
    if (v < 0) return 0;
    if (!v.fits_ulong_p() || sizeof(unsigned long) < 8)
        throw Error(kErrLimit, std::string(who) + ": a dimension exceeds 64 bits");
    return v.get_ui();
}

}  // namespace

std::vector<std::uint64_t> twisted_curve_cohomology(const PolyQ& f, std::int64_t a) {
    const std::int64_t d = f.total_degree();
    if (f.num_variables() != 2 || d == 0) return {0, 0};
    const mpz_class h0 = binomial(a + 2, 2) - binomial(a - d + 2, 2);
    const mpz_class h1 = binomial(d - a - 1, 2) - binomial(-a - 1, 2);
    return {fit(h0, "CurveCohomology"), fit(h1, "CurveCohomology")};
}

std::vector<std::uint64_t> curve_cohomology(const PolyQ& f) { return twisted_curve_cohomology(f, 0); }

std::vector<std::uint64_t> hypersurface_cohomology(const PolyQ& f) {
    const std::size_t n = f.num_variables();
    const std::int64_t d = f.total_degree();
    if (n < 2) return {};
    if (n == 2) return {static_cast<std::uint64_t>(d)};
    std::vector<std::uint64_t> h(n - 1, 0);
    h[0] = 1;
    h[n - 2] = fit(binomial(d - 1, static_cast<std::int64_t>(n) - 1), "HypersurfaceCohomology");
    return h;
}

std::vector<std::uint64_t> line_bundle_cohomology(std::int64_t n, std::int64_t d) {
    if (n < 0) throw Error(kErrInvalidArgument, "LineBundleCohomology: n must not be negative");
    if (n > kMaxProjectiveDimension)
        throw Error(kErrLimit, "LineBundleCohomology: n above " + std::to_string(kMaxProjectiveDimension));
    std::vector<std::uint64_t> h(static_cast<std::size_t>(n) + 1, 0);
    if (d >= 0) h[0] = fit(binomial(n + d, n), "LineBundleCohomology");
    if (d <= -n - 1) h[static_cast<std::size_t>(n)] = fit(binomial(-d - 1, n), "LineBundleCohomology");
    return h;
}

}  // namespace orvanel
