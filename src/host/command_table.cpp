#include "host/command_table.h"

#include <cstring>

#include "host/command_list.h"
#include "host/entry_guard.h"

namespace orvanel {

namespace {

// One function per record runs the record's entry with the name the caller
// typed as the thread's command, and the entry's own name beside it: a failure
// answer names the command as typed (Codimension, not codim), whichever of the
// names that share an entry was called.
#define ORVANEL_RECORD_ENTRY(name, entry, help)                                                                  \
    void record_##name(int32_t output_count, HostValue* outputs, int32_t input_count, const HostValue* inputs) { \
        const CommandNameScope scope(#name, #entry);                                                             \
        cmd_##entry(output_count, outputs, input_count, inputs);                                                 \
    }
ORVANEL_COMMAND_LIST(ORVANEL_RECORD_ENTRY)
#undef ORVANEL_RECORD_ENTRY

#define ORVANEL_TABLE_RECORD(name, entry, help) {"orvanel::" #name, record_##name, help},
const hvCommandRecord kCommandTable[] = {
    ORVANEL_COMMAND_LIST(ORVANEL_TABLE_RECORD)
    {"", nullptr, nullptr},
};
#undef ORVANEL_TABLE_RECORD

}  // namespace

const hvCommandRecord* command_table() noexcept { return kCommandTable; }

std::size_t command_count() noexcept { return sizeof kCommandTable / sizeof kCommandTable[0] - 1; }

hvEntryFunc table_entry(const char* name, hvEntryFunc handler) noexcept {
    for (std::size_t i = 0; i < command_count(); ++i)
        if (std::strcmp(kCommandTable[i].name + 9, name) == 0) return kCommandTable[i].entry;
    return handler;
}

}  // namespace orvanel
