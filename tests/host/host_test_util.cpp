/*
 * Runs plug-in entries for the host tests, initialising the plug-in before each call, and turns
 * their results into text.
 */
#include "host_test_util.h"

#include <gtest/gtest.h>

#include "host/command_list.h"

namespace orvanel_test {

hov::Value sym_value(const std::string& text) {
    plugin_init_once();
    hov::Value chars = hov::make_char(text);
    // The entry gets a raw handle; chars still owns the value and must outlive the call.
    hov::CallResult r = hov::call(orvanel::cmd_sym, 1, {chars.get()});
    EXPECT_EQ(r.outcome, hov::Outcome::Ok) << r.message;
    return std::move(r.outputs[0]);
}

hov::CallResult call1(hvEntryFunc entry, std::initializer_list<HostValue> inputs) {
    plugin_init_once();
    return hov::call(entry, 1, std::vector<HostValue>(inputs));
}

std::string output_text(const hov::CallResult& r) {
    // Checked first, so that a missing or null output is never read.
    if (r.outputs.empty() || !r.outputs[0]) return "<no output>";
    HostValue v = r.outputs[0].get();
    if (hov::kind(v) == hov::Kind::Char) return hov::chars_of(v);
    return hov::display(v);
}

}  // namespace orvanel_test
