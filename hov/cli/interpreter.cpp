#include "interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <ostream>
#include <string_view>
#include <utility>

namespace hovcli {

// ---------------------------------------------------------------- tokens

namespace {

enum class Tok : std::uint8_t { Number, String, Ident, Op, Newline, End };

// Tokens are small plain records: kind, place and length of the text in the
// script, or for a string with doubled quotes in TokenList's unescaped text. A
// number's value is read from its text when the parser meets it.
struct Token {
    std::uint32_t begin = 0;
    std::uint32_t length = 0;
    Tok kind = Tok::End;
    bool space_before = false;
    bool unescaped = false;  // text in the unescaped text of the list
};

/// Longest script text: token places are 32-bit.
constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 31;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }
// The one-character operators and separators.
bool is_single_operator(char c) {
    switch (c) {
        case '+': case '-': case '*': case '/': case '^': case '=': case '(': case ')':
        case '[': case ']': case '{': case '}': case ',': case ';':
            return true;
        default:
            return false;
    }
}

// Reads the token at s[i] into t and moves i past it (blanks and comments
// before it are skipped; space tells whether any were); false at the end of s.
// The text of a string with doubled quotes goes to *unescaped (not kept when
// null). Throws ScriptError for a text that is no token.
bool scan_token(std::string_view s, std::size_t& i, bool& space, std::string* unescaped, Token& t) {
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            space = true;
            ++i;
            continue;
        }
        if (c == '%') {  // comment to the end of the line
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        t = Token{};
        t.space_before = space;
        t.begin = static_cast<std::uint32_t>(i);
        space = false;
        std::size_t length = 0;
        if (c == '\n') {
            t.kind = Tok::Newline;
            length = 1;
        } else if (is_digit(c) || (c == '.' && i + 1 < s.size() && is_digit(s[i + 1]))) {
            t.kind = Tok::Number;
            // A run of digits that no fraction, exponent or hexadecimal prefix follows is the
            // whole number; anything else is measured by strtod, which reads the value later.
            std::size_t j = i;
            while (j < s.size() && is_digit(s[j])) ++j;
            const char after = j < s.size() ? s[j] : '\0';
            if (j > i && after != '.' && after != 'e' && after != 'E' && after != 'x' && after != 'X') {
                length = j - i;
            } else {
                char* end = nullptr;
                std::strtod(s.data() + i, &end);  // the script ends in a NUL byte, where strtod stops at the latest
                length = static_cast<std::size_t>(end - (s.data() + i));
            }
        } else if (is_name_start(c)) {
            std::size_t j = i;
            while (j < s.size() && is_name_char(s[j])) ++j;
            t.kind = Tok::Ident;
            length = j - i;
        } else if (c == '\'' || c == '"') {
            t.kind = Tok::String;
            std::size_t j = i + 1;
            bool doubled = false;
            for (;;) {
                if (j >= s.size() || s[j] == '\n') throw ScriptError("unterminated string");
                if (s[j] == c) {
                    if (j + 1 < s.size() && s[j + 1] == c) {
                        doubled = true;
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const std::string_view body = s.substr(i + 1, j - i - 1);
            if (doubled && unescaped != nullptr) {
                t.unescaped = true;
                t.begin = static_cast<std::uint32_t>(unescaped->size());
                for (std::size_t k = 0; k < body.size(); ++k) {
                    *unescaped += body[k];
                    if (body[k] == c) ++k;
                }
                t.length = static_cast<std::uint32_t>(unescaped->size() - t.begin);
            } else {
                t.begin = static_cast<std::uint32_t>(i + 1);
                t.length = static_cast<std::uint32_t>(body.size());
            }
            i = j + 1;
            return true;
        } else {
            t.kind = Tok::Op;
            const char d = i + 1 < s.size() ? s[i + 1] : '\0';
            // The two-character operators: .* ./ .^ == ~= ::
            if ((c == '.' && (d == '*' || d == '/' || d == '^')) || ((c == '=' || c == '~') && d == '=') ||
                (c == ':' && d == ':')) {
                length = 2;
            }
            if (length == 0) {
                if (!is_single_operator(c)) {
                    throw ScriptError(std::string("unexpected character '") + c + "'");
                }
                length = 1;
            }
        }
        t.length = t.kind == Tok::Newline ? 0 : static_cast<std::uint32_t>(length);
        i += length;
        return true;
    }
    return false;
}

// The value of a number token of the script. A run of at most 15 digits is a whole number below
// 2^53, which a double holds exactly: it is summed digit by digit (the value strtod would give,
// without its general reader); anything else is read by strtod.
double number_value(const char* text, std::size_t length) {
    constexpr std::size_t kExactDigits = 15;
    if (length <= kExactDigits) {
        std::uint64_t v = 0;
        std::size_t k = 0;
        for (; k < length && is_digit(text[k]); ++k) v = v * 10 + static_cast<std::uint64_t>(text[k] - '0');
        if (k == length) return static_cast<double>(v);
    }
    return std::strtod(text, nullptr);
}

// The tokens of a script, read as the parser asks for them and dropped once
// their statement has been read, so that a long script costs the memory of one
// statement's tokens. The whole text is scanned once first, so that a text
// that cannot be read runs none of its statements.
class TokenList {
public:
    explicit TokenList(const std::string& text) : source_(&text) {
        if (text.size() >= kMaxScriptBytes) throw ScriptError("the script is longer than 2 GiB");
        std::size_t i = 0;
        bool space = false;
        Token t;
        while (scan_token(text, i, space, nullptr, t)) {
        }
    }

    std::string_view text(const Token& t) const {
        return std::string_view(t.unescaped ? unescaped_ : *source_).substr(t.begin, t.length);
    }
    const std::string& source() const noexcept { return *source_; }

    /// Token k of the script; the End token at and past its end.
    [[gnu::always_inline]] Token at(std::size_t k) {
        if (k - first_ < window_.size()) return window_[k - first_];  // k < first_ wraps past the window
        return read_to(k);
    }

    /// The tokens before k are not asked for again.
    void drop_before(std::size_t k) {
        if (k <= first_) return;
        const std::size_t n = std::min(k - first_, window_.size());
        window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(n));
        first_ += n;
    }

private:
    // Reads tokens until token k is in the window.
    [[gnu::noinline]] Token read_to(std::size_t k) {
        if (k < first_) return Token{};  // dropped: never asked for
        while (k - first_ >= window_.size()) {
            if (ended_) return Token{};
            Token t;
            if (!scan_token(*source_, next_, space_, &unescaped_, t)) {
                t = Token{};
                ended_ = true;
            }
            window_.push_back(t);
        }
        return window_[k - first_];
    }

    const std::string* source_;
    std::string unescaped_;
    std::vector<Token> window_;  // tokens first_, first_ + 1, ...
    std::size_t first_ = 0;
    std::size_t next_ = 0;  // place in the script of the next token to read
    bool space_ = false;
    bool ended_ = false;
};

}  // namespace

// ---------------------------------------------------------------- syntax tree

enum class NodeKind { Number, String, Var, Call, Chain, Unary, Matrix, Cell };

// A run of left-associative operators of one precedence level is one Chain node
// (args[0] ops[0] args[1] ops[1] ...), read and evaluated in a loop, so that a
// long chain costs no depth of recursion.
struct Node {
    NodeKind kind = NodeKind::Number;
    std::string text;  // name, operator or string
    double number = 0;
    bool qualified = false;  // orvanel::name(...): text is the record's full name
    std::vector<Node*> args;
    std::vector<std::string> ops;  // Chain: the operator after each operand but the last
    std::vector<std::vector<Node*>> rows;
};

namespace {

using NodePtr = Node*;

// The nodes of the statement being read and run. Statements run one at a time,
// so the next statement takes the same nodes over: a script's statements cost
// no allocation once the nodes (and the capacity of their lists) exist.
class NodePool {
public:
    Node* make() {
        if (used_ == nodes_.size()) nodes_.push_back(std::make_unique<Node>());
        Node* n = nodes_[used_++].get();
        n->kind = NodeKind::Number;
        n->text.clear();
        n->number = 0;
        n->qualified = false;
        n->args.clear();
        n->ops.clear();
        n->rows.clear();
        return n;
    }
    /// The nodes made so far may be taken over.
    void reset() noexcept { used_ = 0; }

private:
    std::vector<std::unique_ptr<Node>> nodes_;
    std::size_t used_ = 0;
};

struct Statement {
    std::string target;  // assignment target, empty when none
    NodePtr expr = nullptr;
    bool silent = false;
};

class Parser {
public:
    explicit Parser(const std::string& text) : list_(text) {}

