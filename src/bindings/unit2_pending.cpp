// Entries of the second binding unit whose engine is not part of this build.
// Each reads its inputs as the usage table says (usage message, declined
// inputs) and then answers "<entry>: not available in this build". A family
// that lands deletes its lines here and defines the entries in its own file
// (see unit2_commands.h).
#include "bindings/unit2_commands.h"
#include "host/command_list.h"

namespace orvanel {

// S(entry): cmd_<entry>; O(name): the overload-only handler overload_<name>.
// clang-format off
#define ORVANEL_UNIT2_PENDING(S, O) \
    S(DedekindZetaResidue)
// clang-format on

#define ORVANEL_PENDING_ENTRY(entry)                                                         \
    void cmd_##entry(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) { \
        run_unit2_entry(Unit2::entry, nullptr, outputs, input_count, inputs);                \
    }
#define ORVANEL_PENDING_OVERLOAD(name)                                                           \
    void overload_##name(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) { \
        run_unit2_entry(Unit2::name, nullptr, outputs, input_count, inputs);                     \
    }
ORVANEL_UNIT2_PENDING(ORVANEL_PENDING_ENTRY, ORVANEL_PENDING_OVERLOAD)
#undef ORVANEL_PENDING_ENTRY
#undef ORVANEL_PENDING_OVERLOAD

}  // namespace orvanel
