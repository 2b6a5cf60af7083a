#pragma once
// Statement interpreter of the command-line host: literals, variables,
// assignment, calls, operators and concatenation, dispatched to what the
// loaded plug-in registered.
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "hov_host.h"

namespace hovcli {

/// A failure of one statement; what() is the message shown after "error: ".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Node;

class Interpreter {
public:
    /// table: the plug-in's command records, by stored name ("orvanel::sym").
    explicit Interpreter(std::map<std::string, hvEntryFunc> table);
    ~Interpreter();

    /// Runs the statements of text in order, printing results to out. The first
    /// failing statement ends the run: its message goes to err after "error: "
    /// and the result is false.
    bool run(const std::string& text, std::ostream& out, std::ostream& err);

private:
    hov::Value eval(const Node& n, int32_t want);
    hov::Value eval_call(const Node& n, int32_t want);
    hov::Value eval_binary(const std::string& op, hov::Value a, hov::Value b);
    hov::Value eval_unary(const std::string& op, hov::Value a);
    hov::Value eval_matrix(const Node& n);
    hov::Value concat(int32_t operator_id, std::vector<hov::Value> parts);
    hov::Value invoke(hvEntryFunc entry, const std::string& what, int32_t want,
                      const std::vector<hov::Value>& args, bool* declined);

    std::map<std::string, hvEntryFunc> table_;
    std::map<std::string, hov::Value> variables_;
};

}  // namespace hovcli