    std::string_view text(const Token& t) const { return list_.text(t); }

    bool at_end() {
        while (is(Tok::Newline) || is_op(";") || is_op(",")) ++p_;
        return is(Tok::End);
    }

    Statement statement() {
        pool_.reset();  // the previous statement has run
        list_.drop_before(p_);
        Statement st;
        if (is(Tok::Ident) && tok(p_ + 1).kind == Tok::Op && text(tok(p_ + 1)) == "=") {
            st.target = std::string(text(tok(p_)));
            p_ += 2;
        }
        st.expr = expression();
        if (is_op(";")) {
            st.silent = true;
            ++p_;
        } else if (is_op(",") || is(Tok::Newline)) {
            ++p_;
        } else if (!is(Tok::End)) {
            throw ScriptError("unexpected '" + std::string(text(tok(p_))) + "'");
        }
        return st;
    }

private:
    Token tok(std::size_t k) { return list_.at(k); }
    bool is(Tok k) { return tok(p_).kind == k; }
    // Operators are one or two characters of the script.
    bool op_matches(const Token& t, std::string_view op) const {
        if (t.length != op.size()) return false;
        const char* c = list_.source().data() + t.begin;
        return c[0] == op[0] && (op.size() == 1 || c[1] == op[1]);
    }
    bool is_op(std::string_view op) {
        const Token t = tok(p_);
        return t.kind == Tok::Op && op_matches(t, op);
    }
    // One of ops (the token is read once, for the operator tests of a precedence level).
    bool is_any_op(std::initializer_list<std::string_view> ops) {
        const Token t = tok(p_);
        if (t.kind != Tok::Op) return false;
        for (std::string_view op : ops)
            if (op_matches(t, op)) return true;
        return false;
    }
    void expect(const char* op) {
        if (!is_op(op)) throw ScriptError(std::string("expected '") + op + "'");
        ++p_;
    }

