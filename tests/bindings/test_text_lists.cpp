// Cutting argument texts: top-level splitting, expression and variable lists,
// and matrix texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/matrix_text.h"
#include "bindings/text_lists.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"

namespace {

std::string joined(const std::vector<std::string>& pieces) {
    std::string out;
    for (const auto& p : pieces) out += "<" + p + ">";
    return out;
}

std::string rows_text(const orvanel::TextRows& rows) {
    std::string out;
    for (const auto& r : rows) out += joined(r) + "/";
    return out;
}

TEST(TextLists, SplitAtTopLevelOnly) {
    struct Case { const char* text; char d; const char* pieces; };
    const Case cases[] = {
        {"a,b", ',', "<a><b>"},
        {"a,", ',', "<a><>"},
        {"", ',', "<>"},
        {"f(x, y), [1, 2], g(h(a, b), c)", ',', "<f(x, y)>< [1, 2]>< g(h(a, b), c)>"},
        {"{a, b}", ',', "<{a>< b}>"},           // braces do not nest
        {"a), b, (c", ',', "<a)>< b>< (c>"},    // depth never below 0, an open level swallows the rest
        {"[1, 2; 3, 4]; 5", ';', "<[1, 2; 3, 4]>< 5>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(joined(orvanel::split_top_level(c.text, c.d)), c.pieces);
    }
}

TEST(TextLists, ExpressionAndVariableLists) {
    // Generators and Jacobian rows keep the commas of their calls.
    EXPECT_EQ(joined(orvanel::split_expression_list("x^2 - 1, atan2(y, x); max(a, b) ,, ")),
              "<x^2 - 1><atan2(y, x)><max(a, b)>");
    EXPECT_EQ(joined(orvanel::split_expression_list(" ")), "");
    struct Case { const char* text; const char* names; };
    const Case cases[] = {{"x, y", "<x><y>"}, {"x y", "<x><y>"}, {"x;y", "<x><y>"},
                          {"", ""}, {" ,; ", ""}, {"x\ty", "<x\ty>"}};
    for (const Case& c : cases) EXPECT_EQ(joined(orvanel::split_variable_list(c.text)), c.names) << c.text;
    EXPECT_EQ(orvanel::trim_whitespace("\t\r\n x \n"), "x");
    EXPECT_EQ(orvanel::trim_whitespace("\v x"), "\v x");  // only tab, line feed, carriage return and space
}

TEST(MatrixText, RowsOfElementTexts) {
    struct Case { const char* text; const char* rows; };
    const Case cases[] = {
        {"[1, 2; 3, 4]", "<1><2>/<3><4>/"},
        {"  [ 1 , 2 ;  3 , 4 ]  ", "<1><2>/<3><4>/"},
        {"[[1, 2], [3, 4]]", "<1><2>/<3><4>/"},
        {"[f(x, y), 2; 3, 4]", "<f(x, y)><2>/<3><4>/"},
        {"[[1, 2]]", "<1><2>/"},
        {"[1, 2, 3]", "<1><2><3>/"},
        {"[1, , 2; ; 3]", "<1><2>/<3>/"},
        {"[]", ""},
        {"[ ]", ""},
        {"1, 2", ""},
        {"[1, 2", ""},
        {"[", ""},
        {"[[1, 2]; [3, 4]]", "<1><2]; [3, 4>/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rows_text(orvanel::parse_matrix_text(c.text)), c.rows);
    }
}

TEST(MatrixText, ExpressionMatricesDeterminantsAndPrinting) {
    orvanel::Context& ctx = orvanel::unit_context();
    bool ok = false;
    orvanel::ExprMatrix m = orvanel::parse_expr_matrix(ctx, "[a, b; c, d]", ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(orvanel::is_square(m));
    EXPECT_FALSE(orvanel::all_numbers(m));
    EXPECT_EQ(orvanel::to_string(orvanel::expr_determinant(ctx, m)), orvanel::to_string(ctx.parse("a*d - b*c")));
    EXPECT_EQ(orvanel::to_string(orvanel::expr_cofactor(ctx, m, 0, 1)), "-c");
    EXPECT_EQ(orvanel::to_string(orvanel::expr_determinant(ctx, {})), "1");
    EXPECT_EQ(orvanel::to_string(orvanel::expr_determinant(ctx, {{ctx.parse("a")}})), "a");

    orvanel::parse_expr_matrix(ctx, "[1, 2; 3]", ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(orvanel::is_rectangular(orvanel::parse_expr_matrix(ctx, "[1, 2; 3]", ok)));
    orvanel::parse_expr_matrix(ctx, "[]", ok);
    EXPECT_FALSE(ok);
    EXPECT_ANY_THROW(orvanel::parse_expr_matrix(ctx, "[[1, 2]; [3, 4]]", ok));  // the odd element does not parse

    orvanel::ExprMatrix numbers = orvanel::parse_expr_matrix(ctx, "[1, 0.5; 0, 1]", ok);
    EXPECT_TRUE(orvanel::all_numbers(numbers));
    EXPECT_EQ(orvanel::matrix_to_text(orvanel::rational_matrix_from_exprs(numbers)), "[1, 1/2; 0, 1]");
    EXPECT_EQ(orvanel::matrix_to_text(orvanel::Matrix()), "[]");

    // Polynomial matrices are read over the entries' symbols; nothing reads as 0.
    std::optional<orvanel::PolyMatrix> p =
        orvanel::poly_matrix_from_exprs(ctx, orvanel::parse_expr_matrix(ctx, "[x^2, y; 1, 2]", ok));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->variables, (std::vector<std::string>{"x", "y"}));
    EXPECT_FALSE(p->at(0, 1).is_zero());
    for (const char* refused : {"[sqrt(2), 1; 1, 1]", "[1/x, 1; 1, 1]", "[x^(1/2)]", "[1, 2; 3]"}) {
        EXPECT_FALSE(orvanel::poly_matrix_from_exprs(ctx, orvanel::parse_expr_matrix(ctx, refused, ok))) << refused;
    }
}

}  // namespace
