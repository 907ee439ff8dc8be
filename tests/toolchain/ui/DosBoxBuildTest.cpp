// Make, Compile Unit and Run with DOS tools under a headless DOSBox: the
// stand-in assembler and linker are real DOS programs, assembled from
// tests/fixtures/dos with nasm when the tests start.
#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "project/ProjectOptions.h"
#include "project/ui/ProjectManager.h"
#include "shell/TForm3.h"
#include "support/FakeToolchain.h"
#include "support/WindowFixture.h"
#include "toolchain/DosBoxRun.h"
#include "toolchain/ToolHosts.h"
#include "toolchain/ui/BuildDriver.h"
#include "toolchain/ui/BuildWindowBase.h"
#include "toolchain/ui/ProgressBoxWatch.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

// Makes googletest print a QString in failure messages as quoted text by way of toStdString,
// instead of as raw bytes.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Converts as Latin-1, so only plain ASCII literals go through Q; the no-break-space paths below
// use QString::fromUtf8 instead.
QString Q(const char* text) { return QString::fromLatin1(text); }

// Thirty seconds: the bound for the progress watch and for each headless window run. A window
// still running then makes the start callback return false.
constexpr int kGiveUpMs = 30000;

// Assembles one stand-in with nasm; the output is empty on failure.
QByteArray Assemble(const QString& source, const QString& outDir, const QString& outName) {
    // Looks nasm up on PATH. When it is absent the result is empty, and SetUp then fails each test
    // with its own message.
    const QString nasm = QStandardPaths::findExecutable(Q("nasm"));
    if (nasm.isEmpty()) return {};
    // The macro is a string literal joined to "/dos/" at compile time; the trailing slash lets
    // file names be appended directly.
    const QString fixtures = Q(VELMORA_FIXTURES_DIR "/dos/");
    QProcess p;
    // "-f bin" writes a flat binary with no object format. The second include path is outDir
    // itself, so a source can use a file that an earlier call already wrote there.
    p.start(nasm, {Q("-f"), Q("bin"), Q("-I") + fixtures, Q("-I") + outDir, Q("-o"),
                   outDir + outName, fixtures + source});
    // A timeout and a nonzero exit code both give an empty result, which is the failure signal
    // callers check.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    // Reads back the file nasm wrote under outDir + outName.
    return TempDir::Read(outDir + outName);
}

// Assembles the DOS tool binaries once per suite and copies them into each test's tools folder. It
// puts a counting shell script in front of DOSBox so tests can tell how many times a build
// launched it.
class DosBoxBuildTest : public BuildWindowBase {
protected:
    // Runs once for the whole suite. prog.bin is only written into the directory, not kept, so the
    // tool sources assembled after it can find it through "-I outDir".
    static void SetUpTestSuite() {
        standIns_ = new TempDir;
        const QString dir = standIns_->path();
        Assemble(Q("prog.asm"), dir, Q("prog.bin"));
        // The bytes live in static heap pointers so every test can copy them; TearDownTestSuite
        // deletes them with the temporary directory.
        tasm_ = new QByteArray(Assemble(Q("tasm.asm"), dir, Q("TASM.EXE")));
        tlink_ = new QByteArray(Assemble(Q("tlink.asm"), dir, Q("TLINK.EXE")));
        td_ = new QByteArray(Assemble(Q("td.asm"), dir, Q("TD.EXE")));
    }
    static void TearDownTestSuite() {
        delete tasm_;
        delete tlink_;
        delete td_;
        delete standIns_;
    }

