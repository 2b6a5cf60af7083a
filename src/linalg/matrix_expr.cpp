/*
 * Evaluates matrix expressions such as 2*(A+[[1,1/2],[0,1]]) while reading them, without building
 * a tree. A value is either a Rational or a Matrix. Control descends from parse_sum through
 * parse_product and parse_unary to parse_factor, which returns to parse_sum for parentheses and
 * call arguments. The methods share pos_, the reading position, and depth_, the current nesting.
 * Sums, differences, products and function results pass through checked() before they are used
 * further, and the matrix_value functions decide which mixtures of scalar and matrix an operator
 * accepts.
 */
#include "linalg/matrix_expr.h"

#include <utility>
#include <vector>

#include "kernel/error.h"
#include "kernel/resource_limits.h"
#include "kernel/wall_clock.h"
#include "linalg/matmul.h"

namespace orvanel {

namespace {

// Plain comparisons keep the result independent of the locale and defined for negative char
// values.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }

Error dimension_error() {
    return Error(kErrLimit,
                 "matrix literal exceeds maximum dimension (" + std::to_string(kMaxMatrixLiteralDimension) + ")");
}

// Counts the limbs in use, not those allocated. With 64-bit limbs, 3/4 costs sizeof(Rational) + 16
// bytes, and 0 has no numerator limb at all.
std::uint64_t rational_bytes(const Rational& x) {
    return sizeof(Rational) + sizeof(mp_limb_t) * (mpz_size(x.num().get_mpz_t()) + mpz_size(x.den().get_mpz_t()));
}

// Every value computed while reading passes through here: values only grow
// through arithmetic, so bounding each result bounds memory.
MatrixValue checked(MatrixValue v) {
    check_wall_clock();
    if (matrix_value_bytes(v) > kMaxMatrixValueBytes)
        throw Error(kErrLimit, "matrix expression value exceeds maximum size");
    return v;
}

// Character-level recursive descent that evaluates while it reads.
class MatrixExpressionParser {
public:
    // text and names are referred to, not copied, so both must outlive the parser. names may be
    // null when only a literal is read.
    MatrixExpressionParser(std::string_view text, const MatrixValueTable* names)
        : text_(text), names_(names), max_depth_(resource_limits().max_recursion_depth) {}

    std::size_t pos() const { return pos_; }
    bool at_end() {
        skip_space();
        return pos_ >= text_.size();
    }

