/*
 * Checks how the assembler's and linker's output becomes clickable messages. Raw bytes are split
 * into lines, read as UTF-8 or windows-1252 line by line, and the message lines are picked per
 * tool. ParseMessageLocation takes a file and a line number from a line, and ClassifyMessage names
 * its kind for counting. MessageNamesFile and NextMessageRow then match a location to a unit,
 * using the alias map of the latest build, and step between lines that carry a position.
 */
#include <gtest/gtest.h>

#include "toolchain/MessageRules.h"

namespace {

// Reads as Latin-1, unlike the UTF-8 Q of the DOS names test. Every call here passes ASCII only,
// where both readings agree.
QString Q(const char* text) { return QString::fromLatin1(text); }

QStringList L(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* l : lines) out << QString::fromUtf8(l);
    return out;
}

struct SplitCase {
    QByteArray bytes;
    QStringList lines;
};

// Percent-encodes the bytes so that control and high bytes show in a test name, keeping blanks,
// "*", ":", "(", ")" and "." as they are.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << '"' << c.bytes.toPercentEncoding(" *:().").toStdString() << '"';
}

class SplitMessageLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitMessageLinesTest, Lines) {
    EXPECT_EQ(SplitMessageLines(GetParam().bytes), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitMessageLinesTest,
    ::testing::Values(SplitCase{"", {}},             // an empty file has no lines
                      SplitCase{"a", L({"a"})},      // a last line without a break
                      SplitCase{"a\r\n", L({"a"})},  // CR LF
                      SplitCase{"a\r\nb", L({"a", "b"})},
                      SplitCase{"a\n\nb\n", L({"a", "", "b"})},  // lone LF, empty line kept
                      SplitCase{"a\rb\r", L({"a", "b"})},        // lone CR
                      SplitCase{"a\r\r\nb", L({"a", "", "b"})},  // CR, then CR LF
                      SplitCase{"a\n\rb", L({"a", "", "b"})},    // LF CR is two breaks
                      SplitCase{"\r\n", L({""})},
                      SplitCase{" a \t\r\n", L({" a \t"})},      // nothing is trimmed
                      SplitCase{"caf\xe9\x80", L({"café€"})}));  // windows-1252 bytes

// What a run of the assembler prints, shaped like the real tool's output.
const QByteArray kAssemblerOutput =
    "Turbo Assembler  Version 4.1\r\n"
    "\r\n"
    "Assembling file:   /w/hello.asm\r\n"
    "**Error** /w/hello.asm(12) Undefined symbol: FOO\r\n"
    "*Warning* /w/hello.asm(3) Argument needs type override\r\n"
    " **Error** indented lines are not messages\r\n"
    "Error messages:    1\r\n"
    "*Fatal* no line break at the end";

TEST(MessageRules, ALinuxToolsUtf8LineReadsAsUtf8AndAnyOtherAsWindows1252) {
    // "łódź.asm(1)" from a Linux tool, "projé.asm(2)" from a DOS or Windows one.
    const QByteArray bytes =
        "**Error** /p/\xC5\x82\xC3\xB3"
        "d\xC5\xBA.asm(1) x\r\n"
        "**Error** proj\xE9.asm(2) y\r\n";
    EXPECT_EQ(SplitMessageLines(bytes),
              (QStringList{QStringLiteral("**Error** /p/\u0142\u00f3d\u017a.asm(1) x"),
                           QStringLiteral("**Error** proj\u00e9.asm(2) y")}));
}

TEST(MessageRules, AssemblerKeepsLinesBeginningWithAStar) {
    // Only lines whose first character is "*" are kept, so the indented " **Error**" and the
    // banner and count lines drop out. The final line without a break still counts.
    EXPECT_EQ(AssemblerMessageLines(kAssemblerOutput),
              L({"**Error** /w/hello.asm(12) Undefined symbol: FOO",
                 "*Warning* /w/hello.asm(3) Argument needs type override",
                 "*Fatal* no line break at the end"}));
    EXPECT_EQ(AssemblerMessageLines(""), QStringList());
}

TEST(MessageRules, LinkerKeepsEveryLineAfterItsFirst) {
    // The first line is taken as the banner and dropped. Later lines are kept even when empty, as
    // the blank between the two messages shows.
    EXPECT_EQ(LinkerMessageLines("Turbo Link  Version 7.1\r\n"
                                 "Warning: No stack\r\n"
                                 "\r\n"
                                 "Error: Undefined symbol FOO in module hello.asm"),
              L({"Warning: No stack", "", "Error: Undefined symbol FOO in module hello.asm"}));
    // The first line goes whatever it says.
    EXPECT_EQ(LinkerMessageLines("Error: the only line\r\n"), QStringList());
    EXPECT_EQ(LinkerMessageLines("\r\nError: second\r\n"), L({"Error: second"}));
    EXPECT_EQ(LinkerMessageLines(""), QStringList());
}

struct LocationCase {
    const char* line;
    std::optional<MessageLocation> expected;
};

void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.line; }

class ParseMessageLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ParseMessageLocationTest, Location) {
    EXPECT_EQ(ParseMessageLocation(QString::fromUtf8(GetParam().line)), GetParam().expected);
}

