/*
 * Multiplies sparse polynomials, choosing a method by the factors' sizes. operator* first brings
 * both factors over one variable list, then picks the serial or the parallel entry; both lead to
 * product(), which differs only in the task count. There a single-term factor, a tiny product and
 * exponents that do not pack each take a path on the terms themselves, and the rest goes to the
 * packed chunked product. For modular coefficients a non-zero product also sets the shared current
 * modulus.
 */
#include "poly/poly_mul.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <utility>

#include "kernel/wall_clock.h"
#include "poly/chunked_product.h"
#include "poly/poly_detail.h"
#include "poly/term_emplace.h"

namespace orvanel {

const PolyTuning& poly_tuning() {
    static const PolyTuning tuning{parallel_threshold_for(std::thread::hardware_concurrency())};
    return tuning;
}

// hardware_concurrency() may return 0 when the count is unknown; that falls in the lowest class
// and gets 256.
std::size_t parallel_threshold_for(unsigned hardware_threads) noexcept {
    if (hardware_threads < 4) return 256;
    if (hardware_threads < 8) return 192;
    return 128;
}

std::vector<ChunkRange> product_chunk_ranges(std::size_t n, unsigned hardware_threads) {
    const std::size_t d = std::max<std::size_t>(hardware_threads, 2);
    // Rounding down can give more than d ranges: n = 11 with 4 threads has chunk 2 and six ranges,
    // the last being [10, 11). The lower bound of 1 keeps the loop advancing when n < d.
    const std::size_t chunk = std::max<std::size_t>(n / d, 1);
    std::vector<ChunkRange> ranges;
    for (std::size_t begin = 0; begin < n; begin += chunk) ranges.push_back({begin, std::min(begin + chunk, n)});
    return ranges;
}

template <class C>
Poly<C> poly_mul_schoolbook(const Poly<C>& a, const Poly<C>& b) {
    Poly<C> r(a.variables(), a.order_code(), a.parameter());
    for (const auto& s : a.terms())
        for (const auto& t : b.terms())
            r.add_term(s.exponents * t.exponents, s.coefficient * t.coefficient);
    return r;
}

namespace {

// Up to this many term products, one sort of the collected products beats
// setting up packed keys.
constexpr std::size_t kTinyProduct = 16;

// Product of a's terms [begin, end) with b without packing: row blocks are
// collected, sorted and merged once each, then added up in order. Equal vectors
// meet in the order of the term-by-term product, so even residues of mixed
// moduli merge exactly as there.
template <class C>
Poly<C> generic_rows(const Poly<C>& a, const Poly<C>& b, std::size_t begin, std::size_t end) {
    constexpr std::size_t kBlockProducts = std::size_t{1} << 15;
    // A block holds about 32768 products, which bounds the memory used before merging: with 1000
    // terms in b it takes 32 rows. A longer b still gets one row per block.
    const std::size_t rows = std::max<std::size_t>(1, kBlockProducts / std::max<std::size_t>(b.size(), 1));
    Poly<C> acc(a.variables(), a.order_code(), a.parameter());
    for (std::size_t r0 = begin; r0 < end; r0 += rows) {
        check_wall_clock();
        typename Poly<C>::TermList terms;
        const std::size_t r1 = std::min(end, r0 + rows);
        terms.reserve((r1 - r0) * b.size());
        for (std::size_t i = r0; i < r1; ++i)
            for (const auto& t : b.terms())
                emplace_term(terms, a.terms()[i].exponents * t.exponents, a.terms()[i].coefficient * t.coefficient);
        auto block = Poly<C>::from_terms(a.variables(), a.order_code(), a.parameter(), std::move(terms));
        // The accumulated rows stay on the left, so coefficients of equal vectors are added in row
        // order.
        acc = acc.is_zero() ? std::move(block) : acc + block;
    }
    return acc;
}

// Does nothing for coefficient types without a modulus; the non-template overload below wins for
// ModularIntRT.
template <class C>
void note_modulus(const Poly<C>&) {}
void note_modulus(const Poly<ModularIntRT>& a) {
    // The modulus is read from a's last stored term, so a must have one; a zero polynomial leaves
    // the current modulus alone.
    if (!a.is_zero()) ModularIntRT::current_modulus() = a.terms().back().coefficient.modulus;
}

template <class C>
Poly<C> empty_product(const Poly<C>& a) {
    return Poly<C>(a.variables(), a.order_code(), a.parameter());
}

// One factor with a single term: the rows are already sorted.
template <class C>
Poly<C> monomial_times(const Poly<C>& a, const Poly<C>& b) {
    typename Poly<C>::TermList terms;
    // When both factors have one term, a counts as the single one. The conditionals below still
    // multiply a's part by b's, in that order.
    const bool a_single = a.size() == 1;
    const auto& single = a_single ? a.terms()[0] : b.terms()[0];
    const auto& many = a_single ? b : a;
    terms.reserve(many.size());
    // Each term is made in place (a moved coefficient would cost an allocation).
    std::size_t made = 0;
    for (const auto& t : many.terms()) {
        if ((++made & 255) == 0) check_wall_clock();
        emplace_term(terms, a_single ? single.exponents * t.exponents : t.exponents * single.exponents,
                     a_single ? single.coefficient * t.coefficient : t.coefficient * single.coefficient);
        // Non-zero residues can multiply to zero, as 2 * 3 modulo 6, and the sorted path below
        // does not go through a merge that would drop them.
        if (RingTraits<C>::is_zero(terms.back().coefficient)) terms.pop_back();
    }
    // Products keep lex order when every vector has the same length; otherwise sort.
    bool sorted = true;
    for (std::size_t i = 1; i < terms.size() && sorted; ++i)
        sorted = monomial_lex_less(terms[i - 1].exponents, terms[i].exponents);
    if (sorted) return Poly<C>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(terms));
    return Poly<C>::from_terms(a.variables(), a.order_code(), a.parameter(), std::move(terms));
}

}  // namespace

