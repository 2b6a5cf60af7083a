// Script translators: Macaulay2, Magma and Singular scripts rewritten into
// scripts for the host, by fixed ordered lists of textual rules (patterns,
// literal replacements and whole-word renames). Nothing is parsed; text no
// rule matches passes through unchanged.
#include <string>
#include <string_view>

#include "bindings/script_pattern.h"
#include "bindings/unit1_commands.h"
#include "kernel/error.h"

namespace orvanel {

namespace {

/// Largest script the translators accept.
constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;

void check_size(const std::string& script, const char* command) {
    if (script.size() > kMaxScriptBytes)
        throw Error(kErrLimit, std::string(command) + ": the script is longer than " +
                                   std::to_string(kMaxScriptBytes) + " bytes");
}

struct Rule {
    enum Kind { Pattern, Literal, Word } kind;
    const char* from;
    const char* to;
};

std::string replace_literal(const std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(text, pos, hit - pos);
        out.append(to);
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string apply(std::string text, const Rule* rules, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Rule& r = rules[i];
        switch (r.kind) {
            case Rule::Literal:
                text = replace_literal(text, r.from, r.to);
                break;
            case Rule::Pattern:
                text = ScriptPattern(r.from).replace_all(text, r.to);
                break;
            case Rule::Word:
                text = ScriptPattern(std::string("\\b") + r.from + "\\b").replace_all(text, r.to);
                break;
        }
    }
    return text;
}

constexpr Rule::Kind P = Rule::Pattern;
constexpr Rule::Kind L = Rule::Literal;
constexpr Rule::Kind W = Rule::Word;

// Comment marks and bare-identifier lines are matched within their own line:
// neither rule reaches across a line break.
const Rule kMacaulay2[] = {
    {P, "^[ \\t]*--[ \\t]?", "%"},
    {L, "\n--", "\n%"},
    {P, "\\b(\\w+)\\s*=\\s*\\w+\\[([^\\]]*)\\]\\s*;", "syms $2"},
    {P, "\\b(\\w+)\\s*=\\s*ZZ\\[([^\\]]*)\\]\\s*;", "syms $2"},
    {P, "\\b(\\w+)\\s*=\\s*ZZ/(\\d+)\\[([^\\]]*)\\]\\s*;", "syms $3"},
    {P, "\\bideal\\s+(\\w+)\\s*=\\s*ideal\\s*\\(([^)]*)\\)\\s*;", "$1 = {$2};"},
    {P, "\\b(\\w+)\\s*=\\s*ideal\\s*\\(([^)]*)\\)\\s*;", "$1 = {$2};"},
    {P, "\\bgb\\s+([A-Za-z_]\\w*)\\b", "gb({$1})"},
    {P, "\\bdim\\s+([A-Za-z_]\\w*)\\b", "dim({$1})"},
    {P, "\\bdegree\\s+([A-Za-z_]\\w*)\\b", "degree({$1})"},
    {P, "\\bcodim\\s+([A-Za-z_]\\w*)\\b", "codim({$1})"},
    {P, "\\bdepth\\s+([A-Za-z_]\\w*)\\b", "depth({$1})"},
    {P, "\\bpdim\\s+([A-Za-z_]\\w*)\\b", "pdim({$1})"},
    {P, "\\bregularity\\s+([A-Za-z_]\\w*)\\b", "regularity({$1})"},
    {P, "\\bbetti\\s+([A-Za-z_]\\w*)\\b", "betti({$1})"},
    {P, "\\bradical\\s+([A-Za-z_]\\w*)\\b", "radical({$1})"},
    {P, "\\bassociatedPrimes\\s+([A-Za-z_]\\w*)\\b", "associatedPrimes({$1})"},
    {P, "\\bminimalPrimes\\s+([A-Za-z_]\\w*)\\b", "minimalPrimes({$1})"},
    {P, "\\bprimaryDecomposition\\s+([A-Za-z_]\\w*)\\b", "primaryDecomposition({$1})"},
    {P, "\\bexactCotangentSequence\\b", "% exactCotangentSequence"},
    {P, "\\btangentCone\\s+([A-Za-z_]\\w*)\\b", "tangentCone({$1})"},
    {P, "\\bsingularLocus\\s+([A-Za-z_]\\w*)\\b", "singularLocus({$1})"},
    {P, "\\bhilbertSeries\\s+([A-Za-z_]\\w*)\\b", "hilbertSeries({$1})"},
    {P, "\\bkoszul\\s+([A-Za-z_]\\w*)\\b", "koszul({$1})"},
    {P, "\\bresolution\\s+([A-Za-z_]\\w*)\\b", "res({$1})"},
    {P, "\\bres\\s+([A-Za-z_]\\w*)\\b", "res({$1})"},
    {P, "^([ \\t]*):[ \\t]*([^;]+);", "disp($2)"},
    {P, "^([ \\t]*)([A-Za-z_]\\w*)[ \\t]*$", "disp($2)"},
};

const Rule kMagma[] = {
    {L, ":=", "="},
    {L, "//", "%"},
    {P, "\\[(\\w+)\\.\\.(\\w+)\\s+by\\s+(\\w+)\\]", "$1:$3:$2"},
    {P, "\\[(\\w+)\\.\\.(\\w+)\\]", "$1:$2"},
    {P, "\\bfor\\s+([A-Za-z_]\\w*)\\s+in\\b", "for $1 ="},
    {W, "eq", "=="},
    {W, "ne", "~="},
    {W, "le", "<="},
    {W, "ge", ">="},
    {W, "lt", "<"},
    {W, "gt", ">"},
    {W, "and", "&&"},
    {W, "or", "||"},
    {W, "not", "~"},
    {W, "elif", "elseif"},
    {W, "then", ""},
    {L, "end for", "end"},
    {L, "end while", "end"},
    {L, "end if", "end"},
    {L, "end function", "end"},
    {L, "end procedure", "end"},
    {L, "end try", "end"},
    {L, "end catch", "end"},
    {W, "do", ""},
    {P, "\\bfunction\\s+([A-Za-z_]\\w*)", "function result = $1"},
    {W, "procedure", "function"},
    {W, "repeat", "while true"},
    {P, "\\buntil\\s+([^;]+);", "if $1, break, end, end"},
    {P, "(\\w+)\\s+div\\s+(\\w+)", "floor($1 / $2)"},
    {P, "(\\w+)\\s+mod\\s+(\\w+)", "mod($1, $2)"},
    {W, "print", "disp"},
    {W, "printf", "fprintf"},
};

const Rule kSingular[] = {
    {L, "//", "%"},
    {P, "\\bring\\s+\\w+\\s*=\\s*\\d+\\s*,\\s*\\(([^)]*)\\)\\s*,\\s*\\w+\\s*;", "syms $1"},
    {L, ":=", "="},
    {P, "\\bideal\\s+(\\w+)\\s*=\\s*([^;]+);", "$1 = {$2};"},
    {P, "\\bmodule\\s+(\\w+)\\s*=\\s*([^;]+);", "$1 = {$2};"},
    {P, "\\bpoly\\s+(\\w+)\\s*=\\s*([^;]+);", "$1 = $2;"},
    {W, "std", "gb"},
    {W, "groebner", "gb"},
    {W, "primdecGTZ", "primaryDecomposition"},
    {W, "primdecSY", "primaryDecomposition"},
    {W, "assPrimes", "associatedPrimes"},
    {W, "minAssPrimes", "minimalPrimes"},
    {W, "equidim", "equidimensionalDecomposition"},
    {W, "slocus", "singularLocus"},
    {W, "jacob", "singularLocus"},
    {W, "tangentcone", "tangentCone"},
    {W, "hilb", "hilbertSeries"},
    {W, "mres", "res"},
    {W, "factorize", "factor"},
    {W, "mult", "degree"},
    {W, "vdim", "degree"},
    {W, "qring", "quotient"},
    {W, "ncols", "size"},
    {W, "print", "disp"},
    {W, "option", "% option"},
};

}  // namespace

std::string translate_macaulay2(const std::string& script) {
    check_size(script, "macaulay22m");
    return apply(script, kMacaulay2, std::size(kMacaulay2));
}

std::string translate_magma(const std::string& script) {
    check_size(script, "magma2m");
    return apply(script, kMagma, std::size(kMagma));
}

std::string translate_singular(const std::string& script) {
    check_size(script, "singular2m");
    return apply(script, kSingular, std::size(kSingular));
}

}  // namespace orvanel
