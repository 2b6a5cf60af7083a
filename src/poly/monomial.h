#pragma once
// Exponent vectors of polynomial terms and the monomial orders that compare them.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace orvanel {

/// Exponent vector: up to six exponents inline, more in an owned heap vector.
/// Exponents are non-negative; sums and comparisons treat them as uint32.
class Monomial {
public:
    static constexpr std::size_t kInline = 6;

    Monomial() noexcept : inline_{} {}
    /// Same exponents, appended one by one (seven or more live on the heap).
    explicit Monomial(const std::vector<int>& exponents);
    Monomial(std::initializer_list<int> exponents);
    Monomial(const Monomial& other);
    /// Takes the heap vector or the inline exponents; the source becomes empty.
    Monomial(Monomial&& other) noexcept;
    Monomial& operator=(const Monomial& other);
    Monomial& operator=(Monomial&& other) noexcept;
    ~Monomial();

    /// Number of exponents held.
    std::size_t size() const noexcept { return static_cast<std::size_t>(length_); }
    /// Exponent i; pre: i < size().
    int operator[](std::size_t i) const noexcept { return data()[i]; }
    /// Exponent i, or 0 at or beyond the length.
    int get(std::size_t i) const noexcept { return i < size() ? data()[i] : 0; }
    /// Sets exponent i; pre: i < size().
    void set(std::size_t i, int e) noexcept { data()[i] = e; }
    const int* data() const noexcept { return heap_ ? heap_->data() : inline_; }
    int* data() noexcept { return heap_ ? heap_->data() : inline_; }
    bool on_heap() const noexcept { return heap_ != nullptr; }
    /// Reserved heap entries (0 while inline).
    std::size_t heap_capacity() const noexcept { return heap_ ? heap_->capacity() : 0; }

    /// Appends one exponent; the seventh moves the vector to the heap (12 reserved).
    void push_back(int e);
    /// Moves the inline exponents to a new heap vector reserving 12 entries.
    void spill_to_heap();
    /// Moves the inline exponents to a new heap vector reserving k entries.
    void spill_to_heap_reserve(std::size_t k);
    /// New length k; new positions hold fill. Inline while k <= 6 and not yet on the heap.
    void resize(std::size_t k, int fill = 0);

    /// Sum of all exponents, uint32 arithmetic (wraps).
    uint32_t total_degree() const noexcept;
    /// True when every exponent of *this is at most the one of n (missing positions are 0).
    bool is_divisor_of(const Monomial& n) const noexcept;

    /// Equal lengths and equal exponents; [1] and [1, 0] are different.
    friend bool operator==(const Monomial& a, const Monomial& b) noexcept;

private:
    uint64_t length_ = 0;
    std::vector<int>* heap_ = nullptr;
    int32_t inline_[kInline];
};

/// Position-wise sum over the longer length (a's copy, extended with zeros when shorter).
Monomial operator*(const Monomial& m, const Monomial& n);
/// Position-wise difference; the caller guarantees that n divides m.
Monomial operator/(const Monomial& m, const Monomial& n);

/// Order argument of monomial_less: code and the size of the first block of code 5.
struct MonomialOrder {
    enum Code : int32_t {
        lex = 0,
        graded_lex = 1,
        graded_reverse_lex = 2,
        reversed_lex = 3,
        reversed_graded_lex = 4,
        block = 5,
    };
    int32_t code = lex;
    int32_t block_size = 0;  // read as unsigned
};

/// True when a comes strictly before b under the order; positions beyond a
/// vector's length read as 0. Unknown codes (including negative) act as lex.
bool monomial_less(const MonomialOrder& order, const Monomial& a, const Monomial& b) noexcept;

/// lex comparison alone (code 0), the storage order of polynomial terms.
bool monomial_lex_less(const Monomial& a, const Monomial& b) noexcept;

}  // namespace orvanel
