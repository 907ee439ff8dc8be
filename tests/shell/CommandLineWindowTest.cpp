// Files named on the command line, opened in the real main window: projects,
// units of a new project whose first Make offers a name beside its first unit,
// and the boxes a file that cannot be opened gets.
#include "project/KnownProject.h"
#include "project/ui/ProjectWindow.h"
#include "shell/TForm3.h"
#include "support/FakeToolchain.h"

namespace {

// Turns a UTF-8 literal into a QString.
QString Q(const char* text) { return QString::fromUtf8(text); }

// Each test gets fake assembler tools installed in a temporary folder before it starts. It fails
// at teardown if any child process those tools started is still running.
class CommandLineWindowTest : public ProjectWindowTest {
protected:
    // ASSERT inside SetUp stops the test when the tools cannot be installed, so no case runs
    // against real tools.
    void SetUp() override { ASSERT_TRUE(InstallFakeTools(tools)); }
    void TearDown() override {
        EXPECT_EQ(KillChildProcesses(), 0) << "a child process was left running";
    }
    TempDir toolsHome;
    // toolsHome is declared before tools, so it is constructed first. MakeDir is then called on a
    // TempDir that already exists; swapping the two members would break that.
    QString tools = toolsHome.MakeDir(Q("tools"));
};

// Sources use CRLF line ends. p.vpj lists in.asm with the default options. bad.vpj holds bytes
// that are no project.
TEST_F(CommandLineWindowTest, OpensProjectsAndUnitsAsTheCommandLineNamesThem) {
    exe.Write(Q("Work/sub/a.asm"), "start:\r\n  nop\r\n");
    exe.Write(Q("Work/sub/b.asm"), "  nop\r\n");
    exe.Write(Q("Work/my.prog.asm"), "  nop\r\n");
    exe.Write(Q("Work/in.asm"), "  nop\r\n");
    exe.Write(Q("Work/p.vpj"), ProjectBytes({"in.asm"}, KnownProject::DefaultOptionBytes()));
    exe.Write(Q("Work/bad.vpj"), "nonsense");

    // A Box is a message box answered Ok. A Message is a notice that needs no answer.
    enum Kind { Box, Message };
    struct Shown {
        Kind kind;
        const char* text;  // after the work folder's path
    };
    struct Case {
        const char* name;
        QStringList arguments;  // below the work folder
        std::vector<Shown> boxes;
        QStringList buttons;
        const char* current;  // the caption of the unit on show
        const char* caption;
        // What the first Make offers as the project's file; empty when the
        // project has its file already or no unit has one.
        const char* offered;
    };
    // Every case runs in the same window, started once. Each expectation names only what that
    // case's command line should leave on show.
    const Case cases[] = {
        {"sources",
         {Q("sub/a.asm"), Q("sub/b.asm")},
         {},
         {Q("a.asm"), Q("b.asm")},
         "a.asm",
         "Velmora - Untitled",
         "sub/a.vpj"},
        {"a source with two dots",
         {Q("my.prog.asm")},
         {},
         {Q("my.prog.asm")},
         "my.prog.asm",
         "Velmora - Untitled",
         "my.prog.vpj"},
        {"a project", {Q("p.vpj")}, {}, {Q("in.asm")}, "in.asm", "Velmora - p", ""},
        {"a source added to the project",
         {Q("sub/a.asm"), Q("p.vpj")},
         {},
         {Q("in.asm"), Q("a.asm")},
         "a.asm",
         "Velmora - p",
         ""},
        {"a missing source beside a readable one",
         {Q("missing.asm"), Q("sub/b.asm")},
         {{Box, "missing.asm"}},
         {Q("b.asm")},
         "b.asm",
         "Velmora - Untitled",
         "sub/b.vpj"},
        {"a file that is no project",
         {Q("bad.vpj")},
         {{Box, "bad.vpj is not a valid project file."}},
         {Q("Unit1.asm")},
         "Unit1.asm",
         "Velmora - Untitled",
         ""},
        {"a second project",
         {Q("p.vpj"), Q("bad.vpj")},
         {{Message, "bad.vpj was not opened."}},
         {Q("in.asm")},
         "in.asm",
         "Velmora - p",
         ""},
        {"a folder",
         {Q("sub")},
         {{Box, "sub"}},
         {Q("Unit1.asm")},
         "Unit1.asm",
         "Velmora - Untitled",
         ""},
    };
    Start();
    // The tools folder is set before any Make, so the first Make below runs the fake tools and
    // their log can be read.
    form->Settings().SetToolsDirectory(tools);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList files;
        // Arguments are made absolute by prefixing the work folder, as the command line would hand
        // them over.
        for (const QString& a : c.arguments) files << work + a;
        // The expected dialogs are queued in order before the call. A "one project at a time"
        // notice carries the file's path. A file that is no project gets its text as written.
        // Anything else gets "Could not open " and the path.
        for (const Shown& s : c.boxes) {
            const QString text = work + Q(s.text);
            if (s.kind == Message) {
                dialogs.Message(Q("Velmora opens one project at a time; ") + text);
            } else if (QByteArray(s.text).contains(" is not a valid ")) {
                dialogs.Box(MsgAnswer::Ok, text);
            } else {
                dialogs.Box(MsgAnswer::Ok, Q("Could not open ") + text);
            }
        }
        dialogs.Clear();
        form->OpenFromCommandLine(files);
        // No queued answer may be left unused, and no dialog may be shown beyond those expected.
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(dialogs.shown().size(), c.boxes.size());
        EXPECT_EQ(ButtonCaptions(), c.buttons);
        ASSERT_NE(units().Current(), nullptr);
        EXPECT_EQ(units().ButtonAt(units().CurrentUnit())->text(), Q(c.current));
        EXPECT_TRUE(units().Current()->isVisible());
        EXPECT_EQ(Caption(), Q(c.caption));
        // Whether the project has a file is read off the caption: anything but "Velmora -
        // Untitled" means it has one, and then that file must be among the recent projects.
        const bool named = QByteArray(c.caption) != "Velmora - Untitled";
        EXPECT_EQ(project().ProjectNamed, named);
        EXPECT_EQ(form->RecentProjects().contains(project().ProjectFileName), named);

        // offered is set only when the project is untitled and the current unit has a file. The
        // name is that unit's with .vpj in place of its last extension: sub/a.asm offers
        // sub/a.vpj, and my.prog.asm offers my.prog.vpj.
        if (*c.offered) {
            // One Enter in the save dialog takes the name it offers.
            const QString offered = work + Q(c.offered);
            // The unit's file is read before Make, so the fake tools' log can be checked for it
            // afterwards.
            const QString unitFile = units().Current()->Document().FileName;
            dialogs.Clear();
            // Queuing exactly the offered path stands for pressing Enter in the save dialog.
            dialogs.Save(offered);
            Trigger("Make1");
            // Exactly one dialog, the project save dialog, must come before the build. It must
            // carry the offered name, and the project must then be saved there and named.
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown()[0].file.fileName, offered);
            EXPECT_TRUE(QFileInfo(offered).isFile());
            EXPECT_TRUE(project().ProjectNamed);
            EXPECT_EQ(project().ProjectFileName, offered);
            EXPECT_TRUE(FakeToolLog(tools).contains(unitFile)) << FakeToolLog(tools).toStdString();
        }
    }
    CloseWith(MsgAnswer::No);
}

}  // namespace
