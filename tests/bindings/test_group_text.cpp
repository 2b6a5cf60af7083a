/*
 * Checks group names as text in both directions. read_count sorts a written count into a kind plus
 * its digits, make_group_text joins a letter and a count into a name, and parse_group_text turns a
 * name back into a group whose order is compared. Bad input shows up either as a false result or
 * as a thrown Error, whose code error_code_of hands to the expectations.
 */
#include <gtest/gtest.h>

#include "bindings/group_text.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

// Gives 0 when f returns normally, so expecting 100 or 300 also proves that something was thrown.
// Exceptions other than Error pass through and fail the test.
int error_code_of(auto&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.code();
    }
    return 0;
}

TEST(GroupText, NumbersKeepAllDigitsAndNeverWrap) {
    struct Case {
        const char* text;
        CountText::Kind kind;
        const char* digits;
    };
    // Digits stay text, so 2^64 = 18446744073709551616 is TooLarge yet keeps its digits. Reading
    // stops at the first non-digit, hence 1e+06 gives 1.
    const Case cases[] = {
        {"5", CountText::Value, "5"},
        {" 07", CountText::Value, "7"},
        {"+3x", CountText::Value, "3"},
        {"1e+06", CountText::Value, "1"},
        {"-0", CountText::Value, "0"},
        {"-1", CountText::Negative, "1"},
        {"18446744073709551615", CountText::Value, "18446744073709551615"},
        {"18446744073709551616", CountText::TooLarge, "18446744073709551616"},
        {"x", CountText::Unreadable, ""},
        {"", CountText::Unreadable, ""},
        {"-", CountText::Unreadable, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CountText n = read_count(c.text);
        EXPECT_EQ(n.kind, c.kind);
        EXPECT_EQ(n.digits, c.digits);
    }
    EXPECT_EQ(make_group_text('S', "1000000", "SymmetricGroup"), "S1000000");
    EXPECT_EQ(make_group_text('D', "x", "DihedralGroup"), "Dx");
    EXPECT_EQ(make_group_text('S', "99999999999999999999", "SymmetricGroup"), "S99999999999999999999");
    EXPECT_EQ(error_code_of([] { make_group_text('S', "-1", "SymmetricGroup"); }), 100);
}

TEST(GroupText, ParsingRebuildsTheGroup) {
    EXPECT_EQ(parse_group_text("S5")->order(), 120);
    EXPECT_EQ(parse_group_text("D 6")->order(), 12);
    EXPECT_EQ(parse_group_text("C1")->order(), 1);
    // Unreadable names give a false result, while readable ones with an unusable count throw, as
    // below.
    for (const char* bad : {"", "S", "s5", "X5", "Sx", "5"}) EXPECT_FALSE(parse_group_text(bad)) << bad;
    EXPECT_EQ(error_code_of([] { parse_group_text("D2"); }), 100);
    EXPECT_EQ(error_code_of([] { parse_group_text("S-1"); }), 100);
    EXPECT_EQ(error_code_of([] { parse_group_text("S70000"); }), 300);
    EXPECT_EQ(error_code_of([] { parse_group_text("A99999999999999999999"); }), 300);
}

TEST(GroupText, PermutationsPrintOneBased) {
    // The images are zero-based: 0 to 1 to 2 to 0 and 3 with 4, each printed one higher.
    EXPECT_EQ(permutation_cycle_text(Permutation(std::vector<std::uint64_t>{1, 2, 0, 4, 3})), "(1,2,3)(4,5)");
    EXPECT_EQ(permutation_cycle_text(Permutation::identity(4)), "()");
    EXPECT_EQ(permutation_cycle_text(Permutation()), "()");
}

}  // namespace
}  // namespace orvanel
