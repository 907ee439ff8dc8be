// The whole project file without a window: what is written for a set of
// units, options and lists, byte for byte, and how it reads back part by part,
// sound, refused or damaged.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/PosixSystem.h"
#include "project/KnownProject.h"
#include "project/ProjectFile.h"
#include "store/CheckList.h"
#include "support/RecordBytes.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "units/UnitDocument.h"

namespace {

using namespace RecordBytes;
using O = TProjectOptions;

QString Q(const char* text) { return QString::fromUtf8(text); }

// kHeader is the opening every valid file must have: the magic string and then the version string,
// each in the layout Str produces. The header cases below show that ReadHeader answers Valid only
// for this exact pair.
const QByteArray kHeader = Str("Velmora Project File") + Str("v1.1");

// The tests fill the read lists with unchecked entries beforehand and then compare only which ones
// end up checked, in list order.
QStringList Checked(const CheckList& list) {
    QStringList out;
    for (const CheckList::Entry& e : list.Entries()) {
        if (e.checked) out << e.text;
    }
    return out;
}

class ProjectFileReadWrite : public ::testing::Test {
protected:
    // files is declared before project, so it already exists when this initializer calls MakeDir.
    // project keeps a trailing slash because the writer and reader take it as the base for
    // relative unit paths.
    ProjectFileReadWrite()
        : startDirectory(QDir::currentPath()), project(files.MakeDir(Q("proj")) + Q("/")) {}
    // Reading a unit record makes the project directory current; give it back.
    ~ProjectFileReadWrite() override { QDir::setCurrent(startDirectory); }

    // The fixture's units vector owns each document, so the returned reference and any pointer
    // taken from it stay valid for the whole test. An empty file is written at `relative` first,
    // so SaveAs has a real path under files to save to and the unit gets a file name the writer
    // can record.
    UnitDocument& Saved(const QString& relative, const QByteArray& text) {
        auto& unit = *units.emplace_back(std::make_unique<UnitDocument>());
        unit.SetText(text);
        EXPECT_TRUE(unit.SaveAs(files.Write(relative, QByteArray())));
        return unit;
    }

