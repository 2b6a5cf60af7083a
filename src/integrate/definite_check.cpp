// The driver's check of its own values: adaptive Gauss-Kronrod (7-15) quadrature of the
// integrand in double precision, piece by piece between the cut points, with infinite pieces
// mapped onto [0, 1).
#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>
#include <vector>

#include "integrate/definite_internal.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "simplify/eval_double.h"

namespace orvanel::definite_detail {

namespace {

/// Subintervals the quadrature of one integral may create, over all its pieces.
constexpr int kMaxSubintervals = 2000;

constexpr double kNodes[8] = {0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
                              0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
                              0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
                              0.207784955007898467600689403773245, 0.0};
constexpr double kKronrod[8] = {0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
                                0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
                                0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
                                0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
// Gauss weights of the nodes 1, 3, 5 and 7 above.
constexpr double kGauss[4] = {0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
                              0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

struct Piece {
    double a, b;         // in the mapped variable
    double value, error;
    bool operator<(const Piece& o) const { return error < o.error; }
};

class Quadrature {
public:
    Quadrature(const Expr& f, const std::string& var) : f_(f), var_(var) {}

    /// The integral over one piece of the cut list; false when f could not be evaluated.
    bool integrate(double p, double q, double& value, double& error) {
        // x = map(t): identity for a finite piece; p + t/(1-t) or q - t/(1-t) on [0, 1) for an
        // infinite one.
        mode_ = std::isinf(q) ? 1 : std::isinf(p) ? -1 : 0;
        origin_ = mode_ == 1 ? p : q;
        std::priority_queue<Piece> heap;
        value = error = 0;
        for (const auto& [a, b] : initial_pieces(mode_ == 0 ? p : 0.0, mode_ == 0 ? q : 1.0)) {
            Piece first{a, b, 0, 0};
            if (!rule(first)) return false;
            heap.push(first);
            value += first.value;
            error += first.error;
            ++count_;
        }
        while (error > 1e-11 * std::max(1.0, std::fabs(value)) && count_ < kMaxSubintervals) {
            check_wall_clock();
            const Piece worst = heap.top();
            heap.pop();
            const double mid = 0.5 * (worst.a + worst.b);
            if (!(mid > worst.a && mid < worst.b)) {  // no room left to split
                heap.push(worst);
                break;
            }
            Piece left{worst.a, mid, 0, 0}, right{mid, worst.b, 0, 0};
            if (!rule(left) || !rule(right)) return false;
            value += left.value + right.value - worst.value;
            error += left.error + right.error - worst.error;
            heap.push(left);
            heap.push(right);
            count_ += 2;
        }
        // Sum again to shed the drift of the running totals.
        value = error = 0;
        while (!heap.empty()) {
            value += heap.top().value;
            error += heap.top().error;
            heap.pop();
        }
        return true;
    }

private:
    // A long interval starts cut at distances 1, 2, 4, ... from both ends, so that a feature of
    // unit width near an end (exp(-x) on [0, 10^6]) is not stepped over by the first rule.
    static std::vector<std::pair<double, double>> initial_pieces(double a, double b) {
        std::vector<double> cuts{a};
        const double half = 0.5 * (b - a);
        for (double d = 1; d < half; d *= 2) cuts.push_back(a + d);
        std::vector<double> upper;
        for (double d = 1; d < half; d *= 2) upper.push_back(b - d);
        if (b - a > 4) cuts.push_back(a + half);
        for (auto it = upper.rbegin(); it != upper.rend(); ++it) cuts.push_back(*it);
        cuts.push_back(b);
        std::vector<std::pair<double, double>> out;
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
            if (cuts[i] < cuts[i + 1]) out.emplace_back(cuts[i], cuts[i + 1]);
        return out;
    }

    bool sample(double t, double& out) {
        double x = t, jacobian = 1;
        if (mode_ != 0) {
            const double s = 1 / (1 - t);
            x = origin_ + mode_ * t * s;
            jacobian = s * s;
        }
        bindings_[var_] = x;
        double y;
        try {
            y = evaluate_numeric(f_, bindings_);
        } catch (const Error& e) {
            if (e.code() == kErrWallClock) throw;
            return false;
        }
        out = y * jacobian;
        return std::isfinite(out);
    }

    bool rule(Piece& p) {
        const double c = 0.5 * (p.a + p.b), h = 0.5 * (p.b - p.a);
        double centre;
        if (!sample(c, centre)) return false;
        double kronrod = kKronrod[7] * centre, gauss = kGauss[3] * centre;
        for (int i = 0; i < 7; ++i) {
            double l, r;
            if (!sample(c - h * kNodes[i], l) || !sample(c + h * kNodes[i], r)) return false;
            kronrod += kKronrod[i] * (l + r);
            if (i % 2 == 1) gauss += kGauss[i / 2] * (l + r);
        }
        p.value = kronrod * h;
        p.error = std::fabs((kronrod - gauss) * h);
        return true;
    }

    const Expr& f_;
    const std::string& var_;
    NumericBindings bindings_;
    int mode_ = 0;
    int count_ = 0;
    double origin_ = 0;
};

}  // namespace

QuadratureVerdict check_by_quadrature(const Expr& f, const std::string& var, const std::vector<double>& cuts,
                                      double value) {
    if (cuts.size() < 2 || !std::isfinite(value)) return QuadratureVerdict::undecided;
    Quadrature q(f, var);
    double total = 0, error = 0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        double p = cuts[i], r = cuts[i + 1];
        if (std::isinf(p) && std::isinf(r)) return QuadratureVerdict::undecided;  // cut at 0 first
        double v, e;
        if (!q.integrate(p, r, v, e)) return QuadratureVerdict::undecided;
        total += v;
        error += e;
    }
    const double scale = std::max(1.0, std::fabs(value));
    if (std::fabs(total - value) <= 1e-7 * scale + 100 * error) return QuadratureVerdict::agrees;
    if (error <= 1e-9 * std::max(1.0, std::fabs(total))) return QuadratureVerdict::contradicts;
    return QuadratureVerdict::undecided;
}

}  // namespace orvanel::definite_detail
