// Numeric check of a limit: f evaluated in multiple precision at points approaching the limit
// point, for a few sample values of the other symbols, compared with the candidate answer.
#include <mpfr.h>

#include <cmath>
#include <map>
#include <set>

#include "calculus/limit_internal.h"
#include "calculus/point_value.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "simplify/assumptions.h"
#include "simplify/eval_bigfloat.h"

namespace orvanel::limit_detail {

namespace {

constexpr int kLevels = 5;
// Distances 2^-16 .. 2^-256 from a finite point; points 2^8 .. 2^128 towards infinity.
constexpr int kFiniteExponents[kLevels] = {16, 32, 64, 128, 256};
constexpr int kInfiniteExponents[kLevels] = {8, 16, 32, 64, 128};

bool is_constant_name(const std::string& n) { return n == "pi" || n == "Pi" || n == "PI" || n == "e" || n == "E"; }

// The symbols of e other than the named constants.
std::set<std::string> parameter_names(const Expr& e) {
    std::set<std::string> out = symbol_names(e);
    std::erase_if(out, [](const std::string& name) { return is_constant_name(name); });
    return out;
}

// A sample value for parameter number i of set s, with the sign its assumptions demand.
double sample_value(const Context& ctx, const std::string& name, std::size_t i, int set) {
    static const double magnitudes[3][4] = {{0.7316, 1.3721, 2.2417, 0.5153},
                                            {1.2913, 0.6187, 1.8639, 2.7141},
                                            {2.4321, 1.1573, 0.8419, 1.6283}};
    double v = magnitudes[set][i % 4] + 0.1137 * static_cast<double>(i / 4);
    if (set == 1 && i % 2 == 0) v = -v;
    const Assumptions& a = ctx.assumptions();
    if (query_sign(a, name, SignFact::positive) == Truth::yes || query_sign(a, name, SignFact::nonnegative) == Truth::yes)
        v = std::fabs(v);
    if (query_sign(a, name, SignFact::negative) == Truth::yes) v = -std::fabs(v);
    return v;
}

// unusable: no sample of f could be judged; not_real: neither could f, and the candidate itself
// has no real value for these parameters.
enum class Verdict { confirmed, contradicted, undecided, unusable, not_real };

struct Sample {
    bool usable = false;
    double value = 0;  // rounded to double, kept for the sign and the size
    BigFloat exact;    // at full precision
};

Verdict judge_finite(const std::vector<Sample>& s, const BigFloat& L) {
    // Relative errors, formed in multiple precision: L may lie far beyond the range of a double
    // (the limit of x*cosh(x) at 1937 is about 10^844).
    std::vector<double> err;
    const BigFloat one(1, L.precision());
    const BigFloat scale = abs(L) > one ? abs(L) : one;
    for (const Sample& x : s)
        if (x.usable) err.push_back((abs(x.exact - L) / scale).to_double());
    if (err.empty()) return Verdict::unusable;
    const std::size_t n = err.size();
    if (n >= 2 && err[n - 1] > 1e-3 && err[n - 2] > 1e-3 && err[n - 1] > 0.9 * err[n - 2]) return Verdict::contradicted;
    if (n < 3 || !s.back().usable) return Verdict::undecided;
    const double e0 = err[n - 3], e1 = err[n - 2], e2 = err[n - 1];
    // An error that stays put over three points is a wrong value, however small.
    if (e2 > 1e-25 && e2 > 0.97 * e1 && e1 > 0.97 * e0) return Verdict::contradicted;
    if (e2 <= 1e-30) return Verdict::confirmed;
    if (e2 < 1e-2 && e2 <= 0.75 * e1 && e1 <= 0.75 * e0) return Verdict::confirmed;
    return Verdict::undecided;
}

Verdict judge_infinite(const std::vector<Sample>& s, int sign) {
    std::vector<double> m;
    std::vector<int> signs;
    for (const Sample& x : s) {
        if (!x.usable) continue;
        signs.push_back(x.value > 0 ? 1 : x.value < 0 ? -1 : 0);
        m.push_back(std::fabs(x.value));
    }
    if (m.empty()) return Verdict::unusable;
    const std::size_t n = m.size();
    if (n >= 2 && signs[n - 1] == -sign && signs[n - 2] == -sign) return Verdict::contradicted;
    if (n < 3 || !s.back().usable) return Verdict::undecided;
    const bool right_sign = signs[n - 1] == sign && signs[n - 2] == sign && signs[n - 3] == sign;
    if (!right_sign) return Verdict::undecided;
    if (std::isinf(m[n - 1])) return m[n - 2] > m[n - 3] || std::isinf(m[n - 2]) ? Verdict::confirmed : Verdict::undecided;
    const double d1 = m[n - 2] - m[n - 3], d2 = m[n - 1] - m[n - 2];
    if (m[n - 1] > 1e30 && d2 > 0) return Verdict::confirmed;
    if (d1 > 0 && d2 >= 0.6 * d1) return Verdict::confirmed;
    if (d2 < 0 && d1 < 0) return Verdict::contradicted;
    if (m[n - 1] < 1e3 && d1 > 0 && d2 < 0.3 * d1) return Verdict::contradicted;
    return Verdict::undecided;
}

// Parameter values at a given precision (a value bound at lower precision would round every
// operation it takes part in to that precision).
BigFloatBindings bind(const std::map<std::string, double>& params, std::uint64_t bits) {
    BigFloatBindings b;
    for (const auto& [name, v] : params) b.insert_or_assign(name, BigFloat(v, bits));
    return b;
}

Verdict probe_one_set(const Expr& f, const std::string& var, const Expr& point, bool infinite, int direction,
                      const Expr& candidate, const std::map<std::string, double>& values) {
    const std::optional<int> inf_sign = infinity_sign(candidate);
    std::vector<Sample> samples(kLevels);
    for (int k = 0; k < kLevels; ++k) {
        const int e = infinite ? kInfiniteExponents[k] : kFiniteExponents[k];
        const std::uint64_t bits = 4 * static_cast<std::uint64_t>(e) + 256;
        BigFloatBindings b = bind(values, bits);
        BigFloat step(1, bits);
        for (int i = 0; i < e; ++i) step = step + step;  // 2^e
        BigFloat x(bits);
        if (infinite) {
            x = direction < 0 ? -step : step;
        } else {
            x = evaluate_bigfloat(point, b, bits) + BigFloat(1, bits) / step;
        }
        b.insert_or_assign(var, x);
        const BigFloat y = evaluate_bigfloat(f, b, bits);
        // An MPFR infinity may come from an overflow inside a finite value: only a finite result
        // is compared with a finite candidate. A finite result may still round to a double
        // infinity, which stands for its size.
        const bool nan = !(y == y);
        const bool finite = !nan && (y - y) == BigFloat(0, bits);
        Sample& s = samples[static_cast<std::size_t>(k)];
        s.value = y.to_double();
        s.usable = inf_sign ? !nan : finite;
        s.exact = y;
    }
    if (inf_sign) return judge_infinite(samples, *inf_sign);
    const std::uint64_t bits = 4 * 256 + 256;
    mpfr_clear_flags();
    const BigFloat L = evaluate_bigfloat(candidate, bind(values, bits), bits);
    // A candidate past the evaluator's exponent range (exp(10^9)) cannot be compared.
    if (mpfr_inf_p(L.mpfr_value()) && mpfr_overflow_p() && !mpfr_divby0_p() && !mpfr_nanflag_p())
        return Verdict::undecided;
    if (!mpfr_number_p(L.mpfr_value())) {
        bool any = false;
        for (const Sample& s : samples) any = any || s.usable;
        return any ? Verdict::contradicted : Verdict::not_real;
    }
    return judge_finite(samples, L);
}

}  // namespace

ProbeVerdict probe_limit(Context& ctx, const Expr& f, const std::string& var, const Expr& point, bool infinite,
                         std::int32_t infinity_direction, const Expr& candidate) {
    // The samples are real: the imaginary unit is no parameter to draw.
    if (mentions_imaginary_unit(f) || mentions_imaginary_unit(point)) return ProbeVerdict::undecided;
    std::set<std::string> fsyms = parameter_names(f);
    if (!infinite) fsyms.merge(parameter_names(point));
    fsyms.erase(var);
    std::set<std::string> csyms = parameter_names(candidate);
    csyms.erase("inf");
    for (const std::string& s : csyms)
        if (!fsyms.count(s)) return ProbeVerdict::contradicted;  // a stray work symbol or the variable
    if (mentions_infinity(candidate) && !infinity_sign(candidate)) return ProbeVerdict::contradicted;
    Expr nf, nc;
    try {
        nf = numeric_evaluation_form(ctx, f);
        nc = numeric_evaluation_form(ctx, candidate);
    } catch (const Error&) {
        return ProbeVerdict::undecided;
    }
    bool confirmed = false, real_somewhere = false;
    const int sets = fsyms.empty() ? 1 : 3;
    for (int set = 0; set < sets; ++set) {
        std::map<std::string, double> params;
        std::size_t i = 0;
        for (const std::string& s : fsyms) params[s] = sample_value(ctx, s, i++, set);
        Verdict v;
        try {
            v = probe_one_set(nf, var, point, infinite, infinity_direction, nc, params);
        } catch (const Error&) {
            return ProbeVerdict::undecided;  // something the evaluator does not know
        }
        if (v == Verdict::contradicted) return ProbeVerdict::contradicted;
        confirmed = confirmed || v == Verdict::confirmed;
        real_somewhere = real_somewhere || v != Verdict::not_real;
    }
    // A value that is real for none of the samples (log(-a^2)) is no real limit.
    if (!real_somewhere) return ProbeVerdict::contradicted;
    return confirmed ? ProbeVerdict::confirmed : ProbeVerdict::undecided;
}

}  // namespace orvanel::limit_detail
