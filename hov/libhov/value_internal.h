#pragma once
// Representation of host values and the registry, shared by the library's files.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hov_host.h"

struct hvValue {
    hov::Kind kind = hov::Kind::Numeric;
    std::size_t m = 0;
    std::size_t n = 0;
    std::vector<double> numbers;    // Numeric, column-major
    std::string chars;              // Char (column-major) or Handle (its name)
    std::vector<hvValue*> cells;    // Cell, owned, column-major
    int32_t class_id = 0;           // Object
    void* payload = nullptr;        // Object, owned through the class callbacks
};

namespace hov::detail {

/// What copying, freeing and showing a value of a class needs.
struct ClassCallbacks {
    hvCreateFunc create = nullptr;
    hvFreeFunc destroy = nullptr;
    hvToStringFunc to_string = nullptr;
    hvStringFreeFunc release = nullptr;
};

struct ClassInfo {
    std::string name;
    std::string display;
    ClassCallbacks callbacks;
};

/// Hash of the overload index, which is searched with string views.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

/// Class ids start at 1 so that 0 never names a class.
struct Registry {
    std::mutex mutex;
    std::vector<ClassInfo> classes;  // index = id - 1
    std::vector<Registration> log;
    // Indexes of the log for the calls: operator registrations in order, and
    // overload handlers by function name in order.
    std::vector<Registration> operators;
    std::unordered_map<std::string, std::vector<hvEntryFunc>, NameHash, std::equal_to<>> overloads;
};

Registry& registry();
/// Copy of the class record for id, or false when there is none.
bool class_info(int32_t class_id, ClassInfo& out);
/// The callbacks of class id, or false when there is none.
bool class_callbacks(int32_t class_id, ClassCallbacks& out);

/// Values made by hvCreate* on this thread during the running call.
void note_created(hvValue* v);

}  // namespace hov::detail
