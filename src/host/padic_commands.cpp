// The commands padic, pAdicField, Exp, Log, Sqrt and Valuation.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "host/command_list.h"
#include "host/entry_guard.h"
#include "host/host_value.h"
#include "factor/factor_integer.h"
#include "host/padic_text.h"
#include "kernel/integer_literal.h"

namespace orvanel {

namespace {

const char kPadicUsage[] = "padic: usage: padic(p, r, x) or padic(K, x)";

/// f of the one input's text, or the reason it has none as "<command>: <reason>".
template <class F>
auto padic_unary(const char* command, const std::string& text, F f) {
    try {
        return f(text);
    } catch (const std::exception& e) {
        throw std::invalid_argument(std::string(command) + ": " + e.what());
    }
}

/// Exp, Log and Sqrt: the one input's text mapped by f, as a class value.
void padic_unary_entry(const char* command, const char* usage, std::string (*f)(const std::string&),
                       HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    guarded_entry([&] {
        if (input_count != 1) {
            hvErrMsgTxt(usage);
            return;
        }
        ArgumentText a = argument_text(inputs[0]);
        if (!a.ok) {
            hvReturnOverloadFailure();
            return;
        }
        outputs[0] = make_handle(padic_unary(command, a.text, f));
    });
}

const char kValueMessage[] = "padic: x must be an integer";
const char kPrimeMessage[] = "padic: p must be a prime";
const char kFieldPrimeMessage[] = "pAdicField: p must be a prime and r a whole number of digits";

/// The prime an integer argument writes (as every command reads one: 0x11 is
/// 17, 013 is 11, 2^5-1 is 31), in decimal digits; empty for any other text and for a non-prime.
std::string prime_digits(const std::string& text) {
    // Primes past kPAdicMaxModulusBits leave no digit to work with anyway.
    if (text.size() > 4096) return std::string();
    mpz_class p;
    if (!read_padic_integer(text, p) || p < 2 || !is_probable_prime(p)) return std::string();
    return p.get_str();
}

}  // namespace

void cmd_padic(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    guarded_entry([&] {
        // The texts are released before the host hears of a failure: its error
        // call need not return.
        bool decline = false;
        const char* message = [&]() -> const char* {
            std::string prime, precision, value;
            if (input_count == 3) {
                ArgumentText p = argument_text(inputs[0]);
                ArgumentText r = argument_text(inputs[1]);
                ArgumentText x = argument_text(inputs[2]);
                if (!p.ok || !r.ok || !x.ok) {
                    decline = true;
                    return nullptr;
                }
                prime = p.text;
                precision = r.text;
                value = x.text;
            } else if (input_count == 2) {
                ArgumentText k = argument_text(inputs[0]);
                ArgumentText x = argument_text(inputs[1]);
                if (!k.ok || !x.ok || !parse_padic_field(k.text, prime, precision)) return kPadicUsage;
                value = x.text;
            } else {
                return kPadicUsage;
            }
            prime = prime_digits(prime);
            if (prime.empty()) return kPrimeMessage;
            uint64_t r = 0;
            if (read_padic_precision(precision, r) != PrecisionReading::Ok) {
                static const std::string precision_message =
                    "padic: precision must be a whole number from 1 to " + std::to_string(kMaxPAdicPrecision);
                return precision_message.c_str();
            }
            std::string literal = padic_from_parts(prime, precision, value);
            // The value comes back unchanged when it is no integer: that is no p-adic number.
            if (literal == value) return kValueMessage;
            outputs[0] = make_handle(literal);
            return nullptr;
        }();
        if (decline) {
            hvReturnOverloadFailure();
        } else if (message != nullptr) {
            hvErrMsgTxt(message);
        }
    });
}

void cmd_pAdicField(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    guarded_entry([&] {
        if (input_count != 2) {
            hvErrMsgTxt("pAdicField: usage: pAdicField(p, r)");
            return;
        }
        ArgumentText p = argument_text(inputs[0]);
        ArgumentText r = argument_text(inputs[1]);
        if (!p.ok || !r.ok) {
            hvReturnOverloadFailure();
            return;
        }
        uint64_t precision = 0;
        const std::string prime = prime_digits(p.text);
        if (prime.empty() || read_padic_precision(r.text, precision) != PrecisionReading::Ok) {
            hvErrMsgTxt(kFieldPrimeMessage);
            return;
        }
        // The field keeps its numbers as decimal digits, however they were written.
        outputs[0] = make_handle(padic_field_text(prime, std::to_string(precision)));
    });
}

void cmd_Exp(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    padic_unary_entry("Exp", "Exp: usage: Exp(x)", padic_exp_text, outputs, input_count, inputs);
}

void cmd_Log(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    padic_unary_entry("Log", "Log: usage: Log(x)", padic_log_text, outputs, input_count, inputs);
}

void cmd_Sqrt(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    padic_unary_entry("Sqrt", "Sqrt: usage: Sqrt(x)", padic_sqrt_text, outputs, input_count, inputs);
}

void cmd_Valuation(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    guarded_entry([&] {
        if (input_count != 1) {
            hvErrMsgTxt("Valuation: usage: Valuation(x)");
            return;
        }
        ArgumentText a = argument_text(inputs[0]);
        if (!a.ok) {
            hvReturnOverloadFailure();
            return;
        }
        const std::string v = padic_unary("Valuation", a.text, padic_valuation_text);
        outputs[0] = hvCreateDoubleScalar(std::atof(v.c_str()));
    });
}

}  // namespace orvanel
