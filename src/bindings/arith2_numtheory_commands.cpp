// Commands of the second arithmetic family on number theory: Dirichlet
// characters and L-values, Eisenstein series with character, Hilbert class
// polynomials, representation counts, ray class numbers and S-units.
#include <cstdio>
#include <sstream>
#include <string>

#include "bindings/command_arguments.h"
#include "bindings/numtheory_arguments.h"
#include "bindings/unit2_commands.h"
#include "host/command_list.h"
#include "kernel/bigfloat.h"
#include "kernel/error.h"
#include "numtheory/arithmetic_functions.h"
#include "numtheory/dirichlet_characters.h"
#include "numtheory/hilbert_class_polynomial.h"
#include "numtheory/l_values.h"
#include "numtheory/modular_forms.h"
#include "numtheory/quadratic_l_values.h"
#include "numtheory/s_units.h"

namespace orvanel {

namespace {

/// Largest modulus DirichletCharacters prints (about m * phi(m) values).
constexpr std::uint64_t kMaxPrintedCharacterModulus = 1000;
constexpr std::uint64_t kLPrecision = 256;

// A value as the stream writes a double, then "+<imag>i" when the imaginary
// part is non-zero.
std::string character_value_text(std::complex<double> v) {
    std::ostringstream s;
    s << (v.real() == 0 ? 0.0 : v.real());
    if (v.imag() != 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "+%fi", v.imag());
        s << buf;
    }
    return s.str();
}

std::string dirichlet_characters_text(const Unit2Call& c) {
    const auto m = static_cast<std::uint32_t>(
        nt_bounded(c.text(0), 1, kMaxPrintedCharacterModulus, "DirichletCharacters", "m"));
    std::string out = "[";
    const std::vector<DirichletCharacter> chars = dirichlet_characters(m);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i) out += ", ";
        out += "[";
        for (std::uint32_t a = 0; a < m; ++a) {
            if (a) out += ",";
            out += character_value_text(chars[i].value(a));
        }
        out += "]";
    }
    return out + "]";
}

std::string dirichlet_l_text(const Unit2Call& c) {
    const char* who = "DirichletL";
    const auto q = static_cast<std::uint32_t>(nt_bounded(c.text(1), 1, kMaxLSeriesModulus, who, "q"));
    const std::vector<mpz_class> values = nt_integer_list(c.text(2), who);
    if (values.size() != q)
        throw Error(kErrInvalidArgument, "DirichletL: " + std::to_string(values.size()) + " values for modulus " +
                                             std::to_string(q) + " (one per residue 1..q)");
    std::vector<std::int32_t> chi;
    for (const mpz_class& v : values) {
        if (!v.fits_sint_p() || cmp(abs(v), 1000000) > 0)
            throw Error(kErrInvalidArgument, "DirichletL: value " + v.get_str() + " out of range");
        chi.push_back(static_cast<std::int32_t>(v.get_si()));
    }
    // s is read anew at each precision, with the bits of all its digits on top: the
    // value near a pole (1 + 10^-400) depends on every one of them.
    return correct_digits_text(kLPrecision, who, [&](std::uint64_t precision) {
        return dirichlet_l(decimal_argument(c.text(0), precision, who, 0), q, chi, precision);
    });
}

std::string eisenstein_series_character_text(const Unit2Call& c) {
    const char* who = "EisensteinSeriesCharacter";
    const auto k = static_cast<std::uint32_t>(nt_bounded(c.text(0), 1, 1u << 20, who, "k"));
    const auto m = static_cast<std::uint32_t>(nt_bounded(c.text(1), 1, kMaxCharacterSeriesModulus, who, "chi_mod"));
    const std::uint64_t index = nt_bounded(c.text(2), 0, std::uint64_t{1} << 40, who, "chi_idx");
    const std::uint64_t n = nt_bounded(c.text(3), 0, kMaxSeriesLength, who, "n");
    return nt_list_text(eisenstein_series_character(k, m, index, n));
}

// Coefficients (highest degree first) in X: -X^4 + 3X^2 - X + 5.
std::string integer_polynomial_text(const std::vector<mpz_class>& coeffs) {
    std::string out;
    const std::size_t n = coeffs.size();
    for (std::size_t i = 0; i < n; ++i) {
        const mpz_class& c = coeffs[i];
        if (sgn(c) == 0) continue;
        const std::size_t e = n - 1 - i;
        if (out.empty()) {
            if (sgn(c) < 0) out += "-";
        } else {
            out += sgn(c) < 0 ? " - " : " + ";
        }
        const mpz_class a = abs(c);
        if (e == 0) out += a.get_str();
        else {
            if (a != 1) out += a.get_str();
            out += e == 1 ? "X" : "X^" + std::to_string(e);
        }
    }
    return out.empty() ? "0" : out;
}

std::string hilbert_class_polynomial_text(const Unit2Call& c) {
    const mpz_class D = nt_integer(c.text(0), "HilbertClassPolynomial");
    if (sgn(D) >= 0) throw Error(kErrInvalidArgument, "D must be a negative integer");
    return integer_polynomial_text(hilbert_class_polynomial(D));
}

std::string two_squares_text(const Unit2Call& c) {
    return two_squares_count(nt_integer_at_least(c.text(0), 1, "TwoSquaresRepresentations", "n")).get_str();
}

std::string eisenstein_norm_text(const Unit2Call& c) {
    return eisenstein_norm_count(nt_integer_at_least(c.text(0), 1, "EisensteinNormRepresentations", "n")).get_str();
}

std::string ray_class_number_text(const Unit2Call& c) {
    const mpz_class D = nt_integer(c.text(0), "RayClassNumber"), f = nt_integer(c.text(1), "RayClassNumber");
    if (sgn(D) >= 0) throw Error(kErrInvalidArgument, "D must be a negative discriminant");
    if (sgn(f) <= 0) throw Error(kErrInvalidArgument, "f must be at least 1");
    return ray_class_number(D, f).get_str();
}

std::string s_units_text(const Unit2Call& c) {
    const mpz_class d = nt_integer(c.text(0), "SUnits");
    if (sgn(d) <= 0) throw Error(kErrInvalidArgument, "d must be at least 1");
    const SUnitsResult r = s_units(d, nt_integer_list(c.text(1), "SUnits"));
    std::string out = "{rank=" + std::to_string(r.rank) + ", gens=[";
    for (std::size_t i = 0; i < r.generators.size(); ++i) {
        if (i) out += ", ";
        out += r.generators[i];
    }
    return out + "]}";
}

}  // namespace

ORVANEL_UNIT2_ENTRY(DirichletCharacters, dirichlet_characters_text)
ORVANEL_UNIT2_ENTRY(DirichletL, dirichlet_l_text)
ORVANEL_UNIT2_ENTRY(EisensteinSeriesCharacter, eisenstein_series_character_text)
ORVANEL_UNIT2_ENTRY(HilbertClassPolynomial, hilbert_class_polynomial_text)
ORVANEL_UNIT2_ENTRY(TwoSquaresRepresentations, two_squares_text)
ORVANEL_UNIT2_ENTRY(EisensteinNormRepresentations, eisenstein_norm_text)
ORVANEL_UNIT2_ENTRY(RayClassNumber, ray_class_number_text)
ORVANEL_UNIT2_ENTRY(SUnits, s_units_text)

}  // namespace orvanel
