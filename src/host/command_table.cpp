#include "host/command_table.h"

#include <string>

#include "host/command_list.h"
#include "host/entry_guard.h"

namespace orvanel {

namespace {

#define ORVANEL_TABLE_RECORD(name, entry, help) {"orvanel::" #name, cmd_##entry, help},
const hvCommandRecord kCommandTable[] = {
    ORVANEL_COMMAND_LIST(ORVANEL_TABLE_RECORD)
    {"", nullptr, nullptr},
};
#undef ORVANEL_TABLE_RECORD

void answer_not_available(const char* entry) noexcept {
    guarded_entry([&] { hvErrMsgTxt((std::string(entry) + ": not available in this build").c_str()); });
}

}  // namespace

const hvCommandRecord* command_table() noexcept { return kCommandTable; }

std::size_t command_count() noexcept { return sizeof kCommandTable / sizeof kCommandTable[0] - 1; }

#define ORVANEL_PENDING_ENTRY(entry)                                           \
    void cmd_##entry(int32_t, HostValue*, int32_t, const HostValue*) {         \
        answer_not_available(#entry);                                          \
    }
#define ORVANEL_PENDING_OVERLOAD(name)                                         \
    void overload_##name(int32_t, HostValue*, int32_t, const HostValue*) {     \
        answer_not_available(#name);                                           \
    }
ORVANEL_PENDING_ENTRIES(ORVANEL_PENDING_ENTRY, ORVANEL_PENDING_OVERLOAD)
#undef ORVANEL_PENDING_ENTRY
#undef ORVANEL_PENDING_OVERLOAD

}  // namespace orvanel
