/*
 * Tests the path helpers that split a path into its directory and file name, make a path relative
 * to a project and resolve it back, normalise the trailing separator, and convert names to and
 * from stored bytes and tool text. Splits are checked under two rules: a DOS rule that also breaks
 * at '\\' and ':', and a local rule that breaks at '/' only. The relative-path test also resolves
 * each absolute result back, so the two functions are checked as a round trip.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/Ansi.h"
#include "platform/Paths.h"

namespace {
// Reads each byte as one character, so the ASCII literals pass through unchanged; the non-ASCII
// names below use QStringLiteral instead.
QString L(const char* text) { return QString::fromLatin1(text); }

// In every case the directory part keeps its separator, so directory plus file rebuilds the path,
// e.g. "D:" + "hello.asm".
struct SplitCase {
    const char* path;
    const char* directory;
    const char* file;
};

// Each path split by one rule's directory-part and file-name-part functions.
void ExpectSplits(std::initializer_list<SplitCase> cases, QString (*directoryPart)(const QString&),
                  QString (*fileNamePart)(const QString&)) {
    // Streaming the path into each expectation names the failing case in the message.
    for (const SplitCase& c : cases) {
        EXPECT_EQ(directoryPart(L(c.path)), L(c.directory)) << c.path;
        EXPECT_EQ(fileNamePart(L(c.path)), L(c.file)) << c.path;
    }
}
}  // namespace

// The last of '/', '\\' or ':' wins, e.g. in "src/a\\b:c.asm" the ':' comes last, giving
// "src/a\\b:" and "c.asm". No separator gives an empty directory, and a trailing one gives an
// empty name.
TEST(Paths, DosFileNamePartAndDirectoryPartSplitAtTheLastSlashBackslashOrColon) {
    ExpectSplits(
        {
            {"/work/proj/main.asm", "/work/proj/", "main.asm"},
            {"C:\\TASM\\BIN\\tasm.exe", "C:\\TASM\\BIN\\", "tasm.exe"},
            {"D:hello.asm", "D:", "hello.asm"},
            {"src/a\\b:c.asm", "src/a\\b:", "c.asm"},
            {"hello.asm", "", "hello.asm"},
            {"/work/proj/", "/work/proj/", ""},
            {"", "", ""},
        },
        Paths::DosDirectoryPart, Paths::DosFileNamePart);
}

// Backslashes and colons belong to the name here, so "D:hello.asm" has no directory at all.
TEST(Paths, LocalFileNamePartAndDirectoryPartSplitAtTheLastSlashOnly) {
    ExpectSplits(
        {
            {"/work/proj/main.asm", "/work/proj/", "main.asm"},
            {"/work/v1:2.vpj", "/work/", "v1:2.vpj"},
            {"/work/a\\b.asm", "/work/", "a\\b.asm"},
            {"/work/c:\\x/d\\e:f.asm", "/work/c:\\x/", "d\\e:f.asm"},
            {"D:hello.asm", "", "D:hello.asm"},
            {"hello.asm", "", "hello.asm"},
            {"/work/proj/", "/work/proj/", ""},
            {"", "", ""},
        },
        Paths::LocalDirectoryPart, Paths::LocalFileNamePart);
}

// Components are compared whole and with letter case: "/work/project/" shares only "/work/" with
// "/work/proj/", so it climbs one "..", and "/other/" shares only the root, so it climbs two.
TEST(Paths, RelativePathClimbsWithDotDotAndComparesWithLetterCase) {
    const QString project = L("/work/proj/");
    const std::pair<const char*, const char*> cases[] = {
        {"/work/proj/main.asm", "main.asm"},
        {"/work/proj/src/io.asm", "src/io.asm"},
        {"/work/lib.asm", "../lib.asm"},
        {"/other/x.asm", "../../other/x.asm"},
        {"/x.asm", "../../x.asm"},
        {"/work/Proj/x.asm", "../Proj/x.asm"},  // Proj is not proj on Linux
        {"/work/project/x.asm", "../project/x.asm"},
        {"relative/x.asm", "relative/x.asm"},  // no common root: kept as it is
    };
    for (const auto& [path, expected] : cases) {
        const QString relative = Paths::RelativePath(L(path), project);
        EXPECT_EQ(relative, L(expected)) << path;
        // A relative input is skipped, because resolving it would prepend the project and never
        // give back the input.
        if (L(path).startsWith(QLatin1Char('/'))) {
            EXPECT_EQ(Paths::ResolvePath(relative, project), L(path)) << path;
        }
    }
}

// Backslashes count as separators only in text without '/'. Dot steps are applied in order, e.g.
// ".\\a\\..\\b.asm" enters a, leaves it, and ends at /work/proj/b.asm.
TEST(Paths, ResolvePathReadsBackslashesAndResolvesDotSteps) {
    const QString base = L("/work/proj/");
    const std::pair<const char*, const char*> cases[] = {
        {"main.asm", "/work/proj/main.asm"},
        {"src\\io.asm", "/work/proj/src/io.asm"},
        {"..\\lib.asm", "/work/lib.asm"},
        {"..\\..\\other\\x.asm", "/other/x.asm"},
        {".\\a\\..\\b.asm", "/work/proj/b.asm"},
        {"src/./deep/../io.asm", "/work/proj/src/io.asm"},
        {"/abs/x.asm", "/abs/x.asm"},
        {"\\abs\\x.asm", "/abs/x.asm"},
        // A text holding '/' was written here: '\\' and ':' are parts of names.
        {"./a\\b.asm", "/work/proj/a\\b.asm"},
        {"sub/x\\y.asm", "/work/proj/sub/x\\y.asm"},
        {"a:b.asm", "/work/proj/a:b.asm"},
        {"../v1:2/a.asm", "/work/v1:2/a.asm"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Paths::ResolvePath(L(text), base), L(expected)) << text;
    }
}

// Repeated trailing separators collapse to one, the root stays "/", and a null string stays null.
TEST(Paths, WithTrailingSeparatorLeavesExactlyOne) {
    EXPECT_EQ(Paths::WithTrailingSeparator(L("/work/proj")), L("/work/proj/"));
    EXPECT_EQ(Paths::WithTrailingSeparator(L("/work/proj//")), L("/work/proj/"));
    EXPECT_EQ(Paths::WithTrailingSeparator(L("/")), L("/"));
    // No directory must not become the root directory.
    EXPECT_EQ(Paths::WithTrailingSeparator(QString()), QString());
}

// UTF-8 names, the empty one included, go out as their UTF-8 bytes and read back the same. Bytes
// that are not UTF-8 are read as windows-1252: 0xE9 gives é, 0x80 gives €, and 0x81, which that
// code page leaves undefined, gives U+0081.
TEST(Paths, StoredBytesAreTheLocalNameAndWindowsNamesReadAsWindows1252) {
    const QString polish = QStringLiteral("/home/u/\u0142\u00f3d\u017a.asm");  // łódź
    const QString cyrillic = QStringLiteral("/home/\u0438\u043d\u0441\u0442/tasm");
    for (const QString& path : {polish, cyrillic, L("/plain/a.asm"), QString()}) {
        const QByteArray bytes = Paths::LocalBytes(path);
        EXPECT_EQ(bytes, path.toUtf8()) << path.toStdString();
        EXPECT_EQ(Paths::FromStoredBytes(bytes), path) << path.toStdString();
    }
    // "proj\xe9\\a.asm" is not UTF-8: a Windows name, read as projé\a.asm.
    EXPECT_EQ(Paths::FromStoredBytes(QByteArray("proj\xe9\\a.asm")),
              QStringLiteral("proj\u00e9\\a.asm"));
    EXPECT_EQ(Paths::FromStoredBytes(QByteArray("\x80\x81")), QStringLiteral("\u20ac\u0081"));
}

// Each UTF-8 byte becomes one Ansi::ByteToChar character, so the two-byte "ł" turns into two
// characters, while ASCII names stay as they are.
TEST(Paths, ToolTextHoldsOneCharacterPerByteOfTheLocalName) {
    const QString path = QStringLiteral("/p/proj\u00e9/\u0142a.lib");
    const QString text = Paths::ToolText(path);
    // The assertion stops the test before the loop could index past the shorter text.
    ASSERT_EQ(text.size(), path.toUtf8().size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path.toUtf8()[i]);
        EXPECT_EQ(text[i], Ansi::ByteToChar(byte)) << i;
    }
    EXPECT_EQ(Paths::ToolText(L("/plain/a.lib")), L("/plain/a.lib"));
}