    TempDir exe;
    TempDir files;
    QString startDirectory;
    QString project;
    // unique_ptr keeps each document at a fixed address while the vector grows, which the raw
    // pointers held in the tests' QList rely on.
    std::vector<std::unique_ptr<UnitDocument>> units;
    ScriptedDialogs dialogs;
    // system is built from exe's path, and exe is declared earlier so that path exists when system
    // is constructed.
    PosixSystem system{exe.path()};
};

TEST_F(ProjectFileReadWrite, WritesAKnownProjectByteForByteAndReadsItBack) {
    UnitDocument unsaved;
    unsaved.FileName = Q("Unit1.asm");
    unsaved.SetText("new\r\n");
    // The unsaved unit is listed first, so the expected bytes also show that skipping it shifts
    // nothing: the count says 3 and the saved records follow directly.
    QList<const UnitDocument*> list{&unsaved};
    list << &Saved(Q("proj/main.asm"), "main\r\n") << &Saved(Q("proj/src/io.asm"), "io\r\n")
         << &Saved(Q("lib.asm"), "lib\r\n");
    TProjectOptions options;
    // SetOptions fills the options with the values whose encoding KnownProject::OptionBytes()
    // returns, so the options part of the file can be compared byte for byte.
    KnownProject::SetOptions(options);
    CheckList libDir, curProject, resources;
    libDir.Append(Q("a.lib"), false);
    libDir.Append(Q("b.obj"), true);
    curProject.Append(Q("x.lib"), false);
    curProject.Append(Q("stale.lib"), true);

    // After the options, each list is written as a count followed by its checked entries only.
    // libDir gives Int(1) and "b.obj", curProject gives Int(1) and "stale.lib", and the empty
    // resources list gives Int(0). Unit paths are written relative to project, so lib.asm one
    // level up becomes "../lib.asm".
    const QByteArray bytes =
        ProjectFileBytes(list, project, options, {libDir, curProject, resources});
    // The unit without a file is neither counted nor recorded.
    const QByteArray want = kHeader + Int(3) + Str("main.asm") + Str("src/io.asm") +
                            Str("../lib.asm") + KnownProject::OptionBytes() + Int(1) +
                            Str("b.obj") + Int(1) + Str("stale.lib") + Int(0);
    // Comparing hex strings instead of the arrays makes a failure print both byte sequences in
    // readable form.
    EXPECT_EQ(bytes.toHex(' '), want.toHex(' '));

    const ExactBytes exact(bytes);
    ProjectFileReader f(exact.view());
    EXPECT_EQ(f.ReadHeader(), ProjectFileReader::Header::Valid);
    // ASSERT stops the test here, so the loop below never reads records that the count does not
    // announce.
    ASSERT_EQ(f.ReadUnitCount(), 3);
    QStringList names;
    QList<QByteArray> texts;
    for (int n = 0; n < 3; ++n) {
        UnitDocument unit;
        // Each ReadUnit consumes one record and loads the file it names. The third record,
        // "../lib.asm", comes back as the absolute path of lib.asm in files, with no ".." left in
        // it.
        EXPECT_TRUE(f.ReadUnit(project, system, unit)) << n;
        EXPECT_TRUE(unit.HasFile);
        EXPECT_FALSE(unit.Modified);
        names << unit.FileName;
        texts << unit.Text();
    }
    EXPECT_EQ(names, QStringList({project + Q("main.asm"), project + Q("src/io.asm"),
                                  files.File(Q("lib.asm"))}));
    EXPECT_EQ(texts, QList<QByteArray>({"main\r\n", "io\r\n", "lib\r\n"}));

    // The read lists hold a.lib, which no stored list names, and lack x.lib. Only the stored names
    // end up checked, so a.lib stays unchecked and nothing is added for x.lib.
    TProjectOptions read;
    CheckList readLib, readProject, readResources;
    readLib.Append(Q("a.lib"), false);
    readLib.Append(Q("b.obj"), false);
    readProject.Append(Q("stale.lib"), false);
    f.ReadOptionsAndLists(read, readLib, readProject, readResources, dialogs);
    EXPECT_TRUE(f.ok());
    for (int i = 0; i < O::Count; ++i) {
        const auto o = O::Option(i);
        EXPECT_EQ(read.Text(o), options.Text(o)) << O::Describe(o).name;
        EXPECT_EQ(read.Flag(o), options.Flag(o)) << O::Describe(o).name;
        EXPECT_EQ(read.Choice(o), options.Choice(o)) << O::Describe(o).name;
    }
    EXPECT_EQ(Checked(readLib), QStringList{Q("b.obj")});
    EXPECT_EQ(Checked(readProject), QStringList{Q("stale.lib")});
    EXPECT_TRUE(dialogs.shown().empty());
}

// With no units the count is Int(0), and default options encode as DefaultOptionBytes. Each of the
// three lists adds a 4-byte zero count, giving the 12 zero bytes; the unchecked a.lib writes
// nothing.
TEST_F(ProjectFileReadWrite, ANewProjectIsTheHeaderDefaultsAndEmptyLists) {
    CheckList libDir, curProject, resources;
    libDir.Append(Q("a.lib"), false);
    EXPECT_EQ(
        ProjectFileBytes({}, project, TProjectOptions(), {libDir, curProject, resources})
            .toHex(' '),
        (kHeader + Int(0) + KnownProject::DefaultOptionBytes() + QByteArray(12, '\0')).toHex(' '));
}

// A wrong magic string or one cut short gives NotAProject. The right magic string with an older
// version or no version gives OtherVersion, so the version is checked only after the magic string
// matches.
TEST(ProjectFileHeader, RefusesOtherFilesAndOtherVersions) {
    using H = ProjectFileReader::Header;
    const struct {
        const char* what;
        QByteArray bytes;
        H header;
    } cases[] = {
        {"an empty file", QByteArray(), H::NotAProject},
        {"a wizard file", Str("Velmora Wizard File") + Str("v1.a") + Int(0), H::NotAProject},
        {"a cut magic string", Str("Velmora Project File").left(10), H::NotAProject},
        {"an older version", Str("Velmora Project File") + Str("v1.0") + Int(0), H::OtherVersion},
        {"no version", Str("Velmora Project File"), H::OtherVersion},
        {"this version", kHeader + Int(0), H::Valid},
    };
    for (const auto& c : cases) {
        const ExactBytes exact(c.bytes);
        ProjectFileReader f(exact.view());
        EXPECT_EQ(f.ReadHeader(), c.header) << c.what;
    }
}

TEST_F(ProjectFileReadWrite, DamageStopsTheReadWhereItIs) {
    // one.asm exists on disk, so a record naming it loads, and any failure in a case comes only
    // from the damage placed after it.
    files.Write(Q("proj/one.asm"), "one\r\n");
    const struct {
        const char* what;
        QByteArray afterHeader;
        qint32 count;   // what ReadUnitCount gives
        int unitsRead;  // records read before the damage
    } cases[] = {
        {"a negative unit count", Int(-1) + KnownProject::OptionBytes(), 0, 0},
        {"an impossible string length", Int(1) + Int(0x7FFFFFFF) + "one.asm", 1, 0},
        {"a unit count beyond the file", Int(1000000) + Str("one.asm"), 1000000, 1},
        {"a record cut short", Int(2) + Str("one.asm") + Str("two.asm").left(6), 2, 1},
        {"the options cut short", Int(0) + KnownProject::OptionBytes().left(20), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Str writes a 4-byte length, the text and one more byte, so Str("two.asm").left(6) keeps
        // the length and just "tw". Likewise, the length 0x7FFFFFFF in the second case cannot be
        // satisfied by the few bytes that follow it.
        const ExactBytes exact(kHeader + c.afterHeader);
        ProjectFileReader f(exact.view());
        ASSERT_EQ(f.ReadHeader(), ProjectFileReader::Header::Valid);
        const qint32 count = f.ReadUnitCount();
        EXPECT_EQ(count, c.count);
        int read = 0;
        // The loop stops as soon as f fails. With the stored count of 1000000, one record reads,
        // the second read fails, and the loop ends there instead of running a million times.
        for (qint32 n = 0; f.ok() && n < count; ++n) {
            UnitDocument unit;
            if (f.ReadUnit(project, system, unit)) ++read;
        }
        EXPECT_EQ(read, c.unitsRead);
        TProjectOptions options;
        CheckList libDir, curProject, resources;
        // Reading on after the damage must leave f failed, and it must not show any dialog.
        f.ReadOptionsAndLists(options, libDir, curProject, resources, dialogs);
        EXPECT_FALSE(f.ok());
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

}  // namespace
