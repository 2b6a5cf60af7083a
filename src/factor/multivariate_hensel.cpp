#include "factor/multivariate_hensel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>

#include "factor/factor_multivariate.h"
#include "factor/factor_poly.h"
#include "factor/leading_coefficients.h"
#include "factor/multivariate_content.h"
#include "factor/multivariate_util.h"
#include "factor/sparse_hensel.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/nmod_poly.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"

namespace orvanel {
namespace {

using factor_detail::constant_poly;
using factor_detail::LeadingDistribution;
using factor_detail::LeadingFactors;
using QVec = std::vector<Rational>;  // dense univariate over Q, lowest degree first

/// Points tried for the univariate image (after the points zero in most
/// variables), and good ones compared.
constexpr int kMaxPointAttempts = 60;
constexpr int kPointsCompared = 3;
/// Points compared where the image has a repeated factor: more of them, as
/// factors collide at small points and the lift then fails.
constexpr int kRepeatedPointsCompared = 6;
/// Points of full degree whose images all have a repeated factor before the
/// polynomial is taken to have one.
constexpr int kRepeatedEvidence = 10;
/// Most terms of the polynomial whose factorization is lifted.
constexpr std::size_t kMaxLiftTerms = 500000;
/// Points passed over, before the first one is taken anyway, where a factor of
/// the leading coefficient cannot be placed among the image factors.
constexpr int kPlacementAttempts = 40;
/// Attempts after the first whose points are zero in most variables.
constexpr int kSparseAttempts = 16;
/// Bound on the terms of the shifted polynomial past which the factors are
/// lifted sparsely first, from a point nonzero in every variable.
constexpr double kSparseLiftFrom = 2000;
/// Points drawn for that lifting.
constexpr int kNonzeroAttempts = 24;

void trim(QVec& a) {
    while (!a.empty() && a.back().is_zero()) a.pop_back();
}

QVec mul(const QVec& a, const QVec& b) {
    if (a.empty() || b.empty()) return {};
    QVec c(a.size() + b.size() - 1, Rational::zero());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].is_zero()) continue;
        for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
    }
    trim(c);
    return c;
}

/// a = q b + r. Pre: b non-zero.
void divrem(QVec a, const QVec& b, QVec& q, QVec& r) {
    trim(a);
    q.assign(a.size() >= b.size() ? a.size() - b.size() + 1 : 0, Rational::zero());
    const Rational inv = Rational::one() / b.back();
    for (std::size_t top = a.size(); top >= b.size() && top > 0; --top) {
        const Rational c = a[top - 1] * inv;
        if (c.is_zero()) continue;
        const std::size_t shift = top - b.size();
        q[shift] = c;
        for (std::size_t j = 0; j < b.size(); ++j) a[shift + j] -= c * b[j];
    }
    a.resize(std::min(a.size(), b.size() - 1));
    trim(a);
    trim(q);
    r = std::move(a);
}

QVec rem(const QVec& a, const QVec& b) {
    QVec q, r;
    divrem(a, b, q, r);
    return r;
}

/// a^-1 modulo m (extended Euclid). Pre: gcd(a, m) = 1.
QVec inverse_mod(const QVec& a, const QVec& m) {
    QVec r0 = m, r1 = rem(a, m), t0, t1{Rational::one()};
    while (!r1.empty() && r1.size() > 1) {
        QVec q, r;
        divrem(r0, r1, q, r);
        QVec t2 = t0;
        const QVec qt = mul(q, t1);
        t2.resize(std::max(t2.size(), qt.size()), Rational::zero());
        for (std::size_t i = 0; i < qt.size(); ++i) t2[i] -= qt[i];
        trim(t2);
        r0 = std::move(r1);
        r1 = std::move(r);
        t0 = std::move(t1);
        t1 = std::move(t2);
    }
    if (r1.empty()) throw Error(kErrDomain, "factor_by_hensel_lifting: image factors not coprime");
    const Rational inv = Rational::one() / r1[0];
    for (auto& c : t1) c *= inv;
    return rem(t1, m);
}

/// Dense coefficients of a polynomial in which only the first variable occurs.
QVec dense_in_first(const PolyQ& u) {
    QVec c(u.degree_in(0) + 1, Rational::zero());
    for (const auto& t : u.terms()) c[t.exponents.get(0)] = t.coefficient;
    trim(c);
    return c;
}

/// Total degree of a term in the variables after the first.
uint32_t rest_degree(const Monomial& m) { return m.total_degree() - m.get(0); }

uint32_t rest_degree(const PolyQ& p) {
    uint32_t d = 0;
    for (const auto& t : p.terms()) d = std::max(d, rest_degree(t.exponents));
    return d;
}

/// Terms of p of degree at most k in the variables after the first.
PolyQ truncate(const PolyQ& p, uint32_t k) {
    PolyQ::TermList terms;
    for (const auto& t : p.terms())
        if (rest_degree(t.exponents) <= k) terms.push_back(t);
    return PolyQ::from_sorted_terms(p.variables(), p.order_code(), p.parameter(), std::move(terms));
}

/// p with the variable at v replaced by v + a.
PolyQ shift(const PolyQ& p, std::size_t v, const Rational& a) {
    if (a.is_zero()) return p;
    std::vector<PolyQ::TermList> parts(p.degree_in(v) + 1);
    for (const auto& t : p.terms()) {
        Monomial m = t.exponents;
        m.set(v, 0);
        parts[t.exponents.get(v)].push_back({std::move(m), t.coefficient});
    }
    const PolyQ step = PolyQ::from_variable(p.variables(), v) + constant_poly(p, a);
    PolyQ out(p.variables(), 0, p.parameter());
    for (std::size_t e = parts.size(); e-- > 0;)
        out = out * step + PolyQ::from_terms(p.variables(), 0, p.parameter(), std::move(parts[e]));
    return out;
}

