/*
 * Builds the printed matrix in two passes over the entries: the first adds up an upper bound on
 * the length, the second writes into one string of that size. Between them the bound is charged to
 * the memory budget, so a refusal comes before the large allocation.
 */
#include "bindings/numeric_matrix_text.h"

#include <cstring>

#include <gmp.h>

#include "kernel/memory_budget.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// Writes z in decimal at the end of out (out has room for mpz_sizeinbase + 2).
void append_integer(std::string& out, std::size_t& used, mpz_srcptr z) {
    // mpz_get_str also writes a terminating NUL, which strlen finds to advance used; the next
    // write lands on that NUL.
    mpz_get_str(out.data() + used, 10, z);
    used += std::strlen(out.data() + used);
}

}  // namespace

std::string numeric_matrix_text(const Matrix& m) {
    // Room for every entry: digits (mpz_sizeinbase may exceed by one), sign,
    // slash and separator.
    std::size_t room = 3 + 2 * m.rows;
    for (std::size_t k = 0; k < m.entries.size(); ++k) {
        if (k % 4096 == 0) check_wall_clock();
        const Rational& x = m.entries[k];
        // The 4 covers a sign, the two-character separator and one spare byte. For "[1, 2; 3/4,
        // 5]" room is 7 + 4*5 + 3 = 30, while 14 characters are used.
        room += mpz_sizeinbase(x.num().get_mpz_t(), 10) + 4;
        if (!x.is_integer()) room += mpz_sizeinbase(x.den().get_mpz_t(), 10) + 2;
    }
    MemoryCharge charge;
    charge.set(room, "text of a matrix");
    std::string out(room, '\0');
    std::size_t used = 0;
    out[used++] = '[';
    for (std::uint64_t i = 0; i < m.rows; ++i) {
        check_wall_clock();
        if (i > 0) {
            out[used++] = ';';
            out[used++] = ' ';
        }
        for (std::uint64_t j = 0; j < m.cols; ++j) {
            if (j > 0) {
                out[used++] = ',';
                out[used++] = ' ';
            }
            const Rational& x = m.entries[i * m.cols + j];
            append_integer(out, used, x.num().get_mpz_t());
            if (!x.is_integer()) {
                out[used++] = '/';
                append_integer(out, used, x.den().get_mpz_t());
            }
        }
    }
    out[used++] = ']';
    // Cuts off the unused tail, since room is only an upper bound.
    out.resize(used);
    return out;
}

}  // namespace orvanel
