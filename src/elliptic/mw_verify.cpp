#include "elliptic/mw_verify.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "elliptic/descent.h"
#include "elliptic/height.h"
#include "elliptic/search.h"

namespace orvanel {

MWRankVerifyResult mw_rank_verify(const EllipticCurve& e, std::int32_t bound) {
    MWRankVerifyResult r;
    if (e.is_singular()) {
        r.note = "singular curve";
        return r;
    }
    if (bound < 1 || bound > 4000) bound = 200;
    const RankResult rank = elliptic_rank(e);
    r.rank2 = rank.ok ? rank.upper : -1;
    const int64_t den = std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(static_cast<double>(bound))));
    std::vector<CurvePoint> pts = search_points(e, 10 * static_cast<int64_t>(bound), den, 400);
    // Least canonical height first, so that the generators chosen are small.
    const CurveArithmetic ca = curve_arithmetic(e);
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (torsion_order(e, pts[i]) != 0) continue;
        order.emplace_back(canonical_height(ca, pts[i], 64).to_double(), i);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first - 1e-12; });
    std::vector<CurvePoint> sorted;
    for (const auto& o : order) sorted.push_back(pts[o.second]);
    const std::size_t want = r.rank2 > 0 ? static_cast<std::size_t>(r.rank2) : 8;
    const std::vector<CurvePoint> gens = independent_points(e, sorted, want);
    r.points_found = static_cast<std::int32_t>(gens.size());
    for (const CurvePoint& g : gens) r.gens.push_back(point_text(g));
    if (gens.empty()) {
        r.independent = true;
        r.note = "no non-torsion generators found";
        return r;
    }
    r.determinant = height_regulator(ca, gens);
    r.independent = std::abs(r.determinant) > 1e-9;
    r.confirmed = r.independent ? static_cast<std::int32_t>(gens.size()) : 0;
    r.note = r.independent ? "generators independent (det height matrix != 0)"
                           : "generators NOT independent (det height matrix = 0)";
    return r;
}

}  // namespace orvanel
