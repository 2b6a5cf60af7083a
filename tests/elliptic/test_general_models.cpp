// Models with a1, a3 != 0: conductors, root numbers and a_p of random curves,
// and canonical heights of points, against PARI/GP.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "kernel/error.h"

#include "elliptic/analytic.h"
#include "elliptic/height.h"
#include "elliptic/reduction.h"
#include "elliptic_data.h"

namespace orvanel {
namespace {

Rational rational_text(const std::string& t) {
    const std::size_t slash = t.find('/');
    if (slash == std::string::npos) return Rational(mpz_class(t), 1);
    return Rational(mpz_class(t.substr(0, slash)), mpz_class(t.substr(slash + 1)));
}

EllipticCurve curve_of(const long c[5]) {
    return {Rational(static_cast<int32_t>(c[0])), Rational(static_cast<int32_t>(c[1])),
            Rational(static_cast<int32_t>(c[2])), Rational(static_cast<int32_t>(c[3])),
            Rational(static_cast<int32_t>(c[4]))};
}

TEST(GeneralModels, ConductorRootNumberAndTracesMatchPari) {
    std::ifstream in(testing::elliptic_data_path("general_curves.txt"));
    std::string line;
    int rows = 0;
    const long primes[6] = {2, 3, 5, 7, 11, 13};
    while (std::getline(in, line)) {
        std::istringstream s(line);
        long c[5];
        std::string n;
        int w;
        long ap[6];
        s >> c[0] >> c[1] >> c[2] >> c[3] >> c[4] >> n >> w;
        for (long& v : ap) s >> v;
        SCOPED_TRACE(line);
        const CurveArithmetic ca = curve_arithmetic(curve_of(c));
        EXPECT_EQ(ca.conductor.get_str(), n);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(curve_ap(ca, primes[i]), ap[i]) << "p=" << primes[i];
        if (ca.conductor < 2000000) {
            try { EXPECT_EQ(curve_root_number(ca), w); } catch (const std::exception& ex) { ADD_FAILURE() << ex.what(); }
        }
        ++rows;
    }
    EXPECT_EQ(rows, 250);
}

TEST(GeneralModels, MinimalModelIsIsomorphicAndMinimal) {
    // y^2 = x^3 + 25 scaled by 2 and 3 and translated: same conductor, same minimal model.
    const CurveArithmetic a = curve_arithmetic(short_curve(0, 25));
    CurveChange ch;
    ch.u = Rational(mpz_class(1), mpz_class(6));
    ch.r = Rational(5);
    ch.s = Rational(-1);
    ch.t = Rational(7);
    const CurveArithmetic b = curve_arithmetic(apply_change(short_curve(0, 25), ch));
    EXPECT_EQ(a.conductor, 2700);
    EXPECT_EQ(b.conductor, 2700);
    EXPECT_EQ(a.discriminant, b.discriminant);
    EXPECT_EQ(apply_change(a.given, a.to_minimal).a6, a.minimal.a6);
}

TEST(GeneralModels, CanonicalHeightsMatchPari) {
    std::ifstream in(testing::elliptic_data_path("heights.txt"));
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        long c[5];
        std::string x, y, h;
        s >> c[0] >> c[1] >> c[2] >> c[3] >> c[4] >> x >> y >> h;
        SCOPED_TRACE(line);
        const CurveArithmetic ca = curve_arithmetic(curve_of(c));
        const CurvePoint p = CurvePoint::affine(rational_text(x), rational_text(y));
        const double want = std::strtod(h.c_str(), nullptr);
        EXPECT_NEAR(canonical_height(ca, p).to_double(), want, 1e-14 * std::max(1.0, want));
        ++rows;
    }
    EXPECT_GT(rows, 100);
}

TEST(GeneralModels, TorsionPointsHaveHeightZero) {
    const CurveArithmetic ca = curve_arithmetic(short_curve(0, 1));
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, 1}, {2, 3}, {2, -3}})
        EXPECT_TRUE(canonical_height(ca, CurvePoint::affine(Rational(x), Rational(y))).is_zero());
    EXPECT_THROW(canonical_height(ca, CurvePoint::affine(Rational(1), Rational(1))), Error);
}

}  // namespace
}  // namespace orvanel
