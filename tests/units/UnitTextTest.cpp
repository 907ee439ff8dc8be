/*
 * Checks the UnitText helpers against fixed tables of inputs. NormalizeLineBreaks must turn every
 * CR, LF, LF CR and CR LF into CR LF and keep all other bytes. NextTabStop must follow kTabStops.
 * NextUnitNumber must pick a number from existing file names, and ParseLineNumber must accept only
 * plain signed decimal text that fits in 32 bits. The break cases run as a parameterized suite,
 * and each instance is named after its case.
 */
#include <gtest/gtest.h>

#include <limits>

#include "units/UnitText.h"

using namespace UnitText;

namespace {

// fromLatin1 maps each byte to one character, so the high bytes in the numbering cases stay single
// non-ASCII letters.
QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* n : names) list << QString::fromLatin1(n);
    return list;
}

struct BreakCase {
    const char* name;
    QByteArray in;
    QByteArray out;
};

// Makes gtest print only the case name for a failing parameter, not raw bytes such as CR and NUL.
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class LineBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaks, BecomeCrLf) { EXPECT_EQ(NormalizeLineBreaks(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    UnitText, LineBreaks,
    ::testing::Values(BreakCase{"LoneCr", "a\rb", "a\r\nb"}, BreakCase{"LoneLf", "a\nb", "a\r\nb"},
                      BreakCase{"LfCr", "a\n\rb", "a\r\nb"}, BreakCase{"CrLf", "a\r\nb", "a\r\nb"},
                      BreakCase{"TwoCr", "\r\r", "\r\n\r\n"},
                      BreakCase{"TwoLf", "\n\n", "\r\n\r\n"},
                      // The pair that comes first wins: LF CR, then a lone LF.
                      BreakCase{"LfCrLf", "a\n\r\nb", "a\r\n\r\nb"},
                      BreakCase{"CrLfCr", "a\r\n\rb", "a\r\n\r\nb"},
                      BreakCase{"TrailingCr", "end\r", "end\r\n"}, BreakCase{"Empty", "", ""},
                      BreakCase{"NulKept", QByteArray("a\0\nb", 4), QByteArray("a\0\r\nb", 5)}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers all 254 byte values other than CR and LF, including NUL and bytes above 127, in one
// buffer.
TEST(UnitText, EveryOtherByteIsKept) {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n') bytes.append(static_cast<char>(b));
    }
    EXPECT_EQ(NormalizeLineBreaks(bytes), bytes);
}

// The asserted size and end points fit stops 2 apart up to 20 and 4 apart up to 80: 10 + 15 = 25
// entries.
TEST(UnitText, TabStopsChangeSpacingAfterTwenty) {
    ASSERT_EQ(kTabStops.size(), 25u);
    EXPECT_EQ(kTabStops.front(), 2);
    EXPECT_EQ(kTabStops[9], 20);
    EXPECT_EQ(kTabStops[10], 24);
    EXPECT_EQ(kTabStops.back(), 80);
    // The result is the first stop strictly after the column, so column 20 gives 24, not 20. From
    // column 80 on there is no stop, and the result is -1.
    const std::pair<int, int> cases[] = {{0, 2},   {1, 2},   {19, 20}, {20, 24},
                                         {21, 24}, {79, 80}, {80, -1}, {85, -1}};
    for (auto [column, stop] : cases) EXPECT_EQ(NextTabStop(column), stop) << "column " << column;
}

// A name counts only as the exact Unit<digits>.asm, matched without regard to case. Paths,
// suffixes, leading zeros, signs, spaces and non-ASCII letters stop a match, and a number too
// large is ignored.
TEST(UnitText, NewUnitNumbering) {
    const struct {
        QStringList names;
        int number;
    } cases[] = {
        {Names({}), 1},
        {Names({"Unit1.asm", "Unit3.asm"}), 2},
        // Unit2 first and Unit1 second: the scan restarts, so 2 is not taken.
        {Names({"Unit2.asm", "Unit1.asm"}), 3},
        {Names({"/src/Unit1.asm"}), 1},
        {Names({"UNIT1.ASM", "unit2.asm"}), 3},
        {Names({"Unit1.asm.bak", "Unit01.asm"}), 1},
        {Names({"Unit+1.asm", "Unit 1.asm", "Unit1 .asm", "Unit.asm", "Unit1.as"}), 1},
        {Names({"unit1.asm", "Unit99999999999999.asm", "Unit4294967297.asm"}), 2},
        {Names({"Unit1.asm", "Unit2.asm", "Unit3.asm", "Unit4.asm"}), 5},
        {Names({"\xDCnit1.asm", "Unit1.\xC1sm"}), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextUnitNumber(c.names), c.number)
            << c.names.join(QLatin1Char(' ')).toStdString();
    }
    // The same pattern the numbering reads back.
    EXPECT_EQ(UnitFileName(12), QStringLiteral("Unit12.asm"));
}

// Only an optional sign followed by decimal digits within the qint32 range parses. Overflow, a
// lone sign, blanks and hex give nullopt.
TEST(UnitText, LineNumbers) {
    const struct {
        const char* text;
        std::optional<qint32> value;
    } cases[] = {
        {"1", 1},
        {"0", 0},
        {"-3", -3},
        {"+7", 7},
        {"2147483647", std::numeric_limits<qint32>::max()},
        {"-2147483648", std::numeric_limits<qint32>::min()},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseLineNumber(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
    }
}

// Breaks at every place of the 16-byte blocks the scan for break bytes tests
// at once, compared with a byte-by-byte rewrite of the rule.
TEST(UnitText, LineBreaksAtEveryBlockPosition) {
    // Reference rule: a CR or LF swallows an immediately following byte of the other kind. So
    // "\r\r" is two breaks, while "\n\r" is one.
    auto plain = [](const QByteArray& in) {
        QByteArray out;
        for (qsizetype i = 0; i < in.size(); ++i) {
            const char c = in[i];
            if (c != '\r' && c != '\n') {
                out.append(c);
                continue;
            }
            if (i + 1 < in.size() && in[i + 1] == (c == '\r' ? '\n' : '\r')) ++i;
            out.append("\r\n");
        }
        return out;
    };
    const QByteArray breaks[] = {"\r", "\n", "\r\n", "\n\r", "\n\r\n", "\r\r"};
    // Sizes up to 39 with every insert offset put each break at every position across more than
    // two 16-byte blocks, including the block ends.
    for (int size = 0; size < 40; ++size) {
        for (int at = 0; at <= size; ++at) {
            for (const QByteArray& b : breaks) {
                QByteArray in(size, 'x');
                in.insert(at, b);
                // A second break far off, so a copy starts before it and ends after it.
                in.append(QByteArray(17, 'y') + "\n");
                // The message prints the size and offset, so a failure names the exact layout.
                EXPECT_EQ(NormalizeLineBreaks(in), plain(in)) << size << " " << at;
            }
        }
    }
}

// A text whose breaks are all CR LF comes back without a copy.
TEST(UnitText, CrLfTextIsNotCopied) {
    // isSharedWith holds only if the result uses the same buffer as the input, not an equal copy.
    const QByteArray text = QByteArray("mov ax, bx\r\n").repeated(1000);
    EXPECT_TRUE(NormalizeLineBreaks(text).isSharedWith(text));
}

}  // namespace
