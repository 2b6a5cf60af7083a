#pragma once
// The command table the plug-in hands to the host.
#include <cstddef>

#include "hov.h"

namespace orvanel {

/// The first record of the static table: the commands in their fixed order,
/// then an end record (empty name, null entry, null help). Same address on
/// every call. Each record has an entry function of its own; the names that
/// share an entry (gb, std and groebner) reach the same command entry through
/// them.
const hvCommandRecord* command_table() noexcept;
/// Number of records before the end record.
std::size_t command_count() noexcept;

/// The entry function of the table's record named `name` (the bare name,
/// without "orvanel::"), which runs its command under that name, so that an
/// overload of a host function calls a command as the table does (the
/// overload gb names gb in its failures, groebner names groebner); `handler`
/// when no record has that name.
hvEntryFunc table_entry(const char* name, hvEntryFunc handler) noexcept;

}  // namespace orvanel
