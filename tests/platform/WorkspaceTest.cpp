// Where Velmora keeps its files: the portable folder when the user may write to
// it, otherwise a folder of the user's own, prepared on the first start there.
// The "writable" answer is passed in, because tests running as root could
// write anywhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "platform/Workspace.h"
#include "support/TempDir.h"

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

// Each test gets a fresh TempDir holding a portable folder, an installed tree and an empty home.
class WorkspaceTest : public ::testing::Test {
protected:
    // A portable folder and an installed tree side by side, with sample data in each.
    WorkspaceTest() {
        // Both the portable folder and the installed share hold the same samples, so either one
        // can serve as the shared directory.
        for (const char* shared : {"Velmora/", "usr/share/velmora/"}) {
            const QString s = L(shared);
            root.Write(s + L("Help/contents.htm"), "<html></html>");
            root.Write(s + L("Wizards/DOS COM.vwz"), "sample com");
            root.Write(s + L("Wizards/Macros.vwz"), "sample macros");
            root.Write(s + L("Lib/README.txt"), "put libraries here");
        }
        // usr/bin stays empty as the installed program folder, which lets a test check that
        // nothing is written beside the program.
        root.MakeDir(L("usr/bin"));
        root.MakeDir(L("home"));
    }
    QString Portable() const { return root.File(L("Velmora/")); }
    QString Bin() const { return root.File(L("usr/bin/")); }
    QString Shared() const { return root.File(L("usr/share/velmora/")); }
    // This is the user folder expected when XDG_DATA_HOME is unset: HOME/.local/share/velmora/.
    QString User() const { return root.File(L("home/.local/share/velmora/")); }
    // The environment starts empty. A null argument leaves XDG_DATA_HOME out, while any non-null
    // one, even an empty one, is set.
    QProcessEnvironment Env(const QString& xdgDataHome = QString()) const {
        QProcessEnvironment env;
        env.insert(L("HOME"), root.File(L("home")));
        if (!xdgDataHome.isNull()) env.insert(L("XDG_DATA_HOME"), xdgDataHome);
        return env;
    }
    // Passes writable as true, as a root user would, yet the case table expects a separate user
    // folder for the installed layout.
    Workspace Installed() const { return ChooseWorkspace(Bin(), true, Env()); }
    // Sorted by name without "." and "..", so the lists compare in a stable order.
    QStringList Entries(const QString& dir) const {
        return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    TempDir root;
};

}  // namespace

// The portable folder serves as the workspace only when it is writable and is not an installed
// bin. A relative XDG_DATA_HOME falls back to HOME, and a trailing '/' on it is not doubled.
TEST_F(WorkspaceTest, ChoosesThePortableFolderOnlyWhenItIsWritableAndNotInstalled) {
    const QString xdg = root.File(L("xdg"));
    struct Case {
        const char* what;
        QString program;
        bool writable;
        QProcessEnvironment env;
        QString directory;
        QString shared;
        bool separate;
    };
    const Case cases[] = {
        {"writable portable folder", Portable(), true, Env(), Portable(), Portable(), false},
        {"read-only portable folder", Portable(), false, Env(), User(), Portable(), true},
        {"installed, read-only bin", Bin(), false, Env(), User(), Shared(), true},
        {"installed, bin writable (root)", Bin(), true, Env(), User(), Shared(), true},
        {"program folder given without '/'", Bin().chopped(1), true, Env(), User(), Shared(), true},
        {"XDG_DATA_HOME set", Bin(), false, Env(xdg), xdg + L("/velmora/"), Shared(), true},
        {"XDG_DATA_HOME with a trailing '/'", Portable(), false, Env(xdg + L("/")),
         xdg + L("/velmora/"), Portable(), true},
        {"relative XDG_DATA_HOME is ignored", Bin(), false, Env(L("data")), User(), Shared(), true},
    };
    // HelpDirectory is the shared directory plus "Help", with no trailing separator.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Workspace w = ChooseWorkspace(c.program, c.writable, c.env);
        EXPECT_EQ(w.directory, c.directory);
        EXPECT_EQ(w.sharedDirectory, c.shared);
        EXPECT_EQ(w.HelpDirectory(), c.shared + L("Help"));
        EXPECT_EQ(w.separate, c.separate);
    }
}

