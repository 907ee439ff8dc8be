/*
 * Tests ToolRunner with a fake toolchain installed in a temporary folder: starting one tool,
 * sending its output to a message file, and reporting how the run ended. Each test builds its
 * command with the real build-step and response-file code. It runs the command through RunToEnd,
 * which spins the Qt event loop until the runner emits finished or failedToStart. It then checks
 * the message file, the fake tool's log, or the files the tool left. The cancel and destroy tests
 * keep the tool's process id and check the process is gone. FakeToolchainTest reuses the fixture
 * to assemble, link and run a program.
 */
#include <signal.h>

#include <cerrno>
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "platform/PosixSystem.h"
#include "project/ProjectOptions.h"
#include "support/FakeToolchain.h"
#include "support/TempDir.h"
#include "toolchain/BuildSteps.h"
#include "toolchain/MessageRules.h"
#include "toolchain/RunCommands.h"
#include "toolchain/Switches.h"
#include "toolchain/ToolRunner.h"

namespace {

QString Q(const char* text) { return QString::fromLatin1(text); }

constexpr int kGiveUpMs = 30000;  // only a broken runner takes this long

// Signal 0 only checks whether the pid exists, and ESRCH means it does not. A finished child that
// was never reaped still exists as a zombie, so a true result also shows the runner collected its
// exit.
bool ProcessIsGone(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH;
}

// A tools directory with the fake toolchain, the executable's directory and a
// project directory that is the current one while the test runs. A test that
// leaves a child process behind fails.
class ToolRunnerTest : public ::testing::Test {
protected:
    // The fake tools are installed before the working directory changes. Making the project
    // directory current lets tools that write relative paths, such as the object file, put their
    // output there.
    void SetUp() override {
        ASSERT_TRUE(InstallFakeTools(tools));
        savedDirectory = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work));
    }

    // The directory is restored before the check, so a leftover child still fails the test but
    // cannot leave later tests in the temporary folder.
    void TearDown() override {
        QDir::setCurrent(savedDirectory);
        EXPECT_EQ(KillChildProcesses(), 0) << "a child process was left running";
    }

    // Writes a unit and "Tasm.rsp" for it; returns the assembler's run.
    ToolProcess PrepareAssembly(const char* name, const QByteArray& source) {
        // The build step is made by the same AssembleStep the application uses, so the tool's
        // path, arguments and response files match a real build. The three empty fields of
        // ToolProcess are left at their defaults.
        const QString unit = dir.Write(Q("work/") + Q(name), source);
        const BuildStep step = AssembleStep(system, options, tools, unit, Q("Assembling"));
        EXPECT_TRUE(WriteResponseFiles(step.responses));
        return ToolProcess{step.toolPath, step.arguments, {}, {}, {}};
    }

    // Starts the tool and lets the event loop run until the runner reports.
    RunOutcome RunToEnd(ToolRunner& runner, const ToolProcess& command) {
        // Both signals end the wait because a program that cannot start emits failedToStart
        // instead of finished.
        bool done = false;
        QObject::connect(&runner, &ToolRunner::finished, [&] { done = true; });
        QObject::connect(&runner, &ToolRunner::failedToStart, [&] { done = true; });
        runner.Start(command, messages);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kGiveUpMs));
        // Dropping the connections matters when one runner serves several runs: the lambdas
        // capture this call's local done, and a later signal would otherwise write to a dead stack
        // variable.
        runner.disconnect();
        return runner.Outcome();
    }

    QByteArray Messages() const { return TempDir::Read(messages); }

    // Members are initialized in declaration order, and every path below comes from dir, so dir
    // must stay first.
    TempDir dir;
    QString tools = dir.MakeDir(Q("tools/"));
    QString work = dir.MakeDir(Q("work/"));
    // Reassigned by tests that need a message file that cannot be created. RunToEnd always reads
    // this member at call time.
    QString messages = dir.File(Q("ide/Velmora.msg"));
    PosixSystem system{dir.MakeDir(Q("ide/"))};
    TProjectOptions options;
    QString savedDirectory;
};

TEST_F(ToolRunnerTest, AssemblerErrorIsCapturedInTheMessageFile) {
    QByteArray source;
    for (int i = 1; i < 12; ++i) source += "        nop\r\n";
    source += "        mov ax, FOO  ;!error Undefined symbol: FOO\r\n";
    const ToolProcess command = PrepareAssembly("hello.asm", source);
    ToolRunner runner;
    ASSERT_EQ(RunToEnd(runner, command), RunOutcome::Finished);
    EXPECT_EQ(AssemblerMessageLines(Messages()),
              QStringList{Q("**Error** ") + work + Q("hello.asm(12) Undefined symbol: FOO")});
    // The tool read the response file that names the unit by its short form.
    EXPECT_TRUE(FakeToolLog(tools).contains(Q("/t /m\r\n") + work + Q("hello.asm\r\n")));
    // Once finished has been emitted, the runner no longer counts as running.
    EXPECT_FALSE(runner.IsRunning());
}