    // A failed ASSERT in SetUp skips the test body, so a missing nasm or DOSBox, or an empty
    // assembler or linker image, stops each test before it writes anything.
    void SetUp() override {
        ASSERT_FALSE(QStandardPaths::findExecutable(Q("nasm")).isEmpty())
            << "nasm is needed (scripts/install-deps installs it)";
        ASSERT_FALSE(QStandardPaths::findExecutable(Q("dosbox")).isEmpty())
            << "dosbox is needed (scripts/install-deps installs it)";
        ASSERT_FALSE(tasm_->isEmpty());
        ASSERT_FALSE(tlink_->isEmpty());
        // Each test gets fresh copies of the tool binaries, so a test that deletes or replaces one
        // leaves the others unaffected.
        work.Write(Q("tools/TASM.EXE"), *tasm_);
        work.Write(Q("tools/TLINK.EXE"), *tlink_);
        work.Write(Q("tools/TD.EXE"), *td_);
        // Counts the DOSBox starts, then becomes DOSBox itself.
        const QString wrapper = work.Write(
            Q("dosbox-counting"),
            (Q("#!/bin/sh\necho start >>'") + work.path() + Q("dosbox-starts.log'\nexec ") +
             QStandardPaths::findExecutable(Q("dosbox")) + Q(" \"$@\"\n"))
                .toUtf8());
        // Owner read, write and execute only; without the execute bit the build could not launch
        // the script as a program.
        QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Every DOSBox launch, by a build or by a window start that uses this program, now appends
        // one "start" line to dosbox-starts.log.
        settings.dosBoxProgram = wrapper;
        // Off by default so a window run ends on its own;
        // RunKeepsTheWindowOpenUntilAKeyWhenTheSettingSaysSo flips it.
        settings.keepDosWindowOpen = false;
    }
    void TearDown() override {
        // A nonzero count means a DOSBox or tool process outlived its test. Those processes are
        // still killed, so the next test starts without them.
        EXPECT_EQ(KillChildProcesses(), 0) << "a child process was left running";
    }

    // Order matters: Start creates the form, and only then can the settings be copied into its
    // ConfigList and the tools folder be set. Tests that change `settings` must do so before this
    // call, or call ToConfig again.
    void StartWithTools() {
        Start();
        settings.ToConfig(form->ConfigList);
        form->Settings().SetToolsDirectory(tools);
        // With no delay the progress box appears as soon as a step starts, so WhenProgressShown
        // can reach it even for short steps.
        form->Build().progressShowDelay = 0;
    }
    int DosBoxStarts() const {
        // Each wrapper run appends one line holding "start", so counting that word gives the
        // number of DOSBox launches. For example, a Run that builds and then runs the program
        // gives 2.
        return static_cast<int>(TempDir::Read(work.path() + Q("dosbox-starts.log")).count("start"));
    }
    // Reads a file the build leaves in the `exe` folder, such as the response files and the
    // captured tool messages.
    QByteArray ExeFile(const char* name) const { return TempDir::Read(exe.File(Q(name))); }
    // Whether `dir` holds a file named `name` in any letter case.
    static bool HasFile(const QString& dir, const QString& name) {
        // The name is used as a QDir name filter, which matches without regard to case unless
        // QDir::CaseSensitive is given. So "B.OBJ" also finds "b.obj".
        return !QDir(dir).entryList({name}, QDir::Files).isEmpty();
    }
    void DoubleClick(QListWidgetItem* item) const {
        // Clicks at the centre of the item's visual rectangle, in viewport coordinates, because
        // the viewport, not the list, receives mouse events.
        const QPoint at = List()->visualItemRect(item).center();
        QWidget* viewport = List()->viewport();
        // A plain click first makes the item current, then the double click at the same point acts
        // on it.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    }
    // Runs `act` on the progress box once it shows; kills DOSBox should the
    // build not end afterwards, so that the test fails instead of hanging.
    void WhenProgressShown(std::function<bool(QWidget*)> act) {
        // The message is the failure text reported if the build has not ended within kGiveUpMs
        // after the box showed.
        progressWatch_.Start(std::move(act), "the build did not end", kGiveUpMs);
    }

    // Window starts are only recorded in `started`; nothing runs.
    void RecordWindowStarts(QList<ToolProcess>& started) {
        // Captures `started` by reference, so the list must stay alive until the triggered action
        // returns; each test declares it in the same scope as Trigger.
        form->Build().startWindowed = [&started](const ToolProcess& tool) {
            started << tool;
            // Reports a successful start without launching anything, so the test can inspect the
            // arguments and the config file.
            return true;
        };
    }

    // DOSBox windows are made headless and waited for, so a test can see
    // what ran in them; `started` records every start.
    void RunWindowsHeadless(QList<ToolProcess>& started) {
        // Only windows started after this assignment get the headless environment; builds are not
        // affected by it.
        form->Build().dosWindowEnvironment = HeadlessDosBoxEnvironment();
        form->Build().startWindowed = [&started](const ToolProcess& tool) {
            started << tool;
            // Runs the window synchronously inside the callback, so files the program writes, such
            // as RAN.TXT, exist as soon as Trigger returns.
            QProcess process;
            process.setProgram(tool.program);
            process.setArguments(tool.arguments);
            process.setProcessEnvironment(ToolEnvironment(tool));
            process.setWorkingDirectory(tool.workingDirectory);
            process.start();
            // Returns false when the wait times out. The QProcess destructor then kills the
            // still-running process as it goes out of scope.
            return process.waitForFinished(kGiveUpMs);
        };
    }

    // Null until SetUpTestSuite fills them; they are shared by every test in the suite.
    static inline TempDir* standIns_ = nullptr;
    static inline QByteArray* tasm_ = nullptr;
    static inline QByteArray* tlink_ = nullptr;
    static inline QByteArray* td_ = nullptr;
    // Per-test tool host settings. Tests adjust fields such as timeouts or program paths before
    // StartWithTools copies them into the form.
    ToolHostSettings settings;

private:
    ProgressBoxWatch progressWatch_;
};

TEST_F(DosBoxBuildTest, MakeOfTwoUnitsRunsBothAssembliesAndTheLinkInOneDosBox) {
    StartWithTools();
    // Unit A refers to an undefined symbol, so its assembly fails and writes no A.OBJ; this makes
    // the final link report that it cannot open A.obj.
    UnitWith("start:\r\n  jmp FOO ;!error Undefined symbol: FOO\r\n");
    UnitWith("  nop ;!warning Reserved word\r\n");
    AnswerSaves({Q("a.asm"), Q("b.asm")});
    Trigger("Make1");

    EXPECT_EQ(Lines(), (QStringList{Q("**Error** P:\\A.ASM(2) Undefined symbol: FOO"),
                                    Q("*Warning* P:\\B.ASM(1) Reserved word"),
                                    Q("Fatal: Unable to open file 'A.obj'")}));
    // Both assemblies and the link share a single DOSBox launch instead of one per step.
    EXPECT_EQ(DosBoxStarts(), 1);
    EXPECT_TRUE(HasFile(proj, Q("B.OBJ")));
    EXPECT_FALSE(HasFile(proj, Q("A.OBJ")));
    // The response files hold DOS paths, and end as the last step left them.
    EXPECT_EQ(ExeFile("Tasm.rsp"), "/r /s /w1 /mu /zi /os /t /m\r\nP:\\B.ASM\r\n");
    // Tasm.rsp holds only B.ASM because each assembly step rewrites it. Tlink.rsp lists both
    // objects, continued with " +", and names the output "hello".
    EXPECT_EQ(ExeFile("Tlink.rsp"), "-Tde A.obj +\r\nB.obj\r\nhello -Tde \r\n");
    EXPECT_TRUE(ExeFile("Velmora.msg").startsWith("Turbo Link stand-in"));
    // After the build the process's current directory is the project folder.
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(proj).canonicalPath());
}

