#include <gtest/gtest.h>

#include <random>

#include "platform/Ansi.h"
#include "units/Search.h"

namespace {

SearchOptions Find(const char* text, bool down = true, bool matchCase = false,
                   bool wholeWord = false) {
    SearchOptions o;
    o.findText = text;
    o.down = down;
    o.matchCase = matchCase;
    o.wholeWord = wholeWord;
    return o;
}

struct SearchCase {
    const char* name;
    QByteArray text;
    qsizetype from;
    SearchOptions options;
    qsizetype expected;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class Searching : public ::testing::TestWithParam<SearchCase> {};

TEST_P(Searching, FindsTheOccurrence) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(FindOccurrence(c.text, c.from, c.options), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Search, Searching,
    ::testing::Values(
        SearchCase{"DownFromStart", "a a a", 0, Find("a"), 0},
        SearchCase{"DownAfterFirst", "a a a", 1, Find("a"), 2},
        SearchCase{"DownLast", "a a a", 3, Find("a"), 4},
        SearchCase{"DownPastEnd", "a a a", 5, Find("a"), -1},
        SearchCase{"EndsWithLastByte", "mov ax", 0, Find("ax"), 4},
        SearchCase{"UpNearestEndFirst", "mov ax, ax", 10, Find("ax", false), 8},
        SearchCase{"UpThenEarlier", "mov ax, ax", 8, Find("ax", false), 4},
        SearchCase{"UpNothingBefore", "mov ax, ax", 4, Find("ax", false), -1},
        // An Up search looks only at occurrences that end at or before the start.
        SearchCase{"UpMustEndBeforeStart", "abc", 2, Find("bc", false), -1},
        SearchCase{"WholeWordSkipsPrefix", "ab a", 0, Find("a", true, false, true), 3},
        SearchCase{"WholeWordDigitsJoin", "foo12 foo", 0, Find("foo", true, false, true), 6},
        SearchCase{"WholeWordUnderscoreSeparates", "my_label my", 0, Find("my", true, false, true),
                   0},
        SearchCase{"WholeWordHighByteSeparates",
                   "\xE9"
                   "a",
                   0, Find("a", true, false, true), 1},
        SearchCase{"WholeWordLooksOutsideStretch", "xab", 1, Find("ab", true, false, true), -1},
        SearchCase{"WholeWordUp", "ab a", 4, Find("a", false, false, true), 3},
        SearchCase{"WholeWordUpRejectsAll", "ab a", 3, Find("a", false, false, true), -1},
        SearchCase{"IgnoreCase", "mov ax", 0, Find("MOV"), 0},
        SearchCase{"MatchCase", "mov ax", 0, Find("MOV", true, true), -1},
        SearchCase{"MatchCaseHit", "MOV mov", 0, Find("mov", true, true), 4},
        SearchCase{"AnsiLowerCase", "x\xC9", 0, Find("\xE9"), 1},
        SearchCase{"OverlappingDown", "aaa", 1, Find("aa"), 1},
        SearchCase{"OverlappingUp", "aaa", 3, Find("aa", false), 1},
        SearchCase{"CrLfCountsTwo", "a\r\nbc", 0, Find("bc"), 3},
        SearchCase{"EmptyFindsNothing", "abc", 0, Find(""), -1},
        SearchCase{"LongerThanText", "ab", 0, Find("abc"), -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Search, ReverseText) {
    EXPECT_EQ(ReverseText("mov ax"), QByteArray("xa vom"));
    EXPECT_EQ(ReverseText(""), QByteArray());
}

TEST(Search, WordBytes) {
    for (int b : {'a', 'z', 'A', 'Z', '0', '9'})
        EXPECT_TRUE(IsWordByte(static_cast<unsigned char>(b))) << b;
    for (int b : {int('_'), int(' '), int('\r'), int('.'), int('@'), 0x7F, 0xE9, 0xC0})
        EXPECT_FALSE(IsWordByte(static_cast<unsigned char>(b))) << b;
}

SearchOptions Replace(const char* find, const char* with, bool wholeWord = false) {
    SearchOptions o = Find(find, true, false, wholeWord);
    o.replaceText = with;
    o.replaceAll = true;
    return o;
}

TEST(Search, ReplaceAllOffsets) {
    const struct {
        const char* text;
        SearchOptions options;
        QList<qsizetype> offsets;
    } cases[] = {
        {"ab a", Replace("a", "xa"), {0, 3}},
        {"a a a", Replace("a", "b"), {0, 2, 4}},
        {"aaaa", Replace("aa", "a"), {0, 2}},
        {"abc", Replace("x", "y"), {}},
        // The left neighbour at the seam is the last byte of the inserted text.
        {"--", Replace("-", "x", true), {0}},
        {"--", Replace("-", "+", true), {0, 1}},
        // The second "-a" follows a word byte in the text as it was, but once the
        // first is replaced by nothing (or by a separator) it stands alone.
        {"-a-a", Replace("-a", "", true), {0, 2}},
        {"-a-a", Replace("-a", "+", true), {0, 2}},
        {"-a-a", Replace("-a", "x", true), {0}},
        {"_--", Replace("-", "", true), {1, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceAllOffsets(QByteArray(c.text), c.options), c.offsets) << c.text;
    }
}

// The search as the rules state it, one start offset after the other, with
// no scan ahead: what the fast search must agree with everywhere.
qsizetype PlainSearch(const QByteArray& text, qsizetype from, const SearchOptions& o) {
    const qsizetype n = o.findText.size();
    if (n == 0) return -1;
    from = std::clamp<qsizetype>(from, 0, text.size());
    auto fold = [&](char c) {
        const auto b = static_cast<unsigned char>(c);
        return o.matchCase ? b : Ansi::LowerByte(b);
    };
    auto matches = [&](qsizetype m) {
        for (qsizetype j = 0; j < n; ++j) {
            if (fold(text[m + j]) != fold(o.findText[j])) return false;
        }
        if (!o.wholeWord) return true;
        const bool left = m > 0 && IsWordByte(static_cast<unsigned char>(text[m - 1]));
        const bool right =
            m + n < text.size() && IsWordByte(static_cast<unsigned char>(text[m + n]));
        return !left && !right;
    };
    if (o.down) {
        for (qsizetype m = from; m + n <= text.size(); ++m) {
            if (matches(m)) return m;
        }
    } else {
        for (qsizetype m = from - n; m >= 0; --m) {
            if (matches(m)) return m;
        }
    }
    return -1;
}

// Random texts over a small alphabet that holds both cases of ASCII and
// windows-1252 letters, word and non-word bytes and line breaks, so that
// candidates are frequent and land on every position of the 16-byte blocks
// the search tests at once, the ends of the text included.
TEST(Search, AgreesWithThePlainSearch) {
    const QByteArray alphabet("aAbB_ 1\r\n\xE9\xC9\x8A\x9A\xFF\x9F\xD7\xF7-");
    std::mt19937 random(20261212);
    auto pick = [&](int size) {
        QByteArray out;
        for (int i = 0; i < size; ++i)
            out.append(
                alphabet[std::uniform_int_distribution<int>(0, alphabet.size() - 1)(random)]);
        return out;
    };
    int hits = 0;
    for (int round = 0; round < 4000; ++round) {
        const QByteArray text = pick(std::uniform_int_distribution<int>(0, 70)(random));
        SearchOptions o;
        // Mostly short patterns, so that they occur; some taken from the text.
        const int n = std::uniform_int_distribution<int>(1, 5)(random);
        if (round % 3 == 0 && text.size() >= n) {
            o.findText =
                text.mid(std::uniform_int_distribution<int>(0, text.size() - n)(random), n);
        } else {
            o.findText = pick(n);
        }
        o.matchCase = round % 2 == 0;
        o.wholeWord = round % 5 < 2;
        o.down = round % 7 < 4;
        const qsizetype from = std::uniform_int_distribution<int>(-2, text.size() + 2)(random);
        const qsizetype expected = PlainSearch(text, from, o);
        hits += expected >= 0;
        ASSERT_EQ(FindOccurrence(text, from, o), expected)
            << "text " << text.toHex().toStdString() << " find " << o.findText.toHex().toStdString()
            << " from " << from << " case " << o.matchCase << " word " << o.wholeWord << " down "
            << o.down;
    }
    // Enough of the rounds found something for the comparison to mean anything.
    EXPECT_GT(hits, 500);
}

// A pattern that fills the text, or ends exactly at its end, is found from
// either side, for texts around the 16-byte block size.
TEST(Search, FindsAtTheEndsOfTheText) {
    for (int size = 2; size <= 40; ++size) {
        QByteArray text(size, 'x');
        text[0] = 'A';
        text[size - 1] = '\xC9';
        SearchOptions first;
        first.findText = "a";
        EXPECT_EQ(FindOccurrence(text, 0, first), 0) << size;
        first.down = false;
        EXPECT_EQ(FindOccurrence(text, 1, first), 0) << size;
        SearchOptions last;
        last.findText = "\xE9";  // lower-case of the last byte
        EXPECT_EQ(FindOccurrence(text, 0, last), size - 1) << size;
        last.down = false;
        EXPECT_EQ(FindOccurrence(text, size, last), size - 1) << size;
        last.matchCase = true;
        EXPECT_EQ(FindOccurrence(text, size, last), -1) << size;
        SearchOptions whole;
        whole.findText = text.toLower();
        EXPECT_EQ(FindOccurrence(text, 0, whole), 0) << size;
        whole.down = false;
        EXPECT_EQ(FindOccurrence(text, size, whole), 0) << size;
    }
}

// Bytes above 0x7F fold by the code page's own table: the capital and small
// letter pairs match each other, and nothing else does.
TEST(Search, HighBytesFoldByTheCodePage) {
    const struct {
        QByteArray text;
        QByteArray find;
        qsizetype expected;
    } cases[] = {
        {"\x8A", "\x9A", 0},   // Š finds š
        {"\x9A", "\x8A", 0},   // and the other way round
        {"\x9F", "\xFF", 0},   // Ÿ and ÿ
        {"\xD7", "\xF7", -1},  // × and ÷ are not a pair
        {"\xDE", "\xFE", 0},   // Þ and þ
        {"\xDF", "\xFF", -1},  // ß has no capital
        {"\xC0\xC0\xC0", "\xE0\xE0", 0},
    };
    for (const auto& c : cases) {
        SearchOptions o;
        o.findText = c.find;
        EXPECT_EQ(FindOccurrence(c.text, 0, o), c.expected) << c.text.toHex().toStdString();
        o.down = false;
        EXPECT_EQ(FindOccurrence(c.text, c.text.size(), o),
                  c.expected < 0 ? -1 : c.text.size() - c.find.size())
            << c.text.toHex().toStdString();
    }
}

}  // namespace
