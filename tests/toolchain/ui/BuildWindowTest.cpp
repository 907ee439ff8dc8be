// Make, Compile Unit, Run, Debug and Dos Shell driven through the main window,
// with the fake toolchain running as real child processes.
#include <signal.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "toolchain/ProcessGroups.h"
#include "toolchain/ToolHosts.h"
#include "toolchain/ui/BuildDriver.h"
#include "toolchain/ui/BuildWindowBase.h"
#include "toolchain/ui/ProgressBoxWatch.h"
#include "project/ProjectOptions.h"
#include "project/ui/ProjectManager.h"
#include "shell/TForm3.h"
#include "support/FakeToolchain.h"
#include "support/WindowFixture.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

// Failures show texts as texts.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

using O = TProjectOptions;

QString Q(const char* text) { return QString::fromLatin1(text); }

// A tool that should have ended takes this long only when something is broken.
constexpr int kGiveUpMs = 30000;

// Passes every start to the system, except the programs a test refuses (they
// fail) or only pretends to start (they succeed without running); records all.
class RecordingSystem : public PosixSystem {
public:
    using PosixSystem::PosixSystem;
    using PosixSystem::StartDetached;
    // Recorded as the program and its arguments joined by blanks.
    bool StartDetached(const QString& program, const QStringList& arguments) override {
        // The program and its arguments, joined by blanks, are matched whole against refused and
        // pretended. An entry for a program started with arguments must name them too; "xterm"
        // matches only a start with none.
        const QString commandLine = (QStringList{program} + arguments).join(QLatin1Char(' '));
        started << commandLine;
        // Each word is kept apart here, so a path holding a blank stays one element, as
        // BlankPathsTest checks.
        startedArguments << (QStringList{program} + arguments);
        // Refused is checked first, so a program listed in both fails.
        if (refused.contains(commandLine)) return false;
        if (pretended.contains(commandLine)) return true;
        // Every other program really starts, so the started programs leave their records in the
        // fake tools' log.
        return PosixSystem::StartDetached(program, arguments);
    }
    QList<QStringList> startedArguments;
    QStringList started;
    QStringList refused;
    QStringList pretended;
};

class BuildWindowTest : public BuildWindowBase {
protected:
    BuildWindowTest() {
        // The fixture's system takes ownership through reset; recorder stays a plain pointer for
        // reading what was started, valid while system holds it.
        recorder = new RecordingSystem(exe.path());
        system.reset(recorder);
    }

    // Every test starts with a fresh set of fake tools in tools.
    void SetUp() override { ASSERT_TRUE(InstallFakeTools(tools)); }
    void TearDown() override {
        // A tool still running after a test counts as a failure, whatever the test itself checked.
        EXPECT_EQ(KillChildProcesses(), 0) << "a child process was left running";
    }

    // The window with the fake tools chosen in the Settings dialog (not confirmed).
    void StartWithTools() {
        Start();
        // The directory is only chosen in the dialog, not confirmed; builds already follow it, as
        // DebugStartsTheStoredDebuggerWhileBuildsUseTheDirectoryShown shows.
        form->Settings().SetToolsDirectory(tools);
    }

    // Presses a key on the focused editor, the way the user gives a shortcut.
    void PressOnEditor(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        TUnit* editor = form->Units().Current();
        editor->setFocus();
        // Waiting for focus keeps the keystroke from landing on another widget.
        EXPECT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, kGiveUpMs));
        QTest::keyClick(editor, key, modifiers);
    }

    bool PanelShown() const {
        return List()->isVisible() && Find<QAction>("ViewMessagesItem")->isChecked();
    }
    // The events of a real double-click: a click, then a second press that the
    // system reports as a double-click.
    void DoubleClick(QListWidgetItem* item) const {
        // Scrolling first keeps the item's rectangle inside the viewport, so the clicks land on
        // it.
        List()->scrollToItem(item);
        const QPoint at = List()->visualItemRect(item).center();
        QWidget* viewport = List()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        // mouseDClick sends the second press as a double-click; the release after it ends that
        // press.
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    }
    // The fake tools write this log into the tools directory.
    QString Log() const { return FakeToolLog(tools); }
    // The tools that ran, in order, from the fake tools' log.
    QStringList ToolsRun(const QString& toolsDir) const {
        QStringList names;
        // Lines beginning "== " name a tool that ran; "== run" lines record started programs and
        // are skipped. For example, "== tasm.exe" gives "tasm.exe".
        for (const QString& line : FakeToolLog(toolsDir).split(QLatin1Char('\n'))) {
            if (line.startsWith(Q("== ")) && !line.startsWith(Q("== run"))) names << line.mid(3);
        }
        return names;
    }
    QString ExeFile(const char* name) const { return exe.File(Q(name)); }
    // canonicalPath resolves links, so two spellings of one directory compare equal; it is empty
    // for a directory that does not exist.
    static QString Canonical(const QString& dir) { return QDir(dir).canonicalPath(); }

    // Runs `act` on the progress box once it is the active modal window. Should
    // the build then not end, the test fails and the tools are killed so that
    // the box's event loop returns.
    void WhenProgressShown(std::function<void(QWidget*)> act) {
        // The callback runs while the progress box's own event loop runs, so the command that
        // opened the box returns only after it.
        progressWatch_.Once(std::move(act), "the tool did not end after Cancel", kGiveUpMs);
    }

    RecordingSystem* recorder = nullptr;

