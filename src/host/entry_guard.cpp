#include "host/entry_guard.h"

#include <cstdio>

namespace orvanel {

namespace {

thread_local char t_failure[4096];

}  // namespace

const char* entry_failure_text(const char* what) noexcept {
    std::snprintf(t_failure, sizeof t_failure, "%s", what != nullptr ? what : "");
    return t_failure;
}

}  // namespace orvanel