PolyQ shift_all(PolyQ p, const std::vector<Rational>& a, int sign) {
    for (std::size_t j = 0; j < a.size(); ++j) p = shift(p, j + 1, sign > 0 ? a[j] : -a[j]);
    return p;
}

/// Product of the list times the constant that makes it equal f exactly, or
/// nothing when no constant does.
std::optional<std::vector<PolyQ>> settle(std::vector<PolyQ> factors, const PolyQ& f) {
    PolyQ P = constant_poly(f, Rational(1));
    for (const auto& q : factors) P = P * q;
    if (P.is_zero() || f.is_zero()) return std::nullopt;
    const Rational m = f.terms().back().coefficient / P.terms().back().coefficient;
    if (P * m != f) return std::nullopt;
    if (!m.is_one()) factors.push_back(constant_poly(f, m));
    return factors;
}

/// Appends factor_multivariate's split of g (or g itself) over f's list.
void append_refined(const PolyQ& g, const std::vector<std::string>& vars, std::vector<PolyQ>& out) {
    for (PolyQ& q : factor_multivariate(g)) {
        q = q.with_variables(vars);
        q.set_order_code(0);
        q.set_block_size(0);
        out.push_back(std::move(q));
    }
}

/// f / a when a divides f exactly (checked by multiplying back), else nothing.
std::optional<PolyQ> exact_quotient(const PolyQ& f, const PolyQ& a) {
    PolyQ b;
    try {
        b = exact_divide_multivariate(f, a);
    } catch (const Error& e) {
        if (e.code() == kErrDomain || e.code() == kErrCoefficientExplosion) return std::nullopt;
        throw;
    }
    if (a * b != f) return std::nullopt;
    return b;
}

/// The content's factors, then those of the cofactor refined, over f's list.
std::vector<PolyQ> with_cofactor_refined(factor_detail::ContentSplit split, const PolyQ& f) {
    std::vector<PolyQ> out = std::move(split.factors);
    append_refined(split.cofactor, f.variables(), out);
    if (auto settled = settle(std::move(out), f)) return std::move(*settled);
    throw Error(kErrDomain, "factor_by_hensel_lifting: factors do not multiply back");
}

/// f = a * b with both parts refined, over f's list; b = f / a checked exactly.
std::optional<std::vector<PolyQ>> split_off(const PolyQ& f, const PolyQ& a) {
    const auto b = exact_quotient(f, a);
    if (!b) return std::nullopt;
    std::vector<PolyQ> out;
    append_refined(a, f.variables(), out);
    append_refined(*b, f.variables(), out);
    return settle(std::move(out), f);
}

/// p with the variables after the first set to the point a, over the first
/// variable alone (the substitutions one by one, in one pass over the terms).
PolyQ image_in_first(const PolyQ& p, const std::vector<Rational>& a) {
    std::vector<std::vector<Rational>> powers(a.size(), std::vector<Rational>{Rational::one()});
    QVec c(p.degree_in(0) + 1, Rational::zero());
    for (const auto& t : p.terms()) {
        Rational v = t.coefficient;
        for (std::size_t j = 0; j < a.size() && !v.is_zero(); ++j) {
            const uint32_t e = t.exponents.get(j + 1);
            if (e == 0) continue;
            std::vector<Rational>& pw = powers[j];
            while (pw.size() <= e) pw.push_back(pw.back() * a[j]);
            v *= pw[e];
        }
        c[t.exponents.get(0)] += v;
    }
    PolyQ::TermList terms;
    for (std::size_t e = 0; e < c.size(); ++e) {
        if (c[e].is_zero()) continue;
        Monomial m;
        m.resize(1, static_cast<uint32_t>(e));
        terms.push_back({std::move(m), std::move(c[e])});
    }
    return PolyQ::from_terms({p.variables().front()}, p.order_code(), p.parameter(), std::move(terms));
}

struct Image {
    std::vector<Rational> point;
    std::vector<QVec> factors;  // monic, no two equal
    /// The leading coefficient of each factor, when the factors of w's were placed.
    std::optional<LeadingDistribution> leading;
    /// How often each factor divides the image; empty when every factor divides it once.
    std::vector<std::uint32_t> multiplicities = {};

    std::uint32_t multiplicity(std::size_t i) const { return multiplicities.empty() ? 1 : multiplicities[i]; }
    /// Sum of the multiplicities.
    std::size_t count() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < factors.size(); ++i) n += multiplicity(i);
        return n;
    }
    /// Sum of the factors' degrees, each counted once: the degree of the square-free part.
    std::size_t radical_degree() const {
        std::size_t d = 0;
        for (const QVec& c : factors) d += c.size() - 1;
        return d;
    }
};

/// The integer value of p (integer coefficients, the first variable absent) at the
/// point a of the other variables.
mpz_class integer_value(const PolyQ& p, const std::vector<Rational>& a) {
    return image_in_first(p, a).constant_term().num();
}

/// The positive integer leading coefficient of the primitive integer multiple of c.
mpz_class primitive_leading(const QVec& c) {
    mpz_class l = 1, g = 0;
    for (const Rational& v : c) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), v.den().get_mpz_t());
    for (const Rational& v : c) {
        const mpz_class n = v.num() * (l / v.den());
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), n.get_mpz_t());
    }
    return abs(c.back().num() * (l / c.back().den()) / g);
}

/// A bound on the number of terms of p shifted to the point a (a over the
/// variables after the first).
double shifted_size(const PolyQ& p, const std::vector<Rational>& a) {
    double n = 0;
    for (const auto& t : p.terms()) {
        double c = 1;
        for (std::size_t j = 0; j < a.size(); ++j)
            if (!a[j].is_zero()) c *= t.exponents.get(j + 1) + 1.0;
        n += c;
    }
    return n;
}

