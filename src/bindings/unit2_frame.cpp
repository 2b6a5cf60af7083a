#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bindings/command_arguments.h"
#include "bindings/field_text.h"
#include "bindings/group_text.h"
#include "bindings/text_lists.h"
#include "groups/lie_types.h"
#include "bindings/unit2_commands.h"
#include "host/host_value.h"
#include "host/integer_text.h"
#include "kernel/context.h"
#include "kernel/error.h"

namespace orvanel {

namespace {

const Unit2Command kCommands[] = {
#define ORVANEL_UNIT2_ROW(entry, unit, min, result, failure, lenient, usage) \
    {#entry, BindingUnit::unit, min, Unit2Result::result, Unit2Failure::failure, lenient, usage},
    ORVANEL_UNIT2_COMMANDS(ORVANEL_UNIT2_ROW)
#undef ORVANEL_UNIT2_ROW
};

template <int N>
Context& context_of_unit() {
    static Context context;
    return context;
}

EntryAnswer result_answer(const Unit2Command& command, std::string text) {
    switch (command.result) {
        case Unit2Result::Sym:
            return EntryAnswer::sym(std::move(text));
        case Unit2Result::Truth:
            return EntryAnswer::scalar(std::atof(text.c_str()));
        case Unit2Result::String:
        case Unit2Result::Points:
            break;
    }
    return EntryAnswer::host_string(std::move(text));
}

/// True for a group text: one of S, A, C, D and a whole number ('S4', 'S 5', 'D-3').
bool is_group_text(const std::string& t) {
    if (t.size() < 2 || (t[0] != 'S' && t[0] != 'A' && t[0] != 'C' && t[0] != 'D')) return false;
    std::size_t i = t.find_first_not_of(" \t", 1);
    if (i != std::string::npos && (t[i] == '-' || t[i] == '+')) ++i;
    const std::size_t digits = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > digits && t.find_first_not_of(" \t", i) == std::string::npos;
}

ArgumentKind kind_of(char letter) {
    switch (letter) {
        case 'i': return ArgumentKind::Integer;
        case 'n': return ArgumentKind::Positive;
        case 'c': return ArgumentKind::NonNegative;
        case 'p': return ArgumentKind::Prime;
        case 'd': return ArgumentKind::Decimal;
        case 'l': return ArgumentKind::ExpressionList;
        case 'v': return ArgumentKind::IntegerList;
        case 'x': return ArgumentKind::Name;
        case 'e': case 'm': return ArgumentKind::Expression;
        default: return ArgumentKind::Text;
    }
}

/// Input i read for the signature letter; the refusal's reason when it is not of its kind.
CheckedArgument check_input(const Unit2Command& command, HostValue v, char letter) {
    Context* ctx = command.unit == BindingUnit::Group ? &numtheory::unit_context() : &unit_context(command.unit);
    // An integer however written ("12 345", "08", "10!") is that integer; any other text an expression.
    if (letter == 'z') {
        CheckedArgument n = check_argument(v, ArgumentKind::Integer, *ctx);
        return n.ok ? n : check_argument(v, ArgumentKind::Expression, *ctx);
    }
    CheckedArgument a = check_argument(v, kind_of(letter), *ctx);
    if (!a.ok) return a;
    switch (letter) {
        case 'g':
            if (!is_group_text(a.text)) return {false, "", "must be a group such as 'S4', 'A5', 'C6' or 'D8'"};
            break;
        case 'f':
            if (!parse_finite_field_text(a.text).valid) return {false, "", "must be a finite field such as 'GF(5,2)'"};
            break;
        case 'k': {
            std::string bound;
            if (!parse_number_field_text(*ctx, a.text, &bound)) {
                if (!bound.empty()) return {false, "", "names a field past the number fields' bound: " + bound};
                return {false, "", "must be a number field such as 'NF(x^2 - 5)'"};
            }
            break;
        }
        case 'l':
            // An empty text names no ideal and no system: it is refused, never
            // read as the zero ideal ('0' names that).
            if (a.text.find_first_not_of(" \t\r\n") == std::string::npos) return {false, "", "must not be empty"};
            break;
        case 'y':
            if (!read_lie_type(std::string(trim_whitespace(a.text)))) return {false, "", "must be a Lie type such as 'E8', 'B4' or 'G2'"};
            break;
        case 'm': {
            std::string bound;
            if (!parse_number_field_text(*ctx, "NF(" + a.text + ")", &bound)) {
                if (!bound.empty()) return {false, "", "is past the number fields' bound: " + bound};
                return {false, "", "must be a monic irreducible polynomial in x"};
            }
            break;
        }
        default:
            break;
    }
    return a;
}

/// The inputs checked against the command's signature, required texts
/// replaced by the checked ones; false with the answer set when one is refused.
bool check_signature(const Unit2Command& command, const char* signature, const EntryInputs& in,
                     std::vector<std::string>& texts, EntryAnswer& answer) {
    std::int32_t index = 0;
    for (const char* s = signature; *s != 0; ++s) {
        if (*s == '[') continue;
        if (index >= in.count()) break;
        CheckedArgument a = check_input(command, in[index], *s);
        if (!a.ok) {
            // A refused input is the host's error (status 1 in the command-line host),
            // never a result that could be taken for a value.
            answer = EntryAnswer::error(refusal_text(command.entry, index, a.reason));
            return false;
        }
        // The routine reads the checked text (an integer in decimal digits however it was
        // written), for optional inputs too: one reading of each input.
        if (index < static_cast<std::int32_t>(texts.size()))
            texts[static_cast<std::size_t>(index)] = std::move(a.text);
        else
            texts.push_back(std::move(a.text));
        ++index;
    }
    return true;
}

/// Inputs a signature takes at most.
std::int32_t most_inputs(const char* signature) {
    std::int32_t n = 0;
    for (const char* s = signature; *s != 0; ++s) n += *s != '[';
    return n;
}

/// Count check and required inputs; false with the answer set when the call
/// ends there.
bool read_required(const Unit2Command& command, const EntryInputs& in, std::vector<std::string>& texts,
                   EntryAnswer& answer) {
    const char* signature = unit2_signature(static_cast<Unit2>(&command - kCommands));
    if (in.count() < command.fewest_inputs || (signature != nullptr && in.count() > most_inputs(signature))) {
        answer = EntryAnswer::usage(command.usage);
        return false;
    }
    for (std::int32_t i = 0; i < command.fewest_inputs; ++i) {
        if (i < 32 && (command.lenient_inputs >> i & 1u) != 0) {
            texts.push_back(text_from_host_value(in[i]));
            continue;
        }
        ArgumentText a = argument_text(in[i]);
        if (!a.ok) {
            answer = EntryAnswer::decline();
            return false;
        }
        texts.push_back(std::move(a.text));
    }
    return signature == nullptr || check_signature(command, signature, in, texts, answer);
}

/// The routine's result through the command's failure answer.
template <class Routine, class Finish>
EntryAnswer run_routine(const Unit2Command& command, const Unit2Call& call, Routine routine, Finish finish) {
    if (routine == nullptr) not_available(command.entry);
    try {
        return finish(routine(call));
    } catch (const std::exception& e) {
        if (ends_command(e)) throw;
        if (command.failure == Unit2Failure::HostError) return EntryAnswer::error(e.what());
        // Invalid input, a limit or a case the engine cannot decide: the reason,
        // named by the command, never a fixed text that reads as a value.
        return EntryAnswer::error(command_reason(command.entry, e.what()));
    }
}

/// The call of checked texts: those past the fewest inputs are the optional ones.
Unit2Call make_call(const Unit2Command& command, const EntryInputs& in, std::vector<std::string> texts) {
    const auto fewest = static_cast<std::size_t>(std::max(command.fewest_inputs, 0));
    std::vector<std::string> optional;
    if (texts.size() > fewest) {
        optional.assign(std::make_move_iterator(texts.begin() + static_cast<std::ptrdiff_t>(fewest)),
                        std::make_move_iterator(texts.end()));
        texts.resize(fewest);
    }
    return Unit2Call(command, in, std::move(texts), std::move(optional));
}

}  // namespace

Context& unit_context(BindingUnit unit) {
    switch (unit) {
        case BindingUnit::NumberTheory: return numtheory::unit_context();
        case BindingUnit::Group: break;
        case BindingUnit::FieldIdeal: return context_of_unit<2>();
        case BindingUnit::CommutativeAlgebra: return context_of_unit<3>();
        case BindingUnit::ArithmeticGeometry: return context_of_unit<4>();
        case BindingUnit::Geometry: return context_of_unit<5>();
        case BindingUnit::Numerics: return context_of_unit<6>();
        case BindingUnit::NumericOde: return context_of_unit<7>();
        case BindingUnit::ArithmeticII: return context_of_unit<8>();
    }
    throw Error(kErrUnsupported, "unit_context: the group commands have no engine context");
}

const Unit2Command& unit2_command(Unit2 command) { return kCommands[static_cast<std::size_t>(command)]; }

std::size_t unit2_command_count() { return sizeof kCommands / sizeof kCommands[0]; }

std::string Unit2Call::optional_text(std::int32_t i, std::string fallback) const {
    if (i >= inputs_.count()) return fallback;
    if (i >= 0 && static_cast<std::size_t>(i) < texts_.size()) return texts_[static_cast<std::size_t>(i)];
    const std::size_t k = static_cast<std::size_t>(i) - texts_.size();
    if (i >= 0 && k < optional_texts_.size()) return optional_texts_[k];
    ArgumentText a = argument_text(inputs_[i]);
    return a.ok ? std::move(a.text) : fallback;
}

std::optional<std::int32_t> Unit2Call::count(std::int32_t i, std::int32_t lowest, std::int32_t highest) const {
    if (i >= inputs_.count()) return std::nullopt;
    return read_count(inputs_[i], lowest, highest);
}

bool Unit2Call::is_variable(std::int32_t i) const {
    return i < inputs_.count() && read_command_argument(inputs_[i]).kind == CommandArgument::Kind::Name;
}

void run_unit2_entry(Unit2 id, Unit2Routine routine, HostValue* outputs, std::int32_t input_count,
                     const HostValue* inputs) noexcept {
    run_entry(outputs, [&] {
        const Unit2Command& command = unit2_command(id);
        EntryInputs in(input_count, inputs);
        std::vector<std::string> texts;
        EntryAnswer answer;
        if (!read_required(command, in, texts, answer)) return answer;
        const Unit2Call call = make_call(command, in, std::move(texts));
        return run_routine(command, call, routine,
                           [&](std::string text) { return result_answer(command, std::move(text)); });
    });
}

void run_unit2_points_entry(Unit2 id, Unit2PointsRoutine routine, HostValue* outputs, std::int32_t input_count,
                            const HostValue* inputs) noexcept {
    run_entry(outputs, [&] {
        const Unit2Command& command = unit2_command(id);
        EntryInputs in(input_count, inputs);
        std::vector<std::string> texts;
        EntryAnswer answer;
        if (!read_required(command, in, texts, answer)) return answer;
        const Unit2Call call = make_call(command, in, std::move(texts));
        return run_routine(command, call, routine, [](std::vector<std::pair<double, double>> points) {
            std::vector<double> numbers;
            numbers.reserve(points.size() * 2);
            for (const auto& [x, y] : points) {
                numbers.push_back(x);
                numbers.push_back(y);
            }
            return EntryAnswer::matrix(2, points.size(), std::move(numbers));
        });
    });
}

}  // namespace orvanel
