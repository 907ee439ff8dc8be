// The unit records of the project file, without a window: the path a unit
// stores, and the unit a stored path loads.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/PosixSystem.h"
#include "project/ProjectFile.h"
#include "store/RecordFile.h"
#include "support/TempDir.h"
#include "units/UnitDocument.h"

namespace {

// The stored path is relative to dir and uses '/' separators. A dir without a trailing slash gives
// the same result, and "/other/x.asm" climbs two levels. The "./" prefix appears only where the
// relative path has no '/' of its own.
TEST(UnitRecordPath, IsRelativeToTheProjectDirectory) {
    const struct {
        const char* file;
        const char* dir;
        const char* record;
    } cases[] = {
        {"/work/proj/main.asm", "/work/proj/", "main.asm"},
        {"/work/proj/src/io.asm", "/work/proj/", "src/io.asm"},
        {"/work/lib.asm", "/work/proj/", "../lib.asm"},
        {"/work/proj/main.asm", "/work/proj", "main.asm"},
        {"/other/x.asm", "/work/proj/", "../../other/x.asm"},
        // Directory names compare with letter case, as the file system does.
        {"/work/Proj/a.asm", "/work/proj/", "../Proj/a.asm"},
        // A '\' in a Linux name must not be read back as a Windows separator.
        {"/work/proj/a\\b.asm", "/work/proj/", "./a\\b.asm"},
        {"/work/proj/s/a\\b.asm", "/work/proj/", "s/a\\b.asm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnitRecordPath(QString::fromLatin1(c.file), QString::fromLatin1(c.dir)),
                  QString::fromLatin1(c.record))
            << c.file;
    }
}

class UnitRecordTest : public ::testing::Test {
protected:
    // exe is declared before system, so its path exists when system is built. startDirectory is
    // taken before any record is read.
    UnitRecordTest() : startDirectory(QDir::currentPath()), system(exe.path()) {}
    // Reading a record moves the current directory; give it back.
    ~UnitRecordTest() override { QDir::setCurrent(startDirectory); }

    // The path keeps a trailing slash, the form the tests compare with QDir::currentPath() plus
    // '/'.
    QString Project() const { return files.MakeDir(QStringLiteral("proj")) + QLatin1Char('/'); }
    // A document saved under `relative`.
    std::unique_ptr<UnitDocument> Saved(const QString& relative) const {
        auto unit = std::make_unique<UnitDocument>();
        unit->SetText("; code\r\n");
        EXPECT_TRUE(unit->SaveAs(files.Write(relative, QByteArray())));
        return unit;
    }
    // Record writes one unit record and reads its string back. When nothing was written it returns
    // an empty string instead of reading from empty data. `written` reports what WriteUnitRecord
    // returned.
    static QString Record(const UnitDocument& unit, const QString& dir, bool* written = nullptr) {
        RecordWriter w;
        const bool ok = WriteUnitRecord(w, unit, dir);
        if (written) *written = ok;
        RecordReader r(w.data());
        return w.data().isEmpty() ? QString() : ReadRecordString(r);
    }

    TempDir exe;
    TempDir files;
    QString startDirectory;
    PosixSystem system;
};

TEST_F(UnitRecordTest, WritesThePathRelativeToTheProject) {
    const QString project = Project();
    EXPECT_EQ(Record(*Saved(QStringLiteral("proj/main.asm")), project), QStringLiteral("main.asm"));
    EXPECT_EQ(Record(*Saved(QStringLiteral("proj/src/io.asm")), project),
              QStringLiteral("src/io.asm"));
    EXPECT_EQ(Record(*Saved(QStringLiteral("lib.asm")), project), QStringLiteral("../lib.asm"));

    bool written = true;
    UnitDocument unsaved;
    unsaved.FileName = QStringLiteral("Unit1.asm");
    // An unsaved unit writes no bytes at all, and WriteUnitRecord returns false.
    EXPECT_EQ(Record(unsaved, project, &written), QString());
    EXPECT_FALSE(written);
}

// Records with Windows '\' separators, or with ".." and "." parts, resolve to the same absolute
// file. The file stored with a lone "\n" loads as "lib\r\n", so the load turns a lone LF into
// CRLF.
TEST_F(UnitRecordTest, ReadsRecordsWrittenHereAndOnWindows) {
    const QString project = Project();
    files.Write(QStringLiteral("proj/src/io.asm"), "io\r\n");
    files.Write(QStringLiteral("lib.asm"), "lib\n");
    const struct {
        const char* record;
        const char* resolved;
        QByteArray text;
    } cases[] = {
        {"src\\io.asm", "proj/src/io.asm", "io\r\n"},
        {"src/io.asm", "proj/src/io.asm", "io\r\n"},
        {"../lib.asm", "lib.asm", "lib\r\n"},
        {"..\\lib.asm", "lib.asm", "lib\r\n"},
        {"./src/../src/io.asm", "proj/src/io.asm", "io\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        RecordWriter w;
        WriteRecordString(w, QString::fromLatin1(c.record));
        RecordReader r(w.data());
        // The current directory is reset before each case, which shows each record resolves
        // against project rather than against the directory the previous case left current.
        QDir::setCurrent(startDirectory);
        UnitDocument unit;
        ASSERT_TRUE(ReadUnitRecord(r, project, system, unit));
        EXPECT_EQ(unit.FileName, files.File(QString::fromLatin1(c.resolved)));
        EXPECT_EQ(unit.Text(), c.text);
        EXPECT_TRUE(unit.HasFile);
        EXPECT_FALSE(unit.Modified);
        // The project directory stays current, so the unit dialogs start there.
        EXPECT_EQ(QDir::currentPath() + QLatin1Char('/'), project);
    }
}

TEST_F(UnitRecordTest, MissingFileKeepsTheResolvedName) {
    const QString project = Project();
    RecordWriter w;
    WriteRecordString(w, QStringLiteral("gone.asm"));
    RecordReader r(w.data());
    UnitDocument unit;
    // A missing file fails the load but leaves the reader ok. FileName still holds the path
    // resolved against the project, so later records can be read.
    EXPECT_FALSE(ReadUnitRecord(r, project, system, unit));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(unit.FileName, project + QStringLiteral("gone.asm"));
    EXPECT_FALSE(unit.HasFile);
    EXPECT_TRUE(unit.Text().isEmpty());

    // A record cut short reads nothing and loads nothing.
    RecordReader damaged(QByteArray("\x09\x00\x00\x00gon", 7));
    UnitDocument other;
    EXPECT_FALSE(ReadUnitRecord(damaged, project, system, other));
    EXPECT_FALSE(damaged.ok());
    EXPECT_TRUE(other.FileName.isEmpty());
}

TEST_F(UnitRecordTest, WriteThenReadGivesTheSameUnit) {
    const QString project = Project();
    const auto saved = Saved(QStringLiteral("proj/sub/a.asm"));
    RecordWriter w;
    // Writing and reading back under the same project gives back the original absolute name and
    // the saved text.
    ASSERT_TRUE(WriteUnitRecord(w, *saved, project));
    RecordReader r(w.data());
    UnitDocument read;
    ASSERT_TRUE(ReadUnitRecord(r, project, system, read));
    EXPECT_EQ(read.FileName, saved->FileName);
    EXPECT_EQ(read.Text(), QByteArray("; code\r\n"));
}

}  // namespace
