#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "bindings/command_arguments.h"
#include "bindings/unit2_commands.h"
#include "host/host_value.h"
#include "host/integer_text.h"
#include "kernel/context.h"
#include "kernel/error.h"

namespace orvanel {

namespace {

const Unit2Command kCommands[] = {
#define ORVANEL_UNIT2_ROW(entry, unit, min, result, failure, failure_text, lenient, usage) \
    {#entry, BindingUnit::unit, min, Unit2Result::result, Unit2Failure::failure, failure_text, lenient, usage},
    ORVANEL_UNIT2_COMMANDS(ORVANEL_UNIT2_ROW)
#undef ORVANEL_UNIT2_ROW
};

template <int N>
Context& context_of_unit() {
    static Context context;
    return context;
}

/// The result text of a routine that threw, by the command's failure answer;
/// Own and HostError rethrow (the frame reports them).
std::string failure_answer(const Unit2Command& command, const Unit2Call& call, const std::exception& e) {
    switch (command.failure) {
        case Unit2Failure::Text:
            return command.failure_text;
        case Unit2Failure::InputText:
            return call.texts().empty() ? std::string() : call.text(0);
        case Unit2Failure::ErrorText: {
            // A message that already carries the prefix keeps just that one.
            const std::string message = e.what();
            return message.rfind("error: ", 0) == 0 ? message : "error: " + message;
        }
        case Unit2Failure::Own:
        case Unit2Failure::HostError:
            break;
    }
    throw;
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

/// Count check and required inputs; false with the answer set when the call
/// ends there.
bool read_required(const Unit2Command& command, const EntryInputs& in, std::vector<std::string>& texts,
                   EntryAnswer& answer) {
    if (in.count() < command.fewest_inputs) {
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
    return true;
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
        return result_answer(command, failure_answer(command, call, e));
    }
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
        const Unit2Call call(command, in, std::move(texts));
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
        const Unit2Call call(command, in, std::move(texts));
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