/// Whether the lifted factors already multiply to F (or, with `or_negated`, to
/// -F): at a random point modulo a prime first (F's value is kept until a point
/// misleads), then exactly.
class ProductCheck {
public:
    explicit ProductCheck(const PolyQ& F) : F_(F), field_(2147483647u), rng_(20261215u) {}

    bool complete(const std::vector<PolyQ>& g, bool or_negated = false) {
        if (!target_) {
            point_.resize(F_.num_variables());
            for (auto& v : point_) v = rng_() % field_.p;
            target_ = value(F_);
            if (!target_) return false;
        }
        uint64_t product = 1;
        for (const PolyQ& q : g) {
            const auto v = value(q);
            if (!v) return false;
            product = field_.mul(product, *v);
        }
        if (product != *target_ && !(or_negated && product == field_.neg(*target_))) return false;
        PolyQ P = g.front();
        for (std::size_t i = 1; i < g.size(); ++i) {
            check_wall_clock();
            P = P * g[i];
        }
        if (P == F_ || (or_negated && P == F_ * Rational(-1))) return true;
        target_.reset();
        return false;
    }

private:
    /// p at the point; nothing when a denominator vanishes there.
    std::optional<uint64_t> value(const PolyQ& p) const {
        uint64_t sum = 0;
        for (const auto& t : p.terms()) {
            const uint64_t den = field_.from_mpz(t.coefficient.den());
            if (den == 0) return std::nullopt;
            uint64_t v = field_.mul(field_.from_mpz(t.coefficient.num()), field_.inv(den));
            for (std::size_t j = 0; j < point_.size(); ++j)
                for (uint64_t e = t.exponents.get(j), b = point_[j]; e > 0; e >>= 1, b = field_.mul(b, b))
                    if (e & 1) v = field_.mul(v, b);
            sum = field_.add(sum, v);
        }
        return sum;
    }

    const PolyQ& F_;
    nmod::Field field_;
    std::mt19937_64 rng_;
    std::vector<uint64_t> point_;
    std::optional<uint64_t> target_;
};

/// The lifting of w's factorization at w's point (w over [x, y...], square-free,
/// primitive in x).
class Lifter {
public:
    explicit Lifter(const PolyQ& w) : w_(w), m_(w.num_variables() - 1), lead_(factor_detail::leading_in(w, 0)) {}

    /// The factor list of w; nothing when no point gives a square-free image.
    /// With `square_free` (w known square-free) the points keep being drawn
    /// from wider ranges where the first ones all give a repeated factor.
    std::optional<std::vector<PolyQ>> run(bool square_free = false);
    /// The factor list of w (with a repeated factor) from the irreducible factors of
    /// an image lifted at their multiplicities, w's leading coefficient placed
    /// among them: of a few points whose images have the largest square-free
    /// part, the one with the fewest factors. Nothing when no point serves or the
    /// lifted factors do not divide w at their multiplicities.
    std::optional<std::vector<PolyQ>> run_repeated();
    /// gcd(w, dw/dx) lifted from the images' gcd (its cofactor in dw/dx is
    /// coprime to it); nothing when no point gives a usable image.
    std::optional<PolyQ> repeated_part() const;

private:
    enum class Point { degree_lost, unplaced, repeated, misplaced, usable };
    /// The monic factors of w at a; nothing when a lowers the degree in x, gives
    /// a repeated factor or (with the factors lf of w's leading coefficient) the
    /// leading factors cannot be placed among the image factors: all of them
    /// unless `any_placement`.
    /// With `repeated_allowed` an image with a repeated factor serves too, its equal
    /// factors standing once with their multiplicity. With `tell_repeated` a point
    /// passed over for its leading factors still reports a repeated factor (status
    /// unplaced then means a square-free image).
    std::optional<Image> image_at(const std::vector<Rational>& a, Point& status, const LeadingFactors* lf = nullptr,
                                  bool any_placement = true, bool repeated_allowed = false,
                                  bool tell_repeated = false) const;
    /// A bound on the terms of the polynomial the image's factors are lifted to.
    double lifted_size(const Image& image) const {
        const double w = shifted_size(w_, image.point);
        if (image.leading) return w * shifted_size(image.leading->multiplier, image.point);
        return w * std::pow(shifted_size(lead_, image.point), static_cast<double>(image.count() - 1));
    }
    /// Of a few usable points the one with the fewest image factors; `repeated`
    /// set when the images point to a repeated factor instead.
    std::optional<Image> choose_image(bool square_free, const LeadingFactors* lf, bool& repeated) const;
    /// The factors of w at the image's point, lifted in the shifted variables
    /// with the placed leading coefficients or else the leading coefficient of
    /// w imposed on each; `bound` receives the degree to which they are exact.
    std::vector<PolyQ> lifted_factors(const Image& image, uint32_t& bound) const;
    /// The factors of w from the lifted image factors: one by one, then (with search_subsets)
    /// products of subsets by increasing size. Error 300 when one by one fails without it.
    std::vector<PolyQ> lift(const Image& image, bool search_subsets) const;
    /// The factors of w from a lifting with placed leading coefficients: the
    /// lifted factors that divide w (each irreducible, its image being so), each
    /// at its image's multiplicity, then the factors of their cofactor; nothing
    /// when none divides or their product does not divide w.
    std::optional<std::vector<PolyQ>> lift_placed(const Image& image) const;
    /// The primitive part of the product of the lifted factors in `subset`, shifted
    /// back and without its content in x, when (with `verify`) it divides w exactly.
    std::optional<PolyQ> candidate(const std::vector<PolyQ>& g, const std::vector<std::size_t>& subset,
                                   uint32_t bound, const std::vector<Rational>& a, bool verify = true) const;
    /// The lifted factors one by one, each as often as its image's multiplicity,
    /// when they multiply to w or -w: their product proves them all at once,
    /// where dividing w by each would cost a division of w per factor.
    std::optional<std::vector<PolyQ>> singles_multiplying_back(const std::vector<PolyQ>& g, const Image& image,
                                                              uint32_t bound) const;
    /// The factors of w by the sparse lifting, where the image's dense lifting
    /// would be large: from an image with as many factors at a point nonzero in
    /// every variable, each lifted factor without its content in x, all of
    /// them multiplying back to w. Nothing otherwise.
    std::optional<std::vector<PolyQ>> lift_sparse(const Image& image, const LeadingFactors* lf) const;
    /// The factors of w's leading coefficient in x (factored once); null when it is
    /// constant or its factorization stopped at a limit.
    const LeadingFactors* leading_factors();

