// Entries of this unit whose engine dependencies are not in the tree yet.
#include <string>

#include "host/command_list.h"
#include "host/entry_guard.h"
#include "host/padic_text.h"

namespace orvanel {

// Defines a whole command function whose only action is to report its own name as unavailable. The
// body ends the macro, so its uses take no semicolon.
#define ORVANEL_STAGED(entry)                                                               \
    void cmd_##entry(int32_t, HostValue*, int32_t, const HostValue*) {                      \
        guarded_entry([] { hvErrMsgTxt(#entry ": not available in this build"); });         \
    }
ORVANEL_STAGED(latex)
ORVANEL_STAGED(latex_png)
ORVANEL_STAGED(pAdicField)
ORVANEL_STAGED(padic)
ORVANEL_STAGED(Log)
ORVANEL_STAGED(Exp)
ORVANEL_STAGED(Sqrt)
ORVANEL_STAGED(Valuation)

std::string padic_add_text(const std::string&, const std::string&) { return ""; }
// Empty text is also what padic_binary_op returns for operands it cannot combine. These names are
// defined in padic_arith.cpp too, so one program can link only one of the two sets.
std::string padic_sub_text(const std::string&, const std::string&) { return ""; }
std::string padic_mul_text(const std::string&, const std::string&) { return ""; }
std::string padic_div_text(const std::string&, const std::string&) { return ""; }

}  // namespace orvanel