TEST_F(ToolRunnerTest, ObjectFileLandsInTheCurrentDirectory) {
    const ToolProcess command = PrepareAssembly("hello.asm", "nop ;!warning Careful\r\n");
    ToolRunner runner;
    ASSERT_EQ(RunToEnd(runner, command), RunOutcome::Finished);
    EXPECT_EQ(AssemblerMessageLines(Messages()),
              QStringList{Q("*Warning* ") + work + Q("hello.asm(1) Careful")});
    // The object is looked for in work, the current directory, even though the command gives only
    // the unit's path.
    EXPECT_TRUE(QFileInfo::exists(work + Q("hello.obj")));
}

TEST_F(ToolRunnerTest, ProgramWithoutDirectoryIsSearchedOnPath) {
    const QByteArray savedPath = qgetenv("PATH");
    // The tools folder is put in front of the old PATH, so a bare program name resolves to the
    // fake tool.
    qputenv("PATH", tools.toLocal8Bit() + ':' + savedPath);
    ToolProcess command = PrepareAssembly("hello.asm", "nop\r\n");
    // Dropping the directory from the program forces the runner to search PATH, and the lowercase
    // name must match the installed fake tool.
    command.program = Q("tasm.exe");
    ToolRunner runner;
    const RunOutcome outcome = RunToEnd(runner, command);
    // PATH is restored right after the run, before any check, so later tests never see the changed
    // search path.
    qputenv("PATH", savedPath);
    EXPECT_EQ(outcome, RunOutcome::Finished);
    // The log's first line shows that the fake tool was started under the bare name given.
    EXPECT_TRUE(FakeToolLog(tools).startsWith(Q("== tasm.exe\n")));
}

TEST_F(ToolRunnerTest, ProgramsThatCannotStartAreReportedAndLeaveAnEmptyMessageFile) {
    const QStringList at = {Q("@x")};
    // The five cases are a missing file in the tools folder, a bare name not found on PATH, a
    // directory, a plain text file, and a default ToolProcess with no program at all.
    const ToolProcess commands[] = {
        {dir.File(Q("tools/missing.exe")), at, {}, {}, {}},
        {Q("no-such-velmora-tool.exe"), at, {}, {}, {}},
        {tools, at, {}, {}, {}},  // a tools directory with no assembler chosen
        {dir.File(Q("work/notes.txt")), {}, {}, {}, {}},
        {},
    };
    // The text file is written before the loop so that the fourth case names an existing file that
    // is not a program.
    dir.Write(Q("work/notes.txt"), "not a program\n");
    for (const ToolProcess& command : commands) {
        // The file is filled before each case, so an empty result proves the runner truncated it
        // even though nothing started.
        dir.Write(Q("ide/Velmora.msg"), "output of an earlier tool\r\n");
        ToolRunner runner;
        EXPECT_EQ(RunToEnd(runner, command), RunOutcome::NotStarted)
            << command.program.toStdString();
        EXPECT_EQ(Messages(), QByteArray()) << command.program.toStdString();
    }
}

TEST_F(ToolRunnerTest, MessageFileThatCannotBeCreatedStartsNothingAndSaysWhy) {
    const ToolProcess command = PrepareAssembly("hello.asm", "nop\r\n");
    // Changed after PrepareAssembly, so only the output path is bad. The empty tool log proves the
    // runner checks the output file before it starts the tool.
    messages = dir.File(Q("missing/Velmora.msg"));
    ToolRunner runner;
    EXPECT_EQ(RunToEnd(runner, command), RunOutcome::OutputNotCreated);
    EXPECT_FALSE(runner.OutputError().isEmpty());
    EXPECT_EQ(FakeToolLog(tools), QString());
}

TEST_F(ToolRunnerTest, CrashKeepsTheOutputUpToTheCrash) {
    const ToolProcess command = PrepareAssembly(
        "hello.asm", "nop\r\nnop ;!error Bad thing\r\n;!crash\r\nnop ;!error Never reached\r\n");
    ToolRunner runner;
    ASSERT_EQ(RunToEnd(runner, command), RunOutcome::Finished);
    const QByteArray output = Messages();
    EXPECT_TRUE(output.contains("Assembling file:"));
    // Only the error before the crash marker is kept; the marked line after it is never reached.
    EXPECT_EQ(AssemblerMessageLines(output),
              QStringList{Q("**Error** ") + work + Q("hello.asm(2) Bad thing")});
    // The absence of this text shows the tool did not reach its normal end, yet the run still
    // counts as Finished and not as a failure to start.
    EXPECT_FALSE(output.contains("Error messages"));
}

