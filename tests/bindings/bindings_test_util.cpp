#include "bindings_test_util.h"

#include <cstdlib>

#include "host/host_value.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/printer_infix.h"
#include "simplify/collect.h"

extern "C" const hvCommandRecord* hvPluginFunctions();

namespace bindings_test {

hov::Value sym(const std::string& text) {
    init_plugin();
    return hov::Value(orvanel::make_handle(text));
}

hov::CallResult call(hvEntryFunc entry, const std::vector<HostValue>& inputs, int32_t want) {
    init_plugin();
    return hov::call(entry, want, inputs);
}

std::string text_of(const hov::CallResult& r) {
    if (r.outputs.empty() || !r.outputs[0]) return "<none>";
    HostValue v = r.outputs[0].get();
    if (hov::kind(v) == hov::Kind::Char) return hov::chars_of(v);
    return hov::display(v);
}

std::string outcome(const hov::CallResult& r) {
    switch (r.outcome) {
        case hov::Outcome::Ok: return text_of(r);
        case hov::Outcome::Error: return "error: " + r.message;
        case hov::Outcome::Declined: return "declined";
    }
    return "?";
}

hvEntryFunc entry_named(const std::string& name) {
    init_plugin();
    for (const hvCommandRecord* r = hvPluginFunctions(); r->entry != nullptr; ++r) {
        if ("orvanel::" + name == r->name) return r->entry;
    }
    return nullptr;
}

hov::CallResult call_named(const std::string& name, const std::vector<std::string>& texts) {
    std::vector<hov::Value> values;
    std::vector<HostValue> inputs;
    for (const std::string& t : texts) values.push_back(hov::make_char(t));
    for (const hov::Value& v : values) inputs.push_back(v.get());
    hvEntryFunc entry = entry_named(name);
    if (entry == nullptr) return {hov::Outcome::Error, "no command " + name, {}};
    return call(entry, inputs);
}

orvanel::Context& ctx() { return orvanel::unit_context(); }

std::string expanded(const std::string& text) {
    return orvanel::to_string(orvanel::expand_and_collect(ctx(), ctx().parse(text), 100000));
}

int iterations() {
    const char* v = std::getenv("ORVANEL_TEST_ITERATIONS");
    return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 1;
}

}  // namespace bindings_test
