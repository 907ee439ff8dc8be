// Real Linux file names through the project: units and projects saved and
// opened again, checked libraries, captions and buttons, and the response
// files a build writes, byte for byte.
#include <QFile>

#include "project/ui/ProjectWindow.h"
#include "shell/TForm3.h"
#include "support/FakeToolchain.h"
#include "toolchain/Switches.h"
#include "toolchain/ui/BuildDriver.h"

namespace {

using namespace RecordBytes;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A name with a blank stands in quotes in a response file.
QByteArray InResponse(const QByteArray& name) {
    return name.contains(' ') ? '"' + name + '"' : name;
}

const QByteArray kSource = "start:\r\n  nop ;!warning look here\r\n";

class FileNamesTest : public ProjectWindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(InstallFakeTools(tools)); }
    void TearDown() override {
        EXPECT_EQ(KillChildProcesses(), 0) << "a child process was left running";
    }
    TempDir toolsHome;
    QString tools = toolsHome.MakeDir(QStringLiteral("tools"));
};

TEST_F(FileNamesTest, NamesRoundTripThroughProjectsUnitsLibrariesAndResponseFiles) {
    struct Case {
        const char* name;
        const char* folder;   // below the work folder
        const char* unit;     // in that folder
        const char* project;  // in that folder
        const char* library;  // in that folder, lower case as the list shows it
    };
    const Case cases[] = {
        {"blank", "my proj", "my unit.asm", "my proj.vpj", "my lib.lib"},
        {"polish",
         "\xC5\x82\xC3\xB3"
         "d\xC5\xBA",
         "\xC5\x82\xC3\xB3"
         "d\xC5\xBA.asm",
         "\xC5\x82\xC3\xB3"
         "d\xC5\xBA.vpj",
         "\xC5\x82"
         "a.lib"},
        {"cyrillic folder", "\xD0\xB8\xD0\xBD\xD1\x81\xD1\x82", "main.asm", "p.vpj",
         "\xD0\xBA\xD0\xBD.lib"},
        {"colon", "v1:2", "a:b.asm", "v1:2.vpj", "c:d.lib"},
        {"backslash", "back\\slash", "a\\b.asm", "p\\q.vpj", "e\\f.lib"},
        {"two dots", "x..y", "two..dots.asm", "my..proj.vpj", "lib..x.lib"},
        {"quote", "it's", "say'hi'.asm", "it's.vpj", "q'uote.lib"},
    };
    Start();
    form->Settings().SetToolsDirectory(tools);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = work + U(c.folder) + QLatin1Char('/');
        const QString unit = exe.Write(
            QStringLiteral("Work/") + U(c.folder) + QLatin1Char('/') + U(c.unit), kSource);
        exe.Write(QStringLiteral("Work/") + U(c.folder) + QLatin1Char('/') + U(c.library), "x");
        const QString projectPath = folder + U(c.project);

        dialogs.Box(MsgAnswer::No, QStringLiteral("Save changes to project?"));
        Trigger("NewProject1");
        OpenUnit(unit);
        ASSERT_EQ(UnitFileNames(), QStringList{unit});
        EXPECT_EQ(ButtonCaptions(), QStringList{U(c.unit)});

        SaveProjectAs(projectPath);
        const QString bare = U(c.project).left(U(c.project).indexOf(QLatin1Char('.')));
        EXPECT_EQ(Caption(), QStringLiteral("Velmora - ") + bare);
        int row = -1;
        for (int i = 0; i < project().CurProjectBox().Count(); ++i) {
            if (project().CurProjectBox().At(i).text == U(c.library)) row = i;
        }
        ASSERT_GE(row, 0) << "the library is listed under its own name";
        project().CurProjectBox().SetChecked(row, true);
        Trigger("SaveAll1");

        // The records are the local names' bytes; a '\\' name is kept whole with "./".
        const QByteArray file = TempDir::Read(projectPath);
        const QByteArray record =
            (QByteArray(c.unit).contains('\\') ? QByteArray("./") : "") + QByteArray(c.unit);
        EXPECT_TRUE(file.contains(Str(record))) << file.toStdString();
        EXPECT_TRUE(file.contains(Int(1) + Str(QByteArray(c.library))));

        // Made with the fake tools: the response files and the tool see the names' bytes.
        Trigger("Make1");
        const QByteArray tasm = TempDir::Read(exe.File(QStringLiteral("Tasm.rsp")));
        EXPECT_TRUE(tasm.endsWith("\r\n" + InResponse(QFile::encodeName(unit)) + "\r\n"))
            << tasm.toStdString();
        EXPECT_EQ(TempDir::Read(exe.File(QStringLiteral("Tlib.rsp"))),
                  InResponse(QByteArray(c.library)) + "\r\n");
        EXPECT_TRUE(FakeToolLog(tools).toLatin1().contains(QFile::encodeName(unit)));
        // The tool names the unit by its bytes; the message still leads to the line.
        auto* list = form->findChild<QListWidget*>(QStringLiteral("MessageList"));
        const QList<QListWidgetItem*> warnings =
            list->findItems(QStringLiteral("(2) look here"), Qt::MatchEndsWith);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0]->text().contains(unit)) << "the list shows the name as it is";
        // Message lines are read with the DOS rule: ':' and '\\' end a directory there.
        const bool dosSeparators =
            QByteArray(c.unit).contains(':') || QByteArray(c.unit).contains('\\');
        units().At(0)->SetSelection(0, 0);
        form->Build().Messages().GoToMessage(warnings[0]->text());
        EXPECT_EQ(units().At(0)->SelLength(),
                  dosSeparators ? 0 : QByteArray("  nop ;!warning look here").size());

        // Opened again: the unit, its caption and the library's mark, without a box.
        dialogs.Box(MsgAnswer::No, QStringLiteral("Save changes to project?"));
        Trigger("NewProject1");
        OpenProject(projectPath);
        EXPECT_EQ(UnitFileNames(), QStringList{unit});
        EXPECT_EQ(ButtonCaptions(), QStringList{U(c.unit)});
        EXPECT_EQ(units().At(0)->Text(), QByteArray(kSource));
        EXPECT_EQ(Caption(), QStringLiteral("Velmora - ") + bare);
        EXPECT_EQ(project().CurProjectBox().CheckedTexts(), QStringList{U(c.library)});
    }
    CloseWith(MsgAnswer::No);
}

}  // namespace