private:
    ProgressBoxWatch progressWatch_;
};

TEST_F(BuildWindowTest, MakeWithAnErrorInTheFirstUnitAssemblesBothAndLinks) {
    StartWithTools();
    UnitWith("start:\r\n  jmp FOO ;!error Undefined symbol: FOO\r\n");
    UnitWith("  nop ;!warning Reserved word used as symbol\r\n");
    AnswerSaves({Q("a.asm"), Q("b.asm")});
    PressOnEditor(Qt::Key_F9, Qt::ControlModifier);

    // The error in a.asm does not stop b.asm from being assembled. The linker still runs and fails
    // on a.obj, which was never made.
    EXPECT_EQ(ToolsRun(tools), (QStringList{Q("tasm.exe"), Q("tasm.exe"), Q("tlink.exe")}));
    EXPECT_EQ(Lines(), (QStringList{Q("**Error** ") + proj + Q("a.asm(2) Undefined symbol: FOO"),
                                    Q("*Warning* ") + proj +
                                        Q("b.asm(1) Reserved word used as "
                                          "symbol"),
                                    Q("Fatal: Unable to open file 'a.obj'")}));
    EXPECT_TRUE(PanelShown());
    // The response files of the last assembly and of the link; the message
    // file holds the raw output of the tool that ran last.
    EXPECT_TRUE(
        TempDir::Read(ExeFile("Tasm.rsp")).endsWith("\r\n" + (proj + Q("b.asm\r\n")).toUtf8()));
    // Objects are joined by " +" and a line break, and then comes the executable's name without
    // its extension.
    EXPECT_EQ(TempDir::Read(ExeFile("Tlink.rsp")), "-Tde a.obj +\r\nb.obj\r\nhello -Tde \r\n");
    EXPECT_TRUE(TempDir::Read(ExeFile("Velmora.msg")).startsWith("Fake Turbo Link"));
    EXPECT_TRUE(QFile::exists(proj + Q("b.obj")));
    // Make leaves the current directory at the project's.
    EXPECT_EQ(Canonical(QDir::currentPath()), Canonical(proj));
    // Ctrl+F9 built but started no program.
    EXPECT_TRUE(recorder->started.isEmpty());
}

TEST_F(BuildWindowTest, MakeWithNoUnitsOnlyLinks) {
    StartWithTools();
    // Answering No to saving the old project gives a new one with no units.
    dialogs.Box(MsgAnswer::No, Q("Save changes to project?"));
    Trigger("NewProject1");
    ASSERT_EQ(form->Units().Count(), 0);
    // Only the project's save dialog remains to answer.
    AnswerSaves({});
    Trigger("Make1");

    EXPECT_EQ(ToolsRun(tools), QStringList{Q("tlink.exe")});
    EXPECT_FALSE(QFile::exists(ExeFile("Tasm.rsp")));
    EXPECT_EQ(TempDir::Read(ExeFile("Tlink.rsp")), "hello -Tde \r\n");
    // The linker reads the executable line as its object, as the real one does.
    EXPECT_EQ(Lines(), QStringList{Q("Fatal: Unable to open file 'hello.obj'")});
    EXPECT_EQ(Canonical(QDir::currentPath()), Canonical(proj));
}

TEST_F(BuildWindowTest, MissingAssemblerShowsOneBoxAndNothingElse) {
    ASSERT_TRUE(QFile::remove(tools + Q("tasm.exe")));
    StartWithTools();
    UnitWith("  nop ;!warning One\r\n");
    UnitWith("  nop ;!warning Two\r\n");
    // The panel is shown beforehand, so the check at the end proves the failed build hid it.
    form->ShowMessagePanel();
    AnswerSaves({Q("a.asm"), Q("b.asm")});
    // This is the answer to the one box the failure raises, which names the assembler.
    dialogs.Box(MsgAnswer::Ok, Q("Could not run assembler executable."));
    Trigger("Make1");

    ASSERT_EQ(dialogs.shown().back().caption, Q("Error"));
    EXPECT_EQ(dialogs.shown().back().buttons, MsgButtons::Ok);
    // An empty log means no tool ran, not even for the second unit.
    EXPECT_EQ(Log(), QString());
    EXPECT_FALSE(QFile::exists(ExeFile("Tlink.rsp")));
    EXPECT_EQ(List()->count(), 0);
    EXPECT_FALSE(PanelShown());
}

