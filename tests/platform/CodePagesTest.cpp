#include "platform/CodePages.h"

#include <gtest/gtest.h>

#include <QSet>

#include "platform/Ansi.h"

namespace {

QByteArray AllBytes() {
    QByteArray bytes(256, '\0');
    for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
    return bytes;
}

class CodePageRoundTrip : public ::testing::TestWithParam<int> {};

// A unit shown in any code page must save as the bytes it was loaded from,
// whichever byte it holds: through characters, and through the UTF-8 the view holds.
TEST_P(CodePageRoundTrip, EveryByteComesBackAsItself) {
    const CodePage* page = CodePage::Find(GetParam());
    ASSERT_NE(page, nullptr);
    QSet<char16_t> seen;
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, static_cast<char>(b));
        const QString text = page->ToString(one);
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(page->FromString(text), one) << "byte " << b;
        EXPECT_EQ(page->FromUtf8(page->ToUtf8(one)), one) << "byte " << b;
        EXPECT_EQ(page->ToUtf8(one), text.toUtf8()) << "byte " << b;
        unsigned char back = 0;
        EXPECT_TRUE(page->Holds(text[0], &back));
        EXPECT_EQ(back, b);
        // Two bytes showing the same character could not both be saved.
        EXPECT_FALSE(seen.contains(text[0].unicode())) << "byte " << b;
        seen.insert(text[0].unicode());
    }
    const QByteArray all = AllBytes();
    EXPECT_EQ(page->FromString(page->ToString(all)), all);
    EXPECT_EQ(page->FromUtf8(page->ToUtf8(all)), all);
}

INSTANTIATE_TEST_SUITE_P(AllCodePages, CodePageRoundTrip,
                         ::testing::ValuesIn(CodePage::Numbers().begin(),
                                             CodePage::Numbers().end()));

TEST(CodePageTest, BytesShowTheirCodePagesCharacters) {
    struct Case {
        int page;
        unsigned char byte;
        char16_t shown;
    };
    const Case cases[] = {
        {437, 0xDA, 0x250C},  {437, 0xC4, 0x2500},  {437, 0xBF, 0x2510},  {437, 0xB3, 0x2502},
        {437, 0x82, 0x00E9},  {437, 0xE1, 0x00DF},  {437, 0xFF, 0x00A0},  {850, 0xD5, 0x0131},
        {850, 0x9B, 0x00F8},  {866, 0x80, 0x0410},  {866, 0xE0, 0x0440},  {866, 0xF0, 0x0401},
        {1250, 0x8A, 0x0160}, {1250, 0xB9, 0x0105}, {1251, 0xC0, 0x0410}, {1251, 0xB8, 0x0451},
        {1251, 0x98, 0x0098}, {1252, 0x80, 0x20AC}, {1252, 0xE9, 0x00E9}, {1252, 0x81, 0x0081},
        {437, 0x09, 0x0009},  {866, 0x0D, 0x000D},  {437, 0x7F, 0x007F},
    };
    for (const Case& c : cases) {
        const CodePage& page = CodePage::Get(c.page);
        EXPECT_EQ(page.ToChar(c.byte).unicode(), c.shown) << c.page << " byte " << int(c.byte);
    }
}

TEST(CodePageTest, CharactersTheCodePageLacksAreFoundAndBecomeQuestionMarks) {
    const CodePage& dos = CodePage::Get(437);
    EXPECT_EQ(dos.FirstLacking(QStringLiteral("mov ax,1 ; \u250C\u2500")), QChar());
    EXPECT_EQ(dos.FirstLacking(QStringLiteral("; \u20AC and \u0416")), QChar(0x20AC));
    EXPECT_EQ(dos.FromString(QStringLiteral("a\u20ACb")), QByteArray("a?b"));
    // A character beyond the basic plane, and broken UTF-8, are one '?' each.
    EXPECT_EQ(dos.FromUtf8(QByteArray("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    EXPECT_EQ(dos.FromUtf8(QByteArray("x\xC3")), QByteArray("x?"));
    EXPECT_EQ(CodePage::Get(866).FirstLacking(QStringLiteral("\u0416\u00E9")), QChar(0x00E9));
}

TEST(CodePageTest, UnknownNumbersGiveTheDefault) {
    EXPECT_EQ(CodePage::Find(65001), nullptr);
    EXPECT_EQ(CodePage::Get(65001).Number(), CodePage::kDefault);
    EXPECT_EQ(CodePage::Get(866).Number(), 866);
}

// Find without Match case folds letters as the code page shows them: a box
// line is no capital of anything, a Cyrillic capital lowers to its small letter.
TEST(CodePageTest, LowerCaseFollowsTheCodePage) {
    struct Case {
        int page;
        unsigned char byte;
        unsigned char lower;
    };
    const Case cases[] = {{437, 'A', 'a'},    {437, 0xDA, 0xDA},  {437, 0x8E, 0x84},
                          {866, 0x80, 0xA0},  {866, 0x9F, 0xEF},  {866, 0xC0, 0xC0},
                          {1251, 0xC0, 0xE0}, {1250, 0x8A, 0x9A}, {850, 0xB5, 0xA0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CodePage::Get(c.page).Lower(c.byte), c.lower)
            << c.page << " byte " << int(c.byte);
    }
    const CodePage& windows = CodePage::Get(1252);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(windows.Lower(static_cast<unsigned char>(b)),
                  Ansi::LowerByte(static_cast<unsigned char>(b)))
            << "byte " << b;
    }
}

}  // namespace
