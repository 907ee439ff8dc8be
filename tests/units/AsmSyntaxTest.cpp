/*
 * Tests the line highlighter. StyleLine writes one style byte for each byte of a line and returns
 * a LineState that the next line starts from, and that state is how a COMMENT block spans lines.
 * WordStyle classifies single words. Results are compared as letter strings, one letter per byte,
 * which keeps each expected styling readable beside its line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "units/AsmSyntax.h"

using namespace AsmSyntax;

namespace {

// One letter per byte: . default, c comment, n number, s string, i
// instruction, r register, d directive, o operator, l label.
std::string Letters(const char* styles, qsizetype n) {
    // Sized for the literal's terminating zero, so a literal with more than kStyleCount letters
    // would not compile. Each style value is used as an index into it.
    static const char letters[kStyleCount + 1] = ".cnsirdol";
    std::string out;
    for (qsizetype i = 0; i < n; ++i) out += letters[static_cast<int>(styles[i])];
    return out;
}

// Styles lines one after the other, each starting where the one above left off.
std::vector<std::string> StyleLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    // The first line starts from state 0.
    LineState state = 0;
    for (const std::string& line : lines) {
        // One 'x' past the line's end serves as a sentinel, so a write beyond the line shows up as
        // a changed last byte.
        std::vector<char> styles(line.size() + 1, 'x');
        state = StyleLine(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())), state,
                          styles.data());
        EXPECT_EQ(styles[line.size()], 'x') << "wrote past the line: " << line;
        out.push_back(Letters(styles.data(), static_cast<qsizetype>(line.size())));
    }
    return out;
}

struct LineCase {
    const char* name;
    std::string line;
    std::string styles;
};

// Makes gtest print the line, rather than the struct's raw bytes, when a case fails.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.line; }

class StyledLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(StyledLine, HasItsWordClasses) {
    EXPECT_EQ(StyleLines({GetParam().line})[0], GetParam().styles) << GetParam().line;
}

// "x = 5" gives "l...n": x is a label, and the spaces and '=' stay default. In DataWithLabel, the
// doubled quotes stay inside one string, so 'Hi, ''you''$' is all 14 s.
INSTANTIATE_TEST_SUITE_P(
    AsmSyntax, StyledLine,
    ::testing::Values(
        // MASM mode.
        LineCase{"Model", "        .MODEL small, c", "........dddddd.ooooo..o"},
        LineCase{"Processor", ".386p", "ddddd"},
        LineCase{"DataWithLabel", "msg     DB 'Hi, ''you''$', 0Dh,0Ah",
                 "lll.....dd.ssssssssssssss..nnn.nnn"},
        LineCase{"ProcName", "main    PROC near", "llll....dddd.oooo"},
        LineCase{"MoveSegment", "        mov ax, @data", "........iii.rr......."},
        LineCase{"IntComment", "        int 21h   ; DOS call", "........iii.nnn...cccccccccc"},
        LineCase{"LabelAndLoop", "@@next: loop @@next", "llllll..iiii......."},
        LineCase{"Radixes", "dw 1010b,17o,17q,255d,0FFFFh,12,1.5e+3",
                 "dd.nnnnn.nnn.nnn.nnnn.nnnnnn.nn.nnnnnn"},
        LineCase{"NotANumber", "db 1Gh, 19b, 8o", "dd......nnn...."},
        LineCase{"Fpu", "        fld st(1)", "........iii.rr.n."},
        LineCase{"Mmx", "        paddw mm0, MM7", "........iiiii.rrr..rrr"},
        LineCase{"Pentium", "        cpuid", "........iiiii"},
        LineCase{"Operators", "        mov bx, OFFSET msg + SIZE x",
                 "........iii.rr..oooooo.......oooo.."},
        LineCase{"PtrAndSeg", "        mov ax, word ptr es:[di]",
                 "........iii.rr..oooo.ooo.rr..rr."},
        LineCase{"Equate", "count   EQU 10", "lllll...ddd.nn"},
        LineCase{"EqualSign", "x = 5", "l...n"}, LineCase{"Unterminated", "db \"abc", "dd.ssss"},
        LineCase{"SemicolonInString", "db ';'", "dd.sss"},
        // Ideal mode.
        LineCase{"Ideal", "IDEAL", "ddddd"}, LineCase{"IdealProc", "PROC    main", "dddd....llll"},
        LineCase{"IdealStruc", "STRUC point", "ddddd.lllll"},
        LineCase{"IdealBracket", "        mov ax, [WORD bx+si]", "........iii.rr...oooo.rr.rr."},
        LineCase{"IdealEnds", "ENDS    point", "dddd....lllll"},
        LineCase{"PercentDirective", "%NOMACS", "ddddddd"},
        LineCase{"CodeSeg", "CODESEG", "ddddddd"}, LineCase{"Masm", "MASM", "dddd"},
        LineCase{"OneLineComment", "COMMENT * all of it * and this",
                 "ddddddd.cccccccccccccccccccccc"}),
    [](const auto& info) { return std::string(info.param.name); });

// '#', the first character after COMMENT, is the delimiter. Every line up to and including the one
// that repeats it is comment in full, here 25 and 16 bytes, and the line after is styled normally
// again.
TEST(AsmSyntax, CommentBlockRunsToTheLineOfItsDelimiter) {
    const std::vector<std::string> styled = StyleLines({
        "  COMMENT # first",
        "  mov ax, 1 ; all comment",
        "  end # this too",
        "  mov ax, 1",
    });
    EXPECT_EQ(styled[0], "..ddddddd.ccccccc");
    EXPECT_EQ(styled[1], std::string(25, 'c'));
    EXPECT_EQ(styled[2], std::string(16, 'c'));
    EXPECT_EQ(styled[3], "..iii.rr..n");
}

// With no delimiter, the returned state opens no block, so "nop" is styled normally.
TEST(AsmSyntax, CommentWithoutDelimiterOpensNothing) {
    const std::vector<std::string> styled = StyleLines({"COMMENT", "nop"});
    EXPECT_EQ(styled[1], "iii");
}

TEST(AsmSyntax, WordsIgnoreLetterCase) {
    for (const char* word : {"MOV", "mov", "MoV"}) EXPECT_EQ(WordStyle(word), Instruction);
    EXPECT_EQ(WordStyle("EAX"), Register);
    EXPECT_EQ(WordStyle("Segment"), Directive);
    EXPECT_EQ(WordStyle("ptr"), Operator);
    // An instruction name wins over the operator of the same name.
    EXPECT_EQ(WordStyle("AND"), Instruction);
    EXPECT_EQ(WordStyle("counter"), Default);
    // A 200-letter word longer than any known word still comes back as Default.
    EXPECT_EQ(WordStyle(QByteArrayView(std::string(200, 'a').c_str())), Default);
}

}  // namespace
