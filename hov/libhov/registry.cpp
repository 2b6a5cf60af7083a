// Class, operator and overload registration, and calls of plug-in entries.
#include <algorithm>
#include <cstring>
#include <utility>

#include "value_internal.h"

namespace hov::detail {

Registry& registry() {
    static Registry r;
    return r;
}

bool class_info(int32_t class_id, ClassInfo& out) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (class_id < 1 || static_cast<std::size_t>(class_id) > r.classes.size()) return false;
    out = r.classes[static_cast<std::size_t>(class_id) - 1];
    return true;
}

bool class_callbacks(int32_t class_id, ClassCallbacks& out) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (class_id < 1 || static_cast<std::size_t>(class_id) > r.classes.size()) return false;
    out = r.classes[static_cast<std::size_t>(class_id) - 1].callbacks;
    return true;
}

namespace {

/// What the running call on this thread has reported so far, and the values
/// it created (the first few in place: most entries create one).
struct CallState {
    Outcome outcome = Outcome::Ok;
    std::string message;
    static constexpr std::size_t kInline = 4;
    hvValue* inline_created[kInline] = {};
    std::size_t inline_count = 0;
    std::vector<hvValue*> more_created;

    void add(hvValue* v) {
        if (inline_count < kInline)
            inline_created[inline_count++] = v;
        else
            more_created.push_back(v);
    }
    /// Takes v out of the created values; false when the call did not create it.
    bool take(hvValue* v) noexcept {
        for (std::size_t i = 0; i < inline_count; ++i) {
            if (inline_created[i] == v) {
                inline_created[i] = nullptr;
                return true;
            }
        }
        for (auto& c : more_created) {
            if (c == v) {
                c = nullptr;
                return true;
            }
        }
        return false;
    }
    void free_rest() noexcept {
        for (std::size_t i = 0; i < inline_count; ++i) ValueDeleter()(inline_created[i]);
        for (hvValue* c : more_created) ValueDeleter()(c);
    }
};

thread_local CallState* current_call = nullptr;

void log_registration(Registration reg) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (reg.handler != nullptr) {
        switch (reg.what) {
            case Registration::What::Operator:
            case Registration::What::OperatorId:
            case Registration::What::UnaryOperatorId:
                r.operators.push_back(reg);
                break;
            case Registration::What::Overload:
                r.overloads[reg.token].push_back(reg.handler);
                break;
            default:
                break;
        }
    }
    r.log.push_back(std::move(reg));
}

std::string text_or_empty(const char* s) { return s == nullptr ? std::string() : std::string(s); }

}  // namespace

void note_created(hvValue* v) {
    if (current_call != nullptr) current_call->add(v);
}

}  // namespace hov::detail

