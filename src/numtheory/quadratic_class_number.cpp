#include "numtheory/quadratic_class_number.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "factor/factor_integer.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "numtheory/arithmetic_functions.h"
#include "numtheory/binary_quadratic_forms.h"
#include "numtheory/quadratic_field.h"

namespace orvanel {
namespace {

using i128 = __int128;

// Below this |D| the reduced forms are counted.
constexpr std::int64_t kCountingLimit = 2'000'000;
// The Euler product of L(1) runs over the primes below this.
constexpr std::uint32_t kEulerProductBound = 1u << 17;
// h lies in [h~ e^-margin, h~ e^margin] around the estimate h~.
constexpr double kLogMargin = 0.3;
// Prime forms tried before the structure is given up.
constexpr int kMaxGenerators = 40;

struct Form {
    std::int64_t a, b, c;
    bool operator==(const Form& o) const { return a == o.a && b == o.b; }
};

class FormGroup {
public:
    explicit FormGroup(std::int64_t D) : d_(D) {}

    Form identity() const {
        const std::int64_t b = d_ & 1;
        return {1, b, static_cast<std::int64_t>((static_cast<i128>(b) * b - d_) / 4)};
    }

    // The reduced form equivalent to (a, b, c), a > 0.
    Form reduce(i128 a, i128 b, i128 c) const {
        for (;;) {
            if (b <= -a || b > a) {
                const i128 m = 2 * a;
                i128 r = b % m;
                if (r > a) r -= m;
                if (r <= -a) r += m;
                b = r;
                c = (b * b - d_) / (4 * a);
            }
            if (a <= c) break;
            const i128 t = a;
            a = c;
            c = t;
            b = -b;
        }
        if (a == c && b < 0) b = -b;
        return {static_cast<std::int64_t>(a), static_cast<std::int64_t>(b), static_cast<std::int64_t>(c)};
    }

    // Composition of two forms of discriminant D, reduced.
    Form compose(Form f1, Form f2) const {
        if (f1.a > f2.a) std::swap(f1, f2);
        const i128 a1 = f1.a, a2 = f2.a, b2 = f2.b, c2 = f2.c;
        const i128 s = (static_cast<i128>(f1.b) + b2) / 2, n = b2 - s;
        i128 y1, d;
        if (a2 % a1 == 0) {
            y1 = 0;
            d = a1;
        } else {
            i128 v;
            d = ext_gcd(a2, a1, y1, v);
        }
        i128 x2, y2, d1;
        if (s % d == 0) {
            y2 = -1;
            x2 = 0;
            d1 = d;
        } else {
            d1 = ext_gcd(s, d, x2, y2);
            y2 = -y2;
        }
        const i128 v1 = a1 / d1, v2 = a2 / d1;
        i128 r = (y1 * y2 % v1 * n - x2 * c2) % v1;
        if (r < 0) r += v1;
        const i128 b3 = b2 + 2 * v2 * r, a3 = v1 * v2;
        const i128 c3 = (b3 * b3 - d_) / (4 * a3);
        return reduce(a3, b3, c3);
    }

    Form power(Form x, std::uint64_t e) const {
        Form r = identity();
        while (e) {
            if (e & 1) r = compose(r, x);
            e >>= 1;
            if (e) x = compose(x, x);
        }
        return r;
    }

    // The form (p, b, c) for a prime p with (D/p) = 1.
    Form prime_form(std::int64_t p) const {
        const std::int64_t m = 4 * p;
        const std::int64_t dm = ((d_ % m) + m) % m;
        for (std::int64_t b = d_ & 1; b < 2 * p; b += 2)
            if ((static_cast<i128>(b) * b) % m == dm) return reduce(p, b, (static_cast<i128>(b) * b - d_) / m);
        throw Error(kErrDomain, "class number: no prime form");
    }

private:
    static i128 ext_gcd(i128 a, i128 b, i128& x, i128& y) {
        i128 x0 = 1, y0 = 0, x1 = 0, y1 = 1;
        while (b != 0) {
            const i128 q = a / b, t = a - q * b;
            a = b;
            b = t;
            const i128 tx = x0 - q * x1, ty = y0 - q * y1;
            x0 = x1;
            y0 = y1;
            x1 = tx;
            y1 = ty;
        }
        if (a < 0) {
            a = -a;
            x0 = -x0;
            y0 = -y0;
        }
        x = x0;
        y = y0;
        return a;
    }