    NodePtr make(NodeKind k) {
        Node* n = pool_.make();
        n->kind = k;
        return n;
    }
    NodePtr make(NodeKind k, std::string_view text) {
        Node* n = make(k);
        n->text.assign(text);
        return n;
    }
    // Each bracket, call, prefix sign and exponent nests one level deeper into
    // the recursive reader; past kMaxNesting the statement is refused.
    class Nesting {
    public:
        explicit Nesting(Parser& p) : p_(p) {
            if (++p_.nesting_ > kMaxNesting) throw ScriptError("expression nesting is too deep");
        }
        ~Nesting() { --p_.nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& p_;
    };

    // Inside brackets a blank before a sign that is not followed by a blank
    // starts a new element: [1 -2] has two elements, [1 - 2] one.
    bool starts_element() {
        const Token tk = tok(p_);
        return depth_ > 0 && tk.space_before && tk.kind == Tok::Op && (text(tk) == "+" || text(tk) == "-") &&
               !tok(p_ + 1).space_before;
    }

    // Reads operands of `operand` joined by the operators `accept` takes, as one chain.
    template <class Operand, class Accept>
    NodePtr level(Operand operand, Accept accept) {
        NodePtr a = (this->*operand)();
        if (!accept()) return a;
        NodePtr n = make(NodeKind::Chain);
        n->args.push_back(std::move(a));
        while (accept()) {
            n->ops.emplace_back(text(tok(p_++)));
            n->args.push_back((this->*operand)());
        }
        return n;
    }
    NodePtr expression() {
        return level(&Parser::additive, [this] { return is_any_op({"==", "~="}); });
    }
    NodePtr additive() {
        return level(&Parser::multiplicative, [this] { return is_any_op({"+", "-"}) && !starts_element(); });
    }
    NodePtr multiplicative() {
        return level(&Parser::unary, [this] { return is_any_op({"*", "/", ".*", "./"}); });
    }
    NodePtr unary() {
        if (is_any_op({"-", "+"})) {
            Nesting nesting(*this);
            NodePtr n = make(NodeKind::Unary, text(tok(p_++)));
            n->args.push_back(unary());
            return n;
        }
        return power();
    }
    NodePtr power() { return level(&Parser::exponent, [this] { return is_any_op({"^", ".^"}); }); }
    // An operand of "^": a primary, or a sign and a primary (2^-1).
    NodePtr exponent() {
        if (is_any_op({"-", "+"})) {
            Nesting nesting(*this);
            NodePtr b = make(NodeKind::Unary, text(tok(p_++)));
            b->args.push_back(primary());
            return b;
        }
        return primary();
    }
    NodePtr primary() {
        Nesting nesting(*this);
        const Token tk = tok(p_);
        if (tk.kind == Tok::Number) {
            NodePtr n = make(NodeKind::Number);
            n->number = number_value(list_.source().c_str() + tk.begin, tk.length);
            ++p_;
            return n;
        }
        if (tk.kind == Tok::String) {
            ++p_;
            return make(NodeKind::String, text(tk));
        }
        if (tk.kind == Tok::Ident) {
            std::string name(text(tk));
            ++p_;
            bool qualified = false;
            if (is_op("::")) {
                ++p_;
                if (!is(Tok::Ident)) throw ScriptError("expected a name after '::'");
                name.append("::").append(text(tok(p_)));
                ++p_;
                qualified = true;
            }
            if (!is_op("(") || (depth_ > 0 && tok(p_).space_before)) {
                if (qualified) return call_node(name, true);
                return make(NodeKind::Var, name);
            }
            ++p_;
            NodePtr n = call_node(name, qualified);
            int saved = depth_;
            depth_ = 0;
            if (!is_op(")")) {
                for (;;) {
                    n->args.push_back(expression());
                    if (is_op(",")) {
                        ++p_;
                        continue;
                    }
                    break;
                }
            }
            depth_ = saved;
            expect(")");
            return n;
        }
        if (tk.kind == Tok::Op && text(tk) == "(") {
            ++p_;
            int saved = depth_;
            depth_ = 0;
            NodePtr n = expression();
            depth_ = saved;
            expect(")");
            return n;
        }
        if (tk.kind == Tok::Op && (text(tk) == "[" || text(tk) == "{")) return bracket();
        if (tk.kind == Tok::End || tk.kind == Tok::Newline) throw ScriptError("unexpected end of input");
        throw ScriptError("unexpected '" + std::string(text(tk)) + "'");
    }
    NodePtr call_node(std::string_view name, bool qualified) {
        NodePtr n = make(NodeKind::Call, name);
        n->qualified = qualified;
        return n;
    }
    NodePtr bracket() {
        bool cell = text(tok(p_)) == "{";
        const char* close = cell ? "}" : "]";
        ++p_;
        NodePtr n = make(cell ? NodeKind::Cell : NodeKind::Matrix);
        ++depth_;
        std::vector<NodePtr> row;
        for (;;) {
            if (is_op(close)) {
                ++p_;
                break;
            }
            if (is(Tok::End)) throw ScriptError(std::string("expected '") + close + "'");
            if (is_op(";") || is(Tok::Newline)) {
                ++p_;
                if (!row.empty()) n->rows.push_back(std::move(row));
                row.clear();
                continue;
            }
            if (is_op(",")) {
                ++p_;
                continue;
            }
            row.push_back(expression());
        }
        if (!row.empty()) n->rows.push_back(std::move(row));
        --depth_;
        return n;
    }