TEST_F(BuildWindowTest, MissingLinkerAfterEveryUnitIsAssembled) {
    ASSERT_TRUE(QFile::remove(tools + Q("tlink.exe")));
    StartWithTools();
    UnitWith("  nop ;!warning One\r\n");
    UnitWith("  nop\r\n");
    AnswerSaves({Q("a.asm"), Q("b.asm")});
    // Only the linker is missing, so both units are assembled before the box.
    dialogs.Box(MsgAnswer::Ok, Q("Could not run linker executable."));
    PressOnEditor(Qt::Key_F9, Qt::ControlModifier);

    EXPECT_EQ(dialogs.shown().back().caption, Q("Error"));
    EXPECT_EQ(ToolsRun(tools), (QStringList{Q("tasm.exe"), Q("tasm.exe")}));
    EXPECT_EQ(Lines(), QStringList{Q("*Warning* ") + proj + Q("a.asm(1) One")});
    // The message file reads as empty once the linker fails to start.
    EXPECT_EQ(TempDir::Read(ExeFile("Velmora.msg")), QByteArray());
    EXPECT_TRUE(PanelShown());
}

TEST_F(BuildWindowTest, CompileUnitAssemblesTheCurrentUnitWhereverTheCurrentDirectoryIs) {
    StartWithTools();
    UnitWith("  nop\r\n");
    UnitWith("  nop ;!warning Only me\r\n");
    AnswerSaves({Q("a.asm"), Q("b.asm")});
    // SaveAll gives both units and the project their files, so Compile Unit asks for no name.
    Trigger("SaveAll1");
    const QString elsewhere = work.MakeDir(Q("elsewhere/"));
    ASSERT_TRUE(QDir::setCurrent(elsewhere));

    // Compile Unit runs the assembler in the current directory and leaves it there, so the object
    // lands in elsewhere.
    Trigger("CompileUnit1");
    EXPECT_EQ(ToolsRun(tools), QStringList{Q("tasm.exe")});
    EXPECT_EQ(Lines(), QStringList{Q("*Warning* ") + proj + Q("b.asm(1) Only me")});
    EXPECT_EQ(Canonical(QDir::currentPath()), Canonical(elsewhere));
    EXPECT_TRUE(Log().contains(Q("cwd: ") + Canonical(elsewhere) + Q("\n")));
    EXPECT_TRUE(QFile::exists(elsewhere + Q("b.obj")));
    // The message file now holds the assembler's output, since it is the only tool that ran.
    EXPECT_TRUE(TempDir::Read(ExeFile("Velmora.msg")).startsWith("Fake Turbo Assembler"));

    // Make then runs both tools in the project's directory and stays there.
    Trigger("Make1");
    EXPECT_EQ(Canonical(QDir::currentPath()), Canonical(proj));
    // Three records are in the project directory: the two assemblies and the link of this Make.
    // The earlier Compile Unit ran elsewhere.
    EXPECT_EQ(Log().count(Q("cwd: ") + Canonical(proj) + Q("\n")), 3);
    EXPECT_TRUE(QFile::exists(proj + Q("a.obj")));
    EXPECT_TRUE(QFile::exists(proj + Q("hello.exe")));
    // a.asm gives no message, so only b's warning comes back.
    EXPECT_EQ(Lines(), QStringList{Q("*Warning* ") + proj + Q("b.asm(1) Only me")});
}

TEST_F(BuildWindowTest, CompileUnitOfANeverSavedUnitAsksForItsNameFirst) {
    StartWithTools();
    UnitWith("  nop ;!warning From the project\r\n");
    AnswerSaves({Q("a.asm")});
    Trigger("Make1");
    const QStringList afterMake = Lines();
    ASSERT_EQ(afterMake.size(), 1);
    UnitWith("  nop ;!warning From the new unit\r\n");

    // Cancelling the unit's save dialog stops Compile Unit before any tool runs; the list keeps
    // the Make's lines.
    dialogs.Save(std::nullopt);
    Trigger("CompileUnit1");
    EXPECT_EQ(ToolsRun(tools), (QStringList{Q("tasm.exe"), Q("tlink.exe")}));
    EXPECT_EQ(Lines(), afterMake);

    // With a name given, the unit is written there first and then assembled alone.
    dialogs.Save(proj + Q("c.asm"));
    Trigger("CompileUnit1");
    EXPECT_EQ(ToolsRun(tools), (QStringList{Q("tasm.exe"), Q("tlink.exe"), Q("tasm.exe")}));
    // c.asm was written before it was assembled.
    EXPECT_TRUE(TempDir::Read(proj + Q("c.asm")).startsWith("  nop"));
    EXPECT_EQ(Lines(), QStringList{Q("*Warning* ") + proj + Q("c.asm(1) From the new unit")});
}