TEST_F(DosBoxBuildTest, ALongNamedUnitBuildsThroughItsAliasAndItsMessageLeadsBack) {
    StartWithTools();
    TUnit* unit = UnitWith("start:\r\n  nop ;!warning Check this\r\n  ret\r\n");
    AnswerSaves({Q("hello_world.asm")});
    Trigger("Make1");

    // hello_world.asm does not fit 8.3, so the tools see it under the alias HELLO_~1.ASM, and the
    // message names that alias.
    ASSERT_EQ(Lines(), QStringList{Q("*Warning* S:\\HELLO_~1.ASM(2) Check this")});
    EXPECT_TRUE(HasFile(proj, Q("HELLO_~1.OBJ")));
    EXPECT_TRUE(HasFile(proj, Q("HELLO.EXE")));
    EXPECT_EQ(ExeFile("Tlink.rsp"), "-Tde HELLO_~1.obj\r\nhello -Tde \r\n");

    // Moving the caret to the start first proves that the double click is what selects the warning
    // line.
    unit->SetSelection(0, 0);
    List()->setFocus();
    DoubleClick(List()->item(0));
    // The "(2)" in the message leads back to the unit's second line, even though the message names
    // the alias rather than hello_world.asm.
    EXPECT_EQ(unit->Text().mid(unit->SelStart(), unit->SelLength()), "  nop ;!warning Check this");
}

TEST_F(DosBoxBuildTest, CompileUnitAssemblesOnlyTheCurrentUnit) {
    StartWithTools();
    UnitWith("  nop\r\n");
    UnitWith("  nop ;!warning Only me\r\n");
    AnswerSaves({Q("a.asm"), Q("b.asm")});
    // Saving first gives both units files; CompileUnit then assembles only the current unit, the
    // last one created, which is b.asm.
    Trigger("SaveAll1");
    Trigger("CompileUnit1");

    EXPECT_EQ(Lines(), QStringList{Q("*Warning* P:\\B.ASM(1) Only me")});
    EXPECT_EQ(DosBoxStarts(), 1);
    EXPECT_TRUE(HasFile(proj, Q("B.OBJ")));
    EXPECT_FALSE(HasFile(proj, Q("A.OBJ")));
    // No link ran, so the captured messages begin with the assembler's banner rather than the
    // linker's.
    EXPECT_TRUE(ExeFile("Velmora.msg").startsWith("Turbo Assembler stand-in"));
}

