#pragma once
// Shared helpers of the host tests: the plug-in initialised once in this
// process, and calls of entries with host-owned values.
#include <initializer_list>
#include <string>
#include <vector>

#include "hov_host.h"

extern "C" int32_t hvPluginInit();

namespace orvanel_test {

/// Runs hvPluginInit once for the whole test binary; returns its answer.
inline int32_t plugin_init_once() {
    static const int32_t answer = hvPluginInit();
    return answer;
}

/// A class value holding text, made through the plug-in's sym command.
hov::Value sym_value(const std::string& text);

/// Calls entry with the given inputs and one requested output.
hov::CallResult call1(hvEntryFunc entry, std::initializer_list<HostValue> inputs);

/// Text of the first output: a class value's payload or a string's characters.
std::string output_text(const hov::CallResult& r);

}  // namespace orvanel_test