std::optional<MessageLocation> At(const char* file, int line) {
    // Wraps a file and a line number as an expected, present location for the cases below.
    return MessageLocation{QString::fromUtf8(file), line};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseMessageLocationTest,
    ::testing::Values(
        LocationCase{"**Error** hello.asm(12) Undefined symbol", At("hello.asm", 12)},
        LocationCase{"**Error** C:\\WORK\\hello.asm(12) text", At("hello.asm", 12)},
        LocationCase{"*Warning* /w/HELLO.ASM(3) text", At("hello.asm", 3)},
        LocationCase{"*Warning* A:HELLO.ASM(3)", At("hello.asm", 3)},
        LocationCase{"**Error** ÀÉÎ.ASM(1) accented capitals", At("àéî.asm", 1)},
        LocationCase{"**Error** my file.asm(7) the file runs to the first (", At("my file.asm", 7)},
        // The number is the last parenthesised one before the text: a name may
        // hold parentheses of its own.
        LocationCase{"**Error** hello.asm(12)(13) text", At("hello.asm(12)", 13)},
        LocationCase{"**Error** P:\\TEST(2).ASM(7) Undefined symbol", At("test(2).asm", 7)},
        LocationCase{"**Error** x(a).asm(4)", At("x(a).asm", 4)},
        LocationCase{"**Error** a(1)b.asm(5)\ttext", At("a(1)b.asm", 5)},
        LocationCase{"**Error** hello.asm(12) MYMAC(3) text in a macro", At("hello.asm", 12)},
        LocationCase{"**Error** TEST(2).ASM no line", std::nullopt},
        LocationCase{"**Error** hello.asm(-4) text", At("hello.asm", -4)},
        LocationCase{"**Error** hello.asm(+4) text", At("hello.asm", 4)},
        LocationCase{"**Error** hello.asm(007) text", At("hello.asm", 7)},
        LocationCase{"**Error** hello.asm(2147483647)", At("hello.asm", 2147483647)},
        LocationCase{"**Error** hello.asm(-2147483648)", At("hello.asm", -2147483647 - 1)},
        // "(" before the first blank: the file is empty, the number still counts.
        LocationCase{"Error(12) hello.asm text", At("", 12)},
        LocationCase{"**Error** no parentheses here", std::nullopt},
        LocationCase{"**Error**(12)", std::nullopt},  // no blank
        LocationCase{"**Error** hello.asm(12 no closing", std::nullopt},
        LocationCase{"**Error** hello.asm(abc) letters", std::nullopt},
        LocationCase{"**Error** hello.asm() empty", std::nullopt},
        LocationCase{"**Error** hello.asm( 12) blank", std::nullopt},
        LocationCase{"**Error** hello.asm(1-2)", std::nullopt},
        LocationCase{"**Error** hello.asm(-)", std::nullopt},
        LocationCase{"**Error** hello.asm(2147483648) too big", std::nullopt},
        LocationCase{"**Error** ) closes before hello.asm(12)", std::nullopt},
        LocationCase{"", std::nullopt}));

}  // namespace