    const PolyQ& w_;
    std::size_t m_;
    PolyQ lead_;  // w's leading coefficient in x
    bool leading_factored_ = false;
    std::optional<LeadingFactors> leading_factors_;
};

const LeadingFactors* Lifter::leading_factors() {
    if (!leading_factored_) {
        if (const PolyQ L = factor_detail::leading_in(w_, 0); !L.is_constant())
            leading_factors_ = factor_detail::factor_leading_coefficient(L);
        leading_factored_ = true;
    }
    return leading_factors_ ? &*leading_factors_ : nullptr;
}

std::optional<Image> Lifter::image_at(const std::vector<Rational>& a, Point& status, const LeadingFactors* lf,
                                      bool any_placement, bool repeated_allowed, bool tell_repeated) const {
    const PolyQ u = image_in_first(w_, a);
    status = Point::degree_lost;
    if (u.degree_in(0) != w_.degree_in(0)) return std::nullopt;
    // The leading factors' values, and what they may share with the others: the
    // constant and the content of the image.
    std::vector<mpz_class> values;
    mpz_class shared = 0;
    if (lf) {
        for (const auto& t : u.terms()) mpz_gcd(shared.get_mpz_t(), shared.get_mpz_t(), t.coefficient.num().get_mpz_t());
        shared *= lf->constant.num();
        for (const PolyQ& l : lf->factors) values.push_back(integer_value(l, a));
        status = Point::unplaced;
        if (!any_placement && factor_detail::unplaceable_factors(values, shared) > 0) {
            // Still evidence of a repeated factor, as long as that is sought.
            if (tell_repeated && poly_gcd(u, u.derivative()).total_degree() > 0) status = Point::repeated;
            return std::nullopt;
        }
    }
    status = Point::repeated;
    if (!repeated_allowed && poly_gcd(u, u.derivative()).total_degree() > 0) return std::nullopt;
    Image out{a, {}, std::nullopt};
    std::vector<std::uint32_t> multiplicities;
    for (const PolyQ& q : factor_poly(u))
        if (q.total_degree() > 0) {
            QVec c = dense_in_first(q);
            const Rational inv = Rational::one() / c.back();
            for (auto& x : c) x *= inv;
            const auto same = std::find(out.factors.begin(), out.factors.end(), c);
            if (same != out.factors.end()) {
                ++multiplicities[same - out.factors.begin()];
                continue;
            }
            out.factors.push_back(std::move(c));
            multiplicities.push_back(1);
        }
    if (std::any_of(multiplicities.begin(), multiplicities.end(), [](std::uint32_t e) { return e > 1; }))
        out.multiplicities = std::move(multiplicities);
    if (lf && out.count() > 1) {
        // Each copy of a repeated factor takes the same leading factors.
        std::vector<mpz_class> leading;
        for (std::size_t i = 0; i < out.factors.size(); ++i)
            leading.insert(leading.end(), out.multiplicity(i), primitive_leading(out.factors[i]));
        out.leading = factor_detail::distribute_leading_factors(*lf, values, shared, leading, w_);
        status = Point::misplaced;
        if (!out.leading) return std::nullopt;
        if (!out.multiplicities.empty()) {
            std::vector<PolyQ> once;
            for (std::size_t i = 0, k = 0; i < out.factors.size(); k += out.multiplicity(i), ++i)
                once.push_back(out.leading->leading[k]);
            out.leading->leading = std::move(once);
        }
    }
    status = Point::usable;
    return out;
}

std::vector<Rational> point_for(int attempt, const PolyQ& lead, std::size_t m, std::mt19937& rng);
bool sparse_attempt(int attempt, std::size_t m) { return attempt >= 1 && attempt <= kSparseAttempts && m > 2; }
std::size_t nonzero_count(const std::vector<Rational>& a) {
    return static_cast<std::size_t>(std::count_if(a.begin(), a.end(), [](const Rational& v) { return !v.is_zero(); }));
}

std::optional<Image> Lifter::choose_image(bool square_free, const LeadingFactors* lf, bool& repeated) const {
    std::mt19937 rng(20261213u);
    std::optional<Image> best;
    // Good points zero in most variables, and the others: a few of each are
    // compared, as either kind can be the cheaper to lift.
    int good = 0, good_sparse = 0, seen = 0;
    repeated = false;
    // Points passed over for their leading factors are asked whether their image
    // is square-free until one is, which proves w square-free.
    bool tell = !square_free;
    for (int attempt = 0; attempt < kMaxPointAttempts + kSparseAttempts && good - good_sparse < kPointsCompared;
         ++attempt) {
        const bool sparse = sparse_attempt(attempt, m_);
        if (sparse && good_sparse >= kPointsCompared) continue;
        check_wall_clock();
        Point status = Point::degree_lost;
        const bool telling = tell && good == 0;
        const std::vector<Rational> a = point_for(attempt, lead_, m_, rng);
        // Points zero in most variables serve with leading factors left unplaced:
        // imposing those on every factor costs less than a dense shift.
        const bool any_placement = sparse || attempt >= kPlacementAttempts + kSparseAttempts;
        auto image = image_at(a, status, lf, any_placement, false, telling);
        if (telling && status == Point::unplaced) tell = false;
        // Images that keep the degree but never come out square-free point to
        // a repeated factor (not counted at points zero in most variables,
        // which give such images more often).
        if (status == Point::repeated && !sparse) ++seen;
        if (!image && seen >= kRepeatedEvidence && good == 0 && !square_free) {
            repeated = true;
            return std::nullopt;
        }
        if (!image) continue;
        ++good;
        good_sparse += sparse;
        if (image->factors.size() <= 1) return image;
        // Of images with as many factors, the one cheapest to lift: the fewest
        // terms after the shift, then the fewest leading factors unplaced.
        auto rank = [&](const Image& i) {
            return std::make_tuple(i.factors.size(), lifted_size(i), i.leading ? i.leading->unplaced : 0);
        };
        if (!best || rank(*image) < rank(*best)) best = std::move(image);
    }
    return best;
}

