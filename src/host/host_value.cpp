#include "host/host_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace orvanel {

namespace {

int32_t g_class_id = 0;

constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53

}  // namespace

void* payload_copy(const void* payload) {
    const auto* text = static_cast<const std::string*>(payload);
    try {
        return new std::string(text != nullptr ? *text : std::string());
    } catch (...) {
        return nullptr;
    }
}

void payload_free(void* payload) { delete static_cast<std::string*>(payload); }

char* payload_to_string(const void* payload) {
    const auto* text = static_cast<const std::string*>(payload);
    std::size_t n = text != nullptr ? text->size() : 0;
    auto* out = static_cast<char*>(std::malloc(n + 1));
    if (out == nullptr) return nullptr;
    if (n > 0) std::memcpy(out, text->data(), n);
    out[n] = '\0';
    return out;
}

void payload_string_free(char* text) { std::free(text); }

int32_t register_host_class() {
    g_class_id = hvRegisterCStruct("orvanel", payload_copy, payload_free);
    hvSetCStructName(g_class_id, "sym");
    hvSetCStructToString(g_class_id, payload_to_string, payload_string_free);
    return g_class_id;
}

int32_t host_class_id() { return g_class_id; }

const std::string* handle_payload(HostValue v) {
    if (v == nullptr) return nullptr;
    return static_cast<const std::string*>(hvGetCStruct(g_class_id, v));
}

HostValue make_handle(const std::string& text) { return make_handle(std::string(text)); }

HostValue make_handle(std::string&& text) {
    auto payload = std::make_unique<std::string>(std::move(text));
    HostValue v = hvCreateCStruct(g_class_id, payload.get());
    payload.release();  // the value owns it now
    return v;
}

HostValue make_host_string(const std::string& text) { return hvCreateString(text.c_str()); }

std::string format_double(double x) {
    if (!std::isfinite(x)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", x);
        return buf;
    }
    if (x == std::trunc(x) && std::fabs(x) <= kExactIntegerLimit) {
        return std::to_string(static_cast<long long>(x));
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, res.ptr);
}

bool expression_text(HostValue v, std::string& text) {
    if (const std::string* payload = handle_payload(v)) {
        text = *payload;
        return true;
    }
    if (hvGetDoublesRO(v) == nullptr) return false;
    text = text_from_numeric_array(v);
    return true;
}

std::string text_from_numeric_array(HostValue v) {
    const double* data = v != nullptr ? hvGetDoublesRO(v) : nullptr;
    if (data == nullptr) return "0";
    std::size_t m = hvGetM(v), n = hvGetN(v);
    if (m * n == 1) return format_double(data[0]);
    std::string out = "[";
    for (std::size_t r = 0; r < m; ++r) {
        if (r > 0) out += ';';
        for (std::size_t c = 0; c < n; ++c) {
            if (c > 0) out += ',';
            out += format_double(data[r + c * m]);
        }
    }
    out += ']';
    return out;
}

std::string text_from_host_value(HostValue v) {
    if (v == nullptr) return "";
    if (const char* chars = hvGetCharsRO(v)) {
        std::size_t count = hvGetM(v) * hvGetN(v);
        std::string out;
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (chars[i] != '\0') out += chars[i];
        }
        return out;
    }
    if (const std::string* text = handle_payload(v)) return *text;
    if (hvGetDoublesRO(v) != nullptr) return text_from_numeric_array(v);
    return "";
}

ArgumentText argument_text(HostValue v) {
    if (v == nullptr) return {};
    if (const std::string* text = handle_payload(v)) return {*text, true};
    if (hvGetDoublesRO(v) != nullptr) return {text_from_numeric_array(v), true};
    if (hvIsChar(v)) return {text_from_host_value(v), true};
    return {};
}

}  // namespace orvanel