TEST_F(BuildWindowTest, CancellingTheProjectSaveDialogOfMakeLeavesTheMessageListAsItWas) {
    StartWithTools();
    UnitWith("  nop ;!warning From the first build\r\n");
    AnswerSaves({Q("a.asm")});
    Trigger("Make1");
    const QStringList afterMake = Lines();
    ASSERT_EQ(afterMake.size(), 1);
    ASSERT_TRUE(PanelShown());

    dialogs.Box(MsgAnswer::No, Q("Save changes to project?"));
    Trigger("NewProject1");
    UnitWith("  nop ;!warning From the second build\r\n");
    // The first answer saves the new unit, and the second cancels the project's dialog.
    dialogs.Save(proj + Q("b.asm")).Save(std::nullopt);
    Trigger("Make1");
    // The project's dialog offered Untitled.vpj, and the unit's file was written before it, yet no
    // tool ran.
    EXPECT_EQ(dialogs.shown().back().file.fileName, Q("Untitled.vpj"));
    EXPECT_TRUE(TempDir::Read(proj + Q("b.asm")).startsWith("  nop"));
    // These are only the first Make's tools.
    EXPECT_EQ(ToolsRun(tools), (QStringList{Q("tasm.exe"), Q("tlink.exe")}));
    EXPECT_EQ(Lines(), afterMake);
    EXPECT_TRUE(PanelShown());
}

TEST_F(BuildWindowTest, CompileUnitWithoutACurrentUnitDoesNothing) {
    StartWithTools();
    dialogs.Box(MsgAnswer::No, Q("Save changes to project?"));
    Trigger("NewProject1");
    // A new project has no units, so no unit is current.
    ASSERT_EQ(form->Units().CurrentUnit(), -1);
    Trigger("CompileUnit1");
    EXPECT_EQ(Log(), QString());
    EXPECT_FALSE(QFile::exists(ExeFile("Tasm.rsp")));
}

TEST_F(BuildWindowTest, AnOldMapResponseStaysOnDiskButIsNoLongerNamed) {
    StartWithTools();
    UnitWith("  nop\r\n");
    // A map file name gives the linker a third field naming Tmap.rsp.
    form->Project().Options().SetText(O::Project_Map, Q("hello.map"));
    AnswerSaves({Q("hello.asm")});
    Trigger("Make1");
    // exe.path() is the directory where the response files are written, the one ExeFile reads
    // from.
    const QString mapField = Q(",@") + exe.path() + Q("Tmap.rsp");
    EXPECT_TRUE(Log().contains(Q("Tlink.rsp") + mapField + Q("\n")));
    // Tmap.rsp holds the base name of the map file.
    EXPECT_EQ(TempDir::Read(ExeFile("Tmap.rsp")), "hello\r\n");
    EXPECT_TRUE(QFile::exists(proj + Q("hello.map")));

    // Clearing the name drops the field from the next link, but the file from before is not
    // deleted.
    form->Project().Options().SetText(O::Project_Map, QString());
    Trigger("Make1");
    // section with -1 keeps what follows the last "== tlink.exe" record, which is the second
    // Make's link.
    const QString lastLink = Log().section(Q("== tlink.exe\n"), -1);
    EXPECT_TRUE(lastLink.startsWith(Q("args: @") + exe.path() + Q("Tlink.rsp\n")))
        << lastLink.toStdString();
    EXPECT_FALSE(lastLink.contains(Q("Tmap.rsp")));
    EXPECT_EQ(TempDir::Read(ExeFile("Tmap.rsp")), "hello\r\n");
}

struct UnwritableCase {
    const char* file;  // made a directory, so it cannot be written
    QStringList toolsRun;
    bool warningShown;  // the first unit's warning was gathered before the failure
};

TEST_F(BuildWindowTest, AFileThatCannotBeWrittenEndsTheCommandAndShowsTheLinesSoFar) {
    // Tasm.rsp and Velmora.msg fail before the first tool runs. Tlink.rsp and Tres.rsp fail after
    // the assembler, so its warning is gathered; Tres.rsp comes into play because a resource is
    // checked below.
    const UnwritableCase cases[] = {
        {"Tasm.rsp", {}, false},
        {"Velmora.msg", {}, false},
        {"Tlink.rsp", {Q("tasm.exe")}, true},
        {"Tres.rsp", {Q("tasm.exe")}, true},
    };
    for (const UnwritableCase& c : cases) {
        SCOPED_TRACE(c.file);
        QFile::remove(tools + Q("faketool.log"));
        // Both a directory and a file of each name are removed, so nothing is left from the case
        // before.
        for (const char* name : {"Tasm.rsp", "Tlink.rsp", "Tres.rsp", "Velmora.msg"}) {
            QDir(ExeFile(name)).removeRecursively();
            QFile::remove(ExeFile(name));
        }
        exe.MakeDir(Q(c.file));
        // Each case opens a new window; clearing unitsGiven makes UnitWith use the start-up unit
        // instead of adding one.
        StartWithTools();
        unitsGiven.clear();
        UnitWith("  nop ;!warning One\r\n");
        // The resource file exists in the project, and checking it in the box brings Tres.rsp into
        // the link.
        work.Write(Q("proj/icons.res"), "RES");
        AnswerSaves({Q("a.asm")});
        Trigger("SaveAll1");
        form->Project().ResourceBox().SetChecked(0, true);
        dialogs.Box(MsgAnswer::Ok);
        Trigger("Make1");

        const auto& box = dialogs.shown().back();
        EXPECT_TRUE(box.text.startsWith(Q("Could not write ") + ExeFile(c.file) + Q(": ")))
            << box.text.toStdString();
        // The reason after the colon is not empty. The text is longer than the prefix plus one
        // character, so at least two characters follow ": ".
        EXPECT_GT(box.text.size(), (Q("Could not write ") + ExeFile(c.file) + Q(": .")).size());
        EXPECT_EQ(box.caption, Q("Error"));
        EXPECT_EQ(ToolsRun(tools), c.toolsRun);
        EXPECT_EQ(PanelShown(), c.warningShown);
        // There is one line, the warning, only where the assembler ran before the failure.
        EXPECT_EQ(List()->count(), c.warningShown ? 1 : 0);

        // Run after such a build starts nothing.
        dialogs.Box(MsgAnswer::Ok);
        PressOnEditor(Qt::Key_F9);
        EXPECT_TRUE(recorder->started.isEmpty());
        // Destroying the window ends the case, so the next StartWithTools begins afresh; dialogs
        // is cleared too.
        form.reset();
        dialogs.Clear();
    }
}