std::optional<PolyQ> Lifter::candidate(const std::vector<PolyQ>& g, const std::vector<std::size_t>& subset,
                                       uint32_t bound, const std::vector<Rational>& a, bool verify) const {
    PolyQ h = constant_poly(w_, Rational(1));
    for (std::size_t i : subset) h = truncate(h * g[i], bound);
    h = shift_all(h, a, -1);
    if (h.degree_in(0) == 0) return std::nullopt;
    const PolyQ c = factor_detail::content_in(h, 0);
    PolyQ G = c.is_constant() ? h : exact_divide_multivariate(h, c);
    G = G.primitive_part();
    if (!verify) return G;
    // Most candidates that are not factors fail at random points at once; the
    // exact division of such a candidate can run long before it fails.
    if (!divides_at_random_points(w_.num_variables(), w_, G)) return std::nullopt;
    try {
        const PolyQ q = exact_divide_multivariate(w_, G);
        if (q.is_zero() || G * q != w_) return std::nullopt;
    } catch (const Error& e) {
        if (e.code() == kErrDomain || e.code() == kErrCoefficientExplosion) return std::nullopt;
        throw;
    }
    return G;
}

std::vector<PolyQ> Lifter::lifted_factors(const Image& image, uint32_t& bound) const {
    const std::size_t r = image.factors.size();
    const std::vector<Rational>& a = image.point;
    const auto too_large = [](const PolyQ& F) {
        if (F.size() > kMaxLiftTerms)
            throw Error(kErrLimit, "factor_by_hensel_lifting: more than " + std::to_string(kMaxLiftTerms) +
                                       " terms to lift");
    };
    // F = product of the lifted factors at their multiplicities; lead[i] = the
    // i-th lifted factor's leading coefficient.
    const std::size_t copies = image.count();
    PolyQ F;
    std::vector<PolyQ> lead;
    if (image.leading) {
        F = w_ * image.leading->multiplier;
        too_large(F);
        F = shift_all(F, a, 1);
        for (const PolyQ& l : image.leading->leading) lead.push_back(shift_all(l, a, 1));
        bound = rest_degree(F);
    } else {
        // F = L^(copies-1) w, every factor with leading coefficient L.
        const PolyQ ws = shift_all(w_, a, 1);
        const PolyQ L = factor_detail::leading_in(ws, 0);
        F = ws;
        for (std::size_t i = 1; i < copies; ++i) {
            check_wall_clock();
            F = F * L;
            too_large(F);
        }
        lead.assign(r, L);
        bound = static_cast<uint32_t>(copies) * rest_degree(L) + rest_degree(ws);
    }

    std::vector<QVec> u(r);
    std::vector<PolyQ> g(r);
    for (std::size_t i = 0; i < r; ++i) {
        u[i] = image.factors[i];
        const Rational L0 = lead[i].constant_term();
        for (auto& c : u[i]) c *= L0;
        const uint32_t d = static_cast<uint32_t>(u[i].size() - 1);
        PolyQ::TermList terms;
        for (uint32_t e = 0; e < d; ++e) {
            if (u[i][e].is_zero()) continue;
            Monomial mono;
            mono.resize(F.num_variables(), 0);
            mono.set(0, e);
            terms.push_back({std::move(mono), u[i][e]});
        }
        PolyQ xd = PolyQ::from_variable(F.variables(), 0);
        PolyQ top = lead[i];
        for (uint32_t e = 0; e < d; ++e) top = top * xd;
        g[i] = PolyQ::from_terms(F.variables(), 0, F.parameter(), std::move(terms)) + top;
    }
    // With multiplicities e_i a correction d_i of degree k changes the product
    // by R * sum e_i d_i U / u_i, U the product of the u_i and R = prod u_i^(e_i-1):
    // s_i with sum s_i * e_i * U / u_i = 1.
    std::vector<QVec> s(r);
    QVec repeated{Rational::one()};
    for (std::size_t i = 0; i < r; ++i) {
        QVec others{Rational(static_cast<std::int32_t>(image.multiplicity(i)))};
        for (std::size_t j = 0; j < r; ++j)
            if (j != i) others = mul(others, u[j]);
        s[i] = inverse_mod(others, u[i]);
        for (std::uint32_t e = 1; e < image.multiplicity(i); ++e) repeated = mul(repeated, u[i]);
    }
    const auto with_copies = [&] {
        std::vector<PolyQ> all;
        for (std::size_t i = 0; i < r; ++i) all.insert(all.end(), image.multiplicity(i), g[i]);
        return all;
    };
    ProductCheck check(F);
    for (uint32_t k = 1; k <= bound; ++k) {
        check_wall_clock();
        PolyQ prod = g[0];
        for (std::size_t i = 0; i < r; ++i)
            for (std::uint32_t e = i == 0 ? 1 : 0; e < image.multiplicity(i); ++e) {
                check_wall_clock();
                prod = truncate(prod * g[i], k);
            }
        const PolyQ error = truncate(F, k) - prod;
        if (error.is_zero()) {
            // Factors of low degree are often complete long before the bound.
            if (check.complete(with_copies())) break;
            continue;
        }
        std::map<std::vector<uint32_t>, QVec> parts;
        for (const auto& t : error.terms()) {
            if (rest_degree(t.exponents) != k) continue;
            std::vector<uint32_t> key(F.num_variables());
            for (std::size_t v = 1; v < key.size(); ++v) key[v] = t.exponents.get(v);
            QVec& c = parts[key];
            const uint32_t e = t.exponents.get(0);
            if (c.size() <= e) c.resize(e + 1, Rational::zero());
            c[e] = t.coefficient;
        }
        // The corrections of degree k, added to each factor at once.
        std::vector<PolyQ::TermList> corrections(r);
        for (auto& [key, e] : parts) {
            check_wall_clock();
            trim(e);
            if (repeated.size() > 1) {
                // Not a multiple of R: the image's factors are not the images of
                // w's factors at these multiplicities, and no lift exists.
                QVec q, rest;
                divrem(e, repeated, q, rest);
                if (!rest.empty()) return g;
                e = std::move(q);
            }
            for (std::size_t i = 0; i < r; ++i) {
                const QVec delta = rem(mul(s[i], e), u[i]);
                for (std::size_t x = 0; x < delta.size(); ++x) {
                    if (delta[x].is_zero()) continue;
                    Monomial mono;
                    mono.resize(F.num_variables(), 0);
                    for (std::size_t v = 1; v < key.size(); ++v) mono.set(v, key[v]);
                    mono.set(0, static_cast<uint32_t>(x));
                    corrections[i].push_back({std::move(mono), delta[x]});
                }
            }
        }
        for (std::size_t i = 0; i < r; ++i)
            if (!corrections[i].empty())
                g[i] = g[i] + PolyQ::from_terms(F.variables(), 0, F.parameter(), std::move(corrections[i]));
    }
    return g;
}

