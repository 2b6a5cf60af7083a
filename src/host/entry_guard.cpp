#include "host/entry_guard.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "host/padic_text.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/error.h"

namespace orvanel {

namespace {

thread_local char t_failure[4096];
thread_local const char* t_command = nullptr;

const char* keep_failure(const char* prefix, const char* separator, const char* text) noexcept {
    std::snprintf(t_failure, sizeof t_failure, "%s%s%s", prefix, separator, text != nullptr ? text : "");
    return t_failure;
}

}  // namespace

CommandNameScope::CommandNameScope(const char* name) noexcept : saved_(t_command) { t_command = name; }

CommandNameScope::~CommandNameScope() { t_command = saved_; }

const char* current_command_name() noexcept { return t_command != nullptr ? t_command : ""; }

const char* entry_failure_text(const char* what) noexcept { return keep_failure("", "", what); }

const char* entry_failure_text(const std::exception& e) noexcept {
    const char* command = current_command_name();
    const bool named = *command != '\0';
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return keep_failure(command, named ? ": " : "", "out of memory");
    const auto* error = dynamic_cast<const Error*>(&e);
    if (error != nullptr && error->code() == kErrWallClock) {
        return keep_failure(command, named ? ": Error 304: " : "Error 304: ", e.what());
    }
    // The command's memory budget: named like the time limit.
    if (error != nullptr && error->code() == kErrLimit && std::strncmp(e.what(), "memory limit of ", 16) == 0)
        return keep_failure(command, named ? ": Error 300: " : "Error 300: ", e.what());
    return entry_failure_text(e.what());
}

void require_no_nan(const char* command, HostValue v) {
    const double* x = v != nullptr && !hvIsChar(v) ? hvGetDoublesRO(v) : nullptr;
    if (x == nullptr) return;
    const std::size_t n = hvGetNumberOfElements(v);
    for (std::size_t i = 0; i < n; ++i) {
        if (std::isnan(x[i])) throw std::invalid_argument(std::string(command) + ": argument 1 must be a number, not NaN");
    }
}

void require_expression_text(const char* command, const std::string& text) {
    if (text.find_first_not_of(" \t") == std::string::npos) {
        throw std::invalid_argument(std::string(command) + ": argument 1 must not be empty");
    }
    std::string prime, precision;
    if (is_padic_literal(text) || parse_padic_field(text, prime, precision)) return;
    // A matrix text [1, 2; 3, 4] reads when its rows read as one list; an
    // equation when both sides of its "=" (or "==") read.
    std::string list = text;
    for (char& c : list) {
        if (c == ';') c = ',';
    }
    const std::size_t eq = list.find('=');
    const std::size_t rhs = eq != std::string::npos && eq + 1 < list.size() && list[eq + 1] == '=' ? eq + 2 : eq + 1;
    try {
        if (eq == std::string::npos) {
            (void)unit_context().parse(list);
        } else {
            (void)unit_context().parse(list.substr(0, eq));
            (void)unit_context().parse(list.substr(rhs));
        }
    } catch (const Error& e) {
        if (e.code() == kErrLimit || e.code() == kErrWallClock) throw;
        throw std::invalid_argument(std::string(command) + ": argument 1 does not read as an expression: " + e.what());
    }
}

}  // namespace orvanel