TEST_F(DosBoxBuildTest, EightyKilobytesOfOutputArriveByteForByte) {
    StartWithTools();
    UnitWith("  nop ;!flood 2400\r\n");
    AnswerSaves({Q("big.asm")});
    Trigger("SaveAll1");
    Trigger("CompileUnit1");

    QByteArray expected =
        "Turbo Assembler stand-in  Version 4.1\r\nAssembling file:   P:\\BIG.ASM\r\n";
    QStringList lines;
    // Each line is 30 fixed characters plus a 1 to 4 digit number and CRLF. That gives 2400 × 32 +
    // 8493 digits = 85293 bytes, above the 81920 that 80 KB requires.
    for (int k = 1; k <= 2400; ++k) {
        const QByteArray line = "**Error** P:\\BIG.ASM(1) Flood " + QByteArray::number(k);
        expected += line + "\r\n";
        lines << QString::fromLatin1(line);
    }
    expected += "Error messages:    1\r\n";
    // Guards the expectation itself: if the line format shrank below 80 KB, the test would no
    // longer cover large output.
    ASSERT_GE(expected.size(), 80 * 1024);
    // EXPECT_TRUE on == avoids printing both 85 KB buffers when they differ.
    EXPECT_TRUE(ExeFile("Velmora.msg") == expected);
    EXPECT_EQ(Lines(), lines);
}

TEST_F(DosBoxBuildTest, CancelEndsDosBoxAndKeepsTheLinesSoFar) {
    StartWithTools();
    UnitWith("  nop ;!warning Before\r\n");
    // B prints its warning and then hangs, so only the cancel button can end its step.
    UnitWith("  nop ;!warning Printed first\r\n  nop ;!hang\r\n");
    AnswerSaves({Q("a.asm"), Q("b.asm")});
    QString label;
    WhenProgressShown([&](QWidget* box) {
        label = box->findChild<QLabel*>(Q("ToolProgressLabel"))->text();
        // Returning false leaves the box alone while it still shows the first step's label; only
        // the second step is cancelled.
        if (label != Q("Assembling b.asm (2 of 2)")) return false;
        QTest::mouseClick(box->findChild<QPushButton*>(Q("ToolProgressCancel")), Qt::LeftButton);
        return true;
    });
    Trigger("Make1");

    EXPECT_EQ(label, Q("Assembling b.asm (2 of 2)"));
    EXPECT_EQ(Lines(), (QStringList{Q("*Warning* P:\\A.ASM(1) Before"),
                                    Q("*Warning* P:\\B.ASM(1) Printed first")}));
    EXPECT_FALSE(HasFile(proj, Q("HELLO.EXE")));
    // Cancel must leave no child process, no modal dialog still open, and no linked program.
    EXPECT_EQ(ChildProcesses(), QList<qint64>());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Outcome(), Q("Make cancelled"));
}

TEST_F(DosBoxBuildTest, AToolHangingPastTheTimeOutIsEndedWithABox) {
    // Set before StartWithTools so the one-second timeout reaches the form's configuration.
    settings.toolTimeoutSeconds = 1;
    StartWithTools();
    UnitWith("  nop ;!warning Printed first\r\n  nop ;!hang\r\n");
    AnswerSaves({Q("a.asm")});
    // Queues the answer for a box with exactly this text; a box with other text would not match
    // it.
    dialogs.Box(MsgAnswer::Ok,
                Q("TASM.EXE did not end within 1 seconds and was stopped. A DOS tool that waits "
                  "for a key cannot get one during a build."));
    Trigger("Make1");

    EXPECT_EQ(dialogs.shown().back().caption, Q("Error"));
    // The line printed before the hang is kept even though the tool was stopped.
    EXPECT_EQ(Lines(), QStringList{Q("*Warning* P:\\A.ASM(1) Printed first")});
    EXPECT_EQ(ChildProcesses(), QList<qint64>());
    EXPECT_EQ(Outcome(), Q("Make stopped: ") + dialogs.shown().back().text);
}

