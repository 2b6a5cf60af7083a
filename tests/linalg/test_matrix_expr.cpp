/*
 * Evaluates textual matrix expressions and compares the value or the error with tables. Names in
 * an expression are looked up in a table passed by the caller, and a result is either a scalar or
 * a matrix, so it is rendered with its kind and shape. The later tests build very long inputs to
 * reach the limits on nesting, literal dimensions and value size, each of which must end in error
 * 300.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/resource_limits.h"
#include "linalg/matrix_expr.h"
#include "matrix_test_util.h"

namespace orvanel {
namespace {

using test::expect_error;
using test::mat;
using test::text_of;

// The shape is printed as well as the entries. get_if returns null when the variant holds a
// matrix, which sends control to the second half.
std::string text_of_value(const MatrixValue& v) {
    if (const Rational* s = std::get_if<Rational>(&v)) return "scalar " + text_of(*s);
    const Matrix& m = std::get<Matrix>(v);
    return std::to_string(m.rows) + "x" + std::to_string(m.cols) + " " + text_of(m);
}

MatrixValueTable sample_names() {
    MatrixValueTable t;
    t.emplace("A", mat({{"1", "2"}, {"3", "4"}}));
    t.emplace("s", Rational(mpz_class(1), mpz_class(2)));
    return t;
}

TEST(MatrixExpr, Values) {
    struct Case { const char* text; const char* value; };
    // A slash belongs to a number literal and is no operator, so 1/2 is one value. Subtraction
    // groups to the left: 1 - 2 - 3 is -4. A leading zero selects base 8, so 010 is 8. The rref
    // row swaps its two rows, halves [0,2,4] to [0,1,2] and subtracts that from [1,1,1] to get
    // [1,0,-1].
    const Case cases[] = {
        {"1/2 + 1/3", "scalar 5/6"},
        {"2*3", "scalar 6"},
        {"+3", "scalar 3"},
        {"-2*-3", "scalar 6"},
        {"--A", "2x2 [[1,2],[3,4]]"},
        {"1 - 2 - 3", "scalar -4"},
        {"[[1,2],[3,4]] * [[1],[1]]", "2x1 [[3],[7]]"},
        {"2*[[1,2]]", "1x2 [[2,4]]"},
        {"[[1,2]]*2", "1x2 [[2,4]]"},
        {"det([[1,2],[3,4]])", "scalar -2"},
        {"rank([[1,2],[2,4]])", "scalar 1"},
        {"transpose([[1,2]])", "2x1 [[1],[2]]"},
        {"trace(A) * s", "scalar 5/2"},
        {"inverse(A) * A", "2x2 [[1,0],[0,1]]"},
        {"rref([[0,2,4],[1,1,1]])", "2x3 [[1,0,-1],[0,1,2]]"},
        {"transpose(A)*s", "2x2 [[1/2,3/2],[1,2]]"},
        {" ( A - A ) * 3 ", "2x2 [[0,0],[0,0]]"},
        {"[[1, -2/3], [0, +4]]", "2x2 [[1,-2/3],[0,4]]"},
        {"[]", "0x0 []"},
        {"[[],[]]", "2x0 [[],[]]"},
        {"\t010\n", "scalar 8"},
    };
    const MatrixValueTable names = sample_names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_of_value(parse_matrix_expression(c.text, names)), c.value);
    }
}

TEST(MatrixExpr, Errors) {
    struct Case { const char* text; int code; const char* message; };
    // Code 101 stands for malformed text, 100 for an unknown name, 200 for operands of the wrong
    // kind or shape and 400 for an unknown function. A/2 is a syntax error because the value ends
    // at A and the slash is left over. det(5) counts as an unknown function, since det is not
    // defined for a scalar.
    const Case cases[] = {
        {"", 101, "empty matrix expression"},
        {"   ", 101, "expected matrix expression value"},
        {"[[1,2],[3,4]] x", 101, "trailing matrix-expression input"},
        {"A/2", 101, "trailing matrix-expression input"},
        {"(1", 101, "expected ')'"},
        {"[[1 2]]", 101, "expected ']'"},
        {"[1]", 101, "expected '['"},
        {"[[1,2],[3]]", 101, "matrix rows have different lengths"},
        {"[[x]]", 101, "expected rational number"},
        {"1/0", 101, "zero denominator in literal: 1/0"},
        {"det(5)", 400, "unknown matrix function: det"},
        {"foo([[1]])", 400, "unknown matrix function: foo"},
        {"A + 1", 200, "invalid matrix-expression addition"},
        {"1 - A", 200, "invalid matrix-expression subtraction"},
        {"B", 100, "unknown matrix variable: B"},
        {"A * [[1,2,3]]", 200, "matrix multiply mismatch"},
        {"A + [[1]]", 200, "matrix dimension mismatch"},
        {"inverse([[1,2],[2,4]])", 200, "singular matrix"},
        {"det([[1,2]])", 200, "determinant requires square matrix"},
    };
    const MatrixValueTable names = sample_names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expect_error([&] { (void)parse_matrix_expression(c.text, names); }, c.code, c.message);
    }
    EXPECT_EQ(names.size(), 2u);  // the table is only read
}

// The literal parser accepts one bracketed matrix with spaces around it and nothing else: no
// names, no operators and no second matrix. Empty text gets the missing bracket message here, not
// the one for an empty expression.
TEST(MatrixExpr, Literal) {
    EXPECT_EQ(text_of(parse_matrix_literal(" [[1, -2/3], [0, 4]] ")), "[[1,-2/3],[0,4]]");
    expect_error([] { (void)parse_matrix_literal("[[1]] [[2]]"); }, 101, "trailing matrix literal input");
    expect_error([] { (void)parse_matrix_literal("A"); }, 101, "expected '['");
    expect_error([] { (void)parse_matrix_literal(""); }, 101, "expected '['");
}

std::string repeat(const std::string& s, std::uint64_t n) {
    std::string out;
    for (std::uint64_t i = 0; i < n; ++i) out += s;
    return out;
}

// Nesting and literal sizes are bounded: past the limits the answer is Error 300,
// never a stack overflow or a huge allocation.
TEST(MatrixExpr, NestingAndSizeLimits) {
    const MatrixValueTable names;
    // Read from the active limits, so the inputs and the expected message follow the configured
    // depth.
    const std::uint64_t depth = resource_limits().max_recursion_depth;
    const std::string nesting = "matrix expression nesting exceeds maximum (" + std::to_string(depth) + ")";
    // The whole text is one level; each parenthesis adds one.
    const std::string ok = repeat("(", depth - 1) + "1" + repeat(")", depth - 1);
    EXPECT_EQ(text_of_value(parse_matrix_expression(ok, names)), "scalar 1");
    // One more pair of parentheses makes depth + 1 levels, the smallest nesting that must fail.
    expect_error([&] { (void)parse_matrix_expression("(" + ok + ")", names); }, 300, nesting);
    // Signs and function calls nest without parentheses of their own, so they have to count
    // towards the same limit. The repeated det( is never closed; the depth error must come before
    // the parser could notice that.
    expect_error([&] { (void)parse_matrix_expression(repeat("-", 100000) + "1", names); }, 300, nesting);
    expect_error([&] { (void)parse_matrix_expression("1*" + repeat("-", 100000) + "1", names); }, 300, nesting);
    expect_error([&] { (void)parse_matrix_expression(repeat("det(", 100000), names); }, 300, nesting);

    const std::uint64_t side = kMaxMatrixLiteralDimension;
    const std::string too_big = "matrix literal exceeds maximum dimension (" + std::to_string(side) + ")";
    // side - 1 items with a comma and one without make exactly side columns, the largest width
    // allowed.
    const std::string row = "[" + repeat("1,", side - 1) + "1]";
    const Matrix wide = parse_matrix_literal("[" + row + "]");
    EXPECT_EQ(wide.cols, side);
    const Matrix tall = parse_matrix_literal("[" + repeat("[1],", side - 1) + "[1]]");
    EXPECT_EQ(tall.rows, side);
    // Here side items are followed by one more, giving side + 1 columns, and the next line does
    // the same for rows.
    expect_error([&] { (void)parse_matrix_literal("[[" + repeat("1,", side) + "1]]"); }, 300, too_big);
    expect_error([&] { (void)parse_matrix_literal("[" + repeat("[1],", side) + "[1]]"); }, 300, too_big);
}

// Values only grow through arithmetic; a result beyond the size cap is refused
// instead of exhausting memory.
TEST(MatrixExpr, ValueSizeLimit) {
    MatrixValueTable names;
    // A scalar whose footprint is exactly the cap.
    const std::uint64_t limbs = (kMaxMatrixValueBytes - sizeof(Rational)) / sizeof(mp_limb_t) - 1;
    mpz_class big;
    // Sets the top bit of the last limb, so the number fills its limbs exactly. With one limb this
    // is 2^63, and doubling it to 2^64 takes a second limb. The limb subtracted in the line above
    // leaves room for the denominator.
    mpz_setbit(big.get_mpz_t(), 64 * limbs - 1);  // doubling it needs one more limb
    names.emplace("s", Rational(std::move(big), mpz_class(1)));
    // Confirms the size calculation first; if the footprint were below the cap, doubling might
    // still fit and the next check would prove nothing.
    EXPECT_EQ(matrix_value_bytes(names.at("s")), kMaxMatrixValueBytes);
    expect_error([&] { (void)parse_matrix_expression("s*2", names); }, 300,
                 "matrix expression value exceeds maximum size");
}

}  // namespace
}  // namespace orvanel
