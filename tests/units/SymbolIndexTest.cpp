/*
 * Checks the per-unit symbol index of assembler source. A full scan must give each symbol with its
 * kind, line and column. Local @@ labels must resolve only inside the scope around a line. An edit
 * must leave the same index a fresh scan would, while reading few lines. FindUses must find
 * whole-word uses outside comments and strings, and WordAt the name under a column. Describe turns
 * a symbol list into text so whole indexes compare as one string. The Lines store is changed
 * first, and the same counts then go to UnitSymbols::Edit, so the index reads the text as it is
 * after the change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QByteArray>

#include "units/SymbolIndex.h"

using namespace Symbols;

namespace {

// An Ideal-mode program: Proc/EndP with @@ locals in two procedures that reuse
// a name, a structure, a union, a record, a macro and constants.
const char* const kIdealSource =
    "        IDEAL\r\n"                         // 0
    "        MODEL small\r\n"                   // 1
    "        STACK 100h\r\n"                    // 2
    "STRUC   Point\r\n"                         // 3
    "  x     DW ?\r\n"                          // 4
    "  y     DW ?\r\n"                          // 5
    "ENDS    Point\r\n"                         // 6
    "UNION   Value\r\n"                         // 7
    "  asByte DB ?\r\n"                         // 8
    "  asWord DW ?\r\n"                         // 9
    "ENDS\r\n"                                  // 10
    "RECORD  Attr blink:1, back:3, fore:4\r\n"  // 11
    "MACRO   Print msg\r\n"                     // 12
    "        mov  dx, OFFSET msg\r\n"           // 13
    "        mov  ah, 9\r\n"                    // 14
    "        int  21h\r\n"                      // 15
    "ENDM\r\n"                                  // 16
    "MaxLen  EQU 80\r\n"                        // 17
    "Count   = 10\r\n"                          // 18
    "        DATASEG\r\n"                       // 19
    "Greeting DB 'Hello, PROC Fake$'\r\n"       // 20
    "        CODESEG\r\n"                       // 21
    "Proc    Main\r\n"                          // 22
    "@@again:\r\n"                              // 23
    "        dec  cx\r\n"                       // 24
    "        jnz  @@again\r\n"                  // 25
    "        call Helper\r\n"                   // 26
    "        ret\r\n"                           // 27
    "EndP    Main\r\n"                          // 28
    "proc    Helper near\r\n"                   // 29
    "@@again: loop @@again ; count down\r\n"    // 30
    "        ret\r\n"                           // 31
    "endp\r\n"                                  // 32
    "SEGMENT Extra PARA 'DATA'\r\n"             // 33
    "ENDS\r\n"                                  // 34
    "        END  Main\r\n";                    // 35

// A MASM-mode .MODEL program with a COMMENT block that looks like code.
const char* const kMasmSource =
    "        .MODEL small\n"                // 0
    "        .STACK 100h\n"                 // 1
    "Point   STRUC\n"                       // 2
    "x       DW ?\n"                        // 3
    "y       DW ?\n"                        // 4
    "Point   ENDS\n"                        // 5
    "        .DATA\n"                       // 6
    "msg     DB 'Hi$'\n"                    // 7
    "buf     DB 80 DUP (?)\n"               // 8
    "Limit   EQU 10\n"                      // 9
    "Text    TEXTEQU <abc>\n"               // 10
    "        COMMENT *\n"                   // 11
    "fake    PROC\n"                        // 12
    "        *\n"                           // 13
    "        .CODE\n"                       // 14
    "start:\n"                              // 15
    "main    PROC near\n"                   // 16
    "        mov ax, @data\n"               // 17
    "        mov ds, ax\n"                  // 18
    "main    ENDP\n"                        // 19
    "print   MACRO text\n"                  // 20
    "        ENDM\n"                        // 21
    "CODE2   SEGMENT PARA PUBLIC 'CODE'\n"  // 22
    "there   LABEL BYTE\n"                  // 23
    "CODE2   ENDS\n"                        // 24
    "DGROUP  GROUP _DATA, CODE2\n"          // 25
    "        END start\n";                  // 26

// Each symbol becomes "name kind line:column" on a line of its own, in the order of the list
// given. Equal strings therefore mean the same symbols in the same order, and a failure prints the
// whole difference readably.
std::string Describe(const std::vector<Symbol>& symbols) {
    std::string out;
    for (const Symbol& s : symbols) {
        out += s.name + ' ' + KindName(s.kind) + ' ' + std::to_string(s.line) + ':' +
               std::to_string(s.column) + '\n';
    }
    return out;
}

// Scans the whole text in one pass. The view is built from the string's data and size, so a text
// without a final line break is passed exactly as it is.
UnitSymbols Scanned(const std::string& text) {
    UnitSymbols index;
    index.Scan(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return index;
}

struct SourceCase {
    const char* name;
    const char* source;
    const char* expected;
};

class SymbolsOfSource : public ::testing::TestWithParam<SourceCase> {};

// Lines and columns count from zero, and an empty expected string means the scan must find no
// symbol at all.
TEST_P(SymbolsOfSource, AreFoundWithKindLineAndColumn) {
    EXPECT_EQ(Describe(Scanned(GetParam().source).All()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    SymbolIndex, SymbolsOfSource,
    ::testing::Values(SourceCase{"Ideal", kIdealSource,
                                 "Point struc 3:8\n"
                                 "x field 4:2\n"
                                 "y field 5:2\n"
                                 "Value union 7:8\n"
                                 "asByte field 8:2\n"
                                 "asWord field 9:2\n"
                                 "Attr record 11:8\n"
                                 "Print macro 12:8\n"
                                 "MaxLen constant 17:0\n"
                                 "Count constant 18:0\n"
                                 "Greeting variable 20:0\n"
                                 "Main proc 22:8\n"
                                 "@@again local label 23:0\n"
                                 "Helper proc 29:8\n"
                                 "@@again local label 30:0\n"
                                 "Extra segment 33:8\n"},
                      SourceCase{"Masm", kMasmSource,
                                 "Point struc 2:0\n"
                                 "x field 3:0\n"
                                 "y field 4:0\n"
                                 "msg variable 7:0\n"
                                 "buf variable 8:0\n"
                                 "Limit constant 9:0\n"
                                 "Text constant 10:0\n"
                                 "start label 15:0\n"
                                 "main proc 16:0\n"
                                 "print macro 20:0\n"
                                 "CODE2 segment 22:0\n"
                                 "there label 23:0\n"
                                 "DGROUP group 25:0\n"},
                      SourceCase{"LineBreaksOfEveryKind", "a:\rb:\n\ne:\r\nd = 1",
                                 "a label 0:0\nb label 1:0\ne label 3:0\nd constant 4:0\n"},
                      // C is a language name, not a label.
                      SourceCase{"LanguageNameIsNoLabel", "c:\nc2:", "c2 label 1:0\n"},
                      SourceCase{"KeywordsAreNoNames",
                                 "mov: nop\nPROC near\nax = 5\n.data DB 1\nequ EQU 1\n", ""},
                      SourceCase{"CommentBlockClosedOnItsLine", "COMMENT # a PROC #\nreal: nop\n",
                                 "real label 1:0\n"},
                      SourceCase{"UnclosedCommentRunsToTheEnd", "COMMENT !\nx: nop\ny EQU 2\n",
                                 ""}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

// Each local label is seen only from between the two non-local labels around it.
TEST(SymbolIndex, LocalLabelsResolveInTheirOwnScope) {
    const UnitSymbols index = Scanned(kIdealSource);
    struct Case {
        const char* name;
        int fromLine;
        std::vector<int> lines;
    };
    // Names match without regard to case. Each expected list holds the lines of the symbols Find
    // returns, in the order it returns them.
    const Case cases[] = {
        {"@@again", 25, {23}},  // the jump in Main
        {"@@AGAIN", 30, {30}},  // the loop in Helper, written in capitals
        {"@@again", 20, {}},    // no procedure holds line 20
        {"Helper", 25, {29}},   // non-local names are seen everywhere
        {"helper", 0, {29}},   {"COUNT", 30, {18}}, {"x", 30, {4}}, {"nothing", 30, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> lines;
        // Find hands back pointers into the index, so index must outlive this loop; only their
        // line is read.
        for (const Symbol* s : index.Find(QByteArrayView(c.name), c.fromLine))
            lines.push_back(s->line);
        EXPECT_EQ(lines, c.lines) << c.name << " from line " << c.fromLine;
    }
    EXPECT_EQ(index.LocalScope(25), std::make_pair(22, 29));
    EXPECT_EQ(index.LocalScope(31), std::make_pair(29, 37));
    EXPECT_EQ(index.LocalScope(2), std::make_pair(0, 22));
}

// The lines of a text held as a list, counting every line read.
class Lines : public LineSource {
public:
    // Splits on LF only, so a CR before it stays in the line. A text ending in LF gives an empty
    // last line, which makes kMasmSource 28 lines (0 to 27); Text joins them back into exactly the
    // input.
    explicit Lines(const std::string& text) {
        std::size_t start = 0;
        while (true) {
            const std::size_t nl = text.find('\n', start);
            lines_.push_back(text.substr(start, nl == std::string::npos ? nl : nl - start));
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }
    int LineCount() const override { return static_cast<int>(lines_.size()); }
    // Every call counts as one read, whatever the line. at() throws for a line outside the list,
    // and the view points into lines_, so it is good only until the next Replace.
    QByteArrayView Line(int line) const override {
        ++reads;
        const std::string& l = lines_.at(static_cast<std::size_t>(line));
        return QByteArrayView(l.data(), static_cast<qsizetype>(l.size()));
    }
    std::string Text() const {
        std::string out;
        for (std::size_t i = 0; i < lines_.size(); ++i) out += (i ? "\n" : "") + lines_[i];
        return out;
    }
    // Lines [first, first + removed) become `added`.
    void Replace(int first, int removed, const std::vector<std::string>& added) {
        // Erasing and then inserting at the same place keeps the later lines in order, shifted by
        // added.size() minus removed.
        lines_.erase(lines_.begin() + first, lines_.begin() + first + removed);
        lines_.insert(lines_.begin() + first, added.begin(), added.end());
    }
    // Mutable so that the const Line can count. Tests set it to zero just before the call they
    // measure.
    mutable int reads = 0;

private:
    std::vector<std::string> lines_;
};

// first and removed give the changed range in the text as it was; the size of added is how many
// lines now stand there.
struct EditCase {
    const char* name;
    int first;
    int removed;
    std::vector<std::string> added;
    int mostReads;  // lines the edit may read again
};

class SymbolEdit : public ::testing::TestWithParam<EditCase> {};

// An edit gives the index a fresh scan would give, reading only the lines it needs.
TEST_P(SymbolEdit, MatchesAFreshScanReadingFewLines) {
    const EditCase& c = GetParam();
    Lines lines(kMasmSource);
    UnitSymbols index = Scanned(lines.Text());
    // The store must change before Edit, which reads the new lines through Line. Scanned and Text
    // work on the string, not Line, so they add no reads.
    lines.Replace(c.first, c.removed, c.added);
    lines.reads = 0;
    index.Edit(lines, c.first, c.removed, static_cast<int>(c.added.size()));
    const UnitSymbols fresh = Scanned(lines.Text());
    EXPECT_EQ(Describe(index.All()), Describe(fresh.All()));
    // LineCount is compared as well, because an edit that lost or gained an empty line would still
    // list the same symbols.
    EXPECT_EQ(index.LineCount(), fresh.LineCount());
    EXPECT_LE(lines.reads, c.mostReads);
    // A second edit on top must still agree: the states below were kept right.
    lines.Replace(0, 1, {"late:"});
    index.Edit(lines, 0, 1, 1);
    EXPECT_EQ(Describe(index.All()), Describe(Scanned(lines.Text()).All()));
}

// mostReads is an upper bound. RenameOne may read its one new line. DeleteLines gets zero, as
// nothing new is left to read. OpenStructure gets 30, more than the text's 28 lines, so that case
// may read everything.
INSTANTIATE_TEST_SUITE_P(
    SymbolIndex, SymbolEdit,
    ::testing::Values(EditCase{"RenameOne", 7, 1, {"message DB 'Hi$'"}, 1},
                      EditCase{"InsertLines", 15, 0, {"first:", "@@x: nop", "second PROC"}, 3},
                      EditCase{"DeleteLines", 7, 3, {}, 0},
                      EditCase{"SplitLine", 16, 1, {"main    PROC", " near"}, 2},
                      EditCase{"JoinLines", 15, 2, {"start: main PROC near"}, 1},
                      // Closing the block early turns the line it held into code again.
                      EditCase{"CloseCommentEarly", 11, 1, {"        COMMENT * closed *"}, 3},
                      // Opening a block hides everything down to the next star.
                      EditCase{"OpenComment", 14, 1, {"        COMMENT *"}, 20},
                      EditCase{"RemoveCommentStart", 11, 1, {}, 3},
                      // A structure opened above turns the variables below into fields.
                      EditCase{"OpenStructure", 6, 1, {"Pair STRUC"}, 30},
                      EditCase{"EndStructureEarly", 4, 1, {"Point ENDS"}, 3},
                      EditCase{"AppendAtTheEnd", 27, 0, {"tail: nop"}, 1},
                      EditCase{"ReplaceEverything", 0, 27, {"only EQU 1"}, 1}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// An edit that does not fit the indexed text (a report that went missing) is read afresh.
TEST(SymbolIndex, AnEditThatDoesNotFitReadsTheTextAgain) {
    Lines lines("a:\nb:\nc:");
    UnitSymbols index = Scanned(lines.Text());
    lines.Replace(1, 1, {"x:", "y:"});
    index.Edit(lines, 1, 1, 1);  // one line added, not reported
    EXPECT_EQ(Describe(index.All()), Describe(Scanned(lines.Text()).All()));
}

// An edit on one line of a long unit reads that line and no other.
TEST(SymbolIndex, AnEditOfALongUnitReadsOneLine) {
    std::string text;
    // 5000 lines, each opening with the label lN, plus an empty last line from the final LF, so
    // symbol i sits on line i.
    for (int i = 0; i < 5000; ++i) text += "l" + std::to_string(i) + ": mov ax, bx\n";
    Lines lines(text);
    UnitSymbols index = Scanned(lines.Text());
    ASSERT_EQ(index.All().size(), 5000u);
    lines.Replace(2500, 1, {"changed: nop"});
    lines.reads = 0;
    index.Edit(lines, 2500, 1, 1);
    // A single read shows that only the replaced line was scanned again, with 2500 lines still
    // below it.
    EXPECT_EQ(lines.reads, 1);
    EXPECT_EQ(index.All()[2500].name, "changed");
    EXPECT_EQ(index.Find("L4999", 0).front()->line, 4999);
}

// lines and columns run in parallel: the i-th use is at lines[i] and columns[i].
struct UseCase {
    const char* name;
    std::string text;
    const char* word;
    std::vector<int> lines;
    std::vector<int> columns;
};

class SymbolUses : public ::testing::TestWithParam<UseCase> {};

TEST_P(SymbolUses, AreWholeWordsOutsideCommentsAndStrings) {
    const UseCase& c = GetParam();
    std::vector<int> lines, columns;
    for (const Use& u :
         FindUses(QByteArrayView(c.text.data(), static_cast<qsizetype>(c.text.size())), c.word)) {
        lines.push_back(u.line);
        columns.push_back(u.column);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(columns, c.columns);
}

INSTANTIATE_TEST_SUITE_P(
    SymbolIndex, SymbolUses,
    ::testing::Values(
        UseCase{"AnyCase", "count = 1\nmov ax, COUNT\ninc Count", "count", {0, 1, 2}, {0, 8, 4}},
        UseCase{"WholeWordsOnly", "counter: inc count\nrecount dw count_2", "count", {0}, {13}},
        UseCase{"NotInCommentsOrStrings",
                "db 'count'\n; count\nmov cx, count ; count",
                "count",
                {2},
                {8}},
        UseCase{"NotInCommentBlocks",
                "COMMENT ~\ncall Helper\n~ call Helper\ncall Helper",
                "helper",
                {3},
                {5}},
        UseCase{"LocalLabels", "@@a: jmp @@a\n@@ab: jmp @@a", "@@a", {0, 0, 1}, {0, 9, 10}},
        UseCase{"FieldAfterABracket", "mov ax, [bx].x\nmov ax, x", "x", {0, 1}, {13, 8}}),
    [](const ::testing::TestParamInfo<UseCase>& info) { return std::string(info.param.name); });

TEST(SymbolIndex, UsesStayInsideTheLinesAsked) {
    const QByteArrayView text("@@a: nop\njmp @@a\nnext:\njmp @@a\n@@a: nop");
    std::vector<int> lines;
    for (const Use& u : FindUses(text, "@@a", 2, 5)) lines.push_back(u.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 4}));
}

// A column just past a word still gives that word (11 after mov), and one further gives nothing. A
// leading . or % belongs to the word, but the dot in [bx].field does not. 10h is no word. A column
// beyond the end of the line gives the word that ends the line.
TEST(SymbolIndex, WordAtFindsTheNameUnderAColumn) {
    struct Case {
        const char* line;
        int column;
        const char* word;
    };
    const Case cases[] = {
        {"        mov  ax, bx", 9, "mov"},
        {"        mov  ax, bx", 11, "mov"},  // just after the word
        {"        mov  ax, bx", 12, ""},
        {"        .MODEL small", 8, ".MODEL"},
        {"        .MODEL small", 11, ".MODEL"},
        {"        %OUT text", 9, "%OUT"},
        {"  mov ax, [bx].field", 16, "field"},
        {"  jmp @@again", 8, "@@again"},
        {"  mov ax, 10h", 11, ""},
        {"", 0, ""},
        {"abc", 40, "abc"},
    };
    for (const Case& c : cases) {
        const QByteArrayView w = WordAt(QByteArrayView(c.line), c.column);
        EXPECT_EQ(w.toByteArray(), QByteArray(c.word)) << c.line << " @" << c.column;
    }
}

}  // namespace
