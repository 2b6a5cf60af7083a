/*
 * Does exact arithmetic in Q[x]/(f), with elements as vectors of n rationals. Construction runs
 * through from_coefficients, whose checks let the arithmetic rely on n >= 1 and f[n] = 1. Products
 * are formed as plain polynomials and folded back by reduce, which also builds the multiplication
 * matrix behind trace and norm. Both discriminants are determinants of trace forms filled from
 * power_sums.
 */
#include "numtheory/number_field.h"

#include <utility>

#include "kernel/error.h"
#include "kernel/rational.h"

namespace orvanel::nt {

namespace {

mpq_class to_mpq(const Rational& r) {
    mpq_class q(r.num(), r.den());
    // GMP arithmetic and comparison assume lowest terms, which building from a numerator and
    // denominator does not ensure.
    q.canonicalize();
    return q;
}

}  // namespace

NumberField NumberField::from_coefficients(std::vector<mpq_class> c) {
    while (c.size() > 1 && c.back() == 0) c.pop_back();
    // Leading zeros are gone by now: {-2, 0, 1, 0} passes as x^2 - 2, while an all-zero list is
    // down to {0} and fails here.
    if (c.empty() || c.back() != 1)
        throw Error(kErrInvalidArgument, "NumberField: defining polynomial must be monic and non-zero");
    if (c.size() == 1) throw Error(kErrInvalidArgument, "NumberField: degree must be ≥ 1");
    if (c.size() - 1 > kMaxFieldDegree)
        throw Error(kErrLimit, "NumberField: degree above " + std::to_string(kMaxFieldDegree));
    for (const auto& x : c)
        if (mpz_sizeinbase(x.get_num_mpz_t(), 2) > kMaxCoefficientBits ||
            mpz_sizeinbase(x.get_den_mpz_t(), 2) > kMaxCoefficientBits)
            throw Error(kErrLimit, "NumberField: coefficient above " + std::to_string(kMaxCoefficientBits) + " bits");
    NumberField K;
    K.n = c.size() - 1;
    K.f = std::move(c);
    return K;
}

NumberField NumberField::from_poly(const PolyQ& p) {
    if (p.num_variables() > 1) throw Error(kErrInvalidArgument, "NumberField: polynomial must be univariate");
    std::size_t deg = 0;
    for (const auto& t : p.terms()) {
        const std::size_t e = t.exponents.size() ? std::size_t(t.exponents[0]) : 0;
        // Checked before c is sized, so one sparse term of huge degree cannot force a huge
        // allocation.
        if (e > kMaxFieldDegree) throw Error(kErrLimit, "NumberField: degree above " + std::to_string(kMaxFieldDegree));
        deg = std::max(deg, e);
    }
    std::vector<mpq_class> c(deg + 1);
    for (const auto& t : p.terms()) c[t.exponents.size() ? std::size_t(t.exponents[0]) : 0] = to_mpq(t.coefficient);
    return from_coefficients(std::move(c));
}

bool NumberField::integral() const {
    for (const auto& x : f)
        if (x.get_den() != 1) return false;
    return true;
}

QVec NumberField::one() const {
    QVec v(n);
    v[0] = 1;
    return v;
}

QVec NumberField::reduce(QVec r) const {
    // Goes from the top power down, because replacing x^k by -(f[0] x^(k-n) + ... + f[n-1]
    // x^(k-1)) can feed powers that are still >= n. With f = x^2 - 2, x^3 has c = 1 at k = 3 and
    // becomes 2x. Input shorter than n skips the loop and is padded with zeros by the resize.
    for (std::size_t k = r.size(); k-- > n;) {
        if (r[k] == 0) continue;
        const mpq_class c = r[k];
        r[k] = 0;
        for (std::size_t j = 0; j < n; ++j)
            if (f[j] != 0) r[k - n + j] -= c * f[j];
    }
    r.resize(n);
    return r;
}

QVec NumberField::multiply(const QVec& u, const QVec& v) const {
    QVec t(2 * n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (u[i] == 0) continue;
        for (std::size_t j = 0; j < n; ++j)
            if (v[j] != 0) t[i + j] += u[i] * v[j];
    }
    return reduce(std::move(t));
}

std::vector<QVec> NumberField::multiplication_matrix(const QVec& v) const {
    std::vector<QVec> m;
    QVec cur = v;
    for (std::size_t i = 0; i < n; ++i) {
        m.push_back(cur);
        // Row i + 1 is row i times a: a shift by one place, with room for the a^n term that reduce
        // folds back. For f = x^2 - 2 and v = 1 + a the rows are (1, 1) and (2, 1), so the trace
        // is 2 and the norm -1.
        QVec s(n + 1);
        for (std::size_t j = 0; j < n; ++j) s[j + 1] = cur[j];
        cur = reduce(std::move(s));
    }
    return m;
}

mpq_class NumberField::trace(const QVec& v) const {
    const auto m = multiplication_matrix(v);
    mpq_class t = 0;
    for (std::size_t i = 0; i < n; ++i) t += m[i][i];
    return t;
}

mpq_class NumberField::norm(const QVec& v) const { return determinant(multiplication_matrix(v)); }

std::vector<mpq_class> NumberField::power_sums(std::size_t count) const {
    // Newton's identities: s_k = Tr(a^k) from the coefficients of f.
    std::vector<mpq_class> s(count);
    if (count) s[0] = mpq_class(std::to_string(n));
    for (std::size_t k = 1; k < count; ++k) {
        // The term k f[n-k] exists only up to k = n; beyond that the sum alone carries the
        // recurrence. For x^2 - 2 the results are 2, 0, 4, 0, 8.
        mpq_class v = k <= n ? mpq_class(std::to_string(k)) * f[n - k] : mpq_class(0);
        for (std::size_t i = 1; i < k && i <= n; ++i) v += f[n - i] * s[k - i];
        s[k] = -v;
    }
    return s;
}

mpq_class NumberField::discriminant_of(const std::vector<QVec>& b) const {
    // Traces of the power basis, then Tr(b_i b_j) by bilinearity.
    const std::vector<mpq_class> tr = power_sums(n);
    const std::size_t m = b.size();
    std::vector<QVec> t(m, QVec(m));
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = i; j < m; ++j) {
            const QVec p = multiply(b[i], b[j]);
            mpq_class s = 0;
            for (std::size_t k = 0; k < n; ++k)
                if (p[k] != 0) s += p[k] * tr[k];
            t[i][j] = t[j][i] = s;
        }
    return determinant(std::move(t));
}

