#include <gtest/gtest.h>

#include <string>

#include "bindings/script_pattern.h"
#include "bindings/unit1_commands.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

TEST(ScriptPattern, GreedyRepetitionGroupsAnchorsAndBoundaries) {
    struct Case {
        const char* pattern;
        const char* format;
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"(\\w+)\\s+mod\\s+(\\w+)", "mod($1, $2)", "a mod b; cc  mod d1", "mod(a, b); mod(cc, d1)"},
        {"\\b(\\w+)\\s*=\\s*\\w+\\[([^\\]]*)\\]\\s*;", "syms $2", "R = QQ[x, y];", "syms x, y"},
        {"a*ab", "<>", "aaab ab b", "<> <> b"},          // the run gives characters back
        {"\\bor\\b", "||", "or for nor or", "|| for nor ||"},
        {"^x", "y", "x\nxx\n x", "y\nyx\n x"},
        {"x$", "y", "ax\nx x\n", "ay\nx y\n"},
        {"q(z?)", "[$1]", "qz q", "[z] []"},
        {"[^;]+;", "S", "ab;c;", "SS"},
        {"[A-Za-z_][\\w]*", "I", "_a1 9b", "I 9I"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(ScriptPattern(c.pattern).replace_all(c.text, c.format), c.want);
    }
    for (const char* bad : {"(a", "a)", "*a", "a**", "[ab", "\\"}) EXPECT_THROW(ScriptPattern{bad}, Error) << bad;
}

TEST(ScriptTranslators, LineRulesStayOnTheirLine) {
    EXPECT_EQ(translate_macaulay2("-- note\nI"), "%note\ndisp(I)");
    EXPECT_EQ(translate_macaulay2("--\nx = 1"), "%\nx = 1");
    EXPECT_EQ(translate_macaulay2("a\n\nb\n  c  "), "disp(a)\n\ndisp(b)\ndisp(c)");
    EXPECT_EQ(translate_macaulay2("x\n\n-- c"), "disp(x)\n\n%c");
    EXPECT_EQ(translate_macaulay2(": x + 1;"), "disp(x + 1)");
    EXPECT_EQ(translate_magma("for i in [1..n] do\n  print i;\nend for;"), "for i = 1:n \n  disp i;\nend;");
    EXPECT_EQ(translate_singular("ring r = 0, (x, y), dp;\n// std(i)\nint n = mult(i);"),
              "syms x, y\n% gb(i)\nint n = degree(i);");
}

TEST(ScriptTranslators, LongScriptsAreLinearAndBounded) {
    // One 40 KB line of each shape that made backtracking engines blow up.
    const std::string words(40000, 'a');
    EXPECT_EQ(translate_singular(words), words);
    EXPECT_EQ(translate_magma(words + " mod b"), "mod(" + words + ", b)");
    std::string spaced;
    for (int i = 0; i < 8000; ++i) spaced += "ab = ";
    EXPECT_EQ(translate_macaulay2(spaced), spaced);
    std::string statements;
    for (int i = 0; i < 1000; ++i) statements += "ideal i = x+y; poly f = x^2; std(i); ";
    const std::string out = translate_singular(statements);
    EXPECT_EQ(out.substr(0, 32), "i = {x+y}; f = x^2; gb(i); i = {");
    EXPECT_THROW(translate_magma(std::string((1u << 20) + 1, 'x')), Error);
}

}  // namespace
}  // namespace orvanel