    static constexpr int kMaxNesting = 512;

    TokenList list_;
    NodePool pool_;
    std::size_t p_ = 0;
    int depth_ = 0;    // brackets open around the current token
    int nesting_ = 0;  // levels of the recursive reader
};

bool is_object(HostValue v) { return hov::class_of(v) != 0; }

hov::Value numeric_elementwise(const std::string& op, HostValue a, HostValue b) {
    const auto& x = hov::numbers_of(a);
    const auto& y = hov::numbers_of(b);
    std::size_t m = hvGetM(a), n = hvGetN(a);
    bool ax = x.size() == 1, by = y.size() == 1;
    if (!ax && !by && (m != hvGetM(b) || n != hvGetN(b))) {
        throw ScriptError("operator " + op + ": sizes do not agree");
    }
    if (ax && !by) {
        m = hvGetM(b);
        n = hvGetN(b);
    }
    bool matrix_form = op == "*" || op == "/" || op == "^";
    if (matrix_form && !ax && !by) throw ScriptError("operator " + op + ": matrix arguments are not supported");
    if (op == "^" && !by) throw ScriptError("operator ^: the exponent must be a scalar");
    std::vector<double> r(m * n);
    for (std::size_t i = 0; i < r.size(); ++i) {
        double u = x[ax ? 0 : i], v = y[by ? 0 : i];
        char c = op.back();
        if (op == "==") r[i] = u == v;
        else if (op == "~=") r[i] = u != v;
        else if (c == '+') r[i] = u + v;
        else if (c == '-') r[i] = u - v;
        else if (c == '*') r[i] = u * v;
        else if (c == '/') r[i] = u / v;
        else r[i] = std::pow(u, v);
    }
    return hov::make_numeric(m, n, std::move(r));
}

}  // namespace

// ---------------------------------------------------------------- evaluation

Interpreter::Interpreter(CommandTable table) : table_(std::move(table)) {
    // Unqualified names reach the records "orvanel::<name>": an index by the
    // bare name (views into table_'s keys) spares building that text per call.
    constexpr std::string_view prefix = "orvanel::";
    for (const auto& [name, entry] : table_) {
        if (name.size() > prefix.size() && std::string_view(name).substr(0, prefix.size()) == prefix)
            commands_.emplace(std::string_view(name).substr(prefix.size()), entry);
    }
}

Interpreter::~Interpreter() = default;

hvEntryFunc Interpreter::command(const Node& n) const {
    if (n.qualified) {
        auto it = table_.find(n.text);
        return it != table_.end() ? it->second : nullptr;
    }
    auto it = commands_.find(std::string_view(n.text));
    return it != commands_.end() ? it->second : nullptr;
}

hov::Value Interpreter::invoke(hvEntryFunc entry, std::string_view what, int32_t want, const Held* args,
                               std::size_t count, bool* declined) {
    // What the statements printed so far comes before anything the plug-in writes itself.
    if (unflushed_) {
        out_->flush();
        unflushed_ = false;
    }
    HostValue inline_inputs[4];
    std::vector<HostValue> more;
    HostValue* inputs = inline_inputs;
    if (count > 4) {
        more.resize(count);
        inputs = more.data();
    }
    for (std::size_t i = 0; i < count; ++i) inputs[i] = args[i].get();
    hov::Value first;
    std::string message;
    const hov::Outcome outcome = hov::call_first(entry, want, inputs, count, first, message);
    if (outcome == hov::Outcome::Error) throw ScriptError(message);
    if (outcome == hov::Outcome::Declined) {
        if (declined != nullptr) {
            *declined = true;
            return nullptr;
        }
        throw ScriptError(std::string(what) + ": no handler accepts these arguments");
    }
    if (declined != nullptr) *declined = false;
    if (!first) {
        if (want > 0) throw ScriptError(std::string(what) + ": no value returned");
        return nullptr;
    }
    return first;
}

Held Interpreter::eval_call(const Node& n, int32_t want) {
    if (!n.qualified && variables_.count(n.text) != 0) {
        throw ScriptError("indexing of '" + n.text + "' is not supported");
    }
    // The arguments of the common calls live on the stack.
    Held inline_args[4];
    std::vector<Held> more;
    Held* args = inline_args;
    const std::size_t count = n.args.size();
    if (count > 4) {
        more.resize(count);
        args = more.data();
    }
    bool any_object = false;
    for (std::size_t i = 0; i < count; ++i) {
        args[i] = eval(*n.args[i], 1);
        any_object = any_object || is_object(args[i].get());
    }
    bool declined = false;
    if (!n.qualified && any_object) {
        if (const std::vector<hvEntryFunc>* handlers = hov::overloads_of(n.text)) {
            for (hvEntryFunc h : *handlers) {
                hov::Value v = invoke(h, n.text, want, args, count, &declined);
                if (!declined) return v;
            }
        }
    }
    hvEntryFunc entry = command(n);
    if (entry == nullptr) {
        if (declined) throw ScriptError(n.text + ": no handler accepts these arguments");
        throw ScriptError("undefined function '" + n.text + "'");
    }
    return invoke(entry, n.text, want, args, count, nullptr);
}

Held Interpreter::eval_binary(const std::string& op, Held a, Held b) {
    int32_t cls = hov::class_of(a.get());
    if (cls == 0) cls = hov::class_of(b.get());
    if (cls != 0) {
        hvEntryFunc h = hov::find_operator(cls, op);
        if (h == nullptr) throw ScriptError("operator " + op + " is not defined for these operands");
        Held args[2] = {std::move(a), std::move(b)};
        return invoke(h, "operator " + op, 1, args, 2, nullptr);
    }
    if (hov::kind(a.get()) != hov::Kind::Numeric || hov::kind(b.get()) != hov::Kind::Numeric ||
        hov::numbers_of(a.get()).empty() || hov::numbers_of(b.get()).empty()) {
        throw ScriptError("operator " + op + " is not defined for these operands");
    }
    return numeric_elementwise(op, a.get(), b.get());
}

Held Interpreter::eval_unary(const std::string& op, Held a) {
    int32_t cls = hov::class_of(a.get());
    if (cls != 0) {
        hvEntryFunc h = hov::find_unary_operator_id(cls, op == "-" ? 21 : 22);
        if (h == nullptr) throw ScriptError("unary " + op + " is not defined for this operand");
        return invoke(h, "unary " + op, 1, &a, 1, nullptr);
    }
    if (hov::kind(a.get()) != hov::Kind::Numeric) throw ScriptError("unary " + op + " is not defined for this operand");
    if (op != "-") return a;
    hov::Value v = a.take();  // a variable's value is negated in a copy
    double* d = hvGetDoublesRW(v.get());
    for (std::size_t i = 0; d != nullptr && i < hvGetNumberOfElements(v.get()); ++i) d[i] = -d[i];
    return v;
}

Held Interpreter::concat(int32_t operator_id, std::vector<Held> parts) {
    if (parts.size() == 1) return std::move(parts[0]);
    int32_t cls = 0;
    bool all_char = true, all_numeric = true;
    for (const auto& p : parts) {
        if (cls == 0) cls = hov::class_of(p.get());
        all_char = all_char && hov::kind(p.get()) == hov::Kind::Char;
        all_numeric = all_numeric && hov::kind(p.get()) == hov::Kind::Numeric;
    }
    if (cls != 0) {
        hvEntryFunc h = hov::find_operator_id(cls, operator_id);
        if (h == nullptr) throw ScriptError("concatenation is not defined for these operands");
        return invoke(h, "concatenation", 1, parts.data(), parts.size(), nullptr);
    }
    bool horizontal = operator_id == 19;
    if (all_char && horizontal) {
        std::string s;
        for (const auto& p : parts) {
            if (hvGetM(p.get()) > 1) throw ScriptError("concatenation of character matrices is not supported");
            s += hov::chars_of(p.get());
        }
        return hov::make_char(s);
    }
    if (!all_numeric) throw ScriptError("concatenation of these values is not supported");
    std::size_t m = 0, n = 0;
    for (const auto& p : parts) {
        std::size_t pm = hvGetM(p.get()), pn = hvGetN(p.get());
        if (pm * pn == 0) continue;
        if (horizontal) {
            if (m != 0 && pm != m) throw ScriptError("horizontal dimensions do not agree");
            m = pm;
            n += pn;
        } else {
            if (n != 0 && pn != n) throw ScriptError("vertical dimensions do not agree");
            n = pn;
            m += pm;
        }
    }
    std::vector<double> data(m * n);
    std::size_t offset = 0;  // column offset (horizontal) or row offset (vertical)
    for (const auto& p : parts) {
        std::size_t pm = hvGetM(p.get()), pn = hvGetN(p.get());
        if (pm * pn == 0) continue;
        const auto& d = hov::numbers_of(p.get());
        for (std::size_t c = 0; c < pn; ++c) {
            for (std::size_t r = 0; r < pm; ++r) {
                std::size_t R = horizontal ? r : r + offset, C = horizontal ? c + offset : c;
                data[R + C * m] = d[r + c * pm];
            }
        }
        offset += horizontal ? pn : pm;
    }
    return hov::make_numeric(m, n, std::move(data));
}

Held Interpreter::eval_matrix(const Node& n) {
    if (n.kind == NodeKind::Cell) {
        std::size_t cols = n.rows.empty() ? 0 : n.rows[0].size();
        std::vector<hov::Value> elems(n.rows.size() * cols);
        for (std::size_t r = 0; r < n.rows.size(); ++r) {
            if (n.rows[r].size() != cols) throw ScriptError("cell rows differ in length");
            for (std::size_t c = 0; c < cols; ++c) elems[r + c * n.rows.size()] = eval(*n.rows[r][c], 1).take();
        }
        return hov::make_cell(n.rows.size(), cols, std::move(elems));
    }
    std::vector<Held> rows;
    for (const auto& row : n.rows) {
        std::vector<Held> parts;
        for (const auto& e : row) parts.push_back(eval(*e, 1));
        rows.push_back(concat(19, std::move(parts)));
    }
    if (rows.empty()) return hov::make_numeric(0, 0, {});
    return concat(20, std::move(rows));
}

Held Interpreter::eval(const Node& n, int32_t want) {
    switch (n.kind) {
        case NodeKind::Number:
            return hov::make_scalar(n.number);
        case NodeKind::String:
            return hov::make_char(n.text);
        case NodeKind::Var: {
            // Read in place: variables change only between statements.
            auto it = variables_.find(n.text);
            if (it != variables_.end()) return Held::borrow(it->second.get());
            if (n.text == "Inf") return hov::make_scalar(HUGE_VAL);
            if (n.text == "NaN") return hov::make_scalar(std::nan(""));
            if (n.text == "pi") return hov::make_scalar(std::numbers::pi);
            if (command(n) != nullptr) return eval_call(n, want);
            throw ScriptError("undefined variable or function '" + n.text + "'");
        }
        case NodeKind::Call:
            return eval_call(n, want);
        case NodeKind::Chain: {
            Held a = eval(*n.args[0], 1);
            for (std::size_t i = 0; i < n.ops.size(); ++i) a = eval_binary(n.ops[i], std::move(a), eval(*n.args[i + 1], 1));
            return a;
        }
        case NodeKind::Unary:
            return eval_unary(n.text, eval(*n.args[0], 1));
        case NodeKind::Matrix:
        case NodeKind::Cell:
            return eval_matrix(n);
    }
    return Held();
}

bool Interpreter::run(const std::string& text, std::ostream& out, std::ostream& err) {
    out_ = &out;
    try {
        Parser parser(text);
        while (!parser.at_end()) {
            Statement st = parser.statement();
            bool bare_silent_call = st.target.empty() && st.silent;
            Held v = eval(*st.expr, bare_silent_call ? 0 : 1);
            if (!st.silent && v) {
                out << hov::display(v.get()) << '\n';
                unflushed_ = true;
            }
            if (!st.target.empty()) {
                hov::Value kept = v.take();  // a copy when v is another variable's value
                auto it = variables_.find(st.target);
                if (it != variables_.end()) {
                    it->second = std::move(kept);
                } else {
                    variables_.emplace(std::move(st.target), std::move(kept));
                }
            }
        }
    } catch (const std::exception& e) {
        // The rest of the input is not run: its statements may depend on this one.
        out.flush();
        unflushed_ = false;
        err << "error: " << e.what() << std::endl;
        return false;
    }
    out.flush();
    unflushed_ = false;
    return true;
}

}  // namespace hovcli