// Copies the chosen rows into a polynomial of their own and multiplies that serially. A contiguous
// slice of sorted terms is itself sorted, so no sort is needed. An empty range or a zero b gives
// the zero polynomial over a's variables.
template <class C>
Poly<C> poly_product_chunk(const Poly<C>& a, const Poly<C>& b, std::size_t begin, std::size_t end) {
    if (begin >= end || b.is_zero()) return empty_product(a);
    typename Poly<C>::TermList rows(a.terms().begin() + static_cast<std::ptrdiff_t>(begin),
                                    a.terms().begin() + static_cast<std::ptrdiff_t>(end));
    const Poly<C> part = Poly<C>::from_sorted_terms(a.variables(), a.order_code(), a.parameter(), std::move(rows));
    return poly_mul_serial(part, b);
}

namespace {

// The product with `tasks` runs of output chunks (1: on the calling thread).
template <class C>
Poly<C> product(const Poly<C>& a, const Poly<C>& b, unsigned tasks) {
    // The tests run from cheapest to most general. This one must come first: monomial_times reads
    // terms()[0] of the factor it takes as single.
    if (a.is_zero() || b.is_zero()) return empty_product(a);
    Poly<C> r;
    if (a.size() == 1 || b.size() == 1) {
        r = monomial_times(a, b);
    } else if (a.size() * b.size() <= kTinyProduct) {
        // A 4 by 4 product has 16 pairs and stops here; 4 by 5 has 20 and tries the packed keys.
        r = generic_rows(a, b, 0, a.size());
    } else if (auto packed = poly_detail::chunked_product(a, b, tasks)) {
        r = std::move(*packed);
    } else {
        r = generic_rows(a, b, 0, a.size());
    }
    // Done last, on the calling thread, so the current modulus is a's whichever path ran. The
    // early return for a zero factor leaves it unchanged.
    note_modulus(a);
    return r;
}

}  // namespace

template <class C>
Poly<C> poly_mul_serial(const Poly<C>& a, const Poly<C>& b) {
    return product(a, b, 1);
}

// The count is raised to at least 2, so an unknown thread count of 0 still splits the work.
template <class C>
Poly<C> poly_mul_parallel(const Poly<C>& a, const Poly<C>& b, unsigned hardware_threads) {
    return product(a, b, std::max(hardware_threads, 2u));
}

template <class C>
Poly<C> operator*(const Poly<C>& a, const Poly<C>& b) {
    // The recursion is one level deep: after the rewrite both lists are u, and the inner call goes
    // straight on to the size test.
    if (a.variables() != b.variables()) {
        const auto u = union_variables(a, b);
        return a.with_variables(u) * b.with_variables(u);
    }
    const std::size_t t = poly_tuning().parallel_threshold;
    // Both factors must reach the threshold. With 4 hardware threads it is 192, so 200 by 1000
    // terms goes parallel while 100 by 10000 stays serial.
    if (a.size() < t || b.size() < t) return poly_mul_serial(a, b);
    return poly_mul_parallel(a, b, std::thread::hardware_concurrency());
}

#define ORVANEL_POLY_MUL_INSTANTIATE(C)                                          \
    template Poly<C> poly_mul_schoolbook(const Poly<C>&, const Poly<C>&);        \
    template Poly<C> poly_product_chunk(const Poly<C>&, const Poly<C>&, std::size_t, std::size_t); \
    template Poly<C> poly_mul_serial(const Poly<C>&, const Poly<C>&);            \
    template Poly<C> poly_mul_parallel(const Poly<C>&, const Poly<C>&, unsigned); \
    template Poly<C> operator*(const Poly<C>&, const Poly<C>&);

ORVANEL_POLY_MUL_INSTANTIATE(Rational)
ORVANEL_POLY_MUL_INSTANTIATE(mpz_class)
ORVANEL_POLY_MUL_INSTANTIATE(ModularIntRT)

#undef ORVANEL_POLY_MUL_INSTANTIATE

}  // namespace orvanel