TEST_F(BuildWindowTest, DoubleClickOnAMessageSelectsItsLineInTheNamedUnit) {
    StartWithTools();
    TUnit* a = UnitWith("one\r\ntwo\r\nthree\r\n");
    TUnit* b = UnitWith(
        "start:\r\n"
        "  nop\r\n"
        "  jmp FOO ;!error Undefined symbol: FOO\r\n"
        ";!print *Warning* A.ASM(2) Named in capitals\r\n"
        ";!print *Note* a.asm(two) Letters in the parentheses\r\n"
        ";!print **Fatal** a.asm has no parentheses\r\n");
    AnswerSaves({Q("a.asm"), Q("b.asm")});
    Trigger("Make1");
    // Only the first line carries the project path. The others are printed as given: a name in
    // capitals, letters in the parentheses, no parentheses, and the linker's line.
    ASSERT_EQ(Lines(), (QStringList{Q("**Error** ") + proj + Q("b.asm(3) Undefined symbol: FOO"),
                                    Q("*Warning* A.ASM(2) Named in capitals"),
                                    Q("*Note* a.asm(two) Letters in the parentheses"),
                                    Q("**Fatal** a.asm has no parentheses"),
                                    Q("Fatal: Unable to open file 'b.obj'")}));

    struct Case {
        const char* name;
        int line;     // the message line double-clicked
        int page;     // the side page showing
        TUnit* unit;  // the unit that gets the line, or none
        QByteArray selected;
    };
    const Case cases[] = {
        {"directory in front of the name", 0, 0, b, "  jmp FOO ;!error Undefined symbol: FOO"},
        {"a hidden unit that is not current", 1, 0, a, "two"},
        {"letters in the parentheses", 2, 0, nullptr, ""},
        {"no parentheses", 3, 0, nullptr, ""},
        {"linker line", 4, 0, nullptr, ""},
        {"another side page", 0, 1, nullptr, ""},
        {"the wizards page", 1, 2, nullptr, ""},
    };
    auto* side = Find<QTabWidget>("SideControl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same state: units page, b current, no selections, focus on the
        // list. Only then is the case's page chosen.
        side->setCurrentIndex(0);
        form->Units().SelectUnit(1);
        a->SetSelection(0, 0);
        b->SetSelection(0, 0);
        List()->setFocus();
        side->setCurrentIndex(c.page);

        DoubleClick(List()->item(c.line));

        // When no unit should get a line, b stays current.
        TUnit* expectedCurrent = c.unit != nullptr ? c.unit : b;
        EXPECT_EQ(form->Units().Current(), expectedCurrent);
        for (TUnit* unit : {a, b}) {
            const QByteArray selected = unit->Text().mid(unit->SelStart(), unit->SelLength());
            // Only the named unit ends with a selection; a name in capitals still finds a.asm.
            EXPECT_EQ(selected, unit == c.unit ? c.selected : QByteArray());
        }
        if (c.unit != nullptr) {
            EXPECT_TRUE(c.unit->isVisible());
            // The unit that gets the line is made visible and takes the focus.
            EXPECT_TRUE(QTest::qWaitFor([&c] { return c.unit->hasFocus(); }, kGiveUpMs));
        } else {
            // A double-click that goes nowhere leaves focus on the list.
            EXPECT_TRUE(List()->hasFocus());
        }
    }
}

