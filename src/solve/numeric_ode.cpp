/*
 * Integrates systems of first-order equations with the classical fixed-step Runge-Kutta method of
 * order four in BigFloat arithmetic, and solves second-order boundary value problems on top of it
 * by shooting. All integrations share one routine that keeps either the whole grid or only the
 * last row. Shooting guesses the slope at the left end, integrates to the right end and compares
 * the value there with the wanted one. It widens the search until this residual changes sign,
 * bisects, and then integrates once more with all rows kept. Trial runs draw on a common step
 * budget; the last run does not.
 */
#include "solve/numeric_ode.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <unordered_map>
#include <utility>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "simplify/eval_bigfloat.h"
#include "solve/root_finders.h"

namespace orvanel {

namespace {

// A precision of 0 selects BigFloat's default.
std::size_t bits_of(std::uint64_t precision) {
    return static_cast<std::size_t>(precision == 0 ? BigFloat::kDefaultPrecision : precision);
}

// (steps + 1) * unknowns * (precision + 256) <= kOdeStorageBudgetBits, without overflow.
bool within_storage_budget(std::uint64_t steps, std::uint64_t unknowns, std::uint64_t precision) {
    // steps + 1 is still formed in 64 bits, so the caller compares steps with its own limit first.
    // With 999 steps, 2 unknowns and 256 bits the need is 1000 * 2 * 512 = 1024000 bits.
    const unsigned __int128 need = static_cast<unsigned __int128>(steps + 1) * unknowns * (bits_of(precision) + 256);
    return need <= kOdeStorageBudgetBits;
}

// For messages only: the value is narrowed to double and shown with ten significant digits, which
// fits the buffer even with sign and exponent.
std::string short_text(const BigFloat& x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", x.to_double());
    return buf;
}

// NotFinite is kept apart from Failed because the search for a bracket can step past a slope whose
// solution blows up, while a failed run ends the shooting.
enum class RunStatus { Completed, NotFinite, Failed };

// The status starts as Failed, so the early exits and the exception handler in integrate only have
// to set a message.
struct Run {
    RunStatus status = RunStatus::Failed;
    NumericOdeResult result;
};

// RK4 over the grid; every row is kept when keep_rows, else only the last one.
Run integrate(const std::vector<Expr>& rhs, const std::string& x_name, const std::vector<std::string>& names,
              const std::vector<BigFloat>& initial, const BigFloat& x0, const BigFloat& x1, std::uint64_t steps,
              std::uint64_t precision, bool keep_rows) {
    Run run;
    NumericOdeResult& r = run.result;
    r.variable_names = names;
    if (rhs.empty() || rhs.size() != names.size() || initial.size() != names.size() || steps == 0) {
        r.message = "numeric system: mismatched sizes or zero steps";
        return run;
    }
    // A run that keeps only its last row is charged for one row, whatever its step count.
    if (steps > kMaxOdeSteps || !within_storage_budget(keep_rows ? steps : 0, names.size(), precision)) {
        r.message = "numeric system: step count exceeds its limit";
        return run;
    }
    const std::size_t bits = bits_of(precision);
    const std::size_t n = names.size();
    try {
        const BigFloat two(2, bits), six(6, bits);
        // h is negative when x1 lies below x0, and the integration then runs backwards.
        const BigFloat h = (x1 - x0) / BigFloat(static_cast<double>(steps), bits);
        const BigFloat half = h / two, sixth = h / six;
        BigFloat x = x0;
        std::vector<BigFloat> y = initial;
        // The starting row is stored in both modes; without keep_rows it is the slot that each
        // step overwrites.
        r.x_values.push_back(x);
        r.y_values.push_back(y);
        if (keep_rows) {
            r.x_values.reserve(steps + 1);
            r.y_values.reserve(steps + 1);
        }
        // Scratch state for the intermediate stages; y must stay unchanged until all four slopes
        // are known.
        std::vector<BigFloat> t(n, BigFloat(bits));
        auto f = [&](const BigFloat& at, const std::vector<BigFloat>& state) {
            return evaluate_right_hand_sides(rhs, x_name, names, state, at, bits);
        };
        for (std::uint64_t step = 0; step < steps; ++step) {
            check_wall_clock();
            // One step for y' = y from y = 1 with h = 1: the slopes are 1, 1.5, 1.75 and 2.75, and
            // y becomes 1 + (1 + 3 + 3.5 + 2.75) / 6, about 2.7083.
            const std::vector<BigFloat> k1 = f(x, y);
            for (std::size_t i = 0; i < n; ++i) t[i] = y[i] + k1[i] * half;
            const BigFloat mid = x + half;
            const std::vector<BigFloat> k2 = f(mid, t);
            for (std::size_t i = 0; i < n; ++i) t[i] = y[i] + k2[i] * half;
            const std::vector<BigFloat> k3 = f(mid, t);
            for (std::size_t i = 0; i < n; ++i) t[i] = y[i] + k3[i] * h;
            const std::vector<BigFloat> k4 = f(x + h, t);
            for (std::size_t i = 0; i < n; ++i) y[i] = y[i] + (((k1[i] + k2[i] * two) + k3[i] * two) + k4[i]) * sixth;
            // x is accumulated by adding h, so the last grid point can differ from x1 by rounding.
            x = x + h;
            bool finite = true;
            for (const BigFloat& v : y) finite = finite && is_finite(v);
            if (keep_rows) {
                r.x_values.push_back(x);
                r.y_values.push_back(y);
            } else {
                r.x_values.back() = x;
                r.y_values.back() = y;
            }
            // Tested after the row is stored, so the result ends with the row that is not finite.
            if (!finite) {
                run.status = RunStatus::NotFinite;
                r.message = "numeric integration failed: the solution is not finite at x = " + short_text(x);
                return run;
            }
        }
    } catch (const std::exception& e) {
        // Rows computed before the exception stay in the result, with ok not set.
        r.message = std::string("numeric integration failed: ") + e.what();
        return run;
    }
    r.ok = true;
    r.message = "RK4 integration";
    run.status = RunStatus::Completed;
    return run;
}

// Residual y(b) - beta of one trial slope, within the shooting's step budget.
class Shooter {
public:
    // x_name and the four boundary values are held by reference and must outlive the object; the
    // right-hand sides and names are owned.
    Shooter(std::vector<Expr> rhs, const std::string& x_name, std::vector<std::string> names, const BigFloat& a,
            const BigFloat& alpha, const BigFloat& b, const BigFloat& beta, std::uint64_t steps, std::uint64_t precision)
        : rhs_(std::move(rhs)), x_name_(x_name), names_(std::move(names)), a_(a), alpha_(alpha), b_(b), beta_(beta),
          steps_(steps), precision_(precision) {}