TEST_F(DosBoxBuildTest, AToolsFolderEndingInANoBreakSpaceIsTheFolderItsDriveShows) {
    // Only blanks and control characters are trimmed from the typed folder.
    const QString folder = work.MakeDir(QString::fromUtf8("dos\u00a0/"));
    work.Write(QString::fromUtf8("dos\u00a0/TASM.EXE"), *tasm_);
    work.Write(QString::fromUtf8("dos\u00a0/TLINK.EXE"), *tlink_);
    StartWithTools();
    // MakeDir returns the folder with a trailing slash. chopped(1) removes only the slash, so the
    // typed folder ends in U+00A0, which must survive the trimming.
    form->Settings().SetToolsDirectory(folder.chopped(1));
    UnitWith("  nop ;!warning Found\r\n");
    AnswerSaves({Q("a.asm")});
    Trigger("Make1");

    EXPECT_EQ(Lines(), QStringList{Q("*Warning* P:\\A.ASM(1) Found")});
    EXPECT_EQ(DosBoxStarts(), 1);
    // TD.EXE is absent from this folder; a Make needs only the assembler and the linker.
    EXPECT_TRUE(HasFile(proj, Q("HELLO.EXE")));
}

TEST_F(DosBoxBuildTest, AMissingToolStartsNoDosBox) {
    // Removed before StartWithTools, so the build finds no assembler in the tools folder.
    ASSERT_TRUE(QFile::remove(tools + Q("TASM.EXE")));
    StartWithTools();
    UnitWith("  nop\r\n");
    AnswerSaves({Q("a.asm")});
    dialogs.Box(MsgAnswer::Ok, Q("Could not run assembler executable."));
    Trigger("Make1");
    EXPECT_EQ(dialogs.shown().back().caption, Q("Error"));
    EXPECT_EQ(DosBoxStarts(), 0);
    // The refusal happens before any tool output, so the message list stays empty.
    EXPECT_EQ(List()->count(), 0);
}

TEST_F(DosBoxBuildTest, AMissingDosBoxNamesItsPackageAndRunsNothing) {
    settings.dosBoxProgram = work.path() + Q("no-such-dosbox");
    StartWithTools();
    UnitWith("  nop\r\n");
    AnswerSaves({Q("a.asm")});
    dialogs.Box(MsgAnswer::Ok,
                Q("TASM.EXE is a DOS program and needs DOSBox, but \"") + settings.dosBoxProgram +
                    Q("\" was not found. Install the Debian package dosbox (sudo apt-get install "
                      "dosbox), or name the DOSBox program in Program > Settings."));
    Trigger("Make1");
    EXPECT_EQ(dialogs.shown().back().caption, Q("Error"));
    // Both response files are empty: the missing DOSBox is reported before either is written.
    EXPECT_TRUE(ExeFile("Tasm.rsp").isEmpty());
    EXPECT_TRUE(ExeFile("Tlink.rsp").isEmpty());
    EXPECT_EQ(Outcome(), Q("Make stopped: ") + dialogs.shown().back().text);
}

TEST_F(DosBoxBuildTest, RunStartsTheBuiltProgramInDosBoxInTheProjectFolder) {
    StartWithTools();
    UnitWith("  nop\r\n");
    AnswerSaves({Q("hello.asm")});
    // The window is made headless and waited for, so the test can see it ran.
    QList<ToolProcess> started;
    RunWindowsHeadless(started);
    Trigger("Run1");

    EXPECT_EQ(List()->count(), 0);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].program, settings.dosBoxProgram);
    // The build launches the wrapper directly, and the headless window runs
    // settings.dosBoxProgram, which is the same wrapper, so both launches are counted.
    EXPECT_EQ(DosBoxStarts(), 2);  // the build, then the program
    EXPECT_TRUE(HasFile(proj, Q("HELLO.EXE")));
    // RAN.TXT is what the built program is expected to write in the project folder when it runs
    // there.
    EXPECT_EQ(TempDir::Read(proj + Q("RAN.TXT")), "ran\r\n");
}

TEST_F(DosBoxBuildTest, RunFindsTheProgramUnderTheNameDosCutItTo) {
    StartWithTools();
    UnitWith("  nop\r\n");
    // Answers the two save prompts in order: first the unit, then a project file whose long name
    // DOS must shorten.
    dialogs.Save(proj + Q("hello.asm"));
    dialogs.Save(proj + Q("hello_world.vpj"));
    QList<ToolProcess> started;
    RunWindowsHeadless(started);
    Trigger("Run1");

    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(TempDir::Read(proj + Q("RAN.TXT")), "ran\r\n");
}

