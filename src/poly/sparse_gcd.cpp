#include "poly/sparse_gcd.h"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/poly_div.h"
#include "poly/power_sums.h"
#include "poly/word_mod.h"

namespace orvanel {
namespace {
namespace sparse_gcd_detail {

using wordmod::Coeffs;
using wordmod::Field;
using wordmod::solve_power_sums;
using u64 = std::uint64_t;

/// Terms of the interpolated gcd past which the interpolation gives up.
constexpr std::size_t kMaxSupport = 20000;
/// Residues of the images of one round past which the interpolation gives up.
constexpr std::size_t kMaxImageEntries = std::size_t{1} << 22;
/// Primes joined by Chinese remaindering at most (about 60 bits each).
constexpr std::size_t kMaxPrimes = 24;
/// Fresh starts (anchor point and prime) before giving up.
constexpr int kAttempts = 4;
/// Draws of a point before a stage gives up.
constexpr int kDraws = 6;

/// A polynomial with integer coefficients as rows of exponents: that of the first
/// variable, then the m others.
struct Rows {
    std::size_t m = 0;
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> rest;  // m per term
    std::vector<mpz_class> coefficient;
    std::uint32_t degree = 0;  // in the first variable
    std::vector<std::uint32_t> degrees;  // in each other variable
};

Rows rows_of(const PolyQ& P) {
    Rows r;
    r.m = P.num_variables() - 1;
    r.degrees.assign(r.m, 0);
    for (const auto& t : P.terms()) {
        const auto e0 = static_cast<std::uint32_t>(t.exponents.get(0));
        r.first.push_back(e0);
        r.degree = std::max(r.degree, e0);
        for (std::size_t l = 0; l < r.m; ++l) {
            const auto e = static_cast<std::uint32_t>(t.exponents.get(l + 1));
            r.rest.push_back(e);
            r.degrees[l] = std::max(r.degrees[l], e);
        }
        r.coefficient.push_back(t.coefficient.num());
    }
    return r;
}

/// The rows' coefficients modulo the field's prime.
std::vector<u64> residues_of(const Field& F, const Rows& P) {
    std::vector<u64> out;
    out.reserve(P.coefficient.size());
    for (const mpz_class& c : P.coefficient) out.push_back(F.reduce(c.get_mpz_t()));
    return out;
}

/// Images of P in the first variable at the points x_l = s_l^r (l < k) and
/// x_l = fixed_l (l >= k), for r = 1..count.
std::vector<Coeffs> images_along(const Field& F, const Rows& P, const std::vector<u64>& residue, std::size_t k,
                                 const std::vector<u64>& s, const std::vector<u64>& fixed, std::size_t count) {
    const std::size_t m = P.m;
    std::vector<std::vector<u64>> table(m);
    for (std::size_t l = 0; l < m; ++l) {
        const u64 base = l < k ? s[l] : fixed[l];
        table[l].assign(P.degrees[l] + 1, 1);
        for (std::uint32_t e = 1; e <= P.degrees[l]; ++e) table[l][e] = F.mul(table[l][e - 1], base);
    }
    const std::size_t terms = P.first.size();
    std::vector<u64> value(terms), step(terms);
    for (std::size_t t = 0; t < terms; ++t) {
        u64 v = residue[t], g = 1;
        const std::uint32_t* e = P.rest.data() + t * m;
        for (std::size_t l = 0; l < m; ++l) {
            if (e[l] == 0) continue;
            if (l < k) g = F.mul(g, table[l][e[l]]);
            else v = F.mul(v, table[l][e[l]]);
        }
        value[t] = v;
        step[t] = g;
    }
    std::vector<Coeffs> out(count, Coeffs(P.degree + 1, 0));
    if (count < 4) {
        for (std::size_t r = 0; r < count; ++r) {
            Coeffs& image = out[r];
            for (std::size_t t = 0; t < terms; ++t) {
                value[t] = F.mul(value[t], step[t]);
                image[P.first[t]] = F.add(image[P.first[t]], value[t]);
            }
        }
        return out;
    }
    // Many powers of the same steps: products by a fixed factor with its
    // precomputed quotient.
    std::vector<u64> quotient(terms);
    for (std::size_t t = 0; t < terms; ++t) quotient[t] = F.shoup(step[t]);
    for (std::size_t r = 0; r < count; ++r) {
        Coeffs& image = out[r];
        for (std::size_t t = 0; t < terms; ++t) {
            value[t] = F.mul_shoup(value[t], step[t], quotient[t]);
            image[P.first[t]] = F.add(image[P.first[t]], value[t]);
        }
    }
    return out;
}

/// The derivatives of the images.
std::vector<Coeffs> derivatives_of(const Field& F, const std::vector<Coeffs>& images) {
    std::vector<Coeffs> out;
    out.reserve(images.size());
    for (const Coeffs& a : images) {
        Coeffs d(a.size() > 1 ? a.size() - 1 : 1, 0);
        for (std::size_t e = 1; e < a.size(); ++e) d[e - 1] = F.mul(a[e], static_cast<u64>(e));
        out.push_back(std::move(d));
    }
    return out;
}

enum class ImageStatus { good, bad_point, lower_degree };

/// lc_x0(A)(point) times the monic gcd of the images, of degree d0; the status
/// tells a point that lowers a degree or gives a larger gcd, and a gcd of lower
/// degree than d0 (d0 was too large).
ImageStatus t_image(const Field& F, Coeffs a, Coeffs b, std::uint32_t da, std::uint32_t db, std::uint32_t d0,
                    Coeffs& out) {
    wordmod::trim(a);
    wordmod::trim(b);
    if (a.size() != da + 1 || b.size() != db + 1) return ImageStatus::bad_point;
    const u64 lead = a.back();
    Coeffs g = wordmod::gcd(F, std::move(a), std::move(b));
    if (g.size() > d0 + 1) return ImageStatus::bad_point;
    if (g.size() < d0 + 1) return ImageStatus::lower_degree;
    for (u64& c : g) c = F.mul(c, lead);
    out = std::move(g);
    return ImageStatus::good;
}

/// The gcd's support and coefficients modulo one prime: per degree e in the first
/// variable, monomials in the m others (m exponents each) and their coefficients.
struct Skeleton {
    std::vector<std::vector<std::vector<std::uint32_t>>> monomials;
    std::vector<std::vector<u64>> coefficients;
    std::size_t size() const {
        std::size_t s = 0;
        for (const auto& c : coefficients) s += c.size();
        return s;
    }
    std::size_t widest() const {
        std::size_t w = 0;
        for (const auto& c : coefficients) w = std::max(w, c.size());
        return w;
    }
};

/// Newton interpolation in one variable of many values at once.
class Newton {
public:
    Newton(const Field& F, std::size_t slots) : F_(F), slots_(slots) {}
    /// Adds the values at z; true when the new divided differences are all zero
    /// (the interpolant did not change).
    bool add(u64 z, const std::vector<u64>& values) {
        std::vector<u64> next(slots_);
        u64 scale = 1;
        for (const u64 p : points_) scale = F_.mul(scale, F_.sub(z, p));
        const u64 inverse = F_.inv(scale);
        bool unchanged = true;
        for (std::size_t s = 0; s < slots_; ++s) {
            u64 v = 0;  // the interpolant so far at z, by Horner on the Newton form
            for (std::size_t j = points_.size(); j-- > 0;) v = F_.add(F_.mul(v, F_.sub(z, points_[j])), a_[j][s]);
            next[s] = F_.mul(F_.sub(values[s], v), inverse);
            if (next[s] != 0) unchanged = false;
        }
        points_.push_back(z);
        a_.push_back(std::move(next));
        return unchanged && points_.size() > 1;
    }
    std::size_t count() const { return points_.size(); }
    /// Monomial coefficients (lowest first) of each slot, of the first `used` points.
    std::vector<std::vector<u64>> coefficients(std::size_t used) const {
        std::vector<std::vector<u64>> out(slots_, std::vector<u64>(used, 0));
        for (std::size_t s = 0; s < slots_; ++s) {
            std::vector<u64>& poly = out[s];
            std::vector<u64> acc{a_[used - 1][s]};
            for (std::size_t j = used - 1; j-- > 0;) {
                std::vector<u64> next(acc.size() + 1, 0);
                for (std::size_t k = 0; k < acc.size(); ++k) {
                    next[k + 1] = F_.add(next[k + 1], acc[k]);
                    next[k] = F_.sub(next[k], F_.mul(acc[k], points_[j]));
                }
                next[0] = F_.add(next[0], a_[j][s]);
                acc = std::move(next);
            }
            for (std::size_t k = 0; k < used && k < acc.size(); ++k) poly[k] = acc[k];
        }
        return out;
    }

private:
    const Field& F_;
    std::size_t slots_;
    std::vector<u64> points_;
    std::vector<std::vector<u64>> a_;
};

struct Problem {
    Rows A, B;
    /// B is the derivative of A in the first variable: its images are those of A
    /// differentiated.
    bool derivative = false;
    std::uint32_t d0 = 0;
    std::vector<std::uint32_t> bounds;  // degree bounds of the interpolated gcd in the others
};

enum class Outcome { done, retry, lower_degree };

/// The images of P's second operand at the same points as those of the first.
std::vector<Coeffs> second_images(const Field& F, const Problem& P, const std::vector<Coeffs>& first,
                                  const std::vector<u64>& rb, std::size_t k, const std::vector<u64>& s,
                                  const std::vector<u64>& fixed, std::size_t count) {
    if (P.derivative) return derivatives_of(F, first);
    return images_along(F, P.B, rb, k, s, fixed, count);
}

/// Nodes of the skeleton's monomials at s (the first k variables); false when two
/// of one degree coincide.
bool nodes_at(const Field& F, const Skeleton& S, std::size_t k, const std::vector<u64>& s,
              std::vector<std::vector<u64>>& nodes) {
    nodes.assign(S.monomials.size(), {});
    for (std::size_t e = 0; e < S.monomials.size(); ++e) {
        for (const auto& mono : S.monomials[e]) {
            u64 v = 1;
            for (std::size_t l = 0; l < k; ++l)
                if (mono[l] > 0) v = F.mul(v, F.pow(s[l], mono[l]));
            nodes[e].push_back(v);
        }
        std::vector<u64> sorted = nodes[e];
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
    }
    return true;
}

/// The skeleton's coefficients at x_k = fixed[k] and the anchors past it, the
/// first k variables interpolated on the skeleton's support: per degree, the
/// coefficients of the monomials in order. Status as for t_image.
ImageStatus values_on_support(const Field& F, const Problem& P, const std::vector<u64>& ra,
                              const std::vector<u64>& rb, const Skeleton& S, std::size_t k,
                              const std::vector<u64>& fixed, std::mt19937_64& rng,
                              std::vector<std::vector<u64>>& out) {
    const std::size_t m = P.A.m;
    std::uniform_int_distribution<u64> pick(2, F.p() - 1);
    ImageStatus last = ImageStatus::bad_point;
    for (int draw = 0; draw < kDraws; ++draw) {
        check_wall_clock();
        std::vector<u64> s(m, 1);
        for (std::size_t l = 0; l < k; ++l) s[l] = pick(rng);
        std::vector<std::vector<u64>> nodes;
        if (!nodes_at(F, S, k, s, nodes)) continue;
        const std::size_t count = k == 0 ? 1 : S.widest() + 1;
        if (count * (std::size_t{P.A.degree} + 1) > kMaxImageEntries)
            throw Error(kErrLimit, "sparse_gcd: too many image coefficients", Span{});
        const auto ia = images_along(F, P.A, ra, k, s, fixed, count);
        const auto ib = second_images(F, P, ia, rb, k, s, fixed, count);
        std::vector<std::vector<u64>> y(P.d0 + 1, std::vector<u64>(count, 0));
        bool good = true;
        for (std::size_t r = 0; r < count && good; ++r) {
            Coeffs t;
            last = t_image(F, ia[r], ib[r], P.A.degree, P.B.degree, P.d0, t);
            if (last == ImageStatus::lower_degree) return last;
            if (last != ImageStatus::good) {
                good = false;
                break;
            }
            for (std::size_t e = 0; e < t.size(); ++e) y[e][r] = t[e];
        }
        if (!good) continue;
        out.assign(P.d0 + 1, {});
        for (std::size_t e = 0; e <= P.d0; ++e) {
            auto c = solve_power_sums(F, nodes[e], y[e]);
            // A failed check: the support is wrong (a term vanished at the anchors).
            if (!c) return ImageStatus::bad_point;
            out[e] = std::move(*c);
        }
        return ImageStatus::good;
    }
    return last;
}

/// The gcd (times lc_x0(A) / its own leading coefficient) modulo F's prime by
/// bringing in the variables one at a time.
Outcome interpolate_first(const Field& F, const Problem& P, std::mt19937_64& rng, Skeleton& S) {
    const std::size_t m = P.A.m;
    const std::vector<u64> ra = residues_of(F, P.A), rb = residues_of(F, P.B);
    std::uniform_int_distribution<u64> pick(2, F.p() - 1);
    std::vector<u64> anchor(m);
    for (u64& b : anchor) b = pick(rng);
    // Over no variable: the image at the anchor.
    {
        const std::vector<u64> none;
        const auto ia = images_along(F, P.A, ra, 0, none, anchor, 1);
        const auto ib = second_images(F, P, ia, rb, 0, none, anchor, 1);
        Coeffs t;
        const ImageStatus st = t_image(F, ia[0], ib[0], P.A.degree, P.B.degree, P.d0, t);
        if (st == ImageStatus::lower_degree) return Outcome::lower_degree;
        if (st != ImageStatus::good) return Outcome::retry;
        S.monomials.assign(P.d0 + 1, {});
        S.coefficients.assign(P.d0 + 1, {});
        for (std::size_t e = 0; e <= P.d0; ++e)
            if (t[e] != 0) {
                S.monomials[e].push_back(std::vector<std::uint32_t>(m, 0));
                S.coefficients[e].push_back(t[e]);
            }
    }
    for (std::size_t k = 0; k < m; ++k) {
        if (P.bounds[k] == 0) continue;
        std::vector<std::size_t> offsets;  // slot of the first monomial of each degree
        std::size_t slots = 0;
        for (const auto& c : S.coefficients) {
            offsets.push_back(slots);
            slots += c.size();
        }
        Newton newton(F, slots);
        std::size_t used = 0;
        int failures = 0;
        while (newton.count() < P.bounds[k] + 1) {
            std::vector<u64> fixed = anchor;
            fixed[k] = pick(rng);
            std::vector<std::vector<u64>> values;
            const ImageStatus st = values_on_support(F, P, ra, rb, S, k, fixed, rng, values);
            if (st == ImageStatus::lower_degree) return Outcome::lower_degree;
            if (st != ImageStatus::good) {
                if (++failures > kDraws) return Outcome::retry;
                continue;
            }
            std::vector<u64> flat;
            flat.reserve(slots);
            for (const auto& v : values) flat.insert(flat.end(), v.begin(), v.end());
            if (newton.add(fixed[k], flat)) {
                used = newton.count() - 1;
                break;
            }
        }
        if (used == 0) used = newton.count();
        const auto poly = newton.coefficients(used);
        Skeleton next;
        next.monomials.assign(P.d0 + 1, {});
        next.coefficients.assign(P.d0 + 1, {});
        for (std::size_t e = 0; e <= P.d0; ++e)
            for (std::size_t i = 0; i < S.monomials[e].size(); ++i) {
                const auto& coefficients = poly[offsets[e] + i];
                for (std::size_t d = 0; d < coefficients.size(); ++d) {
                    if (coefficients[d] == 0) continue;
                    std::vector<std::uint32_t> mono = S.monomials[e][i];
                    mono[k] = static_cast<std::uint32_t>(d);
                    next.monomials[e].push_back(std::move(mono));
                    next.coefficients[e].push_back(coefficients[d]);
                }
            }
        S = std::move(next);
        if (S.size() > kMaxSupport) throw Error(kErrLimit, "sparse_gcd: support too large", Span{});
    }
    return Outcome::done;
}

/// The coefficients on a known support modulo another prime, all variables at
/// once.
Outcome interpolate_again(const Field& F, const Problem& P, std::mt19937_64& rng, Skeleton& S) {
    const std::vector<u64> ra = residues_of(F, P.A), rb = residues_of(F, P.B);
    std::vector<std::vector<u64>> values;
    const std::vector<u64> fixed(P.A.m, 1);
    const ImageStatus st = values_on_support(F, P, ra, rb, S, P.A.m, fixed, rng, values);
    if (st == ImageStatus::lower_degree) return Outcome::lower_degree;
    if (st != ImageStatus::good) return Outcome::retry;
    S.coefficients = std::move(values);
    return Outcome::done;
}

/// The degree of the gcd in the first variable from two images (the smaller).
std::optional<std::uint32_t> gcd_degree(const Field& F, const Problem& P, std::mt19937_64& rng) {
    const std::vector<u64> ra = residues_of(F, P.A), rb = residues_of(F, P.B);
    std::uniform_int_distribution<u64> pick(2, F.p() - 1);
    std::optional<std::uint32_t> best;
    int seen = 0;
    for (int draw = 0; draw < 3 * kDraws && seen < 2; ++draw) {
        std::vector<u64> point(P.A.m);
        for (u64& v : point) v = pick(rng);
        const std::vector<u64> none;
        const auto ia = images_along(F, P.A, ra, 0, none, point, 1);
        auto a = ia[0];
        auto b = second_images(F, P, ia, rb, 0, none, point, 1)[0];
        wordmod::trim(a);
        wordmod::trim(b);
        if (a.size() != P.A.degree + 1 || b.size() != P.B.degree + 1) continue;
        const auto d = static_cast<std::uint32_t>(wordmod::gcd(F, std::move(a), std::move(b)).size() - 1);
        best = best ? std::min(*best, d) : d;
        ++seen;
        if (d == 0) break;
    }
    return best;
}

PolyQ constant_one(const PolyQ& like) { return PolyQ(like.variables(), Rational(1)); }

/// p divided by the monomial of its smallest exponents in the variables from
/// index `from` on, and that monomial's exponents.
PolyQ without_monomial(const PolyQ& p, std::vector<int>& removed, std::size_t from = 0) {
    const std::size_t n = p.num_variables();
    removed.assign(n, 0);
    bool first = true;
    for (const auto& t : p.terms()) {
        for (std::size_t i = from; i < n; ++i) {
            const int e = t.exponents.get(i);
            removed[i] = first ? e : std::min(removed[i], e);
        }
        first = false;
    }
    if (std::all_of(removed.begin(), removed.end(), [](int e) { return e == 0; })) return p;
    PolyQ::TermList terms;
    for (const auto& t : p.terms()) {
        Monomial mono;
        mono.resize(n);
        for (std::size_t i = 0; i < n; ++i) mono.set(i, t.exponents.get(i) - removed[i]);
        terms.push_back({std::move(mono), t.coefficient});
    }
    return PolyQ::from_terms(p.variables(), p.order_code(), p.parameter(), std::move(terms));
}

PolyQ monomial_of(const PolyQ& like, const std::vector<int>& exponents) {
    Monomial mono;
    mono.resize(like.num_variables());
    for (std::size_t i = 0; i < exponents.size(); ++i) mono.set(i, exponents[i]);
    PolyQ out(like.variables(), like.order_code(), like.parameter());
    out.add_term(std::move(mono), Rational(1));
    return out;
}

PolyQ normalized_sign(PolyQ p) {
    p = p.primitive_part();
    if (p.leading_coefficient() < Rational::zero()) p = p * Rational(-1);
    return p;
}

/// The coefficients of p as a polynomial in the variable at v, over p's list.
std::vector<PolyQ> coefficients_in(const PolyQ& p, std::size_t v) {
    std::vector<PolyQ::TermList> parts(std::size_t{p.degree_in(v)} + 1);
    for (const auto& t : p.terms()) {
        Monomial mono = t.exponents;
        const auto k = static_cast<std::size_t>(t.exponents.get(v));
        if (v < mono.size()) mono.set(v, 0);
        parts[k].push_back({std::move(mono), t.coefficient});
    }
    std::vector<PolyQ> out;
    for (auto& terms : parts)
        if (!terms.empty()) out.push_back(PolyQ::from_terms(p.variables(), p.order_code(), p.parameter(), std::move(terms)));
    std::stable_sort(out.begin(), out.end(), [](const PolyQ& a, const PolyQ& b) { return a.size() < b.size(); });
    return out;
}

/// gcd of the coefficients of p in the variable at v (primitive); nothing when a gcd
/// does not settle.
std::optional<PolyQ> content_in(const PolyQ& p, std::size_t v, int depth);
std::optional<PolyQ> full_gcd(const PolyQ& A, const PolyQ& B, int depth);

/// Depth of the recursion through contents past which it gives up (each level
/// takes one variable away, so only damaged inputs reach it).
constexpr int kMaxDepth = 64;

std::optional<PolyQ> main_gcd(const PolyQ& A0, const PolyQ& B0, int depth, bool derivative = false,
                              PolyQ* cofactor = nullptr) {
    const PolyQ A = A0.primitive_part(), B = B0.primitive_part();
    if (A0.degree_in(0) == 0 || B0.degree_in(0) == 0) {
        if (cofactor) *cofactor = A;
        return constant_one(A0);
    }
    Problem P;
    P.A = rows_of(A);
    P.B = rows_of(B);
    P.derivative = derivative;
    const std::size_t m = P.A.m;
    std::vector<std::uint32_t> lead_degree(m, 0);  // of lc_x0(A) in each other variable
    for (std::size_t t = 0; t < P.A.first.size(); ++t)
        if (P.A.first[t] == P.A.degree)
            for (std::size_t l = 0; l < m; ++l) lead_degree[l] = std::max(lead_degree[l], P.A.rest[t * m + l]);
    P.bounds.assign(m, 0);
    for (std::size_t l = 0; l < m; ++l) P.bounds[l] = lead_degree[l] + std::min(P.A.degrees[l], P.B.degrees[l]);

    std::mt19937_64 rng(0x5eed5eedULL + static_cast<u64>(A.size()) * 131 + B.size());
    std::size_t prime_index = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        check_wall_clock();
        const Field first(wordmod::word_prime(prime_index++));
        const auto d0 = gcd_degree(first, P, rng);
        if (!d0) continue;
        if (*d0 == 0) {
            if (cofactor) *cofactor = A;
            return constant_one(A0);
        }
        P.d0 = *d0;
        Skeleton S;
        const Outcome o = interpolate_first(first, P, rng, S);
        if (o != Outcome::done) continue;
        // The support in a fixed order, then its integer coefficients by Chinese
        // remaindering until they stop changing.
        wordmod::CrtLift lift;
        lift.reset(S.size());
        auto flat = [](const Skeleton& s) {
            Coeffs out;
            for (const auto& c : s.coefficients) out.insert(out.end(), c.begin(), c.end());
            return out;
        };
        lift.add_image(first, flat(S));
        bool failed = false;
        for (std::size_t used = 1; used < kMaxPrimes && !failed; ++used) {
            const Field F(wordmod::word_prime(prime_index++));
            Skeleton again = S;
            if (interpolate_again(F, P, rng, again) != Outcome::done) {
                failed = true;
                break;
            }
            if (lift.add_image(F, flat(again))) continue;
            // The lift stood still: the candidate.
            PolyQ::TermList terms;
            std::size_t i = 0;
            for (std::size_t e = 0; e <= P.d0; ++e)
                for (const auto& mono : S.monomials[e]) {
                    Monomial exps;
                    exps.resize(m + 1);
                    exps.set(0, static_cast<int>(e));
                    for (std::size_t l = 0; l < m; ++l) exps.set(l + 1, static_cast<int>(mono[l]));
                    const mpz_class& c = lift.values()[i++];
                    if (c != 0) terms.push_back({std::move(exps), Rational(c, mpz_class(1))});
                }
            PolyQ T = PolyQ::from_terms(A.variables(), A.order_code(), A.parameter(), std::move(terms));
            if (T.is_zero() || T.degree_in(0) != P.d0) {
                failed = true;
                break;
            }
            std::vector<int> removed;
            // Monomials in the other variables divide the content of T in the first one.
            T = without_monomial(T, removed, 1).primitive_part();
            const auto content = content_in(T, 0, depth + 1);
            if (!content) return std::nullopt;
            if (!content->is_constant()) {
                const auto q = exact_quotient_if_divides(T, *content);
                if (!q) return std::nullopt;
                T = *q;
            }
            const PolyQ G = normalized_sign(T);
            if (auto q = exact_quotient_if_divides(A, G); q && exact_quotient_if_divides(B, G)) {
                if (cofactor) *cofactor = std::move(*q);
                return G;
            }
            failed = true;
        }
    }
    return std::nullopt;
}

std::optional<PolyQ> content_in(const PolyQ& p, std::size_t v, int depth) {
    std::optional<PolyQ> c;
    for (const PolyQ& coefficient : coefficients_in(p, v)) {
        if (coefficient.is_constant()) return constant_one(p);
        c = c ? full_gcd(*c, coefficient, depth) : std::optional<PolyQ>(normalized_sign(coefficient));
        if (!c) return std::nullopt;
        if (c->is_constant()) break;
    }
    return c ? c : std::optional<PolyQ>(constant_one(p));
}

std::optional<PolyQ> full_gcd(const PolyQ& A0, const PolyQ& B0, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    check_wall_clock();
    if (A0.is_zero()) return B0.is_zero() ? B0 : normalized_sign(B0);
    if (B0.is_zero()) return normalized_sign(A0);
    std::vector<int> ea, eb;
    const PolyQ A = without_monomial(A0, ea), B = without_monomial(B0, eb);
    std::vector<int> common(ea.size());
    for (std::size_t i = 0; i < ea.size(); ++i) common[i] = std::min(ea[i], eb[i]);
    const PolyQ monomial = monomial_of(A0, common);
    if (A.is_constant() || B.is_constant()) return monomial;
    // A variable of both; with none, no common factor beyond the monomial.
    std::size_t v = A.num_variables();
    for (std::size_t i = 0; i < A.num_variables(); ++i)
        if (A.degree_in(i) > 0 && B.degree_in(i) > 0 &&
            (v == A.num_variables() || A.degree_in(i) + B.degree_in(i) < A.degree_in(v) + B.degree_in(v)))
            v = i;
    if (v == A.num_variables()) return monomial;
    const auto ca = content_in(A, v, depth + 1);
    if (!ca) return std::nullopt;
    const auto cb = content_in(B, v, depth + 1);
    if (!cb) return std::nullopt;
    const auto cg = full_gcd(*ca, *cb, depth + 1);
    if (!cg) return std::nullopt;
    std::vector<std::string> vars{A.variables()[v]};
    for (std::size_t i = 0; i < A.num_variables(); ++i)
        if (i != v) vars.push_back(A.variables()[i]);
    const auto g = main_gcd(A.with_variables(vars), B.with_variables(vars), depth + 1);
    if (!g) return std::nullopt;
    return normalized_sign(monomial * *cg * g->with_variables(A.variables()));
}

}  // namespace sparse_gcd_detail
}  // namespace