    // Neither this type nor Failed derives from std::exception, so both need the handlers of their
    // own in ode_bvp_shooting.
    struct Exhausted {};
    struct Failed {
        std::string message;
    };

    /// The residual, or empty when the solution is not finite; throws Exhausted or Failed.
    std::optional<BigFloat> residual(const BigFloat& slope) {
        // Checked before the run starts, and charged in full even if the integration stops early.
        if (used_ + steps_ > kShootingStepBudget) throw Exhausted{};
        used_ += steps_;
        Run run = integrate(rhs_, x_name_, names_, {alpha_, slope}, a_, b_, steps_, precision_, false);
        if (run.status == RunStatus::Failed) throw Failed{run.result.message};
        if (run.status == RunStatus::NotFinite) return std::nullopt;
        // Component 0 of the last row is y at b; component 1 is its slope and plays no part in the
        // residual.
        BigFloat v = run.result.y_values.back().front() - beta_;
        if (!is_finite(v)) return std::nullopt;
        return v;
    }

    // Not charged to used_. As it keeps every row, it can exceed the storage budget although the
    // trial runs did not.
    Run final_run(const BigFloat& slope) {
        return integrate(rhs_, x_name_, names_, {alpha_, slope}, a_, b_, steps_, precision_, true);
    }

private:
    std::vector<Expr> rhs_;
    const std::string& x_name_;
    std::vector<std::string> names_;
    const BigFloat &a_, &alpha_, &b_, &beta_;
    std::uint64_t steps_, precision_;
    std::uint64_t used_ = 0;
};

// An empty value marks a slope without a finite residual, and such a sample can never form a
// bracket.
struct Sample {
    BigFloat slope;
    std::optional<BigFloat> value;
};

// Zero counts as not negative, so the callers look for an exact zero before they compare signs.
bool negative(const BigFloat& v, const BigFloat& zero) { return v < zero; }

// Two samples whose residuals are finite and differ in sign.
bool brackets(const Sample& p, const Sample& q, const BigFloat& zero) {
    return p.value && q.value && negative(*p.value, zero) != negative(*q.value, zero);
}

}  // namespace

std::vector<BigFloat> evaluate_right_hand_sides(const std::vector<Expr>& rhs, const std::string& x_name,
                                                const std::vector<std::string>& names,
                                                const std::vector<BigFloat>& values, const BigFloat& x,
                                                std::uint64_t precision) {
    // x is bound first, so a state variable of the same name would replace it. If names and values
    // differ in length, the surplus stays unbound.
    BigFloatBindings bindings;
    bindings.insert_or_assign(x_name, x);
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) bindings.insert_or_assign(names[i], values[i]);
    std::vector<BigFloat> out;
    out.reserve(rhs.size());
    for (const Expr& e : rhs) out.push_back(evaluate_bigfloat(e, bindings, precision));
    return out;
}

