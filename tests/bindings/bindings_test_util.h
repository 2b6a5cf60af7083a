#pragma once
// Calls of command entries with host-owned values, for the binding tests.
#include <string>
#include <vector>

#include "hov_host.h"

namespace orvanel {
class Context;
}

extern "C" int32_t hvPluginInit();

namespace bindings_test {

/// Registers the plug-in's class once for the whole test binary.
inline void init_plugin() {
    static const int32_t answer = hvPluginInit();
    (void)answer;
}

/// A `sym` value holding text.
hov::Value sym(const std::string& text);
/// Calls entry with the inputs, requesting `want` outputs.
hov::CallResult call(hvEntryFunc entry, const std::vector<HostValue>& inputs, int32_t want = 1);
/// Text of the first output: a class value's text, a string's characters, or
/// the host's display of anything else; "<none>" when nothing was stored.
std::string text_of(const hov::CallResult& r);
/// What a call printed for a user: the output text, or "error: <message>" /
/// "declined".
std::string outcome(const hov::CallResult& r);

/// The entry of a command-table name ("codim", "dim"); null for none.
hvEntryFunc entry_named(const std::string& name);
/// Calls the named command with character-array inputs.
hov::CallResult call_named(const std::string& name, const std::vector<std::string>& texts);

/// The first unit's engine context.
orvanel::Context& ctx();
/// The expanded, collected form of an expression text (a normal form for
/// comparing polynomial answers).
std::string expanded(const std::string& text);
/// ORVANEL_TEST_ITERATIONS, at least 1.
int iterations();

}  // namespace bindings_test
