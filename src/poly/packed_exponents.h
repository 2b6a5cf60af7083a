#pragma once
// Exponent vectors packed into one 64-bit word, so that the kernels of
// products and divisions compare, multiply and divide monomials with single
// word operations.
//
// RadixKeys serves products: a mixed-radix number whose digits are the
// exponents, variable 0 most significant, so that key order is lex order and
// the key of a product is the sum of the keys.
// OrderedKeys serves divisions under a monomial order: bit fields with one
// guard bit each, arranged so that the order is the unsigned order of the
// words (or its reverse); products are sums of words, and for the lex and
// graded layouts divisibility is one subtraction.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "poly/monomial.h"

namespace orvanel {

class RadixKeys {
public:
    /// Digit v runs below radices[v] (each at least 1). False, leaving the
    /// keys unusable, when the product of the radices exceeds 2^64 - 1.
    bool assign(const std::vector<std::uint64_t>& radices);

    std::size_t size() const noexcept { return radix_.size(); }
    /// The product of the radices: every key lies below it.
    std::uint64_t range() const noexcept { return range_; }
    std::uint64_t radix(std::size_t v) const noexcept { return radix_[v]; }
    std::uint64_t stride(std::size_t v) const noexcept { return stride_[v]; }

    /// Key of m. Pre: m has size() exponents, each below its radix.
    std::uint64_t pack(const Monomial& m) const noexcept {
        std::uint64_t key = 0;
        const int* e = m.data();
        for (std::size_t v = 0; v < radix_.size(); ++v) key += static_cast<std::uint64_t>(static_cast<std::uint32_t>(e[v])) * stride_[v];
        return key;
    }
    /// The exponents of key into out (resized to size()).
    void unpack(std::uint64_t key, Monomial& out) const;

private:
    std::vector<std::uint64_t> radix_, stride_, reciprocal_;
    std::uint64_t range_ = 1;
};

/// Packing of exponent vectors for a monomial order. Each field holds a value
/// below 2^bits - 1 under a guard bit that a product never sets (callers bound
/// the values) and that a quotient sets exactly when some field would go
/// negative. Fields, most significant first:
/// - lex (codes 0, 3 and unknown codes): the exponents in variable order;
/// - graded lex (1, 4): the total degree, then the exponents;
/// - graded reverse lex (2): the total degree, then the partial sums
///   e_0 + ... + e_k for k = n - 2 down to 0 (a larger partial sum means a
///   smaller last exponent, hence a greater monomial).
/// Codes 3 and 4 are the reverses of 0 and 1: their greater monomial is the
/// smaller word (reversed() is true). The block order (5) has no such packing.
class OrderedKeys {
public:
    /// Layout for n variables of the order whose field values (exponents,
    /// degrees, partial sums) stay at or below max_value. False when the order
    /// is the block order or the fields need more than 64 bits.
    bool assign(const MonomialOrder& order, std::size_t n, std::uint64_t max_value);

    /// True when the greater monomial has the smaller word.
    bool reversed() const noexcept { return reversed_; }
    std::size_t fields() const noexcept { return fields_; }
    /// The word of m. Pre: m has n exponents whose field values fit.
    std::uint64_t pack(const Monomial& m) const noexcept;
    /// The exponents of a word into out (resized to n).
    void unpack(std::uint64_t key, Monomial& out) const;
    /// True for the graded reverse lex layout, whose fields are partial sums:
    /// there divides() is only necessary, not sufficient.
    bool partial_sums() const noexcept { return kind_ == Kind::grevlex; }
    /// No field of m - d is negative: for the lex and graded layouts, the
    /// monomial of d divides that of m.
    bool divides(std::uint64_t d, std::uint64_t m) const noexcept { return ((m - d) & guards_) == 0; }
    /// No field of the word reaches its guard bit (a sum of words is valid).
    bool fits(std::uint64_t key) const noexcept { return (key & guards_) == 0; }
    /// a is smaller than b in the monomial order.
    bool less(std::uint64_t a, std::uint64_t b) const noexcept { return reversed_ ? b < a : a < b; }

private:
    enum class Kind { lex, graded, grevlex };
    Kind kind_ = Kind::lex;
    bool reversed_ = false;
    std::size_t n_ = 0;
    std::size_t fields_ = 0;
    unsigned bits_ = 0;  // field width, guard bit included
    std::uint64_t guards_ = 0;
    std::uint64_t mask_ = 0;  // one field's value bits
};

}  // namespace orvanel