NumericOdeResult rk4_integrate(const std::vector<Expr>& rhs, const std::string& x_name,
                               const std::vector<std::string>& names, const std::vector<BigFloat>& initial,
                               const BigFloat& x0, const BigFloat& x1, std::uint64_t steps,
                               std::uint64_t precision) {
    return integrate(rhs, x_name, names, initial, x0, x1, steps, precision, true).result;
}

NumericOdeResult ode_ivp_numeric(const Expr& f, const std::string& x_name, const std::string& y_name,
                                 const BigFloat& x0, const BigFloat& y0, const BigFloat& x1, std::uint64_t steps,
                                 std::uint64_t precision) {
    // A single equation is a system with one unknown.
    return rk4_integrate({f}, x_name, {y_name}, {y0}, x0, x1, steps, precision);
}

// Solves y'' = f with y(a) = alpha and y(b) = beta as the system y' = v, v' = f, where v is the
// symbol y_name followed by an apostrophe; f must use that name for the slope. The two trial
// slopes may come in either order.
NumericOdeResult ode_bvp_shooting(Context& ctx, const Expr& f, const std::string& x_name, const std::string& y_name,
                                  const BigFloat& a, const BigFloat& alpha, const BigFloat& b, const BigFloat& beta,
                                  const BigFloat& s_lo_in, const BigFloat& s_hi_in, std::uint64_t steps,
                                  std::uint64_t precision) {
    NumericOdeResult failure;
    const std::string dy_name = y_name + "'";
    failure.variable_names = {y_name, dy_name};
    // Moves failure out, so it can serve only once; each use is a return.
    auto fail = [&](std::string message) {
        failure.message = std::move(message);
        return std::move(failure);
    };
    const std::string over_budget = "shooting: budget of " + std::to_string(kShootingStepBudget) +
                                    " Runge-Kutta steps exceeded by " + std::to_string(steps) +
                                    " steps per integration";
    // Refuses at once any step count for which kMaxShootingIntegrations runs would not fit the
    // budget. Dividing the budget avoids a product that could overflow.
    if (steps > kShootingStepBudget / kMaxShootingIntegrations) return fail(over_budget);
    try {
        const std::size_t bits = bits_of(precision);
        const BigFloat zero(bits), one(1, bits), two(2, bits);
        const BigFloat bound("1e6", bits), tol("1e-12", bits);
        Shooter shooter({ctx.make_symbol(dy_name), f}, x_name, {y_name, dy_name}, a, alpha, b, beta, steps, precision);
        Sample lo{s_lo_in, shooter.residual(s_lo_in)};
        Sample hi{s_hi_in, shooter.residual(s_hi_in)};
        std::optional<BigFloat> slope;
        if (lo.value && lo.value->is_zero())
            slope = lo.slope;
        else if (hi.value && hi.value->is_zero())
            slope = hi.slope;
        else if (!brackets(lo, hi, zero)) {
            // Outward from the midpoint of the trial slopes at distances w, 2w, 4w, ...
            const BigFloat centre = (lo.slope + hi.slope) / two;
            BigFloat w = abs(hi.slope - lo.slope) / two;
            // Without this floor, equal trial slopes would give w = 0 and doubling would never
            // leave the centre. Two slopes of 3 lead to first tries at 1 and 5.
            if (w < one) w = one;
            Sample down = lo.slope < hi.slope ? lo : hi;
            Sample up = lo.slope < hi.slope ? hi : lo;
            bool found = false;
            // Starts at 2w, since the trial slopes already cover distance w unless the floor
            // raised it. Slopes 0 and 4 are followed by -2 and 6, then -6 and 10.
            for (BigFloat d = w * two; !found; d = d * two) {
                const BigFloat t_down = centre - d, t_up = centre + d;
                // Each side stops on its own at a slope of 1e6 in size, and the search ends when
                // both have stopped.
                const bool down_in = !(t_down < -bound), up_in = !(t_up > bound);
                if (!down_in && !up_in) break;
                for (int side = 0; side < 2 && !found; ++side) {
                    if (side == 0 ? !down_in : !up_in) continue;
                    Sample& prev = side == 0 ? down : up;
                    Sample next{side == 0 ? t_down : t_up, shooter.residual(side == 0 ? t_down : t_up)};
                    if (next.value && next.value->is_zero()) {
                        slope = next.slope;
                        found = true;
                    } else if (brackets(prev, next, zero)) {
                        // The new sample lies outside prev, so it becomes the lower end on the
                        // down side and the upper end on the up side.
                        lo = side == 0 ? next : prev;
                        hi = side == 0 ? prev : next;
                        found = true;
                    }
                    // Also done for a sample without a residual, so that no bracket found here
                    // spans a slope where the solution blew up.
                    prev = std::move(next);
                }
            }
            if (!found) return fail("shooting: no slope sign change found in search range");
        }
        if (!slope) {
            BigFloat m = lo.slope;
            for (int it = 0; it < 100; ++it) {
                m = (lo.slope + hi.slope) / two;
                // The tolerance is relative plus absolute: near m = 2 the bisection stops at a
                // width of 3e-12. The loop bound ends it when the precision cannot resolve that
                // width.
                if (abs(hi.slope - lo.slope) <= abs(m) * tol + tol) break;
                const std::optional<BigFloat> fm = shooter.residual(m);
                if (!fm) return fail("shooting: the solution is not finite for a slope inside the bracket");
                if (fm->is_zero()) break;
                // The midpoint replaces the end whose sign it shares, which keeps the signs at lo
                // and hi different. Residuals -3 and 5 with 1 in the middle move hi.
                if (negative(*fm, zero) == negative(*lo.value, zero)) {
                    lo = {m, fm};
                } else {
                    hi = {m, fm};
                }
            }
            slope = m;
        }
        Run run = shooter.final_run(*slope);
        if (run.status != RunStatus::Completed) return std::move(run.result);
        // A sign change can also come from a jump in the residual, where bisection narrows to a
        // slope that solves nothing, so the end value is tested again. The allowance grows with
        // beta: for beta = 9 it is 1e-5.
        const BigFloat miss = abs(run.result.y_values.back().front() - beta);
        if (!(miss <= BigFloat("1e-6", bits) * (one + abs(beta)))) {
            // The rows remain in the result for inspection although ok is false.
            run.result.ok = false;
            run.result.message = "shooting: boundary condition not met by the final slope";
            return std::move(run.result);
        }
        run.result.message = "shooting method (BVP)";
        return std::move(run.result);
    } catch (const Shooter::Exhausted&) {
        return fail(over_budget);
    } catch (const Shooter::Failed& e) {
        return fail(e.message);
    } catch (const std::exception& e) {
        return fail(std::string("BVP shooting failed: ") + e.what());
    } catch (...) {
        return fail("BVP shooting failed: unknown error");
    }
}

}  // namespace orvanel