TEST_F(BuildWindowTest, AMessageLineNumberOfZeroOrBelowSelectsNoLine) {
    StartWithTools();
    // -2147483648 is the lowest value of a 32-bit int; neither it nor 0 names a line that exists.
    TUnit* a = UnitWith(
        "one\r\n"
        ";!print *Warning* a.asm(-2147483648) The lowest number\r\n"
        ";!print *Warning* a.asm(0) Zero\r\n");
    AnswerSaves({Q("a.asm")});
    Trigger("Make1");
    for (const char* text :
         {"*Warning* a.asm(-2147483648) The lowest number", "*Warning* a.asm(0) Zero"}) {
        SCOPED_TRACE(text);
        const QList<QListWidgetItem*> items = List()->findItems(Q(text), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        // A selection is made first, so the check shows the double-click removed it while keeping
        // a current.
        a->SetSelection(0, 3);
        DoubleClick(items[0]);
        EXPECT_EQ(form->Units().Current(), a);
        EXPECT_EQ(a->SelLength(), 0);
    }
}

TEST_F(BuildWindowTest, RunIsBlockedByALinkerWarning) {
    StartWithTools();
    // A linker warning is a message, so Run stops after the build.
    UnitWith("  nop ;!linkwarning No stack\r\n");
    AnswerSaves({Q("hello.asm")});
    PressOnEditor(Qt::Key_F9);
    EXPECT_EQ(Lines(), QStringList{Q("Warning: No stack")});
    EXPECT_TRUE(PanelShown());
    // The executable is built; only running it is held back.
    EXPECT_TRUE(QFile::exists(proj + Q("hello.exe")));
    EXPECT_TRUE(recorder->started.isEmpty());
}

TEST_F(BuildWindowTest, RunStartsTheBuiltComProgramInTheProjectDirectory) {
    StartWithTools();
    UnitWith("  nop\r\n");
    // Image type choice 2 gives a .com file; choice 1, further below, gives a .dll.
    form->Project().Options().SetChoice(O::LO16_ImageType, 2);
    AnswerSaves({Q("hello.asm")});
    PressOnEditor(Qt::Key_F9);

    EXPECT_EQ(List()->count(), 0);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(recorder->started, QStringList{proj + Q("hello.com")});
    // The fake program logs the run with no arguments, in the project directory. It starts
    // detached, hence the wait.
    const QString record =
        Q("== run ") + proj + Q("hello.com\nargs: \ncwd: ") + Canonical(proj) + Q("\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Log().contains(record); }, kGiveUpMs));
}

TEST_F(BuildWindowTest, RunFollowsTheExecutableName) {
    StartWithTools();
    UnitWith("  nop\r\n");
    // Only the executable's file name is used: Run starts prog.exe in the project directory, not
    // in /elsewhere.
    form->Project().Options().SetText(O::Project_Executable, Q("/elsewhere/prog.exe"));
    AnswerSaves({Q("hello.asm")});
    PressOnEditor(Qt::Key_F9);

    // The link's response gives prog as the output name and leaves out the directory.
    EXPECT_EQ(TempDir::Read(ExeFile("Tlink.rsp")), "-Tde hello.obj\r\nprog\r\n");
    EXPECT_EQ(recorder->started, QStringList{proj + Q("prog.exe")});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Log().contains(Q("== run ") + proj + Q("prog.exe\n")); }, kGiveUpMs));
}

TEST_F(BuildWindowTest, RunOfADllCannotStart) {
    StartWithTools();
    UnitWith("  nop\r\n");
    form->Project().Options().SetChoice(O::LO16_ImageType, 1);
    AnswerSaves({Q("hello.asm")});
    // The start is attempted and recorded, and this answers the message box its failure shows.
    dialogs.Message(Q("Could not run executable."));
    PressOnEditor(Qt::Key_F9);
    EXPECT_TRUE(QFile::exists(proj + Q("hello.dll")));
    EXPECT_EQ(recorder->started, QStringList{proj + Q("hello.dll")});
}