mpq_class NumberField::discriminant() const {
    // The trace form of the power basis is the Hankel matrix of the power sums.
    const std::vector<mpq_class> s = power_sums(2 * n - 1);
    // The index i + j reaches 2n - 2, hence the 2n - 1 sums. For x^2 - 2 the rows are (2, 0) and
    // (0, 4), giving 8.
    std::vector<QVec> t(n, QVec(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) t[i][j] = s[i + j];
    return determinant(std::move(t));
}

mpq_class determinant(std::vector<QVec> m) {
    const std::size_t n = m.size();
    mpq_class det = 1;
    for (std::size_t c = 0; c < n; ++c) {
        // Arithmetic is exact, so the first non-zero entry serves as pivot whatever its size.
        std::size_t k = c;
        while (k < n && m[k][c] == 0) ++k;
        if (k == n) return 0;
        if (k != c) {
            std::swap(m[k], m[c]);
            det = -det;
        }
        det *= m[c][c];
        for (std::size_t i = c + 1; i < n; ++i) {
            if (m[i][c] == 0) continue;
            const mpq_class q = m[i][c] / m[c][c];
            for (std::size_t j = c; j < n; ++j) m[i][j] -= q * m[c][j];
        }
    }
    return det;
}

std::vector<QVec> inverse(std::vector<QVec> m) {
    const std::size_t n = m.size();
    std::vector<QVec> inv(n, QVec(n));
    for (std::size_t i = 0; i < n; ++i) inv[i][i] = 1;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t k = c;
        while (k < n && m[k][c] == 0) ++k;
        if (k == n) throw Error(kErrDomain, "singular matrix");
        std::swap(m[k], m[c]);
        std::swap(inv[k], inv[c]);
        // Kept as a copy, since the loop turns m[c][c] into 1 at j = c while later columns still
        // need the old value.
        const mpq_class s = 1 / m[c][c];
        for (std::size_t j = 0; j < n; ++j) {
            m[c][j] *= s;
            inv[c][j] *= s;
        }
        // Rows above the pivot are cleared too, so m ends as the identity and inv, given the same
        // row operations, as the inverse.
        for (std::size_t i = 0; i < n; ++i) {
            if (i == c || m[i][c] == 0) continue;
            const mpq_class q = m[i][c];
            for (std::size_t j = 0; j < n; ++j) {
                m[i][j] -= q * m[c][j];
                inv[i][j] -= q * inv[c][j];
            }
        }
    }
    return inv;
}

std::string defining_polynomial_text(const NumberField& K) {
    std::string out;
    for (std::size_t k = K.n + 1; k-- > 0;) {
        const mpq_class& c = K.f[k];
        if (c == 0) continue;
        const bool neg = c < 0;
        const mpq_class a = neg ? mpq_class(-c) : c;
        if (out.empty())
            out += neg ? "-" : "";
        else
            out += neg ? " - " : " + ";
        const bool unit = a == 1;
        // A coefficient of 1 is left out except in the constant term: x^2 + x - 1/2, but x^2 + 1.
        if (!unit || k == 0) out += a.get_str();
        if (k > 0) out += std::string(unit ? "" : "*") + "x" + (k > 1 ? "^" + std::to_string(k) : "");
    }
    return out;
}

}  // namespace orvanel::nt
