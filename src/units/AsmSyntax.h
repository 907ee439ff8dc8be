#pragma once
// The word classes of Turbo Assembler source, for highlighting: comments
// (";" and COMMENT blocks), strings, numbers in every radix form, CPU, FPU and
// MMX instructions of the 8086 to the Pentium, registers, the directives of
// MASM and Ideal mode, the expression operators and labels. Works on the
// unit's bytes, one line at a time.
#include <string_view>
#include <utility>
#include <vector>

#include <QByteArrayView>

namespace AsmSyntax {

enum Style : char {
    Default = 0,
    Comment,
    Number,
    String,
    Instruction,
    Register,
    Directive,
    Operator,
    Label,
};
constexpr int kStyleCount = 9;

// What a line leaves open for the next one: 0, or the delimiter of a COMMENT
// block that has not been closed yet, plus 256.
using LineState = int;

// Every word the highlighter knows, lower case, with its class.
std::vector<std::pair<std::string_view, Style>> KnownWords();

// The class of a bare word, letter case ignored; Default for a name.
Style WordStyle(QByteArrayView word);

// Styles `line` (without its line break) into `styles`, one entry per byte,
// starting in `state`; returns the state the next line starts in.
LineState StyleLine(QByteArrayView line, LineState state, char* styles);

}  // namespace AsmSyntax