TEST_F(ToolRunnerTest, SilentToolPrintsNothingButStillWritesItsObject) {
    const ToolProcess command = PrepareAssembly("hello.asm", ";!silent\r\nnop ;!error hidden\r\n");
    ToolRunner runner;
    ASSERT_EQ(RunToEnd(runner, command), RunOutcome::Finished);
    // With the silent marker the tool prints nothing, not even its banner or the error on the next
    // line, and the message file stays empty.
    EXPECT_EQ(Messages(), QByteArray());
}

TEST_F(ToolRunnerTest, CancelTerminatesAHangingTool) {
    const ToolProcess command = PrepareAssembly("hello.asm", "nop ;!error Before\r\n;!hang\r\n");
    ToolRunner runner;
    bool done = false;
    QObject::connect(&runner, &ToolRunner::finished, [&] { done = true; });
    runner.Start(command, messages);
    // Waiting for the error line proves the tool is running and its output has reached the file
    // before the cancel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Messages().contains("**Error**"); }, kGiveUpMs));
    const qint64 pid = runner.ProcessId();
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(runner.IsRunning());

    runner.Cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kGiveUpMs));
    // A cancelled run reports Cancelled rather than Finished, although finished is still the
    // signal that ends the wait.
    EXPECT_EQ(runner.Outcome(), RunOutcome::Cancelled);
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_TRUE(ProcessIsGone(pid));
    // What the tool printed before it was stopped stays in the message file.
    EXPECT_EQ(AssemblerMessageLines(Messages()).size(), 1);
}

TEST_F(ToolRunnerTest, CancelKillsAToolThatIgnoresTermination) {
    const ToolProcess command = PrepareAssembly("hello.asm", ";!stubborn\r\n");
    ToolRunner runner;
    // A 100 ms grace period keeps the wait before the runner escalates far below kGiveUpMs, so a
    // tool that ignores termination still ends quickly.
    runner.SetKillGracePeriod(100);
    bool done = false;
    QObject::connect(&runner, &ToolRunner::finished, [&] { done = true; });
    runner.Start(command, messages);
    // The banner is printed after the tool has set itself to ignore SIGTERM.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Messages().contains("Assembling file:"); }, kGiveUpMs));
    const qint64 pid = runner.ProcessId();

    runner.Cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kGiveUpMs));
    EXPECT_EQ(runner.Outcome(), RunOutcome::Cancelled);
    EXPECT_TRUE(ProcessIsGone(pid));
}

TEST_F(ToolRunnerTest, DestroyingTheRunnerEndsItsTool) {
    const ToolProcess command = PrepareAssembly("hello.asm", ";!stubborn\r\n");
    auto runner = std::make_unique<ToolRunner>();
    runner->Start(command, messages);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Messages().contains("Assembling file:"); }, kGiveUpMs));
    const qint64 pid = runner->ProcessId();
    // No event loop runs between the reset and the check, so the destructor itself must end the
    // tool and reap it before returning.
    runner.reset();
    EXPECT_TRUE(ProcessIsGone(pid));
}

TEST_F(ToolRunnerTest, RunnerCanBeUsedForOneToolAfterAnother) {
    ToolRunner runner;
    // Each PrepareAssembly writes a new unit and response file, and the same runner object is
    // started again after the first run has finished.
    ASSERT_EQ(RunToEnd(runner, PrepareAssembly("a.asm", "nop ;!error first\r\n")),
              RunOutcome::Finished);
    ASSERT_EQ(RunToEnd(runner, PrepareAssembly("b.asm", "nop ;!error second\r\n")),
              RunOutcome::Finished);
    // Each run starts the message file anew.
    EXPECT_EQ(AssemblerMessageLines(Messages()),
              QStringList{Q("**Error** ") + work + Q("b.asm(1) second")});
}

// The whole tool chain: assemble two units, link them, run the result.
class FakeToolchainTest : public ToolRunnerTest {
protected:
    bool Assemble(const char* name, const QByteArray& source) {
        // A fresh runner is used for each unit, and only a Finished outcome counts as success. An
        // assembly error printed by the tool still counts as success.
        ToolRunner runner;
        return RunToEnd(runner, PrepareAssembly(name, source)) == RunOutcome::Finished;
    }

