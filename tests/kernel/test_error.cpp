#include <gtest/gtest.h>

#include <gmp.h>

#include "kernel/error.h"
#include "kernel/gmp_check.h"

namespace orvanel {
namespace {

TEST(Error, WhatShowsContextLastFirst) {
    Error plain(kErrInvalidArgument, "m");
    EXPECT_STREQ(plain.what(), "m");
    EXPECT_EQ(plain.code(), 100);

    Error e(kErrDomain, "m");
    e.add_context("a");
    e.add_context("b");
    EXPECT_STREQ(e.what(), "m\n  at b\n  at a");
    Error copy = e;
    EXPECT_STREQ(copy.what(), "m\n  at b\n  at a");
    EXPECT_EQ(copy.code(), 200);

    Error empty(kErrDomain, "");
    EXPECT_STREQ(empty.what(), "");
}

TEST(Error, CarriesSpanAndCodeWithMatchingGmp) {
    try {
        throw Error(kErrParse, "bad", Span{3, 5, 1, 4});
    } catch (const std::runtime_error& e) {
        const auto& err = dynamic_cast<const Error&>(e);
        EXPECT_EQ(err.code(), 101);
        EXPECT_EQ(err.span(), (Span{3, 5, 1, 4}));
        EXPECT_STREQ(err.what(), "bad");
    }
    EXPECT_TRUE(detail::gmp_runtime_checked());
}

TEST(GmpCheck, VersionComparison) {
    EXPECT_EQ(check_gmp_runtime(), "");
    EXPECT_EQ(check_gmp_runtime(gmp_version), "");
    const std::string compiled = std::to_string(__GNU_MP_VERSION) + "." +
                                 std::to_string(__GNU_MP_VERSION_MINOR) + "." +
                                 std::to_string(__GNU_MP_VERSION_PATCHLEVEL);
    EXPECT_EQ(check_gmp_runtime("7.0"),
              "GMP runtime version 7.0 differs from compile-time version " + compiled +
                  " \u2014 rebuild Orvanel against the installed GMP headers");
    // A single number is not a version to compare: the self-tests decide.
    EXPECT_EQ(check_gmp_runtime("7"), "");
}

}  // namespace
}  // namespace orvanel