namespace hov {

using detail::Registry;

std::vector<Registration> registrations() {
    Registry& r = detail::registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.log;
}

namespace {

hvEntryFunc find_registration(Registration::What what, int32_t class_id, std::string_view token,
                              int32_t operator_id) {
    Registry& r = detail::registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A later registration replaces an earlier one.
    for (auto it = r.operators.rbegin(); it != r.operators.rend(); ++it) {
        if (it->what != what || it->class_id != class_id) continue;
        if (what == Registration::What::Operator ? it->token == token : it->operator_id == operator_id) {
            return it->handler;
        }
    }
    return nullptr;
}

}  // namespace

hvEntryFunc find_operator(int32_t class_id, std::string_view token) {
    return find_registration(Registration::What::Operator, class_id, token, 0);
}

hvEntryFunc find_operator_id(int32_t class_id, int32_t operator_id) {
    return find_registration(Registration::What::OperatorId, class_id, {}, operator_id);
}

hvEntryFunc find_unary_operator_id(int32_t class_id, int32_t operator_id) {
    return find_registration(Registration::What::UnaryOperatorId, class_id, {}, operator_id);
}

std::vector<hvEntryFunc> find_overloads(std::string_view function_name) {
    const std::vector<hvEntryFunc>* list = overloads_of(function_name);
    return list != nullptr ? *list : std::vector<hvEntryFunc>();
}

const std::vector<hvEntryFunc>* overloads_of(std::string_view function_name) {
    Registry& r = detail::registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.overloads.find(function_name);
    return it != r.overloads.end() ? &it->second : nullptr;
}

CallResult call(hvEntryFunc entry, int32_t output_count, const std::vector<HostValue>& inputs) {
    return call(entry, output_count, inputs.data(), inputs.size());
}

namespace {

// Runs entry with count output slots at slots (all null). Afterwards each slot
// holds a value the caller owns (the entry's new value, or a copy of a value the
// host already owned), or null; on Error or Declined every slot is null. Values
// the entry created and did not store are freed.
Outcome run_call(hvEntryFunc entry, int32_t output_count, const HostValue* inputs, std::size_t input_count,
                 HostValue* slots, std::size_t count, std::string& message) {
    detail::CallState state;
    detail::CallState* outer = detail::current_call;
    detail::current_call = &state;
    try {
        entry(output_count, slots, static_cast<int32_t>(input_count), inputs);
    } catch (...) {
        state.outcome = Outcome::Error;
        state.message = "exception escaped from the plug-in";
    }
    detail::current_call = outer;
    for (std::size_t i = 0; i < count; ++i) {
        HostValue& slot = slots[i];
        if (slot == nullptr) continue;
        if (state.outcome != Outcome::Ok) {
            slot = nullptr;
        } else if (!state.take(slot)) {
            try {
                slot = copy(slot).release();  // a value the host already owns
            } catch (...) {
                for (std::size_t j = 0; j < i; ++j) ValueDeleter()(slots[j]);
                for (std::size_t j = i; j < count; ++j) slots[j] = nullptr;
                state.free_rest();
                throw;
            }
        }
    }
    state.free_rest();
    if (state.outcome == Outcome::Error) message = std::move(state.message);
    return state.outcome;
}

}  // namespace

CallResult call(hvEntryFunc entry, int32_t output_count, const HostValue* inputs, std::size_t input_count) {
    std::vector<HostValue> slots(static_cast<std::size_t>(std::max<int32_t>(output_count, 1)), nullptr);
    CallResult result;
    result.outputs.reserve(slots.size());
    result.outcome = run_call(entry, output_count, inputs, input_count, slots.data(), slots.size(), result.message);
    for (HostValue slot : slots) result.outputs.emplace_back(slot);
    return result;
}

Outcome call_first(hvEntryFunc entry, int32_t output_count, const HostValue* inputs, std::size_t input_count,
                   Value& first, std::string& message) {
    const auto count = static_cast<std::size_t>(std::max<int32_t>(output_count, 1));
    HostValue inline_slots[4] = {};
    std::vector<HostValue> more;
    HostValue* slots = inline_slots;
    if (count > 4) {
        more.assign(count, nullptr);
        slots = more.data();
    }
    const Outcome outcome = run_call(entry, output_count, inputs, input_count, slots, count, message);
    first.reset(slots[0]);
    for (std::size_t i = 1; i < count; ++i) ValueDeleter()(slots[i]);
    return outcome;
}

}  // namespace hov

using hov::Registration;

extern "C" {

int32_t hvRegisterCStruct(const char* class_name, hvCreateFunc create, hvFreeFunc destroy) {
    hov::detail::Registry& r = hov::detail::registry();
    std::string name = hov::detail::text_or_empty(class_name);
    int32_t id = -1;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        bool taken = std::any_of(r.classes.begin(), r.classes.end(),
                                 [&](const hov::detail::ClassInfo& c) { return c.name == name; });
        if (!name.empty() && create != nullptr && destroy != nullptr && !taken) {
            hov::detail::ClassInfo info;
            info.name = name;
            info.display = name;
            info.callbacks.create = create;
            info.callbacks.destroy = destroy;
            r.classes.push_back(info);
            id = static_cast<int32_t>(r.classes.size());
        }
    }
    hov::detail::log_registration({Registration::What::Class, name, {}, 0, id, nullptr});
    return id;
}