std::vector<PolyQ> Lifter::lift(const Image& image, bool search_subsets) const {
    const std::size_t r = image.factors.size();
    const std::vector<Rational>& a = image.point;
    uint32_t bound = 0;
    const std::vector<PolyQ> g = lifted_factors(image, bound);
    // Every lifted factor a factor of w: each has an irreducible image, so
    // each is irreducible.
    if (auto singles = singles_multiplying_back(g, image, bound)) return std::move(*singles);
    if (!search_subsets)
        throw Error(kErrLimit, "factor_by_hensel_lifting: " + std::to_string(r) + " image factors exceed the limit of " +
                                   std::to_string(kMaxLiftedFactors));
    // Otherwise subsets of the lifted factors by increasing size; the first
    // whose product's primitive part divides w is a factor.
    for (std::size_t size = 1; size <= r / 2; ++size) {
        std::vector<std::size_t> idx(size);
        for (std::size_t i = 0; i < size; ++i) idx[i] = i;
        for (;;) {
            check_wall_clock();
            if (auto G = candidate(g, idx, bound, a))
                if (auto out = split_off(w_, *G)) return std::move(*out);
            std::size_t i = size;
            while (i > 0 && idx[i - 1] == r - size + i - 1) --i;
            if (i == 0) break;
            ++idx[i - 1];
            for (std::size_t t = i; t < size; ++t) idx[t] = idx[t - 1] + 1;
        }
    }
    return {w_};
}

std::optional<std::vector<PolyQ>> Lifter::singles_multiplying_back(const std::vector<PolyQ>& g, const Image& image,
                                                                   uint32_t bound) const {
    std::vector<PolyQ> singles;
    for (std::size_t i = 0; i < g.size(); ++i) {
        check_wall_clock();
        auto G = candidate(g, {i}, bound, image.point, false);
        if (!G) return std::nullopt;
        singles.insert(singles.end(), image.multiplicity(i), std::move(*G));
    }
    if (singles.empty() || !ProductCheck(w_).complete(singles, true)) return std::nullopt;
    return singles;
}

std::optional<std::vector<PolyQ>> Lifter::lift_placed(const Image& image) const {
    uint32_t bound = 0;
    const std::vector<PolyQ> g = lifted_factors(image, bound);
    if (auto singles = singles_multiplying_back(g, image, bound)) return std::move(*singles);
    std::vector<PolyQ> found;
    for (std::size_t i = 0; i < g.size(); ++i)
        if (auto G = candidate(g, {i}, bound, image.point)) found.insert(found.end(), image.multiplicity(i), *G);
    if (found.empty()) return std::nullopt;
    PolyQ P = constant_poly(w_, Rational(1));
    for (const auto& q : found) P = P * q;
    if (found.size() == image.count() && (P == w_ || P == w_ * Rational(-1))) return found;
    // The factors found are distinct and irreducible, so their product divides
    // w where the multiplicities hold; the cofactor is factored again.
    const auto rest = exact_quotient(w_, P);
    if (!rest) return std::nullopt;
    append_refined(*rest, w_.variables(), found);
    return settle(std::move(found), w_);
}

std::optional<std::vector<PolyQ>> Lifter::lift_sparse(const Image& chosen, const LeadingFactors* lf) const {
    if (m_ < 2 || chosen.count() != chosen.factors.size() || lifted_size(chosen) <= kSparseLiftFrom) return std::nullopt;
    std::mt19937 rng(20261217u);
    std::optional<Image> image;
    for (int attempt = 0; attempt < kNonzeroAttempts && !image; ++attempt) {
        check_wall_clock();
        std::vector<Rational> a(m_);
        const int range = 8 << std::min(attempt / 4, 20);
        std::uniform_int_distribution<int> value(1, range), sign(0, 1);
        for (auto& v : a) v = Rational(sign(rng) ? value(rng) : -value(rng));
        Point status = Point::degree_lost;
        image = image_at(a, status, lf, attempt >= kNonzeroAttempts / 2);
        if (image && image->factors.size() > chosen.factors.size()) image.reset();
    }
    if (!image || image->factors.size() < 2) return std::nullopt;
    PolyQ F = w_;
    std::vector<PolyQ> lead;
    if (image->leading) {
        F = w_ * image->leading->multiplier;
        lead = image->leading->leading;
    } else {
        for (std::size_t i = 1; i < image->factors.size(); ++i) F = F * lead_;
        lead.assign(image->factors.size(), lead_);
    }
    const auto lifted = sparse_hensel_lift(F, lead, image->factors, image->point);
    if (!lifted) return std::nullopt;
    std::vector<PolyQ> found;
    for (const PolyQ& h : *lifted) {
        const PolyQ c = factor_detail::content_in(h, 0);
        found.push_back((c.is_constant() ? h : exact_divide_multivariate(h, c)).primitive_part());
    }
    if (!ProductCheck(w_).complete(found, true)) return std::nullopt;
    return found;
}

