// Host values: creation, access, copy and display.
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "value_internal.h"

namespace {

hvValue* new_value(hov::Kind kind, std::size_t m, std::size_t n) {
    auto* v = new hvValue;
    v->kind = kind;
    v->m = m;
    v->n = n;
    return v;
}

void destroy_value(hvValue* v) noexcept {
    if (v == nullptr) return;
    for (hvValue* c : v->cells) destroy_value(c);
    if (v->kind == hov::Kind::Object && v->payload != nullptr) {
        hov::detail::ClassCallbacks info;
        if (hov::detail::class_callbacks(v->class_id, info) && info.destroy != nullptr) {
            info.destroy(v->payload);
        }
    }
    delete v;
}

hvValue* copy_value(const hvValue* v) {
    if (v == nullptr) return nullptr;
    auto* out = new_value(v->kind, v->m, v->n);
    out->numbers = v->numbers;
    out->chars = v->chars;
    out->class_id = v->class_id;
    try {
        for (const hvValue* c : v->cells) out->cells.push_back(copy_value(c));
        if (v->kind == hov::Kind::Object && v->payload != nullptr) {
            hov::detail::ClassCallbacks info;
            if (hov::detail::class_callbacks(v->class_id, info) && info.create != nullptr) {
                out->payload = info.create(v->payload);
            }
        }
    } catch (...) {
        destroy_value(out);
        throw;
    }
    return out;
}

const std::vector<double> kNoNumbers;

}  // namespace

namespace hov {

void ValueDeleter::operator()(hvValue* v) const noexcept { destroy_value(v); }

Value make_numeric(std::size_t m, std::size_t n, std::vector<double> data) {
    Value v(new_value(Kind::Numeric, m, n));
    v->numbers = std::move(data);
    v->numbers.resize(m * n, 0.0);
    return v;
}

Value make_scalar(double x) { return make_numeric(1, 1, {x}); }

Value make_char(std::string_view text) {
    return make_char_matrix(text.empty() ? 0 : 1, text.size(), std::string(text));
}

Value make_char_matrix(std::size_t m, std::size_t n, std::string bytes) {
    Value v(new_value(Kind::Char, m, n));
    v->chars = std::move(bytes);
    v->chars.resize(m * n, '\0');
    return v;
}

Value make_cell(std::size_t m, std::size_t n, std::vector<Value> elements) {
    Value v(new_value(Kind::Cell, m, n));
    for (auto& e : elements) v->cells.push_back(e.release());
    while (v->cells.size() < m * n) v->cells.push_back(make_numeric(0, 0, {}).release());
    return v;
}

Value make_handle(std::string_view name) {
    Value v(new_value(Kind::Handle, 1, 1));
    v->chars = std::string(name);
    return v;
}

Value copy(HostValue v) { return Value(copy_value(v)); }

Kind kind(HostValue v) { return v->kind; }

int32_t class_of(HostValue v) { return v != nullptr && v->kind == Kind::Object ? v->class_id : 0; }

std::string class_display_name(int32_t class_id) {
    detail::ClassInfo info;
    return detail::class_info(class_id, info) ? info.display : std::string();
}

std::string chars_of(HostValue v) { return v != nullptr && v->kind == Kind::Char ? v->chars : ""; }

const std::vector<double>& numbers_of(HostValue v) {
    return v != nullptr && v->kind == Kind::Numeric ? v->numbers : kNoNumbers;
}

std::string format_number(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
    if (x == std::floor(x) && std::fabs(x) <= 9007199254740992.0) {
        return std::to_string(static_cast<long long>(x));
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, res.ptr);
}

std::string display(HostValue v) {
    if (v == nullptr) return "";
    switch (v->kind) {
        case Kind::Numeric: {
            if (v->m == 1 && v->n == 1) return format_number(v->numbers[0]);
            std::string out = "[";
            for (std::size_t r = 0; r < v->m; ++r) {
                if (r > 0) out += "; ";
                for (std::size_t c = 0; c < v->n; ++c) {
                    if (c > 0) out += ", ";
                    out += format_number(v->numbers[r + c * v->m]);
                }
            }
            return out + "]";
        }
        case Kind::Char: {
            if (v->m <= 1) return v->chars;
            std::string out;
            for (std::size_t r = 0; r < v->m; ++r) {
                if (r > 0) out += '\n';
                for (std::size_t c = 0; c < v->n; ++c) out += v->chars[r + c * v->m];
            }
            return out;
        }
        case Kind::Cell: {
            std::string out = "{";
            for (std::size_t r = 0; r < v->m; ++r) {
                if (r > 0) out += "; ";
                for (std::size_t c = 0; c < v->n; ++c) {
                    if (c > 0) out += ", ";
                    hvValue* e = v->cells[r + c * v->m];
                    out += e->kind == Kind::Char ? "'" + display(e) + "'" : display(e);
                }
            }
            return out + "}";
        }
        case Kind::Object: {
            detail::ClassCallbacks info;
            if (!detail::class_callbacks(v->class_id, info) || info.to_string == nullptr) {
                return "<" + class_display_name(v->class_id) + " object>";
            }
            char* text = info.to_string(v->payload);
            if (text == nullptr) return "<" + class_display_name(v->class_id) + " object>";
            std::string out(text);
            if (info.release != nullptr) info.release(text);
            return out;
        }
        case Kind::Handle:
            return "@" + v->chars;
    }
    return "";
}

}  // namespace hov

extern "C" {

int hvIsChar(HostValue v) { return v != nullptr && v->kind == hov::Kind::Char; }

int hvIsCell(HostValue v) { return v != nullptr && v->kind == hov::Kind::Cell; }

const char* hvGetCharsRO(HostValue v) {
    if (v == nullptr || v->kind != hov::Kind::Char || v->chars.empty()) return nullptr;
    return v->chars.data();
}

const double* hvGetDoublesRO(HostValue v) {
    if (v == nullptr || v->kind != hov::Kind::Numeric || v->numbers.empty()) return nullptr;
    return v->numbers.data();
}

double* hvGetDoublesRW(HostValue v) {
    if (v == nullptr || v->kind != hov::Kind::Numeric || v->numbers.empty()) return nullptr;
    return v->numbers.data();
}

size_t hvGetM(HostValue v) { return v == nullptr ? 0 : v->m; }

size_t hvGetN(HostValue v) { return v == nullptr ? 0 : v->n; }

size_t hvGetNumberOfElements(HostValue v) { return v == nullptr ? 0 : v->m * v->n; }

HostValue hvGetCellRO(HostValue v, size_t index) {
    if (v == nullptr || v->kind != hov::Kind::Cell || index >= v->cells.size()) return nullptr;
    return v->cells[index];
}

HostValue hvCreateString(const char* text) {
    hvValue* v = hov::make_char(text == nullptr ? "" : text).release();
    hov::detail::note_created(v);
    return v;
}

HostValue hvCreateDoubleScalar(double x) {
    hvValue* v = hov::make_scalar(x).release();
    hov::detail::note_created(v);
    return v;
}

HostValue hvCreateDoubleMatrix(size_t m, size_t n) {
    hvValue* v = hov::make_numeric(m, n, {}).release();
    hov::detail::note_created(v);
    return v;
}

}  // extern "C"