TEST_F(DosBoxBuildTest, DebugStartsTdOnTheBuiltProgramWithTheBuildsDrives) {
    StartWithTools();
    // Debugger choice 0 is applied by the settings button click before the build starts.
    form->Settings().SetDebuggerIndex(0);
    form->Settings().Button1Click();
    UnitWith("  nop\r\n");
    AnswerSaves({Q("hello.asm")});
    QList<ToolProcess> started;
    RunWindowsHeadless(started);
    Trigger("Debug1");

    EXPECT_EQ(started.size(), 1);
    // The leading space is expected in the command tail that TD.EXE received and recorded.
    EXPECT_EQ(TempDir::Read(proj + Q("TD.TXT")), " P:\\HELLO.EXE");
}

TEST_F(DosBoxBuildTest, RunKeepsTheWindowOpenUntilAKeyWhenTheSettingSaysSo) {
    // One form serves both passes. The first pass creates it; the second only pushes the changed
    // setting into ConfigList again.
    for (const bool keep : {true, false}) {
        // Labels each failure with the pass it happened in.
        SCOPED_TRACE(keep);
        settings.keepDosWindowOpen = keep;
        if (form == nullptr) {
            StartWithTools();
            UnitWith("  nop\r\n");
            AnswerSaves({Q("hello.asm")});
        } else {
            settings.ToConfig(form->ConfigList);
        }
        QList<ToolProcess> started;
        RecordWindowStarts(started);
        Trigger("Run1");
        ASSERT_EQ(started.size(), 1);
        // The second argument is the path of the config file written for the window; its last
        // lines are the commands DOSBox runs.
        const QString config = QString::fromUtf8(TempDir::Read(started[0].arguments[1]));
        // "pause" between the program and "exit" is what keeps the window open until a key is
        // pressed.
        EXPECT_EQ(config.endsWith(Q("P:\nP:\\HELLO.EXE\npause\nexit\n")), keep);
        EXPECT_EQ(config.endsWith(Q("P:\nP:\\HELLO.EXE\nexit\n")), !keep);
        // A visible window: no dummy video driver unless the caller asks for one.
        EXPECT_FALSE(started[0].environment.contains(Q("SDL_VIDEODRIVER=dummy")));
    }
}

TEST_F(DosBoxBuildTest, TdwGetsAnHonestBoxInsteadOfAStart) {
    // TDW.EXE is given TD.EXE's bytes; only its presence and its selection in the settings matter
    // here.
    work.Write(Q("tools/TDW.EXE"), *td_);
    StartWithTools();
    form->Settings().SetDebuggerIndex(1);
    form->Settings().Button1Click();
    UnitWith("  nop\r\n");
    AnswerSaves({Q("hello.asm")});
    QList<ToolProcess> started;
    RunWindowsHeadless(started);
    dialogs.Message(
        Q("TD for Windows (TDW.EXE) is a 16-bit Windows program: DOSBox runs only DOS "
          "programs, and Wine runs 16-bit Windows programs only in its 32-bit form, "
          "so Velmora does not start it. Choose TD 16-bit (td.exe) for DOS programs "
          "or TD 32-bit (td32.exe) for Win32 programs in Program > Settings."));
    Trigger("Debug1");
    // The message replaces the start: no window is launched.
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(DosBoxBuildTest, DosShellOpensDosBoxOnTheProjectFolder) {
    StartWithTools();
    UnitWith("  nop\r\n");
    AnswerSaves({Q("hello.asm")});
    Trigger("SaveAll1");
    QList<ToolProcess> started;
    RecordWindowStarts(started);
    Trigger("DosShell1");
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].program, settings.dosBoxProgram);
    ASSERT_EQ(started[0].arguments.size(), 3);
    const QString config = QString::fromUtf8(TempDir::Read(started[0].arguments[1]));
    // The config ends by switching to P:, so the shell opens on the project drive.
    EXPECT_TRUE(config.endsWith(Q("\nP:\n"))) << config.toStdString();
    // Canonical paths are compared, so drives/P may be a link that resolves to the project folder.
    EXPECT_EQ(QFileInfo(started[0].workingDirectory + Q("drives/P")).canonicalFilePath(),
              QDir(proj).canonicalPath());
}