TEST_F(BuildWindowTest, DebugWithoutStoredSettingsBuildsAndStopsSilently) {
    StartWithTools();
    UnitWith("  nop\r\n");
    AnswerSaves({Q("hello.asm")});
    // With no debugger stored, Ctrl+F10 builds and starts nothing, without a box.
    PressOnEditor(Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(ToolsRun(tools), (QStringList{Q("tasm.exe"), Q("tlink.exe")}));
    EXPECT_TRUE(QFile::exists(proj + Q("hello.exe")));
    EXPECT_TRUE(recorder->started.isEmpty());
}

TEST_F(BuildWindowTest, DebugStartsTheStoredDebuggerWhileBuildsUseTheDirectoryShown) {
    const QString shownTools = work.MakeDir(Q("other-tools/"));
    ASSERT_TRUE(InstallFakeTools(shownTools));
    StartWithTools();
    // Index 2, stored by Button1Click, gives td32.exe, taken from the stored tools directory.
    form->Settings().SetDebuggerIndex(2);
    form->Settings().Button1Click();
    // Chosen but not confirmed: builds follow it, Debug keeps the stored one.
    form->Settings().SetToolsDirectory(shownTools);
    UnitWith("  nop\r\n");
    AnswerSaves({Q("hello.asm")});
    PressOnEditor(Qt::Key_F10, Qt::ControlModifier);

    EXPECT_EQ(ToolsRun(shownTools), (QStringList{Q("tasm.exe"), Q("tlink.exe")}));
    // The debugger gets the executable's path as its one argument.
    EXPECT_EQ(recorder->started, QStringList{tools + Q("/td32.exe ") + proj + Q("hello.exe")});
    const QString record =
        Q("== td32.exe\nargs: ") + proj + Q("hello.exe\ncwd: ") + Canonical(proj) + Q("\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Log().contains(record); }, kGiveUpMs));
}

TEST_F(BuildWindowTest, CancelStopsAHangingToolKeepsItsLinesAndLinksNothing) {
    StartWithTools();
    UnitWith("  nop ;!warning Before\r\n");
    UnitWith(";!print *Warning* printed before the hang\r\n  nop ;!hang\r\n");
    AnswerSaves({Q("a.asm"), Q("b.asm")});
    QString label;
    bool modal = false;
    // The box is checked from inside, while the second unit's assembler hangs.
    WhenProgressShown([&](QWidget* box) {
        label = box->findChild<QLabel*>(Q("ToolProgressLabel"))->text();
        modal = box->isModal() && box->isVisible();
        // Meanwhile no other build starts, by any route.
        form->ProgMakeClick();
        form->ProgRunClick();
        QTest::mouseClick(box->findChild<QPushButton*>(Q("ToolProgressCancel")), Qt::LeftButton);
    });
    PressOnEditor(Qt::Key_F9);

    // The label counts units: b.asm is the second of two.
    EXPECT_EQ(label, Q("Assembling b.asm (2 of 2)"));
    EXPECT_TRUE(modal);
    // The linker is not run after Cancel.
    EXPECT_EQ(ToolsRun(tools), (QStringList{Q("tasm.exe"), Q("tasm.exe")}));
    // Lines gathered before the hang are kept, the first unit's warning among them.
    EXPECT_EQ(Lines(), (QStringList{Q("*Warning* ") + proj + Q("a.asm(1) Before"),
                                    Q("*Warning* printed before the hang")}));
    EXPECT_TRUE(PanelShown());
    // Cancel leaves no child process, and no modal window once the command returns.
    EXPECT_EQ(ChildProcesses(), QList<qint64>());
    EXPECT_TRUE(recorder->started.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(BuildWindowTest, CancelOfCompileUnitNamesTheOneUnit) {
    StartWithTools();
    UnitWith("  nop\r\n");
    UnitWith("  nop ;!hang\r\n");
    // Only the current unit's save dialog is answered, because Compile Unit does not ask for the
    // project's name.
    dialogs.Save(proj + Q("b.asm"));
    QString label;
    WhenProgressShown([&](QWidget* box) {
        label = box->findChild<QLabel*>(Q("ToolProgressLabel"))->text();
        QTest::mouseClick(box->findChild<QPushButton*>(Q("ToolProgressCancel")), Qt::LeftButton);
    });
    Trigger("CompileUnit1");
    // The count covers one unit only, the current b.asm.
    EXPECT_EQ(label, Q("Assembling b.asm (1 of 1)"));
    EXPECT_EQ(ToolsRun(tools), QStringList{Q("tasm.exe")});
    // The hanging tool is gone after Cancel.
    EXPECT_EQ(ChildProcesses(), QList<qint64>());
}

// Velmora installed, the tools kept and the project saved in folders whose
// names hold blanks: every program gets its paths whole.
class BlankPathsTest : public BuildWindowTest {
protected:
    BlankPathsTest() {
        // The base constructor's recorder is replaced, and reset releases the old one. tools and
        // proj are set before SetUp, so the fake tools go into "tasm tools/".
        installDir = work.MakeDir(Q("Velmora install/"));
        recorder = new RecordingSystem(installDir);
        system.reset(recorder);
        tools = work.MakeDir(Q("tasm tools/"));
        proj = work.MakeDir(Q("my projects/"));
    }
    QString installDir;
};

TEST_F(BlankPathsTest, MakeRunAndDebugGetEveryPathWhole) {
    StartWithTools();
    // Index 0 gives td.exe, checked at the end.
    form->Settings().SetDebuggerIndex(0);
    form->Settings().Button1Click();
    UnitWith("  nop\r\n");
    UnitWith("  nop\r\n");
    AnswerSaves({Q("my prog.asm"), Q("util.asm")}, "my project.vpj");
    PressOnEditor(Qt::Key_F9);

    EXPECT_EQ(ToolsRun(tools), (QStringList{Q("tasm.exe"), Q("tasm.exe"), Q("tlink.exe")}));
    EXPECT_EQ(Lines(), QStringList());
    // Names with a blank are quoted in the response file; the others are left as they are.
    EXPECT_EQ(TempDir::Read(installDir + Q("Tlink.rsp")),
              "-Tde \"my prog.obj\" +\r\nutil.obj\r\n\"my project\" -Tde \r\n");
    // The object and the executable keep the blank in their names.
    EXPECT_TRUE(QFile::exists(proj + Q("my prog.obj")));
    EXPECT_TRUE(QFile::exists(proj + Q("my project.exe")));
    // Run starts the program by its path, as one word.
    ASSERT_EQ(recorder->startedArguments, QList<QStringList>{{proj + Q("my project.exe")}});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Log().contains(Q("== run ") + proj + Q("my project.exe\n")); }, kGiveUpMs));

    // Debug passes the debugger and the executable as two whole words.
    PressOnEditor(Qt::Key_F10, Qt::ControlModifier);
    ASSERT_EQ(recorder->startedArguments.size(), 2);
    EXPECT_EQ(recorder->startedArguments[1],
              (QStringList{tools + Q("/td.exe"), proj + Q("my project.exe")}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Log().contains(Q("== td.exe\nargs: ") + proj + Q("my project.exe\n")); },
        kGiveUpMs));
}