void hvSetCStructName(int32_t class_id, const char* display_name) {
    hov::detail::Registry& r = hov::detail::registry();
    std::string name = hov::detail::text_or_empty(display_name);
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (class_id >= 1 && static_cast<std::size_t>(class_id) <= r.classes.size()) {
            r.classes[static_cast<std::size_t>(class_id) - 1].display = name;
        }
    }
    hov::detail::log_registration({Registration::What::ClassName, name, {}, 0, class_id, nullptr});
}

void hvSetCStructToString(int32_t class_id, hvToStringFunc to_string, hvStringFreeFunc release) {
    hov::detail::Registry& r = hov::detail::registry();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (class_id >= 1 && static_cast<std::size_t>(class_id) <= r.classes.size()) {
            auto& info = r.classes[static_cast<std::size_t>(class_id) - 1];
            info.callbacks.to_string = to_string;
            info.callbacks.release = release;
        }
    }
    hov::detail::log_registration({Registration::What::ToString, {}, {}, 0, class_id, nullptr});
}

HostValue hvCreateCStruct(int32_t class_id, void* payload) {
    auto* v = new hvValue;
    v->kind = hov::Kind::Object;
    v->m = 1;
    v->n = 1;
    v->class_id = class_id;
    v->payload = payload;
    hov::detail::note_created(v);
    return v;
}

void* hvGetCStruct(int32_t class_id, HostValue v) {
    if (v == nullptr || v->kind != hov::Kind::Object || v->class_id != class_id) return nullptr;
    return v->payload;
}

int32_t hvRegisterOperator(const char* class_name, const char* token, int32_t class_id,
                           hvEntryFunc handler) {
    hov::detail::log_registration({Registration::What::Operator,
                                   hov::detail::text_or_empty(class_name),
                                   hov::detail::text_or_empty(token), 0, class_id, handler});
    return handler != nullptr && token != nullptr ? 0 : -1;
}

int32_t hvRegisterOperatorID(const char* class_name, int32_t operator_id, int32_t class_id,
                             hvEntryFunc handler) {
    hov::detail::log_registration({Registration::What::OperatorId,
                                   hov::detail::text_or_empty(class_name), {}, operator_id,
                                   class_id, handler});
    return handler != nullptr ? 0 : -1;
}

int32_t hvRegisterUnaryOperatorID(const char* class_name, int32_t operator_id, int32_t class_id,
                                  hvEntryFunc handler) {
    hov::detail::log_registration({Registration::What::UnaryOperatorId,
                                   hov::detail::text_or_empty(class_name), {}, operator_id,
                                   class_id, handler});
    return handler != nullptr ? 0 : -1;
}

int32_t hvOverloadFunction(const char* class_name, const char* function_name,
                           hvEntryFunc handler) {
    hov::detail::log_registration({Registration::What::Overload,
                                   hov::detail::text_or_empty(class_name),
                                   hov::detail::text_or_empty(function_name), 0, 0, handler});
    return handler != nullptr && function_name != nullptr ? 0 : -1;
}

void hvReturnOverloadFailure(void) {
    hov::detail::CallState* s = hov::detail::current_call;
    if (s != nullptr && s->outcome == hov::Outcome::Ok) s->outcome = hov::Outcome::Declined;
}

void hvErrMsgTxt(const char* message) {
    hov::detail::CallState* s = hov::detail::current_call;
    if (s == nullptr || s->outcome == hov::Outcome::Error) return;
    s->outcome = hov::Outcome::Error;
    s->message = hov::detail::text_or_empty(message);
}

}  // extern "C"
