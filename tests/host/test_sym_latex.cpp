// latex text of expressions, the factor-wise rendering and the entries of sym,
// latex and latex_png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "host/command_list.h"
#include "host/host_value.h"
#include "host/integer_text.h"
#include "host/sym_latex.h"
#include "host/unit_context.h"
#include "host_test_util.h"
#include "kernel/context.h"
#include "kernel/parser.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "kernel/printer_latex.h"
#include "simplify/parse_simplify_cached.h"

namespace {

// Supplies the expected text for rows where term order and spacing are the printer's business. It
// parses and prints in the shared unit context with that context's function registry, so such a
// row checks that two routes agree rather than pinning one fixed spelling.
std::string printed_latex(const std::string& text) {
    orvanel::Context& c = orvanel::unit_context();
    return orvanel::to_latex_string(orvanel::parse_expression(c, text.data(), text.size()),
                                    &c.function_registry());
}

// Products of plain numbers keep their factors, so 2*3 stays a product and does not become 6. A
// text that does not parse comes back unchanged, and an ordinary expression takes its canonical
// form, so x*2*y*3 must print like 6*x*y. In the octal row, 010 is 8, which is already below the
// modulus 9.
TEST(SymLatex, LatexText) {
    struct Case { const char* text; std::string latex; };
    const Case cases[] = {
        {"2*3", "2 \\times 3"},
        {"2^10 * 3", "2^{10} \\times 3"},
        {"2**3", "2 \\times 3"},
        {" 2 * 3 *5 ", "2 \\times 3 \\times 5"},
        {"6", "6"},
        {"(x", "(x"},               // no parse: the text itself
        {"foo(x, ", "foo(x, "},
        {"x*2*y*3", printed_latex("6*x*y")},
        {"x^(2*y)", printed_latex("x^(2*y)")},
        // A p-adic number is written as its text form says, never read as a
        // product with a symbol mod (875 mod); a leading 0 reads octal there.
        {"7 mod 5^3", "7 \\bmod 5^{3}"},
        {" 010 mod 3^2 ", "8 \\bmod 3^{2}"},
        // Inside an expression too, bracketed wherever the operator's reach could
        // be misread (as mod(a, b) is).
        {"(7 mod 5^3) + x", "x + \\left(7 \\bmod 5^{3}\\right)"},
        {"(7 mod 5^3)*x", "x \\left(7 \\bmod 5^{3}\\right)"},
        {"(7 mod 5^3)^2", "\\left(7 \\bmod 5^{3}\\right)^{2}"},
        {"sin(7 mod 5^3)", "\\sin\\left(7 \\bmod 5^{3}\\right)"},
        {"x^(7 mod 5^3)", "x^{7 \\bmod 5^{3}}"},
        {"[1 mod 3^2, x]", "\\left[1 \\bmod 3^{2}, x\\right]"},
        {"-(2 mod 3^4)", "-\\left(2 \\bmod 3^{4}\\right)"},
        // Two numbers, and a text that already uses the stand-ins' name.
        {"(1 mod 3^2) + (2 mod 3^2)*modularNumber0",
         "\\left(1 \\bmod 3^{2}\\right) + \\left(2 \\bmod 3^{2}\\right) modularNumber0"},
        {"[1,2,3]", "\\left[1, 2, 3\\right]"},
    };
    // The trace carries the input text, since the latex strings alone do not show which row
    // failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(orvanel::latex_text(c.text), c.latex);
    }
    std::string out, factor = "a^b^c";
    // Only the first caret opens a brace group, and it runs to the end of the factor, so the
    // second caret stays as typed. factor is an in-out argument and must be empty afterwards.
    orvanel::latex_fallback(factor, out);
    EXPECT_EQ(out, "a^{b^c}");
    EXPECT_TRUE(factor.empty());
    // out still holds the first result, so this shows that a factor of blanks adds nothing, not
    // even a separator. The 2**3 row above expects the same of the empty factor between its two
    // stars.
    factor = "   ";
    orvanel::latex_fallback(factor, out);
    EXPECT_EQ(out, "a^{b^c}");
}

TEST(SymLatex, DisplayRewriteKeepsCanonicalForms) {
    orvanel::Context& c = orvanel::unit_context();
    for (const char* text : {"2*x*y", "x + 3*y*z", "sin(2*x)", "(2*x)^(3*y)", "x"}) {
        SCOPED_TRACE(text);
        orvanel::Expr e = orvanel::parse_expression(c, text, std::strlen(text));
        orvanel::Expr r = orvanel::display_rewrite(c, e);
        // Comparing node addresses is stricter than comparing text: a second rewrite has to hand
        // back the very same node.
        EXPECT_EQ(r.get(), orvanel::display_rewrite(c, r).get());  // idempotent
        // Both sides print without a function registry, so a difference could come only from the
        // rewrite.
        EXPECT_EQ(orvanel::to_latex_string(r, nullptr), orvanel::to_latex_string(e, nullptr));
    }
}