std::optional<std::vector<PolyQ>> Lifter::run_repeated() {
    const LeadingFactors* lf = leading_factors();
    std::mt19937 rng(20261216u);
    std::optional<Image> best;
    // Where two factors of w take equal images, or one a repeated image, the
    // square-free part of the image drops in degree.
    const auto better = [](const Image& l, const Image& r) {
        const auto unplaced = [](const Image& i) { return i.leading ? i.leading->unplaced : 0; };
        return std::make_tuple(-static_cast<long>(l.radical_degree()), l.count(), unplaced(l), nonzero_count(l.point)) <
               std::make_tuple(-static_cast<long>(r.radical_degree()), r.count(), unplaced(r), nonzero_count(r.point));
    };
    int good = 0;
    for (int attempt = 0; attempt < kMaxPointAttempts + kSparseAttempts && good < kRepeatedPointsCompared; ++attempt) {
        check_wall_clock();
        Point status = Point::degree_lost;
        auto image = image_at(point_for(attempt, lead_, m_, rng), status, lf, attempt >= kPlacementAttempts + kSparseAttempts, true);
        if (!image) continue;
        ++good;
        if (!best || better(*image, *best)) best = std::move(image);
    }
    if (!best || best->count() <= 1) return std::nullopt;
    auto found = lift_placed(*best);
    if (!found) return std::nullopt;
    // The factors of highest multiplicity first, their copies together, as where
    // the repeated part is split off first.
    std::vector<std::size_t> count;
    for (const PolyQ& q : *found) count.push_back(std::count(found->begin(), found->end(), q));
    std::vector<std::size_t> order(found->size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) { return count[l] > count[r]; });
    std::vector<PolyQ> sorted;
    for (std::size_t i : order) sorted.push_back(std::move((*found)[i]));
    return sorted;
}

std::vector<Rational> point_for(int attempt, const PolyQ& lead, std::size_t m, std::mt19937& rng) {
    std::vector<Rational> a(m, Rational::zero());
    if (attempt == 0) return a;
    if (sparse_attempt(attempt, m)) {
        // Zero in most variables, so that the shift to the point keeps a sparse
        // polynomial sparse: nonzero in the variables of a smallest term of the
        // leading coefficient (which then stays nonzero but for cancellation)
        // and in each other one with a chance growing with the attempt.
        std::vector<const Monomial*> smallest;
        std::size_t fewest = m + 1;
        for (const auto& t : lead.terms()) {
            std::size_t n = 0;
            for (std::size_t j = 0; j < m; ++j) n += t.exponents.get(j + 1) > 0;
            if (n < fewest) smallest.clear(), fewest = n;
            if (n == fewest) smallest.push_back(&t.exponents);
        }
        const Monomial& chosen = *smallest[rng() % smallest.size()];
        const int range = 2 << std::min(attempt / 4, 20);
        std::uniform_int_distribution<int> value(1, range), sign(0, 1);
        std::bernoulli_distribution more(static_cast<double>(attempt) / (kSparseAttempts + 1));
        for (std::size_t j = 0; j < m; ++j)
            if (chosen.get(j + 1) > 0 || more(rng)) a[j] = Rational(sign(rng) ? value(rng) : -value(rng));
        return a;
    }
    // Widening fast: many factors collide at small points (a product of
    // many linear forms takes equal values there).
    const int range = 4 << std::min(attempt / 2, 20);
    for (auto& v : a) v = Rational(std::uniform_int_distribution<int>(-range, range)(rng));
    return a;
}

std::optional<PolyQ> Lifter::repeated_part() const {
    std::mt19937 rng(20261214u);
    const PolyQ wx = w_.derivative(0);
    // Images of full degree, by the degree of their gcd with the derivative:
    // at the smallest that degree is the repeated part's unless factors
    // collide at every point; points where more collide come last.
    struct Sample {
        std::vector<Rational> a;
        PolyQ g0, ux;
    };
    std::vector<Sample> samples;
    for (int attempt = 0; attempt < 8; ++attempt) {
        check_wall_clock();
        const std::vector<Rational> a = point_for(attempt, lead_, m_, rng);
        const PolyQ u = image_in_first(w_, a);
        PolyQ ux = image_in_first(wx, a);
        if (u.degree_in(0) != w_.degree_in(0) || ux.degree_in(0) != wx.degree_in(0)) continue;
        PolyQ g0 = poly_gcd(u, ux);
        if (g0.total_degree() == 0) return std::nullopt;  // w is square-free
        samples.push_back({a, std::move(g0), std::move(ux)});
    }
    const auto divides_w = [&](const PolyQ& G) {
        try {
            const PolyQ q = exact_divide_multivariate(w_, G);
            return G * q == w_;
        } catch (const Error& e) {
            if (e.code() != kErrDomain && e.code() != kErrCoefficientExplosion) throw;
        }
        return false;
    };
    std::stable_sort(samples.begin(), samples.end(), [](const Sample& l, const Sample& r) {
        return l.g0.total_degree() < r.g0.total_degree();
    });
    for (const Sample& sample : samples) {
        check_wall_clock();
        const std::vector<Rational>& a = sample.a;
        const PolyQ& g0 = sample.g0;
        const PolyQ h0 = poly_div(sample.ux, g0);
        if (h0.total_degree() == 0) {
            // dw/dx divides w: the repeated part is dw/dx without its content.
            const PolyQ c = factor_detail::content_in(wx, 0);
            PolyQ G = (c.is_constant() ? wx : exact_divide_multivariate(wx, c)).primitive_part();
            if (divides_w(G)) return G;
            continue;
        }
        if (poly_gcd(g0, h0).total_degree() > 0) continue;
        Image image{a, {}, std::nullopt};
        for (const PolyQ& q : {g0, h0}) {
            QVec c = dense_in_first(q);
            const Rational inv = Rational::one() / c.back();
            for (auto& x : c) x *= inv;
            image.factors.push_back(std::move(c));
        }
        Lifter derivative(wx);
        uint32_t bound = 0;
        const std::vector<PolyQ> g = derivative.lifted_factors(image, bound);
        if (auto G = derivative.candidate(g, {0}, bound, a))
            if (divides_w(*G)) return G;
    }
    return std::nullopt;
}