namespace {

struct KindCase {
    const char* line;
    MessageKind kind;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class MessageKindTest : public ::testing::TestWithParam<KindCase> {};

// The kind comes from the tool's tag. "**Error**", "**Fatal**", "Error:" and "Fatal:" count as
// errors, and "*Warning*" and "Warning:" count as warnings, even after leading blanks. Count lines
// such as "Error messages:" and "*Messages:" stay Other. The name generator uses the case index,
// since the lines themselves are not valid test names.
TEST_P(MessageKindTest, FromTheToolsTag) {
    EXPECT_EQ(ClassifyMessage(QString::fromLatin1(GetParam().line)), GetParam().kind);
}

// Lines as the assemblers and linkers print them.
INSTANTIATE_TEST_SUITE_P(
    ToolLines, MessageKindTest,
    ::testing::Values(
        KindCase{"**Error** hello.asm(12) Undefined symbol: FOO", MessageKind::Error},
        KindCase{"**Error** C:\\WORK\\HELLO.ASM(3) Illegal instruction", MessageKind::Error},
        KindCase{"**Fatal** hello.asm(1) Unable to open include file 'X.INC'", MessageKind::Error},
        KindCase{"**Fatal** Unable to open file: hello.asm", MessageKind::Error},
        KindCase{"*Warning* hello.asm(7) Argument needs type override", MessageKind::Warning},
        KindCase{"*Warning* hello.asm(30) Open segment: _TEXT", MessageKind::Warning},
        KindCase{"Error: Undefined symbol FOO in module HELLO.ASM", MessageKind::Error},
        KindCase{"Error: Unresolved external 'ExitProcess' referenced from module hello.asm",
                 MessageKind::Error},
        KindCase{"Fatal: Unable to open file 'missing.obj'", MessageKind::Error},
        KindCase{"Fatal: No program entry point", MessageKind::Error},
        KindCase{"Warning: No stack", MessageKind::Warning},
        KindCase{"  Warning: No stack", MessageKind::Warning}, KindCase{"", MessageKind::Other},
        KindCase{"*Messages: 1 error", MessageKind::Other},
        KindCase{"Error messages:    1", MessageKind::Other},
        KindCase{"Turbo Link  Version 7.1.30.1. Copyright (c) 1987, 1996 Borland International",
                 MessageKind::Other}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(MessageCountsTest, DescribeTheOutcome) {
    const struct {
        QStringList lines;
        const char* text;
    } cases[] = {
        {{}, "no messages"},
        {L({""}), "no messages"},
        {L({"**Error** a.asm(1) x", "**Error** a.asm(2) y", "*Warning* a.asm(3) z"}),
         "2 errors, 1 warning"},
        {L({"**Fatal** Unable to open file: a.asm"}), "1 error"},
        {L({"Warning: No stack", "Warning: No stack", ""}), "2 warnings"},
        {L({"Some note", "another"}), "2 messages"},
        {L({"Some note", "Error: x"}), "1 error"},
    };
    for (const auto& c : cases) {
        // Errors and warnings are counted separately, with singular or plural words. Empty lines
        // count for nothing. Other lines count as plain messages only while there are no errors or
        // warnings, so "Some note" with "Error: x" reads "1 error".
        EXPECT_EQ(DescribeMessageCounts(CountMessages(c.lines)), QString::fromLatin1(c.text))
            << c.lines.join(QLatin1Char('|')).toStdString();
    }
}

// --- Which unit a message names, and the next message -----------------------------

TEST(MessageNamesFileTest, ByNameWithoutCaseOrByTheAliasOfTheLatestBuild) {
    // With no alias map, matching uses the whole file-name part without case, so "hello.asm.bak"
    // does not match. An alias in the map points only to the file behind it, even when a unit
    // bears the alias's own name.
    const std::map<QString, QString> none;
    const std::map<QString, QString> aliases = {{Q("HELLO_~1.ASM"), Q("/w/hello_world.asm")}};
    struct Case {
        const char* named;  // the file-name part as a message line names it, lower case
        const char* file;
        const std::map<QString, QString>* aliases;
        bool names;
    };
    const Case cases[] = {
        {"hello.asm", "/w/Hello.ASM", &none, true},
        {"hello.asm", "/w/other.asm", &none, false},
        {"hello.asm", "/w/hello.asm.bak", &none, false},
        {"hello_~1.asm", "/w/hello_world.asm", &aliases, true},
        // The alias wins over a unit that happens to bear the alias's own name.
        {"hello_~1.asm", "/w/hello_~1.asm", &aliases, false},
        {"hello_~1.asm", "/w/hello_~1.asm", &none, true},
        // A name that is no alias is matched by name, aliases or not.
        {"util.asm", "/other/UTIL.asm", &aliases, true},
    };
    for (const Case& c : cases) {
        const MessageLocation where{Q(c.named), 1};
        EXPECT_EQ(MessageNamesFile(where, Q(c.file), *c.aliases), c.names)
            << c.named << " " << c.file;
    }
}

TEST(MessageNamesFileTest, ALocalNameMatchesAsTextAndAsItsBytes) {
    // The second line is how a DOS tool's output reads once split as windows-1252: each UTF-8 byte
    // of the name has become one character. The matcher also compares that form, lower-cased,
    // while a plain ASCII spelling such as "lodz.asm" does not match.
    const QString file = QString::fromUtf8(
        "/w/\xC5\x82\xC3\xB3"
        "d\xC5\xBA.asm");  // łódź.asm
    // A Linux tool's UTF-8 line reads as the name itself...
    EXPECT_TRUE(MessageNamesFile({QString::fromUtf8("\xC5\x82\xC3\xB3"
                                                    "d\xC5\xBA.asm"),
                                  1},
                                 file, {}));
    // ...a DOS tool's as the name's bytes, one a character, in lower case.
    EXPECT_TRUE(MessageNamesFile({QString::fromUtf8("\xC3\xA5\xE2\x80\x9A\xC3\xA3\xC2\xB3"
                                                    "d\xC3\xA5\xC2\xBA.asm"),
                                  1},
                                 file, {}));
    EXPECT_FALSE(MessageNamesFile({Q("lodz.asm"), 1}, file, {}));
}

TEST(NextMessageRowTest, SkipsLinesThatNameNoPosition) {
    const QStringList lines = {Q("**Error** a.asm(3) Bad"), Q("Fatal: no position"),
                               Q("*Warning* b.asm(5) Careful"), QString()};
    struct Case {
        std::optional<int> from;
        int step;
        std::optional<int> row;
    };
    const Case cases[] = {
        {std::nullopt, 1, 0},  {0, 1, 2},  {1, 1, 2},  {2, 1, std::nullopt},
        {std::nullopt, -1, 2}, {2, -1, 0}, {3, -1, 2}, {0, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextMessageRow(lines, c.from, c.step), c.row)
            << c.from.value_or(-99) << " by " << c.step;
    }
    EXPECT_EQ(NextMessageRow({}, std::nullopt, 1), std::nullopt);
    EXPECT_EQ(NextMessageRow({}, std::nullopt, -1), std::nullopt);
}

}  // namespace