    std::int64_t d_;
};

std::uint64_t form_key(const Form& f) {
    return (static_cast<std::uint64_t>(f.a) << 32) ^ static_cast<std::uint64_t>(f.b + (std::int64_t{1} << 31));
}

const std::vector<std::uint32_t>& small_primes() {
    static const std::vector<std::uint32_t> primes = [] {
        std::vector<char> composite(kEulerProductBound, 0);
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 2; i < kEulerProductBound; ++i) {
            if (composite[i]) continue;
            out.push_back(i);
            for (std::uint64_t j = std::uint64_t{i} * i; j < kEulerProductBound; j += i) composite[j] = 1;
        }
        return out;
    }();
    return primes;
}

// Some multiple of the order of x in [lo, hi], by baby steps x^j (j < m) and
// giant steps x^(lo + i m); 0 when there is none.
std::uint64_t order_multiple_in(const FormGroup& G, const Form& x, std::uint64_t lo, std::uint64_t hi) {
    const auto m = static_cast<std::uint64_t>(std::ceil(std::sqrt(static_cast<double>(hi - lo + 1))));
    std::unordered_map<std::uint64_t, std::uint64_t> baby;
    baby.reserve(static_cast<std::size_t>(2 * m));
    Form y = G.identity();
    for (std::uint64_t j = 0; j < m; ++j) {
        if ((j & 1023) == 0) check_wall_clock();
        baby.emplace(form_key(y), j);
        y = G.compose(y, x);
    }
    const Form step = y;  // x^m
    Form z = G.power(x, lo);
    for (std::uint64_t i = 0; lo + i * m <= hi + m; ++i) {
        if ((i & 1023) == 0) check_wall_clock();
        const auto it = baby.find(form_key(z));
        if (it != baby.end() && lo + i * m > it->second) return lo + i * m - it->second;
        z = G.compose(z, step);
    }
    return 0;
}

std::vector<std::uint64_t> prime_divisors(std::uint64_t n) {
    std::vector<std::uint64_t> out;
    for (std::uint64_t q = 2; q * q <= n; ++q)
        if (n % q == 0) {
            out.push_back(q);
            while (n % q == 0) n /= q;
        }
    if (n > 1) out.push_back(n);
    return out;
}

std::vector<std::uint64_t> divisors(std::uint64_t n) {
    std::vector<std::uint64_t> small, large;
    for (std::uint64_t d = 1; d * d <= n; ++d)
        if (n % d == 0) {
            small.push_back(d);
            if (d * d != n) large.push_back(n / d);
        }
    small.insert(small.end(), large.rbegin(), large.rend());
    return small;
}

// The exact order of x from a multiple e of it.
std::uint64_t exact_order(const FormGroup& G, const Form& x, std::uint64_t e) {
    const Form one = G.identity();
    for (std::uint64_t q : prime_divisors(e))
        while (e % q == 0 && G.power(x, e / q) == one) e /= q;
    return e;
}

// A subgroup H of G^2 grown one generator at a time: a cyclic part <x1> of
// order E (the exponent found so far) and coset representatives of H / <x1>.
// Membership of y: some y r^-1 is a power of x1, found by baby steps x1^j
// (j < m) and giant steps x1^-m.
class Subgroup {
public:
    static constexpr std::size_t kMaxCosets = 4096;