TEST_F(DosBoxBuildTest, ADosBoxWindowKeepsTheUsersXCookieThoughItsHomeIsPrivate) {
    // The caller's HOME and XAUTHORITY are saved so they can be restored after the window starts.
    const QByteArray home = qgetenv("HOME");
    const QByteArray xauthority = qgetenv("XAUTHORITY");
    const QString fakeHome = work.MakeDir(Q("home/"));
    work.Write(Q("home/.Xauthority"), "cookie");
    qputenv("HOME", QFile::encodeName(fakeHome));
    qunsetenv("XAUTHORITY");
    StartWithTools();
    QList<ToolProcess> started;
    RecordWindowStarts(started);
    Trigger("DosShell1");
    // Restored before any ASSERT, so a failing check cannot leave the changed environment to later
    // tests; an XAUTHORITY that was unset stays unset.
    qputenv("HOME", home);
    if (!xauthority.isNull()) qputenv("XAUTHORITY", xauthority);
    ASSERT_EQ(started.size(), 1);
    // The window still gets the cookie from the real home, now named through XAUTHORITY, even
    // though its own HOME points elsewhere.
    EXPECT_TRUE(started[0].environment.contains(Q("XAUTHORITY=") + QDir(fakeHome).path() +
                                                Q("/.Xauthority")))
        << started[0].environment.join(QLatin1Char(' ')).toStdString();
    // HOME for the window is a "home" folder inside its working directory.
    EXPECT_TRUE(
        started[0].environment.contains(Q("HOME=") + started[0].workingDirectory + Q("home")));
}

TEST_F(DosBoxBuildTest, AUnitDosCannotNameIsRefusedBeforeAnythingRuns) {
    StartWithTools();
    UnitWith("  nop\r\n");
    // A name made of blanks before ".asm" has no 8.3 form, so the build must refuse it.
    AnswerSaves({Q("   .asm")});
    dialogs.Box(MsgAnswer::Ok, Q("DOS cannot open ") + proj +
                                   Q("   .asm: Velmora can give it no 8.3 name on a DOS drive. "
                                     "Rename the file, or move it into the project's folder."));
    Trigger("Make1");
    EXPECT_EQ(dialogs.shown().back().caption, Q("Error"));
    EXPECT_EQ(DosBoxStarts(), 0);
    // Tasm.rsp is empty: the refusal comes before any response file is written.
    EXPECT_TRUE(ExeFile("Tasm.rsp").isEmpty());
}

TEST_F(DosBoxBuildTest, ACheckedLibraryDosCannotNameIsRefusedBeforeAnythingRuns) {
    StartWithTools();
    UnitWith("  nop\r\n");
    // An empty file is enough; only its long name matters.
    work.Write(Q("proj/my_long_library.lib"), "");
    AnswerSaves({Q("a.asm")});
    Trigger("SaveAll1");
    CheckList& box = form->Project().CurProjectBox();
    // Checks only the library's entry, so the build is asked to link exactly this one file.
    for (int i = 0; i < box.Count(); ++i) {
        if (box.At(i).text == Q("my_long_library.lib")) box.SetChecked(i, true);
    }
    ASSERT_EQ(box.CheckedTexts(), QStringList{Q("my_long_library.lib")});
    dialogs.Box(MsgAnswer::Ok, Q("DOS cannot open ") + proj +
                                   Q("my_long_library.lib: its name is not a DOS 8.3 name. "
                                     "Rename the file to link it with the DOS tools."));
    Trigger("Make1");
    EXPECT_EQ(dialogs.shown().back().caption, Q("Error"));
    EXPECT_EQ(DosBoxStarts(), 0);
    EXPECT_TRUE(ExeFile("Tasm.rsp").isEmpty());
}

