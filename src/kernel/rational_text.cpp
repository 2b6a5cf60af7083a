#include <gmp.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "kernel/error.h"
#include "kernel/rational.h"

namespace orvanel {

std::string Rational::to_string() const { return {}; }
std::uint64_t Rational::hash() const { return 0; }
double Rational::to_double() const { return 0; }
bool Rational::try_to_double(double&) const { return false; }
Rational rational_pow(Rational base, std::uint64_t) { return base; }
Rational parse_rational_literal(std::string_view) { return {}; }
std::uint64_t mpz_hash(mpz_srcptr) noexcept { return 0; }
std::ostream& operator<<(std::ostream& os, const Rational& r) { return os << r.to_string(); }

}  // namespace orvanel