    Subgroup(const FormGroup& G, const Form& x1, std::uint64_t order) : G_(G), order_(order) {
        m_ = static_cast<std::uint64_t>(std::ceil(std::sqrt(static_cast<double>(order))));
        Form y = G.identity();
        for (std::uint64_t j = 0; j < m_; ++j) {
            baby_.emplace(form_key(y), j);
            y = G.compose(y, x1);
        }
        giant_ = inverse(y);  // x1^-m
        cosets_.push_back(G.identity());
    }

    std::uint64_t order() const { return order_ * cosets_.size(); }

    // Adds x (whose order divides `order_of_x`); false when the cosets would
    // grow past kMaxCosets.
    bool add(const Form& x, std::uint64_t order_of_x) {
        for (std::uint64_t e : divisors(order_of_x)) {
            check_wall_clock();
            if (!contains(G_.power(x, e))) continue;
            if (e == 1) return true;
            if (cosets_.size() * e > kMaxCosets) return false;
            std::vector<Form> grown;
            for (const Form& r : cosets_) {
                Form t = r;
                for (std::uint64_t k = 0; k < e; ++k) {
                    grown.push_back(t);
                    t = G_.compose(t, x);
                }
            }
            cosets_ = std::move(grown);
            return true;
        }
        return true;  // x^order_of_x = 1 lies in H; unreachable
    }

private:
    Form inverse(const Form& f) const { return G_.reduce(f.a, -static_cast<__int128>(f.b), f.c); }

    bool contains(const Form& y) const {
        for (const Form& r : cosets_) {
            Form z = G_.compose(y, inverse(r));
            for (std::uint64_t i = 0; i * m_ < order_ + m_; ++i) {
                if (baby_.count(form_key(z))) return true;
                z = G_.compose(z, giant_);
            }
        }
        return false;
    }

