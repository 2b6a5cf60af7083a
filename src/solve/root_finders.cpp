/*
 * Finds numeric roots of expressions at a chosen binary precision, by Newton steps for square
 * systems and by a bracketing search for one variable. Both routines evaluate through
 * evaluate_bigfloat, check the wall clock in each iteration and report numeric failure in an
 * FsolveResult, while exceeded limits are thrown as errors. NaN and infinite values are filtered
 * out before they reach a comparison that decides success, because comparisons alone would not
 * reliably stop them.
 */
#include "solve/root_finders.h"

#include <utility>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "simplify/eval_bigfloat.h"

namespace orvanel {

namespace {

std::size_t bits_of(std::uint64_t precision) {
    return static_cast<std::size_t>(precision == 0 ? BigFloat::kDefaultPrecision : precision);
}

// Leaves converged false and x empty, so a caller never receives the last iterate of a failed run.
FsolveResult failed(std::uint64_t iterations, std::string message) {
    FsolveResult r;
    r.iterations = iterations;
    r.message = std::move(message);
    return r;
}

void check_iteration_limit(const char* routine, std::uint64_t max_iterations) {
    if (max_iterations > kMaxRootFinderIterations)
        throw Error(kErrLimit, std::string(routine) + ": iteration count exceeds maximum " +
                                   std::to_string(kMaxRootFinderIterations));
}

// The residual vector of fsolve_newton at a point.
class Residuals {
public:
    Residuals(const std::vector<Expr>& expressions, const std::vector<std::string>& variables, std::uint64_t precision)
        : expressions_(expressions), variables_(variables), precision_(precision) {}

