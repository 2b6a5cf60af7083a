// The stand-in host library: value display, and how a call's outcome and
// outputs are collected (leaks show under the sanitizers).
#include <gtest/gtest.h>

#include <cmath>

#include "hov_host.h"

namespace {

TEST(HovLibrary, DisplayOfEachKind) {
    struct Case { hov::Value v; const char* shown; };
    Case cases[] = {
        {hov::make_scalar(1000003), "1000003"},
        {hov::make_scalar(0.1), "0.1"},
        {hov::make_scalar(-HUGE_VAL), "-Inf"},
        {hov::make_scalar(std::nan("")), "NaN"},
        {hov::make_numeric(2, 2, {1, 3, 2, 4.5}), "[1, 2; 3, 4.5]"},
        {hov::make_char("it's"), "it's"},
        {hov::make_cell(1, 2, [] {
             std::vector<hov::Value> e;
             e.push_back(hov::make_scalar(1));
             e.push_back(hov::make_char("a"));
             return e;
         }()),
         "{1, 'a'}"},
        {hov::make_handle("f"), "@f"},
    };
    for (const auto& c : cases) EXPECT_EQ(hov::display(c.v.get()), c.shown);
}

void make_two_keep_one(int32_t, HostValue* out, int32_t, const HostValue*) {
    hvCreateDoubleScalar(1);  // dropped by the host after the call
    out[0] = hvCreateString("kept");
}
void store_then_fail(int32_t, HostValue* out, int32_t, const HostValue*) {
    out[0] = hvCreateDoubleMatrix(2, 2);
    hvErrMsgTxt("first");
    hvErrMsgTxt("second");
}
void echo_input(int32_t, HostValue* out, int32_t n, const HostValue* in) {
    if (n > 0) out[0] = in[0];
}
void decline(int32_t, HostValue*, int32_t, const HostValue*) { hvReturnOverloadFailure(); }

TEST(HovLibrary, CallOutcomesAndOwnership) {
    hov::CallResult kept = hov::call(make_two_keep_one, 0, {});
    ASSERT_EQ(kept.outcome, hov::Outcome::Ok);
    ASSERT_EQ(kept.outputs.size(), 1u);  // one slot even when none is asked for
    EXPECT_EQ(hov::chars_of(kept.outputs[0].get()), "kept");

    hov::CallResult failed = hov::call(store_then_fail, 1, {});
    EXPECT_EQ(failed.outcome, hov::Outcome::Error);
    EXPECT_EQ(failed.message, "first");
    EXPECT_FALSE(failed.outputs[0]);

    hov::Value in = hov::make_scalar(7);
    hov::CallResult echoed = hov::call(echo_input, 1, {in.get()});
    ASSERT_TRUE(echoed.outputs[0]);
    EXPECT_NE(echoed.outputs[0].get(), in.get());  // the host copies a value it already owns
    EXPECT_EQ(hov::display(echoed.outputs[0].get()), "7");

    EXPECT_EQ(hov::call(decline, 1, {}).outcome, hov::Outcome::Declined);
}

}  // namespace