    const FormGroup& G_;
    std::uint64_t order_, m_;
    std::unordered_map<std::uint64_t, std::uint64_t> baby_;
    Form giant_{};
    std::vector<Form> cosets_;
};

// An element of order lcm of the given orders, from elements of those orders.
Form element_of_exponent(const FormGroup& G, const std::vector<std::pair<Form, std::uint64_t>>& elements,
                         std::uint64_t exponent) {
    Form x = G.identity();
    for (std::uint64_t q : prime_divisors(exponent)) {
        std::uint64_t qv = 1;
        while (exponent % (qv * q) == 0) qv *= q;
        for (const auto& [g, o] : elements)
            if (o % qv == 0) {
                x = G.compose(x, G.power(g, o / qv));
                break;
            }
    }
    return x;
}

// h(D0) for a fundamental D0 < 0 with |D0| >= kCountingLimit.
mpz_class fundamental_class_number(std::int64_t D) {
    const FormGroup G(D);
    const double root = std::sqrt(-static_cast<double>(D));
    double log_l = 0.0;
    // Primes up to about |D|^(1/3), at least 2^11: the product's error, about
    // (P log P)^(-1/2) for the usual sign patterns, stays far inside the margin.
    const double bound = std::min<double>(kEulerProductBound, std::max(2048.0, std::cbrt(-static_cast<double>(D))));
    for (std::uint32_t p : small_primes()) {
        if (p > bound) break;
        const int chi = kronecker_symbol(D, static_cast<std::int64_t>(p));
        if (chi != 0) log_l -= std::log1p(-static_cast<double>(chi) / p);
    }
    const double estimate = root * std::exp(log_l) / 3.14159265358979323846;
    // Genus theory: G / G^2 has order 2^(t-1), t the number of primes dividing D.
    const std::size_t t = factor_integer(mpz_class(std::to_string(D))).size();
    const double genera = std::ldexp(1.0, static_cast<int>(t) - 1);
    const auto lo = static_cast<std::uint64_t>(std::ceil(estimate * std::exp(-kLogMargin) / genera));
    const auto hi = static_cast<std::uint64_t>(std::floor(estimate * std::exp(kLogMargin) / genera));
    if (lo < 1 || hi < lo) throw Error(kErrDomain, "class number: estimate interval empty");
    // |G^2| is the one multiple of `known` in [lo, hi], or 0 while there are several.
    const auto settled = [&](std::uint64_t known) -> std::uint64_t {
        const std::uint64_t first = (lo + known - 1) / known, last = hi / known;
        if (last < first) throw Error(kErrDomain, "class number: estimate interval missed");
        return first == last ? first * known : 0;
    };
    const auto answer = [&](std::uint64_t squares) {
        mpz_class h = mpz_class(std::to_string(squares));
        mpz_mul_2exp(h.get_mpz_t(), h.get_mpz_t(), static_cast<mp_bitcnt_t>(t - 1));
        return h;
    };
    // The squares of the prime forms of split primes, with their orders; their
    // orders' least common multiple first, then the subgroup they generate.
    std::vector<std::pair<Form, std::uint64_t>> elements;
    std::uint64_t lcm = 1;
    for (std::uint32_t p : small_primes()) {
        if (elements.size() == static_cast<std::size_t>(kMaxGenerators)) break;
        if (kronecker_symbol(D, static_cast<std::int64_t>(p)) != 1) continue;
        const Form g = G.prime_form(p);
        const Form x = G.compose(g, g);
        const Form xl = G.power(x, lcm);
        // x^lcm has order dividing |G^2| / lcm, which lies in [lo, hi] / lcm.
        const std::uint64_t a = (lo + lcm - 1) / lcm, b = hi / lcm;
        if (b < a) throw Error(kErrDomain, "class number: estimate interval missed");
        const std::uint64_t e = order_multiple_in(G, xl, a, b);
        if (e == 0) throw Error(kErrDomain, "class number: estimate interval missed");
        lcm *= exact_order(G, xl, e);
        elements.emplace_back(x, exact_order(G, x, lcm));
        if (const std::uint64_t squares = settled(lcm)) return answer(squares);
    }
    Subgroup H(G, element_of_exponent(G, elements, lcm), lcm);
    for (const auto& [x, o] : elements) {
        if (!H.add(x, o)) break;
        if (const std::uint64_t squares = settled(H.order())) return answer(squares);
    }
    throw Error(kErrDomain, "class number: group structure not resolved");
}

mpz_class counted_class_number(const mpz_class& D) { return mpz_class(std::to_string(class_number_imag(QuadraticField(D)))); }

}  // namespace

mpz_class class_number_bsgs(const mpz_class& D) {
    if (sgn(D) >= 0 || !is_quadratic_discriminant(D)) throw Error(kErrInvalidArgument, "class_number: " + D.get_str() + " is not a negative discriminant");
    if (cmp(D, -kMaxBsgsDiscriminant) < 0)
        throw Error(kErrLimit, "class_number: |D| above " + std::to_string(kMaxBsgsDiscriminant));
    if (cmp(D, -kCountingLimit) > 0) return counted_class_number(D);
    const DiscriminantSplit split = fundamental_discriminant(D);
    const mpz_class& D0 = split.fundamental;
    mpz_class h = cmp(D0, -kCountingLimit) > 0 ? counted_class_number(D0) : fundamental_class_number(D0.get_si());
    if (split.conductor == 1) return h;
    // h(D0 f^2) = h(D0) f prod_{p | f} (1 - (D0/p)/p) / [O_K^* : O^*].
    h *= split.conductor;
    for (const IntegerFactor& pf : factor_integer(split.conductor)) {
        const int chi = kronecker_symbol(D0, pf.prime);
        h /= pf.prime;
        h *= pf.prime - chi;
    }
    if (D0 == -3) h /= 3;
    if (D0 == -4) h /= 2;
    return h;
}

}  // namespace orvanel