    // Binds x[i] to variables_[i], so x needs at least as many entries as there are variables; the
    // size check in fsolve_newton ensures this.
    std::vector<BigFloat> operator()(const std::vector<BigFloat>& x) const {
        BigFloatBindings values;
        for (std::size_t i = 0; i < variables_.size(); ++i) values.insert_or_assign(variables_[i], x[i]);
        std::vector<BigFloat> f;
        f.reserve(expressions_.size());
        for (const Expr& e : expressions_) f.push_back(evaluate_bigfloat(e, values, precision_));
        return f;
    }

private:
    // Held by reference: the caller's vectors must outlive this object.
    const std::vector<Expr>& expressions_;
    const std::vector<std::string>& variables_;
    std::uint64_t precision_;
};

bool all_finite(const std::vector<BigFloat>& v) {
    for (const BigFloat& x : v)
        if (!is_finite(x)) return false;
    return true;
}

}  // namespace

bool is_finite(const BigFloat& x) {
    // x - x is 0 for every finite x, NaN for NaN and for the infinities.
    return (x - x).is_zero();
}

FsolveResult fsolve_newton(const std::vector<Expr>& expressions, const std::vector<std::string>& variables,
                           const std::vector<BigFloat>& guess, std::uint64_t precision,
                           std::uint64_t max_iterations) {
    // This comes before the limit checks, so mismatched sizes return a failure instead of
    // throwing. Three empty lists pass and converge at the first iteration with an empty x.
    if (expressions.size() != variables.size() || variables.size() != guess.size())
        return failed(0, "size mismatch: need |F| = |vars| = |guess|");
    if (variables.size() > kMaxNewtonUnknowns)
        throw Error(kErrLimit, "fsolve_newton: number of unknowns exceeds maximum " + std::to_string(kMaxNewtonUnknowns));
    check_iteration_limit("fsolve_newton", max_iterations);
    const std::size_t bits = bits_of(precision);
    const std::size_t n = variables.size();
    const Residuals residuals(expressions, variables, bits);
    const BigFloat zero(bits), one(1, bits);
    // Decimal strings give these constants at the full working precision; a double literal would
    // carry only 53 bits.
    const BigFloat tolerance("1e-40", bits), h("1e-20", bits);
    std::vector<BigFloat> x = guess;
    // The residual is tested before the step, so the point made by the last permitted step is not
    // tested. With a limit of 1 only the guess itself can succeed.
    for (std::uint64_t it = 1; it <= max_iterations; ++it) {
        check_wall_clock();
        const std::vector<BigFloat> f = residuals(x);
        // Must precede the norm: a NaN is not greater than the running maximum, so residuals 0 and
        // NaN would leave the norm at 0 and look converged.
        if (!all_finite(f)) return failed(it, "non-finite residual (no convergence)");
        BigFloat norm = zero;
        for (const BigFloat& v : f) {
            const BigFloat m = abs(v);
            if (m > norm) norm = m;
        }
        if (norm < tolerance) {
            FsolveResult r;
            r.converged = true;
            r.x = std::move(x);
            r.iterations = it;
            return r;
        }
        // Forward-difference Jacobian, column by column.
        std::vector<std::vector<BigFloat>> jac(n, std::vector<BigFloat>(n, zero));
        for (std::size_t j = 0; j < n; ++j) {
            // The step grows with the variable and the added one keeps it non-zero: x = 0 gives
            // 1e-20, x = 999 gives 1e-17.
            const BigFloat step = h * (abs(x[j]) + one);
            std::vector<BigFloat> shifted = x;
            shifted[j] = x[j] + step;
            const std::vector<BigFloat> g = residuals(shifted);
            for (std::size_t k = 0; k < n; ++k) jac[k][j] = (g[k] - f[k]) / step;
        }
        for (const auto& row : jac)
            if (!all_finite(row)) return failed(it, "non-finite Jacobian (no convergence)");
        // The system solved is J delta = -F; row swaps and eliminations must be applied to r as
        // well as to the matrix.
        std::vector<BigFloat> r(n, zero);
        for (std::size_t k = 0; k < n; ++k) r[k] = -f[k];
        // Gaussian elimination with partial pivoting (ties keep the earliest row).
        for (std::size_t c = 0; c < n; ++c) {
            std::size_t p = c;
            BigFloat best = abs(jac[c][c]);
            for (std::size_t q = c + 1; q < n; ++q) {
                BigFloat m = abs(jac[q][c]);
                if (m > best) {
                    best = std::move(m);
                    p = q;
                }
            }
            if (best.is_zero()) return failed(it, "singular Jacobian");
            if (p != c) {
                std::swap(jac[p], jac[c]);
                std::swap(r[p], r[c]);
            }
            for (std::size_t q = c + 1; q < n; ++q) {
                // Taken before the inner loop, whose first pass overwrites jac[q][c].
                const BigFloat factor = jac[q][c] / jac[c][c];
                for (std::size_t l = c; l < n; ++l) jac[q][l] = jac[q][l] - factor * jac[c][l];
                r[q] = r[q] - factor * r[c];
            }
        }
        std::vector<BigFloat> delta(n, zero);
        // Back substitution from the last row up, where each delta[k] with k > j is already known.
        // The decrement inside the test lets the unsigned index stop after 0.
        for (std::size_t j = n; j-- > 0;) {
            BigFloat s = r[j];
            for (std::size_t k = j + 1; k < n; ++k) s = s - jac[j][k] * delta[k];
            delta[j] = s / jac[j][j];
        }
        // For x^2 - 4 from 3, the residual is 5 and the slope about 6, so delta is about -0.833
        // and the next point about 2.167.
        for (std::size_t j = 0; j < n; ++j) x[j] = x[j] + delta[j];
    }
    return failed(max_iterations, "max iterations reached (no convergence)");
}

FsolveResult fzero_brent(const Expr& expression, const std::string& variable, const BigFloat& a_in,
                         const BigFloat& b_in, std::uint64_t precision, std::uint64_t max_iterations) {
    check_iteration_limit("fzero_brent", max_iterations);
    const std::size_t bits = bits_of(precision);
    BigFloatBindings values;
    auto f = [&](const BigFloat& v) {
        values.insert_or_assign(variable, v);
        return evaluate_bigfloat(expression, values, bits);
    };
    auto done = [](const BigFloat& root, std::uint64_t it) {
        FsolveResult r;
        r.converged = true;
        r.x.push_back(root);
        r.iterations = it;
        return r;
    };
    const BigFloat zero(bits), one(1, bits), two(2, bits), three(3, bits);
    const BigFloat eps("1e-30", bits);
    BigFloat a = a_in, b = b_in;
    BigFloat fa = f(a), fb = f(b);
    if (!is_finite(fa) || !is_finite(fb)) return failed(0, "non-finite function value");
    if (fa.is_zero()) return done(a, 0);
    if (fb.is_zero()) return done(b, 0);
    // Exact zeros have already returned, so "not below zero" means positive here.
    if ((fb < zero) == (fa < zero)) return failed(0, "f(a) and f(b) must have opposite signs");
    // A root brings |f| far below its values at the bracket ends; a sign change across a pole
    // or a jump does not.
    const BigFloat end_size = (abs(fa) > abs(fb) ? abs(fa) : abs(fb)) * BigFloat("1e-12", bits);
    auto found = [&](const BigFloat& root, const BigFloat& value, std::uint64_t it) {
        if (!value.is_zero() && !(abs(value) <= end_size))
            return failed(it, "sign change at a discontinuity (no root)");
        return done(root, it);
    };
    BigFloat c = a, fc = fa;
    BigFloat d = b - a, e = d;
    for (std::uint64_t it = 1; it <= max_iterations; ++it) {
        check_wall_clock();
        // b and c must enclose the sign change. If the last step gave b the sign of c, the
        // previous point a lies on the other side and becomes c, and the step history restarts.
        if ((fc > zero) == (fb > zero)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        // Keeps the smaller |f| at b, the current best estimate. Afterwards a equals c, so the
        // next interpolation is a secant step.
        if (abs(fc) < abs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const BigFloat tol1 = two * abs(b) * eps + eps;
        const BigFloat xm = (c - b) / two;
        if (abs(xm) <= tol1 || fb.is_zero()) return found(b, fb, it);
        // Interpolation is tried only if the step before last was not tiny and the last one
        // reduced |f|; otherwise the bracket is halved.
        if (abs(e) >= tol1 && abs(fa) > abs(fb)) {
            const BigFloat s = fb / fa;
            BigFloat p(bits), q(bits);
            // Two distinct points allow a secant step, three an inverse quadratic one. For x^2 - 4
            // on [1, 5], b becomes 1 and a = c = 5, so s = -1/7, p = -4/7 and q = 8/7; the step is
            // 0.5 and b moves to 1.5.
            if (a == c) {
                p = two * xm * s;
                q = one - s;
            } else {
                const BigFloat qq = fa / fc, r = fb / fc;
                p = s * (two * xm * qq * (qq - r) - (b - a) * (r - one));
                q = (qq - one) * (r - one) * (s - one);
            }
            // Moves the sign into q, so that p / q below is the signed step with p non-negative.
            if (p > zero) q = -q;
            p = abs(p);
            const BigFloat min1 = three * xm * q - abs(tol1 * q);
            const BigFloat min2 = abs(e * q);
            // The step must stay within about three quarters of the way from b to c and be under
            // half of the step before last. A step pointing away from c makes min1 negative and is
            // refused.
            if (two * p < (min1 < min2 ? min1 : min2)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        // Moves by at least tol1 towards c, so that a tiny interpolated step cannot stall the
        // search next to the root.
        if (abs(d) > tol1)
            b = b + d;
        else
            b = xm < zero ? b - tol1 : b + tol1;
        fb = f(b);
        if (!is_finite(fb)) return failed(it, "non-finite function value");
    }
    return failed(max_iterations, "max iterations reached");
}

}  // namespace orvanel