std::optional<std::vector<PolyQ>> Lifter::run(bool square_free) {
    bool repeated = false;
    // A leading coefficient that is not constant: its factors placed among the
    // image factors, so that w itself is lifted, before it is imposed on every
    // factor (L^(r-1) w lifted).
    if (const LeadingFactors* lf = leading_factors()) {
        const auto image = choose_image(square_free, lf, repeated);
        if (repeated) return std::nullopt;
        if (image && image->factors.size() <= 1) return std::vector<PolyQ>{w_};
        if (image) {
            if (auto found = lift_sparse(*image, lf)) return found;
            if (auto found = lift_placed(*image)) return found;
        }
    }
    const auto image = choose_image(square_free, nullptr, repeated);
    if (!image) return std::nullopt;
    // An irreducible image of full degree proves w irreducible.
    if (image->factors.size() <= 1) return std::vector<PolyQ>{w_};
    if (auto found = lift_sparse(*image, nullptr)) return found;
    // Past kMaxLiftedFactors image factors only the lifted factors one by one are tried (a
    // product of many factors whose images stay irreducible); subsets are not searched.
    return lift(*image, image->factors.size() <= kMaxLiftedFactors);
}

}  // namespace

std::vector<PolyQ> factor_by_hensel_lifting(const PolyQ& f) {
    std::vector<std::size_t> occurring;
    for (std::size_t v = 0; v < f.num_variables(); ++v)
        if (f.degree_in(v) > 0) occurring.push_back(v);
    if (occurring.size() < 2) return factor_poly(f);
    // The variables dividing f: a power of the main variable would give every
    // image a repeated factor, a power of another one a content.
    if (auto monomial = factor_detail::split_monomial_content(f); !monomial.factors.empty())
        return with_cofactor_refined(std::move(monomial), f);
    // Main variable: the smallest leading coefficient.
    std::size_t main = occurring.front();
    auto cost = [&](std::size_t v) {
        const PolyQ lc = factor_detail::leading_in(f, v);
        return std::make_tuple(lc.size(), lc.total_degree(), f.degree_in(v));
    };
    for (std::size_t v : occurring)
        if (cost(v) < cost(main)) main = v;
    // Factors free of the main variable: its content, which divides the
    // leading coefficient. Factors free of other variables lift like the rest.
    // Found among the factors of its smallest coefficient, by trial division: a gcd
    // of the coefficients, large polynomials in the other variables, can take
    // minutes. Where that coefficient's factorization stops at a limit, the gcd.
    if (!factor_detail::leading_in(f, main).is_constant() && factor_detail::may_have_content(f, main)) {
        if (auto split = factor_detail::split_content(f, main)) {
            if (!split->factors.empty()) return with_cofactor_refined(std::move(*split), f);
        } else if (const PolyQ c = factor_detail::content_in(f, main); !c.is_constant()) {
            if (auto out = split_off(f, c)) return std::move(*out);
        }
    }
    std::vector<std::string> vars{f.variables()[main]};
    for (std::size_t v : occurring)
        if (v != main) vars.push_back(f.variables()[v]);
    PolyQ w = f.with_variables(vars);
    w.set_order_code(0);
    w.set_block_size(0);
    w = w.primitive_part();
    Lifter lifter(w);
    std::optional<std::vector<PolyQ>> lifted = lifter.run();
    // A repeated factor: the image's factors lifted at their multiplicities, or
    // else the repeated part split off.
    if (!lifted) lifted = lifter.run_repeated();
    if (!lifted) {
        // No square-free image: split off the repeated part gcd(w, dw/dx),
        // lifted from the images or, failing that, by a gcd.
        std::optional<PolyQ> g = lifter.repeated_part();
        if (!g) g = factor_detail::shared_gcd(w, w.derivative(0));
        if (g->total_degree() > 0) {
            if (auto out = split_off(f, g->with_variables(f.variables()))) return std::move(*out);
        } else {
            // Square-free after all: the first points all lay where it is not
            // (its discriminant can vanish at every small integer).
            lifted = lifter.run(true);
        }
        if (!lifted)
            throw Error(kErrLimit, "factor_by_hensel_lifting: no evaluation point keeps the polynomial square-free");
    }
    std::vector<PolyQ> found = std::move(*lifted);
    std::vector<PolyQ> out;
    for (PolyQ& q : found) {
        q = q.with_variables(f.variables());
        q.set_order_code(0);
        q.set_block_size(0);
        out.push_back(std::move(q));
    }
    if (auto settled = settle(out, f)) return std::move(*settled);
    throw Error(kErrDomain, "factor_by_hensel_lifting: factors do not multiply back");
}

}  // namespace orvanel