    // Space is skipped even when c is not found, so pos_ can move on a false result; the token
    // readers skip space themselves, so this changes nothing for them.
    bool consume(char c) {
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void expect(char c) {
        if (!consume(c)) throw expected(c);
    }

    char peek() {
        skip_space();
        // The '\0' at the end of the text starts no token, so callers fall through to their own
        // syntax errors without a separate end test.
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }

    MatrixValue parse_sum() {
        // Each active parse_sum holds one level, the outermost included: with a limit of 3, ((1))
        // is accepted and (((1))) is refused.
        DepthGuard guard(*this);
        MatrixValue value = parse_product();
        // Folding into value as it goes makes the operators left-associative: 8-3-2 gives 5, then
        // 3.
        for (;;) {
            if (consume('+')) {
                value = checked(matrix_value_add(value, parse_product()));
            } else if (consume('-')) {
                value = checked(matrix_value_subtract(value, parse_product()));
            } else {
                return value;
            }
        }
    }

    MatrixValue parse_product() {
        MatrixValue value = parse_unary();
        while (consume('*')) {
            // A minus directly after '*' is taken here, so 2*-A works without parentheses. It
            // negates only the next operand, and the loop then continues: 2*-3*4 goes 2, -6, -24.
            if (consume('-')) {
                DepthGuard guard(*this);
                MatrixValue operand = negate(parse_unary());
                value = checked(matrix_value_multiply(value, operand));
            } else {
                value = checked(matrix_value_multiply(value, parse_factor()));
            }
        }
        return value;
    }

    MatrixValue parse_unary() {
        if (consume('-')) {
            // Each minus sign in a run such as ---A recurses once, so it must count towards the
            // depth limit or a long run could exhaust the stack.
            DepthGuard guard(*this);
            return negate(parse_unary());
        }
        return parse_factor();
    }

    MatrixValue parse_factor() {
        if (consume('(')) {
            MatrixValue inner = parse_sum();
            expect(')');
            return inner;
        }
        const char c = peek();
        if (c == '[') return parse_matrix_rows();
        // A leading '+' is accepted only in front of a number: +3 is read, while +A fails in
        // parse_rational.
        if (is_digit(c) || c == '+' || c == '-') return parse_rational();
        std::string name = parse_name();
        if (name.empty()) throw Error(kErrParse, "expected matrix expression value");
        // A name followed by '(' is a function call even if the table has a variable of that name,
        // and space may stand between the two. There is no implied product: A(B) fails as an
        // unknown function.
        if (consume('(')) {
            MatrixValue arg = parse_sum();
            expect(')');
            return checked(apply_function(name, arg));
        }
        if (names_ != nullptr) {
            auto it = names_->find(name);
            if (it != names_->end()) return it->second;
        }
        throw Error(kErrInvalidArgument, "unknown matrix variable: " + name);
    }

    Rational parse_rational() {
        check_wall_clock();
        skip_space();
        const std::size_t start = pos_;
        bool digits = false;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
        while (pos_ < text_.size() && is_digit(text_[pos_])) {
            ++pos_;
            digits = true;
        }
        // The slash belongs to the literal and takes no space around it. In 3 /4 the literal ends
        // after 3, and the slash is left over for the caller to reject.
        if (pos_ < text_.size() && text_[pos_] == '/') {
            ++pos_;
            while (pos_ < text_.size() && is_digit(text_[pos_])) {
                ++pos_;
                digits = true;
            }
        }
        // A digit on either side of the slash is enough here; the exact form is left to
        // parse_rational_literal. Passing this test also means literal is not empty, so front() is
        // valid below.
        if (!digits) throw Error(kErrParse, "expected rational number");
        std::string_view literal = text_.substr(start, pos_ - start);
        if (literal.front() == '+') literal.remove_prefix(1);
        return parse_rational_literal(literal);
    }

    Matrix parse_matrix_rows() {
        expect('[');
        Matrix m;
        // [] is the 0 x 0 matrix, whereas [[],[]] goes through the loop and becomes 2 x 0.
        if (consume(']')) return m;
        std::vector<Rational> values;
        std::vector<std::uint64_t> lengths;
        for (;;) {
            // Tested before the next row is read, so a matrix of exactly the maximum size passes
            // and storage stops growing at the first row too many. The column test below works the
            // same way.
            if (lengths.size() == kMaxMatrixLiteralDimension) throw dimension_error();
            if (!consume('[')) throw expected('[');
            std::uint64_t length = 0;
            if (peek() == ']') {
                // peek() has already skipped any space, so pos_ stands on the bracket.
                ++pos_;
            } else {
                for (;;) {
                    if (length == kMaxMatrixLiteralDimension) throw dimension_error();
                    values.push_back(parse_rational());
                    ++length;
                    if (!consume(',')) break;
                }
                if (!consume(']')) throw expected(']');
            }
            lengths.push_back(length);
            // After a comma another row must follow, so [[1],] fails with "expected '['".
            if (!consume(',')) break;
        }
        expect(']');
        // At least one length was pushed, so front() is valid. Equal lengths are what make values,
        // appended row by row, a proper row-major array of lengths.size() * lengths.front()
        // entries.
        for (std::uint64_t length : lengths)
            if (length != lengths.front()) throw Error(kErrParse, "matrix rows have different lengths");
        m.rows = lengths.size();
        m.cols = lengths.front();
        m.entries = std::move(values);
        return m;
    }

private:
    // Bounds the nesting of sums (parentheses, call arguments) and minus signs.
    struct DepthGuard {
        // Sums and minus signs share one counter: -(-(1)) reaches depth 5, from three sums and two
        // signs.
        explicit DepthGuard(MatrixExpressionParser& p) : parser(p) {
            if (++parser.depth_ > parser.max_depth_)
                throw Error(kErrLimit,
                            "matrix expression nesting exceeds maximum (" + std::to_string(parser.max_depth_) + ")");
        }
        ~DepthGuard() { --parser.depth_; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
        MatrixExpressionParser& parser;
    };

    static Error expected(char c) { return Error(kErrParse, std::string("expected '") + c + "'"); }

    static MatrixValue negate(const MatrixValue& v) {
        // Multiplying by -1 serves scalars and matrices alike. Only signs change, so the value
        // takes no more limbs than before.
        return matrix_value_multiply(MatrixValue(Rational(-1)), v);
    }

    void skip_space() {
        while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    }

    std::string parse_name() {
        skip_space();
        if (pos_ >= text_.size() || !is_name_start(text_[pos_])) return {};
        const std::size_t start = pos_;
        while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    static MatrixValue apply_function(const std::string& name, const MatrixValue& arg) {
        // m is null for a scalar argument, so det(5) matches no name and ends in the same error as
        // an unknown function.
        const Matrix* m = std::get_if<Matrix>(&arg);
        if (m != nullptr) {
            if (name == "transpose") return m->transpose();
            if (name == "rref") return std::move(m->rref().reduced);
            if (name == "inverse") return m->inverse();
            if (name == "det") return m->determinant();
            if (name == "trace") return m->trace();
            if (name == "rank") return Rational::from_int64(static_cast<std::int64_t>(m->rank()));
        }
        throw Error(kErrUnsupported, "unknown matrix function: " + name);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    const MatrixValueTable* names_;
    std::uint64_t depth_ = 0;
    std::uint64_t max_depth_;
};

}  // namespace

std::uint64_t matrix_value_bytes(const MatrixValue& v) {
    if (const Rational* s = std::get_if<Rational>(&v)) return rational_bytes(*s);
    std::uint64_t total = sizeof(Matrix);
    for (const Rational& x : std::get<Matrix>(v).entries) total += rational_bytes(x);
    return total;
}

MatrixValue parse_matrix_expression(std::string_view text, const MatrixValueTable& names) {
    // Catches only text of length zero; text made up of spaces fails later with "expected matrix
    // expression value".
    if (text.empty()) throw Error(kErrParse, "empty matrix expression");
    MatrixExpressionParser parser(text, &names);
    MatrixValue value = parser.parse_sum();
    // parse_sum stops without error at the first character it cannot use, as at B in "A B", so
    // leftover text has to be refused here.
    if (!parser.at_end()) throw Error(kErrParse, "trailing matrix-expression input");
    return value;
}

Matrix parse_matrix_literal(std::string_view text) {
    // No name table is needed: entries are read by parse_rational alone, so variables and
    // operators inside a literal are syntax errors.
    MatrixExpressionParser parser(text, nullptr);
    Matrix m = parser.parse_matrix_rows();
    if (!parser.at_end()) throw Error(kErrParse, "trailing matrix literal input");
    return m;
}

// Index 0 is a Rational and index 1 a Matrix. Mixed operands are refused, so A+1 is an error and
// not a shift of the diagonal or of every entry.
MatrixValue matrix_value_add(const MatrixValue& a, const MatrixValue& b) {
    if (a.index() == 0 && b.index() == 0) return std::get<Rational>(a) + std::get<Rational>(b);
    if (a.index() == 1 && b.index() == 1) return std::get<Matrix>(a) + std::get<Matrix>(b);
    throw Error(kErrDomain, "invalid matrix-expression addition");
}

MatrixValue matrix_value_subtract(const MatrixValue& a, const MatrixValue& b) {
    if (a.index() == 0 && b.index() == 0) return std::get<Rational>(a) - std::get<Rational>(b);
    if (a.index() == 1 && b.index() == 1) return std::get<Matrix>(a) - std::get<Matrix>(b);
    throw Error(kErrDomain, "invalid matrix-expression subtraction");
}

MatrixValue matrix_value_multiply(const MatrixValue& a, const MatrixValue& b) {
    const Rational* sa = std::get_if<Rational>(&a);
    const Rational* sb = std::get_if<Rational>(&b);
    if (sa != nullptr && sb != nullptr) return *sa * *sb;
    // Rational multiplication commutes, so a scalar on the left can use the same
    // matrix-times-scalar operator as one on the right.
    if (sa != nullptr) return std::get<Matrix>(b) * *sa;
    if (sb != nullptr) return std::get<Matrix>(a) * *sb;
    return std::get<Matrix>(a) * std::get<Matrix>(b);
}

}  // namespace orvanel
