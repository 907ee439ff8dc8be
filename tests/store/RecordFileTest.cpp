/*
 * Tests the record-file format: a four-byte integer, a single byte, a text with a length prefix
 * and a zero terminator, and a counted list of texts. RecordWriter produces the bytes and data()
 * is compared byte for byte; RecordReader reads them back from an ExactBytes, and each test checks
 * ok() and what is left. The tests also cover how a reader fails on damaged input and how a
 * CheckList's checked entries are written and matched back. Matching raises dialogs answered from
 * a ScriptedDialogs queue. StripExtension and ReadWholeFile's refusals close the file.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QFile>

#include <functional>

#include "store/CheckList.h"
#include "store/RecordFile.h"
#include "support/RecordBytes.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace RecordBytes;

namespace {

// Latin-1 turns each byte into the code point of the same value, so escapes such as \xC0 below
// become single characters rather than UTF-8 sequences.
QString Latin(const char* text) { return QString::fromLatin1(text); }

// Turns a hex literal into raw bytes so that each expected encoding can be written out digit by
// digit.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

}  // namespace

// Every element's bytes, and each one read back to its value with nothing left over.
TEST(RecordFile, ElementEncodingsAndReadBack) {
    // Each case pairs a write, the exact bytes it must produce, and a read that must recover the
    // value from those bytes.
    struct Case {
        const char* name;
        std::function<void(RecordWriter&)> write;
        QByteArray bytes;
        std::function<void(RecordReader&)> checkRead;
    };
    // Text is stored one byte per character, so this letter becomes E9 followed by the zero
    // terminator, with a length field of 2.
    const QString eacute = QString(QChar(0x00E9));  // one byte, E9, not UTF-8
    // Integers are four bytes, least significant first: 0x12345678 becomes 78 56 34 12 and -2
    // becomes FE FF FF FF. A text's length L counts its terminating zero, so abc is L=4 then 61 62
    // 63 00, and an empty text is L=1 and a single zero. A list is a count followed by that many
    // texts.
    const Case cases[] = {
        {"integer 0x12345678", [](RecordWriter& w) { WriteRecordInteger(w, 0x12345678); },
         Hex("78563412"), [](RecordReader& r) { EXPECT_EQ(ReadRecordInteger(r), 0x12345678); }},
        {"integer -2", [](RecordWriter& w) { WriteRecordInteger(w, -2); }, Hex("feffffff"),
         [](RecordReader& r) { EXPECT_EQ(ReadRecordInteger(r), -2); }},
        {"byte 200", [](RecordWriter& w) { WriteRecordByte(w, 200); }, Hex("c8"),
         [](RecordReader& r) { EXPECT_EQ(ReadRecordByte(r), 200); }},
        {"text abc", [](RecordWriter& w) { WriteRecordString(w, Latin("abc")); },
         Hex("0400000061626300"),
         [](RecordReader& r) { EXPECT_EQ(ReadRecordString(r), Latin("abc")); }},
        {"empty text", [](RecordWriter& w) { WriteRecordString(w, QString()); }, Hex("0100000000"),
         [](RecordReader& r) {
             const QString t = ReadRecordString(r);
             EXPECT_TRUE(t.isEmpty());
         }},
        {"accented text", [&](RecordWriter& w) { WriteRecordString(w, eacute); },
         Hex("02000000e900"), [&](RecordReader& r) { EXPECT_EQ(ReadRecordString(r), eacute); }},
        {"empty list", [](RecordWriter& w) { WriteRecordStrings(w, {}); }, Hex("00000000"),
         [](RecordReader& r) {
             QStringList l;
             ReadRecordStrings(r, l);
             EXPECT_TRUE(l.isEmpty());
         }},
        {"list a, empty",
         [](RecordWriter& w) {
             WriteRecordStrings(w, {Latin("a"), QString()});
         },
         Hex("02000000"
             "020000006100"
             "0100000000"),
         [](RecordReader& r) {
             QStringList l;
             ReadRecordStrings(r, l);
             EXPECT_EQ(l, QStringList({Latin("a"), QString()}));
         }},
    };
    // Hex strings are compared so that a mismatch prints readable bytes. Reading from exactly
    // c.bytes and then requiring AtEnd proves that the reader consumes the whole encoding and
    // nothing more.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordWriter w;
        c.write(w);
        EXPECT_EQ(w.data().toHex(), c.bytes.toHex());
        const ExactBytes file(c.bytes);
        RecordReader r(file.view());
        c.checkRead(r);
        EXPECT_TRUE(r.ok());
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(RecordFile, InnerZeroEndsTheTextButAllLBytesAreConsumed) {
    // L is 6, so the reader must step over six bytes: the text stops at the first zero and yields
    // ab. The following integer reads as 7 only if x, y and the final zero were skipped as well.
    const ExactBytes file(Int(6) + QByteArray("ab\0xy\0", 6) + Int(7));
    RecordReader r(file.view());
    EXPECT_EQ(ReadRecordString(r), Latin("ab"));
    EXPECT_EQ(ReadRecordInteger(r), 7);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.AtEnd());
}

TEST(RecordFile, ReadRecordStringsAppendsBehindWhatTheListHolds) {
    // Two lists back to back: the first appends x and y after keep, and the second has a count of
    // zero and appends nothing.
    const ExactBytes file(Strs({"x", "y"}) + Strs({}));
    RecordReader r(file.view());
    QStringList list{Latin("keep")};
    ReadRecordStrings(r, list);
    ReadRecordStrings(r, list);
    EXPECT_EQ(list, QStringList({Latin("keep"), Latin("x"), Latin("y")}));
    EXPECT_TRUE(r.ok());
}

// Damaged input: the reader fails, returns nothing it did not read completely,
// stays failed, and never touches a byte beyond the end (ASan watches ExactBytes).
TEST(RecordFile, DamagedInputFailsTheReaderWithoutReadingPastTheEnd) {
    enum class Read { String, Strings, Integer, Byte };
    struct Case {
        const char* name;
        QByteArray bytes;
        Read read;
        QStringList kept;  // for Read::Strings
    };
    // An L of zero is refused because even an empty text has L=1 for its terminator. In a list,
    // each text read in full before the damage stays: with a count of 1000000 and only two texts,
    // a and b are kept and the third read fails.
    const Case cases[] = {
        {"L negative", Int(-1) + "abc", Read::String, {}},
        {"L zero", Int(0) + "abc", Read::String, {}},
        {"L larger than the rest", Int(5) + QByteArray("ab\0", 3), Read::String, {}},
        {"L of INT_MAX", Int(0x7FFFFFFF) + "a", Read::String, {}},
        {"file ends inside L", Hex("0400"), Read::String, {}},
        {"file ends inside the text", Int(4) + "ab", Read::String, {}},
        {"integer cut short", Hex("010203"), Read::Integer, {}},
        {"byte from an empty file", QByteArray(), Read::Byte, {}},
        {"count negative", Int(-3) + Str("a"), Read::Strings, {}},
        {"count larger than the file",
         Int(1000000) + Str("a") + Str("b"),
         Read::Strings,
         {Latin("a"), Latin("b")}},
        {"count of INT_MAX", Int(0x7FFFFFFF) + Str("a"), Read::Strings, {Latin("a")}},
        {"list ends inside its second text",
         Int(2) + Str("a") + Int(3) + "b",
         Read::Strings,
         {Latin("a")}},
        {"list with an impossible length",
         Int(2) + Str("a") + Int(-7) + Str("b"),
         Read::Strings,
         {Latin("a")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExactBytes file(c.bytes);
        RecordReader r(file.view());
        // Each damaged read must give the empty or zero value rather than a partly read one.
        switch (c.read) {
            case Read::String:
                EXPECT_TRUE(ReadRecordString(r).isEmpty());
                break;
            case Read::Integer:
                EXPECT_EQ(ReadRecordInteger(r), 0);
                break;
            case Read::Byte:
                EXPECT_EQ(ReadRecordByte(r), 0);
                break;
            case Read::Strings: {
                QStringList list;
                ReadRecordStrings(r, list);
                EXPECT_EQ(list, c.kept);
                break;
            }
        }
        // Once the reader has failed, Remaining reports 0, however many bytes were left unread.
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.Remaining(), 0);
        // The failure is sticky: even a read that would fit gives nothing.
        EXPECT_EQ(ReadRecordByte(r), 0);
        EXPECT_FALSE(r.ok());
    }
}

// Only checked entries are written, and they are lower-cased: Kernel.LIB becomes kernel.lib, and
// the unchecked other.lib is left out. The stored bytes are the UTF-8 form, so each accented
// letter takes two bytes.
TEST(RecordFile, CheckedNamesAreTheCheckedEntriesInAnsiLowerCaseAsLocalFileNames) {
    CheckList list;
    list.Append(Latin("Kernel.LIB"), true);
    list.Append(Latin("other.lib"), false);
    // \xC0\xC9\xDE: À É Þ, and Š Œ Ž Ÿ from the windows-1252 range 80-9F.
    list.Append(Latin("\xC0\xC9\xDE.obj"), true);
    list.Append(
        QString(QChar(0x0160)) + QChar(0x0152) + QChar(0x017D) + QChar(0x0178) + Latin(".res"),
        true);
    RecordWriter w;
    WriteCheckedNames(w, list);
    // Names are stored as the bytes of the local (UTF-8) file names: à é þ, š œ ž ÿ.
    EXPECT_EQ(w.data().toHex(), (Strs({"kernel.lib", "\xC3\xA0\xC3\xA9\xC3\xBE.obj",
                                       "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF.res"}))
                                    .toHex());

    // An entry appended without a flag is unchecked, so nothing qualifies and only a count of zero
    // is written.
    CheckList none;
    none.Append(Latin("a.lib"));
    RecordWriter empty;
    WriteCheckedNames(empty, none);
    EXPECT_EQ(empty.data(), Int(0));
}

TEST(RecordFile, ReadCheckedNamesMarksEveryMatchAndReportsEachUnmatchedName) {
    // The caller's suffix is appended to each unmatched name to make the box text, as the queued
    // expectations show.
    const QString suffix = Latin(" not found in VelmoraLib, this cancause linking errors");
    CheckList list;
    // Both spellings lower-case to kernel.lib, so a single stored name marks two entries.
    list.Append(Latin("Kernel.lib"));
    list.Append(Latin("KERNEL.LIB"));
    list.Append(
        Latin("\xC0"
              "b.obj"));  // Àb.obj
    list.Append(Latin("kept.lib"), true);
    list.Append(Latin("plain.lib"));
    // A name stored with capitals never matches: names are compared with the
    // lower-cased entry texts.
    const ExactBytes file(Strs({"kernel.lib", "missing.lib",
                                "\xE0"
                                "b.obj",
                                "Plain.lib"}) +
                          Int(42));
    ScriptedDialogs dialogs;
    // The first box is answered Cancel, yet reading goes on to the next name and shows the second
    // box, so no answer stops the matching.
    dialogs.Box(MsgAnswer::Cancel, Latin("missing.lib") + suffix)
        .Box(MsgAnswer::Ok, Latin("Plain.lib") + suffix);
    RecordReader r(file.view());
    ReadCheckedNames(r, list, suffix, dialogs);

    std::vector<bool> marks;
    for (const auto& e : list.Entries()) marks.push_back(e.checked);
    // kept.lib was checked beforehand and stays checked, because reading only sets marks;
    // plain.lib stays clear because the stored Plain.lib did not match it.
    EXPECT_EQ(marks, std::vector<bool>({true, true, true, true, false}));
    ASSERT_EQ(dialogs.shown().size(), 2u);
    for (const auto& box : dialogs.shown()) {
        EXPECT_EQ(box.caption, Latin("Error"));
        EXPECT_EQ(box.buttons, MsgButtons::OkCancel);
    }
    // The four bytes after the list read as 42, so ReadCheckedNames consumed exactly the count and
    // its four texts.
    EXPECT_EQ(ReadRecordInteger(r), 42);  // the list was read to its end, no further
}

TEST(RecordFile, CheckedNamesOutsideWindows1252RoundTripAsLocalFileNames) {
    // ła.lib, кн.obj: not one of these letters is in windows-1252.
    const QString polish = QStringLiteral("\u0142a.lib");
    const QString cyrillic = QStringLiteral("\u043a\u043d.obj");
    CheckList written;
    written.Append(polish, true);
    written.Append(cyrillic, true);
    written.Append(Latin("a.lib"), false);
    RecordWriter w;
    WriteCheckedNames(w, written);
    // Letters outside windows-1252 still get their UTF-8 bytes, two per letter here.
    EXPECT_EQ(w.data(), Strs({"\xC5\x82"
                              "a.lib",
                              "\xD0\xBA\xD0\xBD.obj"}));

    // The entries are appended in another order than they were written, so matching goes by name,
    // not position; a.lib was never stored and stays clear.
    CheckList read;
    read.Append(Latin("a.lib"));
    read.Append(cyrillic);
    read.Append(polish);
    ScriptedDialogs dialogs;  // no box: every name matches
    RecordReader r(w.data());
    ReadCheckedNames(r, read, Latin(" not found"), dialogs);
    std::vector<bool> marks;
    for (const auto& e : read.Entries()) marks.push_back(e.checked);
    EXPECT_EQ(marks, std::vector<bool>({false, true, true}));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(RecordFile, StripExtensionKeepsTheTextBeforeTheFirstDot) {
    // The cut falls at the first dot anywhere, even in a directory part, so dir.d/file.asm gives
    // dir and .hidden gives an empty text; a text with no dot comes back whole.
    const std::pair<const char*, const char*> cases[] = {
        {"Untitled.vpj", "Untitled"}, {"Makefile", "Makefile"},  {".hidden", ""},
        {"My.Macros.vwz", "My"},      {"dir.d/file.asm", "dir"}, {"", ""},
        {"trailing.", "trailing"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(StripExtension(Latin(text)), Latin(expected)) << text;
    }
}

// Whole-file reads take regular files only, and none larger than the limit:
// /dev/zero would fill the memory, a FIFO would wait for a writer for good.
TEST(ReadWholeFileTest, OnlyRegularFilesUpToTheLimitAreRead) {
    TempDir dir;
    const QString fifo = dir.File(QStringLiteral("pipe.asm"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.Write(QStringLiteral("big.asm"), QByteArray());
    // truncate sets a size without writing any data, giving one file a byte over the limit and
    // another exactly at it, so the boundary is tested from both sides.
    ASSERT_EQ(::truncate(QFile::encodeName(big).constData(), kMaxReadBytes + 1), 0);
    const QString limit = dir.Write(QStringLiteral("limit.asm"), QByteArray());
    ASSERT_EQ(::truncate(QFile::encodeName(limit).constData(), kMaxReadBytes), 0);
    const QString plain = dir.Write(QStringLiteral("plain.asm"), QByteArray("nop\r\n"));
    struct Case {
        QString path;
        bool read;
        QString reason;
    };
    // Devices, FIFOs and directories share one reason, and a missing file reports the C library's
    // text for ENOENT.
    const Case cases[] = {
        {QStringLiteral("/dev/zero"), false, QStringLiteral("it is not a regular file")},
        {fifo, false, QStringLiteral("it is not a regular file")},
        {dir.path(), false, QStringLiteral("it is not a regular file")},
        {big, false, QStringLiteral("it is larger than 64 MB")},
        {dir.File(QStringLiteral("missing.asm")), false,
         QString::fromLocal8Bit(std::strerror(ENOENT))},
        {limit, true, QString()},
        {plain, true, QString()},
    };
    for (const Case& c : cases) {
        // Each buffer starts out non-empty so that a refused read is seen to clear it rather than
        // leave old bytes behind.
        QByteArray bytes("left over");
        QString reason;
        EXPECT_EQ(ReadWholeFile(c.path, bytes, &reason), c.read) << c.path.toStdString();
        EXPECT_EQ(reason, c.reason) << c.path.toStdString();
        if (!c.read) {
            EXPECT_TRUE(bytes.isEmpty()) << c.path.toStdString();
        }
    }
    QByteArray bytes;
    // The reason pointer can be left out; the file at exactly the limit is accepted and read at
    // its full size.
    ASSERT_TRUE(ReadWholeFile(plain, bytes));
    EXPECT_EQ(bytes, QByteArray("nop\r\n"));
    ASSERT_TRUE(ReadWholeFile(limit, bytes));
    EXPECT_EQ(bytes.size(), kMaxReadBytes);
}
