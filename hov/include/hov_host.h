#pragma once
// The host's side of the extension library: building and owning values, calling
// plug-in entries and reading what the plug-in registered. Used by the
// command-line host and by tests; plug-ins use only hov.h.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hov.h"

namespace hov {

/// Kinds of host values. Handle is a function handle: no conversion of the
/// plug-in reads it (no characters, no numbers, not a cell, not a class value).
enum class Kind { Numeric, Char, Cell, Object, Handle };

struct ValueDeleter {
    HOV_API void operator()(hvValue* v) const noexcept;
};
/// A value the host owns; destroying it frees class payloads through the
/// class's free callback.
using Value = std::unique_ptr<hvValue, ValueDeleter>;

/// m x n numeric matrix from column-major data (data.size() must be m*n).
HOV_API Value make_numeric(std::size_t m, std::size_t n, std::vector<double> data);
HOV_API Value make_scalar(double x);
/// 1 x n character array (an empty text gives 0 x 0).
HOV_API Value make_char(std::string_view text);
/// m x n character array from column-major bytes (bytes.size() must be m*n).
HOV_API Value make_char_matrix(std::size_t m, std::size_t n, std::string bytes);
/// m x n cell array from column-major elements (elements.size() must be m*n).
HOV_API Value make_cell(std::size_t m, std::size_t n, std::vector<Value> elements);
/// A function handle named name.
HOV_API Value make_handle(std::string_view name);
/// Deep copy; a class value is copied through its class's create callback.
/// A null v gives null.
HOV_API Value copy(HostValue v);

HOV_API Kind kind(HostValue v);
/// Class id of a class value, 0 for every other kind.
HOV_API int32_t class_of(HostValue v);
/// Display name of a class ("" for an unknown id).
HOV_API std::string class_display_name(int32_t class_id);
/// Characters of a char array (column-major), numbers of a numeric array.
HOV_API std::string chars_of(HostValue v);
HOV_API const std::vector<double>& numbers_of(HostValue v);
/// How the host shows a value: class values through the to-string callback,
/// strings as they are, numbers in shortest round-trip form ([a, b; c, d] for
/// matrices), cells as {a, b; c, d}, handles as @name.
HOV_API std::string display(HostValue v);
/// Shortest decimal text that reads back to x (integers without exponent up to 2^53).
HOV_API std::string format_number(double x);

/// Outcome of one call of a plug-in entry.
enum class Outcome { Ok, Error, Declined };

struct CallResult {
    Outcome outcome = Outcome::Ok;
    std::string message;         ///< text given to hvErrMsgTxt
    std::vector<Value> outputs;  ///< one per slot; null where the entry wrote nothing
};

/// Calls entry with output_count requested outputs (at least one slot is
/// offered) and the given inputs. Values the entry created and did not store in
/// a slot are freed; on Error or Declined every output is dropped.
HOV_API CallResult call(hvEntryFunc entry, int32_t output_count, const std::vector<HostValue>& inputs);
/// The same for input_count inputs at inputs.
HOV_API CallResult call(hvEntryFunc entry, int32_t output_count, const HostValue* inputs, std::size_t input_count);
/// As call, keeping only the first output (in first, null when none); the
/// message of an Error goes to message. Allocates nothing of its own for up to
/// four outputs: the interpreter's way of calling.
HOV_API Outcome call_first(hvEntryFunc entry, int32_t output_count, const HostValue* inputs,
                           std::size_t input_count, Value& first, std::string& message);

/// One registration call made by a plug-in, in the order made.
struct Registration {
    enum class What { Class, ClassName, ToString, Operator, OperatorId, UnaryOperatorId, Overload };
    What what;
    std::string class_name;  ///< class name (or display name for ClassName)
    std::string token;       ///< operator token or function name
    int32_t operator_id = 0;
    int32_t class_id = 0;
    hvEntryFunc handler = nullptr;
};

/// Every registration call so far, in order (failed ones included).
HOV_API std::vector<Registration> registrations();
/// Handlers of a class: binary operator by token, concatenation by id, unary by id.
HOV_API hvEntryFunc find_operator(int32_t class_id, std::string_view token);
HOV_API hvEntryFunc find_operator_id(int32_t class_id, int32_t operator_id);
HOV_API hvEntryFunc find_unary_operator_id(int32_t class_id, int32_t operator_id);
/// Overload handlers registered for a function name, in registration order.
HOV_API std::vector<hvEntryFunc> find_overloads(std::string_view function_name);
/// The same list in place (null when there is none); valid until the next
/// overload registration.
HOV_API const std::vector<hvEntryFunc>* overloads_of(std::string_view function_name);

}  // namespace hov
