#include "bindings/script_pattern.h"

#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool is_word(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::bitset<256> class_set(char escape) {
    std::bitset<256> s;
    for (int c = 0; c < 256; ++c) {
        const auto u = static_cast<unsigned char>(c);
        switch (escape) {
            case 'w': s[c] = is_word(u); break;
            case 'd': s[c] = u >= '0' && u <= '9'; break;
            case 's': s[c] = u == ' ' || (u >= '\t' && u <= '\r'); break;
            default: s[c] = u == static_cast<unsigned char>(escape); break;
        }
    }
    return s;
}

[[noreturn]] void bad_pattern(std::string_view p) {
    throw Error(kErrInvalidArgument, "script pattern: unsupported syntax in " + std::string(p));
}

}  // namespace

ScriptPattern::ScriptPattern(std::string_view p) {
    std::vector<std::uint32_t> open;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        Node n;
        if (c == '(') {
            if (groups_ == 9) bad_pattern(p);
            n.kind = Kind::Open;
            n.group = ++groups_;
            open.push_back(n.group);
            nodes_.push_back(n);
            continue;
        }
        if (c == ')') {
            if (open.empty()) bad_pattern(p);
            n.kind = Kind::Close;
            n.group = open.back();
            open.pop_back();
            nodes_.push_back(n);
            continue;
        }
        if (c == '^' || c == '$') {
            n.kind = c == '^' ? Kind::LineStart : Kind::LineEnd;
            nodes_.push_back(n);
            continue;
        }
        if (c == '*' || c == '+' || c == '?') {
            if (nodes_.empty() || nodes_.back().kind != Kind::Set || nodes_.back().max != 1) bad_pattern(p);
            nodes_.back().min = c == '+' ? 1 : 0;
            nodes_.back().max = c == '?' ? 1 : kUnbounded;
            continue;
        }
        if (c == '\\') {
            if (++i == p.size()) bad_pattern(p);
            if (p[i] == 'b') {
                n.kind = Kind::WordBoundary;
                nodes_.push_back(n);
                continue;
            }
            n.set = class_set(p[i]);
        } else if (c == '[') {
            bool negate = false;
            if (i + 1 < p.size() && p[i + 1] == '^') negate = true, ++i;
            for (++i; i < p.size() && p[i] != ']'; ++i) {
                if (p[i] == '\\') {
                    if (++i == p.size()) bad_pattern(p);
                    n.set |= class_set(p[i]);
                } else if (i + 2 < p.size() && p[i + 1] == '-' && p[i + 2] != ']') {
                    for (int k = static_cast<unsigned char>(p[i]); k <= static_cast<unsigned char>(p[i + 2]); ++k)
                        n.set[k] = true;
                    i += 2;
                } else {
                    n.set[static_cast<unsigned char>(p[i])] = true;
                }
            }
            if (i == p.size()) bad_pattern(p);
            if (negate) n.set.flip();
        } else {
            n.set[static_cast<unsigned char>(c)] = true;
        }
        nodes_.push_back(n);
    }
    if (!open.empty()) bad_pattern(p);
    mark_possessive();
}

void ScriptPattern::mark_possessive() {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        Node& n = nodes_[i];
        if (n.kind != Kind::Set || n.min == n.max) continue;
        // The characters the rest of the pattern may take first; an end of
        // the pattern reached without consuming leaves the repetition greedy.
        std::bitset<256> follow;
        bool closed = false;
        for (std::size_t j = i + 1; j < nodes_.size() && !closed; ++j) {
            if (nodes_[j].kind != Kind::Set) continue;
            follow |= nodes_[j].set;
            closed = nodes_[j].min > 0;
        }
        n.possessive = closed && (follow & n.set).none();
    }
}

bool ScriptPattern::match(std::size_t i, std::string_view t, std::size_t pos, Captures& caps,
                          std::size_t& end) const {
    if (i == nodes_.size()) {
        end = pos;
        return true;
    }
    const Node& n = nodes_[i];
    switch (n.kind) {
        case Kind::Open:
        case Kind::Close: {
            std::size_t& slot = n.kind == Kind::Open ? caps.start[n.group] : caps.end[n.group];
            const std::size_t saved = slot;
            slot = pos;
            if (match(i + 1, t, pos, caps, end)) return true;
            slot = saved;
            return false;
        }
        case Kind::WordBoundary: {
            const bool before = pos > 0 && is_word(static_cast<unsigned char>(t[pos - 1]));
            const bool after = pos < t.size() && is_word(static_cast<unsigned char>(t[pos]));
            return before != after && match(i + 1, t, pos, caps, end);
        }
        case Kind::LineStart:
            return (pos == 0 || t[pos - 1] == '\n') && match(i + 1, t, pos, caps, end);
        case Kind::LineEnd:
            return (pos == t.size() || t[pos] == '\n') && match(i + 1, t, pos, caps, end);
        case Kind::Set:
            break;
    }
    std::size_t run = 0;
    while (run < n.max && pos + run < t.size() && n.set[static_cast<unsigned char>(t[pos + run])]) ++run;
    if (run < n.min) return false;
    if (n.possessive) return match(i + 1, t, pos + run, caps, end);
    for (std::size_t k = run + 1; k-- > n.min;)
        if (match(i + 1, t, pos + k, caps, end)) return true;
    return false;
}

std::string ScriptPattern::replace_all(std::string_view t, std::string_view format) const {
    std::string out;
    out.reserve(t.size());
    // A failed start inside the run of a leading possessive repetition fails
    // for every later start in that run too: same run end, same continuation.
    std::size_t lead = 0;
    while (lead < nodes_.size() && nodes_[lead].kind == Kind::Open) ++lead;
    const bool skip_runs = lead < nodes_.size() && nodes_[lead].kind == Kind::Set && nodes_[lead].possessive &&
                           nodes_[lead].min > 0 && nodes_[lead].max == kUnbounded;
    std::size_t pos = 0;
    while (pos <= t.size()) {
        check_wall_clock();
        Captures caps;
        for (std::size_t g = 0; g < 10; ++g) caps.start[g] = caps.end[g] = kNone;
        std::size_t end = 0;
        if (match(0, t, pos, caps, end)) {
            for (std::size_t k = 0; k < format.size(); ++k) {
                if (format[k] == '$' && k + 1 < format.size() && format[k + 1] >= '1' && format[k + 1] <= '9') {
                    const auto g = static_cast<std::size_t>(format[++k] - '0');
                    if (g <= groups_ && caps.start[g] != kNone && caps.end[g] != kNone)
                        out.append(t.substr(caps.start[g], caps.end[g] - caps.start[g]));
                } else {
                    out.push_back(format[k]);
                }
            }
            if (end == pos) {
                if (pos < t.size()) out.push_back(t[pos]);
                ++pos;
            } else {
                pos = end;
            }
            continue;
        }
        std::size_t next = pos + 1;
        if (skip_runs) {
            while (next < t.size() && nodes_[lead].set[static_cast<unsigned char>(t[next])] &&
                   nodes_[lead].set[static_cast<unsigned char>(t[pos])])
                ++next;
        }
        if (pos < t.size()) out.append(t.substr(pos, next - pos));
        pos = next;
    }
    return out;
}

}  // namespace orvanel
