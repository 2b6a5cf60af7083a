#pragma once
// Representation of host values and the registry, shared by the library's files.
#include <cstdint>
#include <mutex>
#include <string>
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

struct ClassInfo {
    std::string name;
    std::string display;
    hvCreateFunc create = nullptr;
    hvFreeFunc destroy = nullptr;
    hvToStringFunc to_string = nullptr;
    hvStringFreeFunc release = nullptr;
};

/// Class ids start at 1 so that 0 never names a class.
struct Registry {
    std::mutex mutex;
    std::vector<ClassInfo> classes;  // index = id - 1
    std::vector<Registration> log;
};

Registry& registry();
/// Copy of the class record for id, or false when there is none.
bool class_info(int32_t class_id, ClassInfo& out);

/// Values made by hvCreate* on this thread during the running call.
void note_created(hvValue* v);

}  // namespace hov::detail
