// The stand-in host library: value display, and how a call's outcome and
// outputs are collected (leaks show under the sanitizers).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

// Creates six scalars 0..5 and stores the first `want` of them (at most six).
void make_six(int32_t want, HostValue* out, int32_t, const HostValue*) {
    for (int32_t i = 0; i < 6; ++i) {
        HostValue v = hvCreateDoubleScalar(i);
        if (i < want) out[i] = v;
    }
}

// call_first is call with every output but the first dropped: same outcome,
// same first value, same message, for few and many slots and created values.
TEST(HovLibrary, CallFirstAgreesWithCall) {
    struct Case {
        hvEntryFunc entry;
        int32_t want;
        hov::Outcome outcome;
        const char* first;  // display of the first output, "" for none
        const char* message;
    };
    using O = hov::Outcome;
    const Case cases[] = {
        {make_two_keep_one, 0, O::Ok, "kept", ""}, {store_then_fail, 1, O::Error, "", "first"},
        {echo_input, 1, O::Ok, "7", ""},           {decline, 1, O::Declined, "", ""},
        {make_six, 2, O::Ok, "0", ""},             {make_six, 6, O::Ok, "0", ""},
    };
    hov::Value in = hov::make_scalar(7);
    const HostValue inputs[] = {in.get()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        hov::CallResult all = hov::call(c.entry, c.want, inputs, 1);
        hov::Value first;
        std::string message;
        const hov::Outcome outcome = hov::call_first(c.entry, c.want, inputs, 1, first, message);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(all.outcome, c.outcome);
        EXPECT_EQ(hov::display(first.get()), c.first);
        EXPECT_EQ(hov::display(all.outputs[0].get()), c.first);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(all.message, c.message);
        EXPECT_NE(first.get(), in.get());
        if (c.entry == make_six) {
            ASSERT_EQ(all.outputs.size(), static_cast<std::size_t>(c.want));
            EXPECT_EQ(hov::display(all.outputs.back().get()), std::to_string(c.want - 1));
        }
    }
}

}  // namespace
