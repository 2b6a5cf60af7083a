// Rational: text, hash, conversion to double, powers and literal parsing.
#include <gmp.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <ostream>
#include <string>

#include "kernel/error.h"
#include "kernel/integer_literal.h"
#include "kernel/rational.h"
#include "kernel/rational_impl.h"

namespace orvanel {

namespace {

// 64-bit finaliser of MurmurHash3.
constexpr std::uint64_t fmix64(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

void append_decimal(std::string& out, mpz_srcptr z) {
    const std::size_t start = out.size();
    out.resize(start + mpz_sizeinbase(z, 10) + 2);
    mpz_get_str(out.data() + start, 10, z);
    out.resize(start + std::char_traits<char>::length(out.data() + start));
}

bool too_large_for_double(mpz_srcptr num, mpz_srcptr den) {
    return mpz_sizeinbase(num, 2) > 1020 || mpz_sizeinbase(den, 2) > 1020;
}

// The engine's one integer reading (base by prefix); false when the text is no literal.
bool read_integer(mpz_ptr out, const std::string& text) {
    mpz_class v;
    if (!read_integer_literal(text, v)) return false;
    mpz_swap(out, v.get_mpz_t());
    return true;
}

}  // namespace

std::uint64_t mpz_hash(mpz_srcptr z) noexcept {
    const int size = z->_mp_size;
    const std::size_t limbs = static_cast<std::size_t>(size < 0 ? -size : size);
    if (limbs == 0) return 0;
    if (limbs == 1) {
        const auto w = static_cast<std::uint64_t>(z->_mp_d[0]);
        // Fits a signed 32-bit integer: [-2^31, 2^31 - 1].
        if (w <= 0x7fffffffULL || (size < 0 && w == 0x80000000ULL)) return w * 0x9e3779b97f4a7c15ULL;
    }
    std::uint64_t h = 0x14650fb0739d0383ULL;
    for (std::size_t i = 0; i < limbs; ++i) h = (h ^ static_cast<std::uint64_t>(z->_mp_d[i])) * 0x100000001b3ULL;
    return h;
}

std::string Rational::to_string() const {
    if (!has_text_) {
        std::string s;
        append_decimal(s, num_.get_mpz_t());
        if (!is_integer()) {
            s.push_back('/');
            append_decimal(s, den_.get_mpz_t());
        }
        text_ = std::move(s);
        has_text_ = true;
    }
    return text_;
}

std::uint64_t Rational::hash() const {
    if (!has_hash_) {
        hash_value_ = mpz_hash(num_.get_mpz_t()) ^ fmix64(mpz_hash(den_.get_mpz_t()));
        has_hash_ = true;
    }
    return hash_value_;
}

double Rational::to_double() const {
    double out = 0.0;
    if (!try_to_double(out)) throw Error(kErrLimit, "rational magnitude too large for double conversion");
    return out;
}

bool Rational::try_to_double(double& out) const {
    if (is_zero()) {
        out = 0.0;
        return true;
    }
    if (too_large_for_double(num_.get_mpz_t(), den_.get_mpz_t())) return false;
    out = mpz_get_d(num_.get_mpz_t()) / mpz_get_d(den_.get_mpz_t());
    return true;
}

bool power_exceeds_bits(mpz_srcptr base, std::uint64_t e, std::uint64_t max_bits) {
    const std::uint64_t k = mpz_sizeinbase(base, 2);  // 1 for 0
    if (e == 0 || mpz_cmpabs_ui(base, 1) <= 0) return max_bits < 1;
    // 2^(k-1) <= |base| < 2^k: the power has between e*(k-1) + 1 and e*k bits.
    if (e <= max_bits / k) return false;
    if (e > max_bits / (k - 1)) return true;  // e*(k-1) + 1 > max_bits (k >= 2 here)
    // A power of two has exactly e*(k-1) + 1 bits.
    if (mpz_scan1(base, 0) == k - 1) return e * (k - 1) + 1 > max_bits;
    // log2|base| is irrational here; the estimate errs by far less than 1e-6.
    long exp2 = 0;
    const double mantissa = std::fabs(mpz_get_d_2exp(&exp2, base));
    const double x = static_cast<double>(e) * (static_cast<double>(exp2) + std::log2(mantissa));
    const double bound = static_cast<double>(max_bits);
    // More than max_bits bits exactly when floor(x) + 1 > max_bits, that is x >= max_bits.
    if (x >= bound + 1e-3) return true;
    if (x <= bound - 1e-3) return false;
    // e*(k-1) < max_bits here, so the power has fewer than twice max_bits bits.
    mpz_class p;
    mpz_pow_ui(p.get_mpz_t(), base, static_cast<unsigned long>(e));
    return mpz_sizeinbase(p.get_mpz_t(), 2) > max_bits;
}

Rational rational_pow(Rational base, std::uint64_t e) {
    constexpr std::uint64_t kMaxExponent = 2147483647;
    constexpr std::uint64_t kMaxBits = 1000000;
    if (e > kMaxExponent)
        throw Error(kErrLimit, "rational_pow exponent " + std::to_string(e) + " exceeds maximum " +
                                   std::to_string(kMaxExponent));
    if (e == 0) return Rational::one();
    if (e == 1) return base;

    mpz_srcptr num = base.num_.get_mpz_t();
    mpz_srcptr den = base.den_.get_mpz_t();
    // Both parts of the result grow with the exponent: either past the bound refuses.
    if (power_exceeds_bits(num, e, kMaxBits) || power_exceeds_bits(den, e, kMaxBits))
        throw Error(kErrLimit, "rational_pow would produce result exceeding 1 million bits");

    // Powers of coprime integers stay coprime: the result needs no reduction.
    // An even power drops the sign by itself.
    Rational r{Rational::Raw{}};
    const auto ue = static_cast<unsigned long>(e);
    mpz_pow_ui(r.num_.get_mpz_t(), num, ue);
    if (base.is_integer())
        rational_impl::store_word(r.den_.get_mpz_t(), 1, false, nullptr);
    else
        mpz_pow_ui(r.den_.get_mpz_t(), den, ue);
    r.update_flags();
    return r;
}

Rational parse_rational_literal(std::string_view text) {
    if (text.empty()) throw Error(kErrParse, "empty rational literal");
    const std::string s(text);
    try {
        const std::size_t slash = s.find('/');
        if (slash == std::string::npos) {
            std::size_t i = s[0] == '-' ? 1 : 0;
            if (i >= s.size()) throw Error(kErrParse, "invalid rational literal: " + s);
            for (; i < s.size(); ++i)
                if (s[i] < '0' || s[i] > '9') throw Error(kErrParse, "invalid character in integer: " + s);
            mpz_class n;
            if (!read_integer(n.get_mpz_t(), s)) throw Error(kErrParse, "invalid rational literal: " + s);
            return Rational::from_integer(std::move(n));
        }
        const std::string num_text = s.substr(0, slash);
        const std::string den_text = s.substr(slash + 1);
        if (num_text.empty() || den_text.empty()) throw Error(kErrParse, "empty numerator or denominator: " + s);
        mpz_class n, d;
        if (!read_integer(n.get_mpz_t(), num_text) || !read_integer(d.get_mpz_t(), den_text))
            throw Error(kErrParse, "invalid rational literal: " + s);
        if (sgn(d) == 0) throw Error(kErrParse, "zero denominator in literal: " + s);
        return Rational(std::move(n), std::move(d));
    } catch (const Error&) {
        throw;
    } catch (const std::exception&) {
        throw Error(kErrParse, "invalid rational literal: " + s);
    }
}

std::ostream& operator<<(std::ostream& os, const Rational& r) { return os << r.to_string(); }

}  // namespace orvanel