// Calls the command entries directly, mostly with wrong argument counts and types, and checks the
// exact messages. The case table holds only what get() returns, so the local values above it have
// to outlive the loop.
TEST(SymLatex, Entries) {
    orvanel_test::plugin_init_once();
    hov::Value chars = hov::make_char("x");
    hov::Value cell = hov::make_cell(1, 1, {});
    hov::Value six = hov::make_scalar(6);
    hov::Value f = orvanel_test::sym_value("x^2");
    hov::Value path = hov::make_char("");  // no picture is ever drawn here
    hov::Value nan = hov::make_scalar(std::nan(""));
    // sym refuses such a text; a value holding one can still reach latex_png.
    hov::Value bad_text(orvanel::make_handle("(x"));

    // text depends on outcome: the full error message for Error, the printed output for Ok, and
    // nothing but an empty trace label for Declined.
    struct Case { hvEntryFunc entry; int32_t nout; std::vector<HostValue> in; hov::Outcome outcome; std::string text; };
    // For latex_png, wrong arguments are errors, while a NaN resolution or an expression text that
    // does not parse still ends in Ok with the output 0. NaN is a number by type, so it gets past
    // the resolution check.
    const Case cases[] = {
        {orvanel::cmd_sym, 1, {}, hov::Outcome::Error, "sym: expected at least one argument"},
        {orvanel::cmd_sym, 0, {chars.get(), chars.get()}, hov::Outcome::Error, "sym: need output argument(s)"},
        {orvanel::cmd_sym, 0, {chars.get()}, hov::Outcome::Ok, "x"},
        {orvanel::cmd_sym, 1, {f.get()}, hov::Outcome::Error, "sym: invalid argument type"},
        {orvanel::cmd_latex, 1, {}, hov::Outcome::Error, "latex: usage: latex(f)"},
        {orvanel::cmd_latex, 1, {chars.get()}, hov::Outcome::Declined, ""},
        {orvanel::cmd_latex, 1, {six.get()}, hov::Outcome::Ok, "6"},
        {orvanel::cmd_latex_png, 1, {f.get()}, hov::Outcome::Error, "latex_png: usage: latex_png(f, path[, dpi])"},
        {orvanel::cmd_latex_png, 1, {f.get(), six.get()}, hov::Outcome::Error,
         "latex_png: path must be a character string"},
        {orvanel::cmd_latex_png, 1, {f.get(), path.get(), chars.get()}, hov::Outcome::Error,
         "latex_png: resolution must be a number"},
        {orvanel::cmd_latex_png, 1, {f.get(), path.get(), cell.get()}, hov::Outcome::Error,
         "latex_png: resolution must be a number"},
        {orvanel::cmd_latex_png, 1, {chars.get(), path.get()}, hov::Outcome::Error,
         "latex_png: first argument must be a sym expression"},
        {orvanel::cmd_latex_png, 1, {cell.get(), path.get()}, hov::Outcome::Error,
         "latex_png: first argument must be a sym expression"},
        {orvanel::cmd_latex_png, 1, {f.get(), path.get(), nan.get()}, hov::Outcome::Ok, "0"},
        {orvanel::cmd_latex_png, 1, {bad_text.get(), path.get()}, hov::Outcome::Ok, "0"},
        {orvanel::cmd_latex_png, 1, {f.get(), path.get()}, hov::Outcome::Ok, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        hov::CallResult r = hov::call(c.entry, c.nout, c.in);
        // A wrong outcome ends the whole test here, because message and output mean something only
        // for the expected outcome. The rows after it are then not run.
        ASSERT_EQ(r.outcome, c.outcome) << r.message;
        if (c.outcome == hov::Outcome::Error) {
            EXPECT_EQ(r.message, c.text);
        } else if (c.outcome == hov::Outcome::Ok) {
            EXPECT_EQ(orvanel_test::output_text(r), c.text);
        }
    }
}

// Covers both routes to an integer: literals with surrounding blanks, a sign or a base prefix
// (0x1F is 16 + 15 = 31, 010 is 8), and expressions that have to be evaluated first, such as
// 3*4-2.
TEST(IntegerText, LiteralsAndExpressionFallback) {
    struct Case { const char* text; const char* value; };
    const Case cases[] = {{" 42\t", "42"}, {"0x1F", "31"}, {"010", "8"}, {"-17", "-17"},
                          {"2^10", "1024"}, {"3*4-2", "10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        mpz_class v;
        EXPECT_TRUE(orvanel::integer_from_text(c.text, v));
        EXPECT_EQ(v, mpz_class(c.value));
    }
    mpz_class v;
    // A text that parses but has no integer value gives invalid_argument. That type derives from
    // logic_error, so it cannot be mistaken for the runtime_error expected of a broken text below.
    EXPECT_THROW(orvanel::integer_from_text("x", v), std::invalid_argument);
    EXPECT_THROW(orvanel::integer_from_text("1/2", v), std::invalid_argument);
    EXPECT_THROW(orvanel::integer_from_text("(1", v), std::runtime_error);  // the parser's error
}

}  // namespace

namespace {

// The cache belongs to the shared unit context and is keyed by the raw text, so entries outlast a
// single call.
TEST(ParseSimplifyCached, CachesPerTextAndPropagatesParseErrors) {
    orvanel::Context& c = orvanel::unit_context();
    // The unusual symbol makes it unlikely that another test has cached this text already. Its
    // zero factor removes it again, leaving 2^7 = 128.
    const std::string text = "2^7 + 0*zz_cache_probe";
    orvanel::Expr first = orvanel::parse_simplify_cached(c, text);
    EXPECT_EQ(orvanel::to_string(first), "128");
    EXPECT_EQ(orvanel::parse_simplify_cached(c, text).get(), first.get());
    // Equal node addresses could also come from shared nodes, so the cache itself is asked for the
    // key.
    EXPECT_TRUE(c.simplify_cache().find(text).has_value());
    EXPECT_THROW(orvanel::parse_simplify_cached(c, "(1"), orvanel::Error);
    // A failed parse must leave no entry behind, or a later call could find a result for a broken
    // text.
    EXPECT_FALSE(c.simplify_cache().find("(1").has_value());
}

}  // namespace
