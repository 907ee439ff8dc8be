/*
 * Tests the reference file parser and its lookups. The shipped file is checked against the
 * highlighter's word lists in both directions, and malformed texts are checked for the first error
 * they produce. Further tests cover case-insensitive lookup across the words of one entry,
 * Describe's text, and finding and caching the file beside the Help folder. As the cases show, the
 * format has "#" comment lines and "[section]" headers, and each entry is split into fields by
 * "|", with the first field listing its words separated by spaces.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "units/AsmReference.h"
#include "units/AsmSyntax.h"

using namespace AsmReference;

namespace {

QByteArray ShippedFile() {
    QFile f(QStringLiteral(VELMORA_SOURCE_DIR "/data/Reference/x86.ref"));
    // If the file cannot be opened, the failure is recorded and readAll yields an empty array.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The shipped file parses without a faulty line, and every instruction,
// register and directive the highlighter colours has an entry of its own kind.
TEST(AsmReference, TheShippedFileCoversEveryWordTheHighlighterKnows) {
    QStringList errors;
    const Reference ref = Reference::Parse(ShippedFile(), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    int checked = 0;
    // Styles other than these three, such as operators, have no entry kind and are skipped.
    for (const auto& [word, style] : AsmSyntax::KnownWords()) {
        Kind kind;
        if (style == AsmSyntax::Instruction)
            kind = Kind::Instruction;
        else if (style == AsmSyntax::Register)
            kind = Kind::Register;
        else if (style == AsmSyntax::Directive)
            kind = Kind::Directive;
        else
            continue;
        ++checked;
        const QByteArrayView w(word.data(), static_cast<qsizetype>(word.size()));
        const Entry* e = ref.Find(w);
        // ASSERT ends the test at the first missing word, since `e` is dereferenced below.
        ASSERT_NE(e, nullptr) << "no entry for " << word;
        EXPECT_EQ(e->kind, kind) << word;
        EXPECT_FALSE(e->text.isEmpty()) << word;
        if (kind == Kind::Directive) {
            // A directive needs at least one spelling, MASM or Ideal, while other kinds must name
            // a processor listed by Processors().
            EXPECT_FALSE(e->masm.isEmpty() && e->ideal.isEmpty()) << word << " has no spelling";
        } else {
            EXPECT_TRUE(Processors().contains(e->processor)) << word;
        }
    }
    // Keeps the loop from passing without checking anything if KnownWords comes back empty or
    // short.
    EXPECT_GT(checked, 600);
}

// Every entry of the shipped file is for a word the highlighter colours, so
// that no entry waits for a word that is never shown as one.
TEST(AsmReference, TheShippedFileNamesNoUnknownWord) {
    const QByteArray text = ShippedFile();
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Blank, comment and section lines are skipped. When a line has no '|', indexOf returns -1
        // and left(-1) keeps the whole line.
        if (line.isEmpty() || line.startsWith('#') || line.startsWith('[')) continue;
        for (const QByteArray& word : line.left(line.indexOf('|')).simplified().split(' ')) {
            EXPECT_NE(AsmSyntax::WordStyle(word), AsmSyntax::Default) << word.constData();
        }
    }
}

struct ParseCase {
    const char* name;
    const char* text;
    // errors.value(0) gives an empty string when there is no error, so "" stands for a clean
    // parse.
    const char* error;  // the first error, or "" for none
};

class ReferenceParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ReferenceParse, NamesTheFaultyLine) {
    QStringList errors;
    Reference::Parse(GetParam().text, &errors);
    EXPECT_EQ(errors.value(0).toStdString(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    AsmReference, ReferenceParse,
    ::testing::Values(
        ParseCase{"Good", "# c\n[registers]\nax | 8086 | acc\n", ""},
        ParseCase{"NoSection", "ax | 8086 | acc\n", "line 1: an entry before any section"},
        ParseCase{"FieldCount", "[instructions]\nnop | 8086 | - | nothing\n",
                  "line 2: 4 fields where 5 belong"},
        ParseCase{"Processor", "[registers]\nax | 8088 | acc\n", "line 2: unknown processor 8088"},
        ParseCase{"Section", "[opcodes]\n", "line 1: unknown section"},
        ParseCase{"Twice", "[registers]\nax | 8086 | a\nAX | 8086 | b\n",
                  "line 3: a word listed twice"},
        ParseCase{"NoText", "[directives]\nideal | - | IDEAL | \n", "line 2: no word or no text"},
        ParseCase{"NoLineBreakAtTheEnd", "[registers]\nax | 8086 | acc", ""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(AsmReference, AnEntryServesEveryWordOnItsLineInAnyCase) {
    const Reference ref = Reference::Parse(
        "[instructions]\nje jz | 8086 | rel8 | - | Jumps if equal.\n"
        "[directives]\n.code codeseg | .CODE | CODESEG | Starts the code.\n");
    // Counts entries, not words: four words here make two entries.
    ASSERT_EQ(ref.size(), 2);
    EXPECT_EQ(ref.Find("JZ"), ref.Find("je"));
    ASSERT_NE(ref.Find("CodeSeg"), nullptr);
    // Fields map as words, processor, operands, flags and text. The word is printed in upper case,
    // and a "-" flags field reads "not changed".
    EXPECT_EQ(Describe(*ref.Find("jz"), "jz"),
              QStringLiteral("JZ \u2014 Jumps if equal.\nOperands: rel8\nFlags: not changed\n"
                             "Since: 8086"));
    EXPECT_EQ(Describe(*ref.Find(".code"), ".code"),
              QStringLiteral(".CODE \u2014 Starts the code.\nMASM: .CODE\nIdeal: CODESEG"));
    EXPECT_EQ(ref.Find("mov"), nullptr);
}

// The file is found beside Help/, wherever that is, and read once per path.
TEST(AsmReference, TheFileLiesBesideTheHelpFolder) {
    // The Help folder's parent plus Reference/x86.ref.
    EXPECT_EQ(FilePath(QStringLiteral("/usr/share/velmora/Help")),
              QStringLiteral("/usr/share/velmora/Reference/x86.ref"));
    const Reference& shipped = Shared(FilePath(QStringLiteral(VELMORA_SOURCE_DIR "/data/Help")));
    EXPECT_NE(shipped.Find("mov"), nullptr);
    // A missing file yields an empty reference, not an error.
    EXPECT_EQ(Shared(QStringLiteral("/nonexistent/x86.ref")).size(), 0);
}

}  // namespace

namespace {

// The portable folder carries the file beside Help/, as built.
TEST(AsmReference, ThePortableFolderCarriesTheFile) {
    QFile built(QStringLiteral(VELMORA_BINARY_DIR "/Velmora/Reference/x86.ref"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << built.fileName().toStdString();
    // The built copy must match the source copy byte for byte.
    EXPECT_EQ(built.readAll(), ShippedFile());
}

}  // namespace
