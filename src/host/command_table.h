#pragma once
// The command table the plug-in hands to the host.
#include <cstddef>

#include "hov.h"

namespace orvanel {

/// The first record of the static table: the commands in their fixed order,
/// then an end record (empty name, null entry, null help). Same address on
/// every call.
const hvCommandRecord* command_table() noexcept;
/// Number of records before the end record.
std::size_t command_count() noexcept;

}  // namespace orvanel
