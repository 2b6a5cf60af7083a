// Point arithmetic, 2-isogenies, isogeny classes (against PARI/GP's ellisomat)
// and isomorphism over Q.
#include <gtest/gtest.h>

#include "elliptic/isogeny.h"
#include "elliptic/point.h"
#include "elliptic/search.h"
#include "elliptic_data.h"

namespace orvanel {
namespace {

CurvePoint pt(int32_t x, int32_t y) { return CurvePoint::affine(Rational(x), Rational(y)); }

TEST(Points, GroupLawOnKnownCurves) {
    const EllipticCurve e = short_curve(0, -2);
    const CurvePoint p = pt(3, 5);
    const CurvePoint two = point_add(e, p, p);
    EXPECT_EQ(two.x, Rational(mpz_class(129), mpz_class(100)));
    EXPECT_EQ(two.y, Rational(mpz_class(-383), mpz_class(1000)));
    EXPECT_TRUE(point_add(e, p, point_negate(e, p)).at_infinity);
    EXPECT_EQ(point_multiply(e, 5, p), point_add(e, point_multiply(e, 2, p), point_multiply(e, 3, p)));
    EXPECT_EQ(point_multiply(e, -2, p), point_negate(e, two));
    EXPECT_TRUE(point_multiply(e, 0, p).at_infinity);
    const EllipticCurve f{Rational(), Rational(), Rational(1), Rational(-1), Rational()};  // y^2 + y = x^3 - x
    CurvePoint q = pt(0, 0);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_TRUE(is_on_curve(f, q));
        q = point_add(f, q, pt(0, 0));
    }
    EXPECT_EQ(torsion_order(short_curve(0, 1), pt(2, 3)), 6);
    EXPECT_EQ(torsion_order(f, pt(0, 0)), 0);
}

TEST(Points, SearchFindsPointsOnGeneralModels) {
    const EllipticCurve f{Rational(), Rational(), Rational(1), Rational(-1), Rational()};
    const auto pts = search_points(f, 100, 4);
    ASSERT_FALSE(pts.empty());
    for (const CurvePoint& p : pts) EXPECT_TRUE(is_on_curve(f, p));
    EXPECT_EQ(two_torsion_points(short_curve(-1, 0)).size(), 3u);
    EXPECT_EQ(two_torsion_points(short_curve(1, 1)).size(), 0u);
}

TEST(Isogeny, TwoIsogenyImagesAndNotes) {
    const EllipticCurve e = curve_from_int64(0, -1, 0);
    const TwoIsogenyResult r = two_isogeny(e, pt(0, 0));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.image.a4, Rational(4));
    EXPECT_TRUE(is_on_curve(r.image, r.map(pt(1, 0))));
    EXPECT_EQ(two_isogeny(e, pt(1, 0)).image.a2, Rational(-6));
    EXPECT_EQ(two_isogeny(e, pt(5, 0)).note, "P2 not on curve");
    EXPECT_EQ(two_isogeny(e, pt(1, 1)).note, "P2 must be a rational 2-torsion point (y=0)");
    const EllipticCurve g{Rational(1), Rational(), Rational(), Rational(-1), Rational()};
    EXPECT_EQ(two_isogeny(g, pt(0, 0)).note, "2-isogeny requires a1=a3=0 (standard Weierstrass)");
    // The image of a point of infinite order is a point of the image curve.
    const EllipticCurve h = curve_from_int64(0, -25, 0);
    const TwoIsogenyResult s = two_isogeny(h, pt(0, 0));
    EXPECT_TRUE(is_on_curve(s.image, s.map(pt(-4, 6))));
}

TEST(Isogeny, ClassSizesMatchPari) {
    std::ifstream in(testing::elliptic_data_path("isogeny_classes.txt"));
    long a2, a4, a6;
    std::size_t count;
    int rows = 0;
    while (in >> a2 >> a4 >> a6 >> count) {
        const IsogenyClassResult r = isogeny_class(curve_from_int64(a2, a4, a6));
        EXPECT_EQ(r.curves.size(), count) << a2 << " " << a4 << " " << a6;
        ++rows;
    }
    EXPECT_GT(rows, 1000);
}

TEST(Isogeny, IsomorphismOverQ) {
    struct Case {
        std::int64_t a[3], b[3];
        bool iso;
    } cases[] = {
        {{0, 1, 0}, {0, 16, 0}, true},   {{0, 1, 0}, {0, 4, 0}, false},  {{0, 0, 1}, {0, 0, 64}, true},
        {{0, 0, 1}, {0, 0, -1}, false},  {{0, 0, 1}, {3, 3, 2}, true},   {{1, 1, 0}, {4, 16, 0}, true},
        {{0, 0, 0}, {0, 0, 0}, false},   {{0, -1, 0}, {0, -4, 0}, false}, {{0, 2, 3}, {0, 32, 192}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(curves_isomorphic(curve_from_int64(c.a[0], c.a[1], c.a[2]), curve_from_int64(c.b[0], c.b[1], c.b[2])),
                  c.iso)
            << c.b[0] << " " << c.b[1] << " " << c.b[2];
}

}  // namespace
}  // namespace orvanel
