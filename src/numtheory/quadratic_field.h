#pragma once
// Quadratic fields and orders by their discriminant: roots of unity, the
// continued fraction of a square root, fundamental units, fundamental
// discriminants.

#include <gmpxx.h>

#include <cstdint>
#include <vector>

namespace orvanel {

/// A quadratic order given by its discriminant D (non-zero, D = 0 or 1 mod 4).
class QuadraticField {
public:
    /// Errors: 100 "QuadraticField: zero discriminant"; 100 "QuadraticField:
    /// discriminant must be 0,1 mod 4".
    explicit QuadraticField(mpz_class discriminant);
    const mpz_class& discriminant() const noexcept { return d_; }

private:
    mpz_class d_;
};

/// Number of roots of unity of the imaginary order: 6 for D = -3, 4 for
/// D = -4, 2 otherwise. Error 400 "unit_count for imaginary fields only" for D > 0.
std::int32_t unit_count(const QuadraticField& field);

/// Longest period expanded by continued_fraction_sqrt and fundamental_unit.
inline constexpr std::size_t kMaxContinuedFractionPeriod = 100000;

/// sqrt(d) = [a0; period...], the period repeating forever; its last term is
/// 2*a0 and no earlier one is.
struct SqrtContinuedFraction {
    mpz_class a0;
    std::vector<mpz_class> period;
};

/// The continued fraction of sqrt(d) for a non-square d > 1 (d need not be
/// square-free). Errors: 100 "continued_fraction_sqrt: d > 1 required"; 200
/// "continued_fraction_sqrt: non-square-free d" when d is a perfect square; 300
/// "continued_fraction_sqrt: period longer than 100000 terms" (never a cut
/// period); 304 when an armed wall-clock budget runs out.
SqrtContinuedFraction continued_fraction_sqrt(const mpz_class& d);

/// A unit: x + y*sqrt(d) when d != 1 mod 4, (x + y*sqrt(d))/2 when d = 1 mod 4.
struct QuadraticUnit {
    mpz_class x;
    mpz_class y;
};

/// The fundamental unit (x > 0, y > 0) of Z[sqrt(d)] for d != 1 mod 4, of
/// Z[(1 + sqrt(d))/2] for d = 1 mod 4, where d > 1 is not a square. Read off
/// the first period of the continued fraction of sqrt(d), respectively of
/// (1 + sqrt(d))/2, with GMP convergents, and checked: x^2 - d*y^2 = +-1
/// (+-4 when d = 1 mod 4). d = 7 gives (8, 3), d = 5 gives (1, 1), d = 409
/// gives (223843593936, 11068353370). Errors as continued_fraction_sqrt (a
/// square d = 1 mod 4 gives the same 200).
QuadraticUnit fundamental_unit(const mpz_class& d);

/// Norm x^2 - d*y^2 of the unit (divided by 4 when d = 1 mod 4): +1 or -1.
int unit_norm(const QuadraticUnit& u, const mpz_class& d);

/// A discriminant written as D = D0 * f^2 with D0 fundamental and f >= 1.
struct DiscriminantSplit {
    mpz_class fundamental;
    mpz_class conductor;
};

/// True when D is a quadratic discriminant: D = 0 or 1 mod 4 and D is not a
/// square (so D != 0, 1).
bool is_quadratic_discriminant(const mpz_class& D);

/// D0 and f of a quadratic discriminant D. Factors |D| (factor_integer, whose
/// time bound and errors pass through). Error 100 "fundamental_discriminant:
/// <D> is not a discriminant" when is_quadratic_discriminant fails.
DiscriminantSplit fundamental_discriminant(const mpz_class& D);

}  // namespace orvanel
