#pragma once
// The complex embeddings of a number field: the roots of its defining
// polynomial, r1 real ones first, then one of each conjugate pair (positive
// imaginary part), refined by Newton's method to a chosen precision.

#include <complex>
#include <cstddef>
#include <vector>

#include "kernel/bigfloat.h"
#include "numtheory/number_field.h"

namespace orvanel::nt {

struct ComplexBig {
    BigFloat re, im;
};

struct Embeddings {
    std::size_t r1 = 0, r2 = 0;
    std::size_t precision = 0;
    std::vector<ComplexBig> roots;               ///< r1 real roots, then r2 with Im > 0
    std::vector<std::complex<double>> roots_d;   ///< the same in double precision

    /// sigma_j(v) for the element v (power-basis coordinates).
    ComplexBig evaluate(const QVec& v, std::size_t j) const;
    std::complex<double> evaluate_d(const QVec& v, std::size_t j) const;
    /// log|sigma_j(v)| for real places, 2 log|sigma_j(v)| for complex ones.
    std::vector<BigFloat> log_vector(const QVec& v) const;
    std::vector<double> log_vector_d(const QVec& v) const;
};

/// The embeddings of K at `precision` bits. Error 400 "embeddings: roots did
/// not converge" when Newton's method does not settle or the count of real
/// roots is inconsistent.
Embeddings field_embeddings(const NumberField& K, std::size_t precision);

}  // namespace orvanel::nt