// A portable workspace is prepared without writing anything, either in the folder or in home.
TEST_F(WorkspaceTest, APortableFolderIsLeftAsItIs) {
    const Workspace w = ChooseWorkspace(Portable(), true, Env());
    const QStringList before = Entries(Portable());
    EXPECT_TRUE(PrepareWorkspace(w));
    EXPECT_EQ(Entries(Portable()), before);
    EXPECT_EQ(Entries(root.File(L("home"))), QStringList());
}

// Both separate layouts copy the wizards and Lib into the user folder and add an empty Projects
// folder. Help is not copied and is read from the shared directory.
TEST_F(WorkspaceTest, FirstStartCopiesTheSamplesAndCreatesLibAndProjects) {
    for (const Workspace& w : {Installed(), ChooseWorkspace(Portable(), false, Env())}) {
        SCOPED_TRACE(w.sharedDirectory.toStdString());
        // Removing .local makes each pass start without a user folder.
        QDir(root.File(L("home/.local"))).removeRecursively();
        ASSERT_TRUE(PrepareWorkspace(w));
        EXPECT_EQ(Entries(User()), QStringList({L("Lib"), L("Projects"), L("Wizards")}));
        EXPECT_EQ(Entries(User() + L("Wizards")), QStringList({L("DOS COM.vwz"), L("Macros.vwz")}));
        EXPECT_EQ(TempDir::Read(User() + L("Wizards/DOS COM.vwz")), "sample com");
        EXPECT_EQ(TempDir::Read(User() + L("Wizards/Macros.vwz")), "sample macros");
        EXPECT_EQ(TempDir::Read(User() + L("Lib/README.txt")), "put libraries here");
        EXPECT_EQ(Entries(User() + L("Projects")), QStringList());
        // The copies belong to the user, who edits them and saves them back.
        EXPECT_TRUE(QFileInfo(User() + L("Wizards/Macros.vwz")).isWritable());
    }
    EXPECT_EQ(Entries(Bin()), QStringList());
}

// Files the user already has are kept, and only the missing sample, DOS COM, is copied.
TEST_F(WorkspaceTest, NeverReplacesAFileTheUserAlreadyHas) {
    root.Write(L("home/.local/share/velmora/Wizards/Macros.vwz"), "my macros");
    root.Write(L("home/.local/share/velmora/Lib/README.txt"), "my notes");
    root.Write(L("home/.local/share/velmora/Projects/hello.asm"), "nop");
    ASSERT_TRUE(PrepareWorkspace(Installed()));
    EXPECT_EQ(TempDir::Read(User() + L("Wizards/Macros.vwz")), "my macros");
    EXPECT_EQ(TempDir::Read(User() + L("Wizards/DOS COM.vwz")), "sample com");
    EXPECT_EQ(TempDir::Read(User() + L("Lib/README.txt")), "my notes");
    EXPECT_EQ(TempDir::Read(User() + L("Projects/hello.asm")), "nop");
}

TEST_F(WorkspaceTest, AWorkspaceVelmoraHasClosedInIsNotRefilled) {
    // The user deleted a sample wizard and the Projects folder in an earlier run.
    root.Write(L("home/.local/share/velmora/Velmora.ini"), QByteArray(4, '\0'));
    root.Write(L("home/.local/share/velmora/Wizards/Mine.vwz"), "mine");
    // With Velmora.ini present, no samples are added and neither Lib nor Projects is created, as
    // the entry lists below show.
    ASSERT_TRUE(PrepareWorkspace(Installed()));
    EXPECT_EQ(Entries(User()), QStringList({L("Velmora.ini"), L("Wizards")}));
    EXPECT_EQ(Entries(User() + L("Wizards")), QStringList({L("Mine.vwz")}));
}

TEST_F(WorkspaceTest, AFolderThatCannotBeCreatedIsReported) {
    // A plain file where the data folder should be stops even root.
    const QString blocker = root.Write(L("blocker"), "x");
    // XDG_DATA_HOME names a plain file, so the chosen directory lies under that file and cannot be
    // created, and PrepareWorkspace returns false.
    const Workspace w = ChooseWorkspace(Bin(), false, Env(blocker));
    EXPECT_EQ(w.directory, blocker + L("/velmora/"));
    EXPECT_FALSE(PrepareWorkspace(w));
}