// A Win32 tool file: an MZ header pointing at a PE signature.
QByteArray PeStub() {
    // A 64-byte header of zeros with the MZ signature at its start.
    QByteArray bytes(64, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // Offset 60 holds the file offset of the PE signature; 64 points just past this header, where
    // "PE\0\0" is appended.
    bytes[60] = 64;
    return bytes + QByteArray("PE\0\0", 4) + QByteArray(64, '\0');
}

TEST_F(DosBoxBuildTest, AWin32ToolWithoutWineNamesThePackages) {
    work.Write(Q("tools/TASM32.EXE"), PeStub());
    settings.wineProgram = work.path() + Q("no-such-wine");
    StartWithTools();
    // Compiler choice 2 makes the build run TASM32.EXE, as the expected message shows.
    form->Project().Options().SetChoice(TProjectOptions::AO_WhatCompiler, 2);
    UnitWith("  nop\r\n");
    AnswerSaves({Q("a.asm")});
    dialogs.Box(MsgAnswer::Ok,
                Q("TASM32.EXE is a Windows program and needs Wine, but \"") + settings.wineProgram +
                    Q("\" was not found. Install the Debian package wine; the 32-bit tools need "
                      "32-bit Wine as well: sudo dpkg --add-architecture i386, sudo apt-get "
                      "update, sudo apt-get install wine wine32:i386."));
    Trigger("Make1");
    EXPECT_EQ(dialogs.shown().back().caption, Q("Error"));
    EXPECT_TRUE(ExeFile("Tasm.rsp").isEmpty());
}

TEST_F(DosBoxBuildTest, AWin32ToolRunsThroughWineOnceAStepWithWindowsPaths) {
    work.Write(Q("tools/TASM32.EXE"), PeStub());
    // Stands in for wine: logs what it was given and prints an assembler line.
    const QString wine =
        work.Write(Q("fake-wine"),
                   (Q("#!/bin/sh\nprintf '%s\\n' \"$WINEPREFIX|$WINEDEBUG|$*\" >>'") + work.path() +
                    Q("wine.log'\nprintf 'Banner\\r\\n*Warning* from wine\\r\\n'\n"))
                       .toUtf8());
    // Owner read, write and execute only, so the build can run the script.
    QFile::setPermissions(wine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    settings.wineProgram = wine;
    StartWithTools();
    form->Build().winePrefix = work.path() + Q("prefix");
    // What Wine makes before it runs a program; without it the build stops.
    work.MakeDir(Q("prefix/drive_c/"));
    form->Project().Options().SetChoice(TProjectOptions::AO_WhatCompiler, 2);
    UnitWith("  nop\r\n");
    UnitWith("  nop\r\n");
    AnswerSaves({Q("a.asm"), Q("b.asm")});
    Trigger("SaveAll1");
    Trigger("CompileUnit1");

    EXPECT_EQ(Lines(), QStringList{Q("*Warning* from wine")});
    const QString log = QString::fromUtf8(TempDir::Read(work.path() + Q("wine.log")));
    // A single log line shows one Wine start. The prefix and WINEDEBUG=-all come from the
    // environment, and the response file is named by a Windows path on drive Z:.
    EXPECT_EQ(log, work.path() + Q("prefix|-all|") + tools + Q("TASM32.EXE @Z:") +
                       QString(exe.path()).replace(QLatin1Char('/'), QLatin1Char('\\')) +
                       Q("Tasm.rsp\n"));
    // Z: maps the Unix root, so the unit's Windows path is Z: plus its Unix path with the slashes
    // turned into backslashes.
    QString unit = Q("Z:") + proj + Q("b.asm");
    unit.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_TRUE(ExeFile("Tasm.rsp").endsWith(unit.toUtf8() + "\r\n"));
    // A Win32 tool goes through Wine only; no DOSBox is launched.
    EXPECT_EQ(DosBoxStarts(), 0);
}

// A Wine that ends without making its prefix (a folder it cannot create or
// enter) ran no tool: the build says so instead of ending without messages.
TEST_F(DosBoxBuildTest, AWineThatMakesNoPrefixStopsTheBuildWithABox) {
    work.Write(Q("tools/TASM32.EXE"), PeStub());
    const QString wine =
        work.Write(Q("fake-wine"), "#!/bin/sh\necho 'wine: chdir failed' >&2\nexit 1\n");
    QFile::setPermissions(wine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    settings.wineProgram = wine;
    StartWithTools();
    // A prefix whose parent folders do not exist yet; the last check shows they were created.
    const QString prefix = work.path() + Q("data/velmora/wine");
    form->Build().winePrefix = prefix;
    form->Project().Options().SetChoice(TProjectOptions::AO_WhatCompiler, 2);
    UnitWith("  nop\r\n");
    AnswerSaves({Q("a.asm")});
    dialogs.Box(MsgAnswer::Ok, Q("Wine could not prepare its prefix ") + prefix +
                                   Q(", so TASM32.EXE did not run. Wine's own messages are on "
                                     "Velmora's standard error."));
    Trigger("Make1");
    EXPECT_EQ(dialogs.shown().back().caption, Q("Error"));
    // The outcome repeats the box text after "Make stopped: ", as it does for the other stopping
    // errors.
    EXPECT_EQ(Outcome(), Q("Make stopped: ") + dialogs.shown().back().text);
    // The folders above the prefix were made for Wine.
    EXPECT_TRUE(QFileInfo(work.path() + Q("data/velmora")).isDir());
}

}  // namespace
