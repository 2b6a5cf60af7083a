#pragma once
// Keeps exceptions from crossing into the host: every entry, operator handler
// and overload handler runs its body through guarded_entry.
#include <exception>

namespace orvanel {

/// Reports an exception that reached an entry's outer frame: hvErrMsgTxt with
/// "error: " followed by what (a fixed text when even that cannot be built).
void report_entry_exception(const char* what) noexcept;

/// Runs body(); an exception that leaves it is reported with
/// report_entry_exception instead of reaching the host.
template <class Body>
void guarded_entry(Body&& body) noexcept {
    try {
        body();
    } catch (const std::exception& e) {
        report_entry_exception(e.what());
    } catch (...) {
        report_entry_exception("unknown exception");
    }
}

}  // namespace orvanel
