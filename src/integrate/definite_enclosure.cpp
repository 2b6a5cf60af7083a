// Enclosures of the values of an expression over an interval of its variable, in double
// arithmetic widened outwards after every operation: enough to prove that a transcendental
// denominator such as 2 + cos(x) has no zero, or that tan(x^2) has no pole, on an interval.
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "integrate/definite_internal.h"
#include "integrate/expr_shapes.h"
#include "kernel/wall_clock.h"

namespace orvanel::definite_detail {

namespace {

using Maybe = std::optional<Enclosure>;

constexpr double kInf = std::numeric_limits<double>::infinity();
/// Enclosure evaluations one avoids_levels call may spend.
constexpr int kMaxEnclosures = 4096;

double down(double v) { return std::isinf(v) ? v : v - (std::fabs(v) * 4e-16 + 1e-300); }
double up(double v) { return std::isinf(v) ? v : v + (std::fabs(v) * 4e-16 + 1e-300); }

Maybe make(double lo, double hi) {
    if (std::isnan(lo) || std::isnan(hi) || lo > hi) return std::nullopt;
    return Enclosure{down(lo), up(hi)};
}

Maybe point(double v) { return make(v, v); }

// 0 * inf counts as 0: the product of [0, 2] and [1, inf] is [0, inf].
double times(double a, double b) { return (a == 0 || b == 0) ? 0.0 : a * b; }

Maybe add(const Enclosure& a, const Enclosure& b) { return make(a.lo + b.lo, a.hi + b.hi); }

Maybe mul(const Enclosure& a, const Enclosure& b) {
    const double p[4] = {times(a.lo, b.lo), times(a.lo, b.hi), times(a.hi, b.lo), times(a.hi, b.hi)};
    double lo = p[0], hi = p[0];
    for (double v : p) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return make(lo, hi);
}

Maybe reciprocal(const Enclosure& a) {
    if (a.lo <= 0 && a.hi >= 0) return std::nullopt;
    return make(1 / a.hi, 1 / a.lo);
}

Maybe integer_power(const Enclosure& a, long n) {
    if (n == 0) return point(1);
    if (n < 0) {
        const Maybe p = integer_power(a, -n);
        return p ? reciprocal(*p) : std::nullopt;
    }
    const double dn = static_cast<double>(n);
    if (n % 2 == 1) return make(std::pow(a.lo, dn), std::pow(a.hi, dn));
    if (a.lo >= 0) return make(std::pow(a.lo, dn), std::pow(a.hi, dn));
    if (a.hi <= 0) return make(std::pow(a.hi, dn), std::pow(a.lo, dn));
    return make(0, std::pow(std::max(-a.lo, a.hi), dn));
}

Maybe real_power(const Enclosure& a, double r) {
    if (r > 0 ? a.lo < 0 : a.lo <= 0) return std::nullopt;
    return r > 0 ? make(std::pow(a.lo, r), std::pow(a.hi, r)) : make(std::pow(a.hi, r), std::pow(a.lo, r));
}

template <class F>
Maybe increasing(const Enclosure& a, F f) {
    return make(f(a.lo), f(a.hi));
}

// sin over [lo, hi], with the extrema the interval may hold (cos is sin shifted by pi/2).
Maybe sine(const Enclosure& a) {
    constexpr double two_pi = 2 * std::numbers::pi;
    if (!std::isfinite(a.lo) || !std::isfinite(a.hi) || a.hi - a.lo >= two_pi) return make(-1, 1);
    double lo = std::min(std::sin(a.lo), std::sin(a.hi)), hi = std::max(std::sin(a.lo), std::sin(a.hi));
    const auto holds = [&](double phase) {  // some phase + 2k*pi in [lo, hi], with slack
        const double k = std::ceil((a.lo - phase) / two_pi - 1e-9);
        return phase + k * two_pi <= a.hi + 1e-9 * std::max(1.0, std::fabs(a.hi));
    };
    if (holds(std::numbers::pi / 2)) hi = 1;
    if (holds(-std::numbers::pi / 2)) lo = -1;
    return make(std::max(lo, -1.0), std::min(hi, 1.0));
}

Maybe tangent(const Enclosure& a) {
    constexpr double pi = std::numbers::pi;
    if (!std::isfinite(a.lo) || !std::isfinite(a.hi) || a.hi - a.lo >= pi) return std::nullopt;
    // Both ends must lie in one branch (-pi/2, pi/2) + k*pi, clear of its poles.
    const double k = std::floor((a.lo + pi / 2) / pi);
    const double left = -pi / 2 + k * pi, right = pi / 2 + k * pi;
    const double slack = 1e-9 * std::max(1.0, std::fabs(a.hi));
    if (a.lo <= left + slack || a.hi >= right - slack) return std::nullopt;
    return make(std::tan(a.lo), std::tan(a.hi));
}

Maybe constant_symbol(const std::string& n) {
    if (n == "pi" || n == "Pi" || n == "PI") return point(std::numbers::pi);
    if (n == "e" || n == "E") return point(std::numbers::e);
    return std::nullopt;
}

Maybe function_of(const std::string& n, const Enclosure& a) {
    if (n == "exp") return increasing(a, [](double v) { return std::exp(v); });
    if (n == "log") return a.lo > 0 ? increasing(a, [](double v) { return std::log(v); }) : std::nullopt;
    if (n == "sqrt") return a.lo >= 0 ? increasing(a, [](double v) { return std::sqrt(v); }) : std::nullopt;
    if (n == "sin") return sine(a);
    if (n == "cos") return sine(Enclosure{a.lo + std::numbers::pi / 2, a.hi + std::numbers::pi / 2});
    if (n == "tan") return tangent(a);
    if (n == "atan") return increasing(a, [](double v) { return std::atan(v); });
    if (n == "tanh") return increasing(a, [](double v) { return std::tanh(v); });
    if (n == "sinh") return increasing(a, [](double v) { return std::sinh(v); });
    if (n == "asinh") return increasing(a, [](double v) { return std::asinh(v); });
    if (n == "Erf") return increasing(a, [](double v) { return std::erf(v); });
    if (n == "Erfc") return make(std::erfc(a.hi), std::erfc(a.lo));
    if (n == "abs" || n == "cosh" || n == "sech") {
        const double m = a.lo >= 0 ? a.lo : a.hi <= 0 ? -a.hi : 0.0;
        const double M = std::max(std::fabs(a.lo), std::fabs(a.hi));
        if (n == "abs") return make(m, M);
        const Maybe c = make(std::cosh(m), std::cosh(M));
        return n == "cosh" || !c ? c : reciprocal(*c);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Enclosure> enclose(const Expr& e, const std::string& var, Enclosure x) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational: {
            double v;
            if (!e.to_rational().try_to_double(v)) return std::nullopt;
            return point(v);
        }
        case ExprKind::Symbol:
            if (e.name() == var) return x;
            return constant_symbol(e.name());
        case ExprKind::Add:
        case ExprKind::Mul: {
            const bool sum = e.kind() == ExprKind::Add;
            Maybe acc = point(sum ? 0.0 : 1.0);
            for (const Expr& c : e.children()) {
                const Maybe v = enclose(c, var, x);
                if (!v) return std::nullopt;
                acc = sum ? add(*acc, *v) : mul(*acc, *v);
                if (!acc) return std::nullopt;
            }
            return acc;
        }
        case ExprKind::Pow: {
            const Maybe b = enclose(e.children()[0], var, x);
            if (!b) return std::nullopt;
            const Expr& k = e.children()[1];
            if (k.is_number()) {
                const Rational q = k.to_rational();
                if (q.is_integer() && q.num().fits_slong_p()) return integer_power(*b, q.num().get_si());
                double r;
                if (!q.try_to_double(r)) return std::nullopt;
                return real_power(*b, r);
            }
            // b^k = exp(k * log(b)) for b > 0
            const Maybe kk = enclose(k, var, x);
            if (!kk || b->lo <= 0) return std::nullopt;
            const Maybe l = function_of("log", *b);
            if (!l) return std::nullopt;
            const Maybe p = mul(*kk, *l);
            return p ? function_of("exp", *p) : std::nullopt;
        }
        case ExprKind::Function: {
            if (e.children().empty()) return constant_symbol(e.name());
            if (e.children().size() != 1) return std::nullopt;
            const Maybe a = enclose(e.children()[0], var, x);
            return a ? function_of(e.name(), *a) : std::nullopt;
        }
    }
    return std::nullopt;
}

namespace {

bool misses(const Enclosure& e, double offset, double period) {
    if (period == 0) return up(offset) < e.lo || down(offset) > e.hi;
    if (!std::isfinite(e.lo) || !std::isfinite(e.hi)) return false;
    const double k = std::ceil((e.lo - offset) / period);
    const double next = offset + k * period, previous = next - period;
    const double slack = 1e-12 * std::max({1.0, std::fabs(next), std::fabs(previous)});
    return next - slack > e.hi && previous + slack < e.lo;
}

// [lo, hi] cut into pieces that enclosures can work on: an infinite side in geometrically
// growing pieces up to 4^30, then the rest.
std::vector<Enclosure> initial_pieces(Enclosure x) {
    std::vector<Enclosure> out;
    const auto ray = [&](double from, int direction) {
        double at = from;
        for (int i = 0; i < 31; ++i) {
            const double next = direction > 0 ? std::max(at, 0.0) + std::ldexp(1.0, 2 * i)
                                              : std::min(at, 0.0) - std::ldexp(1.0, 2 * i);
            out.push_back(direction > 0 ? Enclosure{at, next} : Enclosure{next, at});
            at = next;
        }
        out.push_back(direction > 0 ? Enclosure{at, kInf} : Enclosure{-kInf, at});
    };
    if (std::isinf(x.lo) && std::isinf(x.hi)) {
        ray(0, 1);
        ray(0, -1);
    } else if (std::isinf(x.hi)) {
        ray(x.lo, 1);
    } else if (std::isinf(x.lo)) {
        ray(x.hi, -1);
    } else {
        out.push_back(x);
    }
    return out;
}

}  // namespace

bool avoids_levels(const Expr& u, const std::string& var, Enclosure x, double offset, double period) {
    std::vector<Enclosure> work = initial_pieces(x);
    int spent = 0;
    while (!work.empty()) {
        check_wall_clock();
        const Enclosure piece = work.back();
        work.pop_back();
        if (++spent > kMaxEnclosures) return false;
        const Maybe v = enclose(u, var, piece);
        if (v && misses(*v, offset, period)) continue;
        const double mid = 0.5 * (piece.lo + piece.hi);
        if (!std::isfinite(mid) || piece.hi - piece.lo < 1e-9 * std::max(1.0, std::fabs(mid))) return false;
        work.push_back({piece.lo, mid});
        work.push_back({mid, piece.hi});
    }
    return true;
}

}  // namespace orvanel::definite_detail
