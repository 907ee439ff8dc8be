#pragma once
// The 8-bit code pages a unit can be shown in. A unit's file stays bytes; a
// code page only says which character each byte stands for, one to one, so
// every byte sequence survives the trip to characters and back. Bytes below
// 0x80 are ASCII in every code page: the tabs and line breaks of a source file
// stay what they are, where DOS would draw them as little pictures.
#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>

#include <array>
#include <memory>

class CodePage {
public:
    // The windows-1252 table every text of Velmora uses unless told otherwise.
    static constexpr int kDefault = 1252;

    // The code page numbered `number` (437, 850, 866, 1250, 1251, 1252), or null.
    static const CodePage* Find(int number);
    // Find, or the default code page for a number Velmora does not know.
    static const CodePage& Get(int number);
    // Every code page, in the order a chooser lists them.
    static const QList<int>& Numbers();

    int Number() const { return number_; }
    // A short description for a chooser, such as "866 (DOS Cyrillic)".
    QString Title() const;

    QChar ToChar(unsigned char byte) const { return QChar(table_[byte]); }
    // Whether the code page has a byte for `c`; the byte in `byte` if so.
    bool Holds(QChar c, unsigned char* byte = nullptr) const;
    // The first character of `text` the code page lacks, or a null QChar.
    QChar FirstLacking(const QString& text) const;

    QString ToString(QByteArrayView bytes) const;
    // A character the code page lacks becomes '?'.
    QByteArray FromString(const QString& text) const;
    // The bytes as UTF-8 text, and back. Invalid or foreign UTF-8 comes back as '?'.
    QByteArray ToUtf8(QByteArrayView bytes) const;
    QByteArray FromUtf8(QByteArrayView utf8) const;

    // The code page's own lower case of a byte: the byte of the character's
    // lower case where the code page holds it, else the byte itself.
    unsigned char Lower(unsigned char byte) const { return lower_[byte]; }

    CodePage(int number, const char16_t* high, const char* title);

private:
    int number_;
    const char* title_;
    std::array<char16_t, 256> table_{};
    std::array<unsigned char, 256> lower_{};
    // The UTF-8 of each byte's character: a length and up to three bytes.
    std::array<std::array<char, 4>, 256> utf8_{};
    // Every held character of the upper half by its code, for the way back.
    std::array<std::pair<char16_t, unsigned char>, 128> reverse_{};
};