std::optional<PolyQ> sparse_gcd(const PolyQ& A, const PolyQ& B) {
    if (A.variables() != B.variables()) throw Error(kErrIncompatible, "Poly: incompatible variables", Span{});
    try {
        return sparse_gcd_detail::main_gcd(A, B, 0);
    } catch (const Error& e) {
        if (e.code() == kErrLimit || e.code() == kErrCoefficientExplosion) return std::nullopt;
        throw;
    }
}

std::optional<PolyQ> sparse_gcd_with_derivative(const PolyQ& A, PolyQ* cofactor) {
    try {
        return sparse_gcd_detail::main_gcd(A, A.derivative(0), 0, true, cofactor);
    } catch (const Error& e) {
        if (e.code() == kErrLimit || e.code() == kErrCoefficientExplosion) return std::nullopt;
        throw;
    }
}

std::optional<PolyQ> sparse_gcd_full(const PolyQ& A, const PolyQ& B) {
    if (A.variables() != B.variables()) throw Error(kErrIncompatible, "Poly: incompatible variables", Span{});
    try {
        return sparse_gcd_detail::full_gcd(A, B, 0);
    } catch (const Error& e) {
        if (e.code() == kErrLimit || e.code() == kErrCoefficientExplosion) return std::nullopt;
        throw;
    }
}

}  // namespace orvanel
