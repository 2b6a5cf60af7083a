#include "host/entry_guard.h"

#include <string>

#include "hov.h"

namespace orvanel {

void report_entry_exception(const char* what) noexcept {
    try {
        hvErrMsgTxt((std::string("error: ") + what).c_str());
    } catch (...) {
        hvErrMsgTxt("error: out of memory");
    }
}

}  // namespace orvanel