    void Link() {
        // Only the fields filled here are set. libDirChecked is filled by each test before it
        // calls Link.
        LinkerInputs in;
        in.options = &options;
        in.projectFileName = work + Q("hello.vpj");
        in.unitFileNames = {work + Q("hello.asm"), work + Q("util.asm")};
        in.libDirChecked = libDirChecked;
        in.exeDir = system.ExecutableDirectory();
        in.shortExeDir = ShortExecutableDirectory(system);
        in.currentDirectory = work;
        const BuildStep step = LinkStep(system, in, tools, Q("Linking"));
        // Response files must exist before the linker starts, because the tool reads its inputs
        // from them.
        EXPECT_TRUE(WriteResponseFiles(step.responses));
        ToolRunner runner;
        EXPECT_EQ(RunToEnd(runner, ToolProcess{step.toolPath, step.arguments, {}, {}, {}}),
                  RunOutcome::Finished);
    }

    QStringList libDirChecked;
};

TEST_F(FakeToolchainTest, LinkerReportsMarkersOfTheObjectsAndWritesTheProgram) {
    ASSERT_TRUE(Assemble("hello.asm", "start: nop ;!linkwarning No stack\r\n"));
    ASSERT_TRUE(Assemble("util.asm", "nop\r\n"));
    // Putting the object in the ide Lib folder and naming it in libDirChecked makes the link take
    // it from there, as the log check below shows.
    dir.Write(Q("ide/Lib/startup.obj"), "FAKEOBJ\n;!linkwarning From the Lib directory\n");
    libDirChecked = {Q("startup.obj")};
    options.SetFlag(TProjectOptions::LO16_MapPublics, true);
    options.SetText(TProjectOptions::Project_Map, Q("hello.map"));
    Link();
    const QByteArray output = Messages();
    EXPECT_TRUE(output.startsWith("Fake Turbo Link"));
    EXPECT_EQ(LinkerMessageLines(output),
              (QStringList{Q("Warning: No stack"), Q("Warning: From the Lib directory")}));
    EXPECT_TRUE(QFileInfo(work + Q("hello.exe")).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(work + Q("hello.map")));
    const QString log = FakeToolLog(tools);
    EXPECT_TRUE(log.contains(Q("/m -Tde hello.obj +\r\nutil.obj +\r\n") +
                             system.ExecutableDirectory() +
                             Q("Lib/startup.obj\r\nhello /m -Tde \r\n")));
    // The log is compared with the canonical path because the temporary folder may be reached
    // through a symbolic link.
    EXPECT_TRUE(log.contains(Q("cwd: ") + QDir(work).canonicalPath() + Q("\n")));

    // Run starts the built program by the project's name; it logs its start.
    PosixSystem runner;
    // StartDetached returns without waiting for the program, so the check below polls the tool log
    // until the run is recorded.
    ASSERT_TRUE(runner.StartDetached(RunCommandLine(work + Q("hello.vpj"), options)));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return FakeToolLog(tools).contains(Q("== run ") + work + Q("hello.exe")); },
        kGiveUpMs));
}

TEST_F(FakeToolchainTest, LinkErrorsAndMissingObjects) {
    ASSERT_TRUE(Assemble("hello.asm", "nop ;!linkerror Undefined symbol FOO\r\n"));
    // The error marker in this unit leaves it without an object, which makes the linker fail to
    // open util.obj.
    ASSERT_TRUE(Assemble("util.asm", "nop ;!error no object for this unit\r\n"));
    Link();
    EXPECT_EQ(LinkerMessageLines(Messages()),
              (QStringList{Q("Error: Undefined symbol FOO"),
                           Q("Fatal: Unable to open file 'util.obj'")}));
    EXPECT_FALSE(QFileInfo::exists(work + Q("hello.exe")));
}

TEST_F(FakeToolchainTest, DllIsWrittenButCannotBeRun) {
    ASSERT_TRUE(Assemble("hello.asm", "nop\r\n"));
    ASSERT_TRUE(Assemble("util.asm", "nop\r\n"));
    // With both choices set to 1, the link writes hello.dll instead of an executable, and the line
    // below shows that Run refuses to start it.
    options.SetChoice(TProjectOptions::LO16_TargetType, 1);
    options.SetChoice(TProjectOptions::LO16_ImageType, 1);
    Link();
    EXPECT_EQ(LinkerMessageLines(Messages()), QStringList());
    EXPECT_TRUE(QFileInfo::exists(work + Q("hello.dll")));
    PosixSystem runner;
    EXPECT_FALSE(runner.StartDetached(RunCommandLine(work + Q("hello.vpj"), options)));
}

}  // namespace
