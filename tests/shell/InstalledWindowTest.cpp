// The main window of an installed Velmora: it writes only to the user's
// workspace, loads the sample wizards copied there and opens the shared help page.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTest>

#include "platform/Workspace.h"
#include "support/HelpRecordingSystem.h"
#include "support/WindowFixture.h"
#include "wizards/ui/WizardEditor.h"

namespace {

// Turns a Latin-1 literal into a QString.
QString L(const char* text) { return QString::fromLatin1(text); }

// The names in a folder, sorted, without "." and "..". A missing or empty folder gives an empty
// list.
QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// Builds an installed layout: an empty usr/bin for the program, and usr/share/velmora holding a
// help page and copies of two sample wizards. XDG_DATA_HOME points at a data folder in the same
// temporary tree.
TEST_F(WindowTest, AnInstalledVelmoraWorksInTheUsersWorkspace) {
    const QString samples = QString::fromLatin1(VELMORA_SOURCE_DIR) + L("/data/Wizards/");
    exe.MakeDir(L("usr/bin"));
    exe.Write(L("usr/share/velmora/Help/contents.htm"), "<html></html>");
    for (const char* name : {"DOS COM.vwz", "Macros.vwz"})
        exe.Write(L("usr/share/velmora/Wizards/") + L(name), TempDir::Read(samples + L(name)));
    QProcessEnvironment env;
    env.insert(L("XDG_DATA_HOME"), exe.File(L("data")));
    const Workspace workspace = ChooseWorkspace(exe.File(L("usr/bin")), true, env);
    ASSERT_TRUE(PrepareWorkspace(workspace));

    // The recorder is told both the workspace and the shared help folder. An open is recorded as
    // "folder|page".
    auto* recorder = new HelpRecordingSystem(workspace.directory, workspace.HelpDirectory());
    system.reset(recorder);
    Start();
    WizardEditor& wizards = form->Wizards();
    ASSERT_EQ(wizards.ButtonCount(), 2);
    EXPECT_EQ(wizards.ButtonAt(0)->text(), L("DOS COM"));
    EXPECT_EQ(wizards.ButtonAt(1)->text(), L("Macros"));
    QTest::keyClick(form.get(), Qt::Key_F1);
    // Help opens from the shared folder, not from a copy in the workspace.
    EXPECT_EQ(recorder->opened,
              QStringList({exe.File(L("usr/share/velmora/Help")) + L("|contents.htm")}));
    EXPECT_TRUE(CloseWith(MsgAnswer::No));

    // After the close, the workspace is data/velmora/ and holds the settings and both wizards.
    // usr/bin stays empty and the shared wizards are left as they were.
    const QString user = exe.File(L("data/velmora/"));
    EXPECT_EQ(workspace.directory, user);
    EXPECT_TRUE(QFile::exists(user + L("Velmora.ini")));
    EXPECT_EQ(Entries(user + L("Wizards")), QStringList({L("DOS COM.vwz"), L("Macros.vwz")}));
    EXPECT_EQ(Entries(exe.File(L("usr/bin"))), QStringList());
    EXPECT_EQ(Entries(exe.File(L("usr/share/velmora/Wizards"))),
              QStringList({L("DOS COM.vwz"), L("Macros.vwz")}));
}
