#include "factor/apart.h"

#include "kernel/error.h"
#include "poly/poly_div.h"

namespace orvanel {

std::vector<ApartTerm> apart(const RationalFunction& f, int32_t bound) {
    if (!f.numerator.is_constant())
        throw Error(kErrUnsupported, "apart slice requires constant numerator", Span{});
    const PolyQ& den = f.denominator();
    PolyQ w = den;
    std::vector<Rational> roots;
    for (int64_t i = -static_cast<int64_t>(bound); i <= bound && !w.is_constant(); ++i) {
        const Rational r = Rational::from_int64(i);
        if (w.evaluate_univariate(r) != Rational::zero()) continue;
        PolyQ linear = PolyQ::from_variable(w.variables(), 0) - PolyQ(w.variables(), r);
        auto [q, rem] = poly_divmod(w, linear);
        if (!rem.is_zero()) continue;
        roots.push_back(r);
        w = std::move(q);
    }
    if (!w.is_constant())
        throw Error(kErrUnsupported, "denominator does not split into distinct integer roots", Span{});
    const PolyQ dprime = den.derivative();
    const Rational c = f.numerator.constant_term();
    std::vector<ApartTerm> out;
    out.reserve(roots.size());
    const PolyQ empty(default_variables(), 0, PolyQ::kDefaultParameter);
    for (const Rational& r : roots) out.push_back({c / dprime.evaluate_univariate(r), r, 1, empty, empty});
    return out;
}

}  // namespace orvanel
