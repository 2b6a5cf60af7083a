#include "host/command_table.h"

#include "host/command_list.h"

namespace orvanel {

namespace {

#define ORVANEL_TABLE_RECORD(name, entry, help) {"orvanel::" #name, cmd_##entry, help},
const hvCommandRecord kCommandTable[] = {
    ORVANEL_COMMAND_LIST(ORVANEL_TABLE_RECORD)
    {"", nullptr, nullptr},
};
#undef ORVANEL_TABLE_RECORD

}  // namespace

const hvCommandRecord* command_table() noexcept { return kCommandTable; }

std::size_t command_count() noexcept { return sizeof kCommandTable / sizeof kCommandTable[0] - 1; }

}  // namespace orvanel