TEST_F(BuildWindowTest, RunTwiceStartsTwoCopies) {
    StartWithTools();
    UnitWith("  nop\r\n");
    AnswerSaves({Q("hello.asm")});
    PressOnEditor(Qt::Key_F9);
    PressOnEditor(Qt::Key_F9);
    // A copy already running does not keep Run from starting another.
    EXPECT_EQ(recorder->started, (QStringList{proj + Q("hello.exe"), proj + Q("hello.exe")}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Log().count(Q("== run ") + proj + Q("hello.exe\n")) == 2; }, kGiveUpMs));
}

TEST_F(BuildWindowTest, ClosingTheWindowDuringABuildEndsTheToolWithItsChildThenAsks) {
    // The assembler is a wrapper script whose own child would outlive it.
    const QString pids = work.File(Q("pids"));
    ASSERT_TRUE(QFile::remove(tools + Q("tasm.exe")));
    // The script puts sleep in the background, writes its own pid and the child's into pids, then
    // waits for the child.
    work.Write(Q("tools/tasm.exe"), "#!/bin/sh\nsleep 300 &\necho \"$$ $!\" > '" +
                                        QFile::encodeName(pids) + "'\nwait\n");
    // Owner read and execute bits are enough to run it as a script.
    QFile::setPermissions(tools + Q("tasm.exe"), QFile::ReadOwner | QFile::ExeOwner);
    StartWithTools();
    UnitWith("  nop\r\n");
    AnswerSaves({Q("hello.asm")});
    QList<qint64> started;
    WhenProgressShown([&](QWidget*) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pids); }, kGiveUpMs));
        // simplified drops the line end, leaving two pids split at the blank.
        for (const QByteArray& w : TempDir::Read(pids).simplified().split(' '))
            started << w.toLongLong();
        dialogs.Box(MsgAnswer::No, Q("Save changes to project?"));
        // The save question is answered No, so the window goes once the tool is ended.
        form->close();
    });
    PressOnEditor(Qt::Key_F9, Qt::ControlModifier);

    // ASSERT stops here if the pids file did not give two numbers.
    ASSERT_EQ(started.size(), 2);
    for (qint64 pid : started) {
        // Closing must end both the script and its background child; any survivor is killed so it
        // does not outlive the test.
        EXPECT_FALSE(ProcessGroups::ProcessAlive(static_cast<pid_t>(pid))) << pid;
        if (ProcessGroups::ProcessAlive(static_cast<pid_t>(pid)))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    EXPECT_EQ(ToolsRun(tools), QStringList());  // the linker never ran
    EXPECT_TRUE(WaitUntil([&] { return !form->isVisible(); }));
    EXPECT_EQ(dialogs.shown().back().text, Q("Save changes to project?"));
}

TEST_F(BuildWindowTest, DosShellWithNativeToolsNamesTheTerminalsItTried) {
    const QStringList terminals = {Q("x-terminal-emulator"), Q("xterm"), Q("gnome-terminal"),
                                   Q("konsole")};
    Start();
    ToolHostSettings native;
    native.mode = ToolMode::Native;
    // Native mode is written into the window's settings list before Dos Shell is triggered.
    native.ToConfig(form->ConfigList);
    // Refusing all four makes every attempt fail; the box names them all.
    recorder->refused = terminals;
    dialogs.Box(MsgAnswer::Cancel,
                Q("Could not run x-terminal-emulator, xterm, gnome-terminal or konsole."));
    Trigger("DosShell1");
    // Each terminal was tried once, in this order.
    EXPECT_EQ(recorder->started, terminals);
    EXPECT_EQ(dialogs.shown().back().caption, Q("Error"));
    // The error box offers Ok and Cancel; Cancel answers it here.
    EXPECT_EQ(dialogs.shown().back().buttons, MsgButtons::OkCancel);

    // The first terminal that starts ends the search; nothing is saved or built.
    recorder->started.clear();
    recorder->refused = {Q("x-terminal-emulator")};
    // A pretended start counts as success without running anything.
    recorder->pretended = {Q("xterm")};
    Trigger("DosShell1");
    EXPECT_EQ(recorder->started, (QStringList{Q("x-terminal-emulator"), Q("xterm")}));
    // An empty log shows no tool ran for the shell.
    EXPECT_EQ(Log(), QString());
}

}  // namespace
