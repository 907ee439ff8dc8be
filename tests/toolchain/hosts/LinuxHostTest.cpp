// The Linux host runs a build's steps without a window: a session of the
// test's own runs each tool in an event loop, as a command-line build would.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "platform/PosixSystem.h"
#include "project/ProjectOptions.h"
#include "support/FakeToolchain.h"
#include "support/TempDir.h"
#include "toolchain/MessageRules.h"
#include "toolchain/hosts/HostChoice.h"

static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

QString Q(const char* text) { return QString::fromLatin1(text); }

constexpr int kGiveUpMs = 30000;

// Runs each tool to its end and records what the host reports.
class RecordingSession : public HostSession {
public:
    // Runs the tool to its end in the event loop before returning, so steps run one after another.
    // The RunWatch argument is ignored.
    RunOutcome RunTool(const ToolProcess& tool, const QString& outputFile, const QString& label,
                       const RunWatch&) override {
        labels << label;
        ToolRunner runner;
        bool done = false;
        QObject::connect(&runner, &ToolRunner::finished, [&] { done = true; });
        QObject::connect(&runner, &ToolRunner::failedToStart, [&] { done = true; });
        runner.Start(tool, outputFile);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kGiveUpMs));
        // Kept so that RunOutputError can report why the output file could not be created for the
        // last run.
        outputError = runner.OutputError();
        return runner.Outcome();
    }
    QString RunOutputError() const override { return outputError; }
    // Each step's output is parsed by the rule given for it, so lines from all steps pile up in
    // one list.
    void AddToolOutput(MessageRule rule, const QByteArray& output) override {
        messages << (rule == MessageRule::Assembler ? AssemblerMessageLines(output)
                                                    : LinkerMessageLines(output));
    }
    // Every way a build can end early is recorded in ends, so an empty list means all steps ran.
    void StopBuild(const QString& text) override { ends << Q("stopped: ") + text; }
    void FileNotWritten(const FileWriteError& error) override {
        ends << Q("not written: ") + error.path;
    }
    void ToolNotStarted(const QString& program, const QString& text) override {
        ends << Q("not started: ") + program + Q(" / ") + text;
    }
    void BuildCancelled() override { ends << Q("cancelled"); }

    QStringList labels;
    QStringList messages;
    QStringList ends;
    QString outputError;
};

class LinuxHostTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InstallFakeTools(tools));
        savedDirectory = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work));
        context.system = &system;
        context.session = &session;
        // Native mode makes the fake tools run directly on Linux, without DOSBox or Wine.
        context.settings.mode = ToolMode::Native;
        context.toolsDirectory = tools;
        context.projectDirectory = work;
        // The message file is placed in the executable's directory, not in the project directory.
        context.messageFile = system.ExecutableDirectory() + Q("Velmora.msg");
    }
    void TearDown() override {
        QDir::setCurrent(savedDirectory);
        EXPECT_EQ(KillChildProcesses(), 0) << "a child process was left running";
    }

    TempDir dir;
    QString tools = dir.MakeDir(Q("tools/"));
    QString work = dir.MakeDir(Q("work/"));
    PosixSystem system{dir.MakeDir(Q("ide/"))};
    TProjectOptions options;
    RecordingSession session;
    HostContext context;
    QString savedDirectory;
};

TEST_F(LinuxHostTest, RunsEachStepAndKeepsEveryStepsLines) {
    const QString a = dir.Write(Q("work/a.asm"), "  jmp FOO ;!error Undefined symbol: FOO\r\n");
    const QString b = dir.Write(Q("work/b.asm"), "  nop ;!warning Careful\r\n");
    HostChoice hosts(context);
    const ChosenTool assembler = hosts.Tool(AssemblerPath(tools, options));
    // A Linux host needs no emulator, and Prepare must succeed before RunSteps is called.
    ASSERT_FALSE(assembler.host->MissingEmulator(assembler.file));
    ASSERT_TRUE(assembler.host->Prepare());
    std::vector<BuildStep> steps{AssembleStep(assembler, options, tools, a, Q("Assembling a")),
                                 AssembleStep(assembler, options, tools, b, Q("Assembling b"))};
    EXPECT_TRUE(assembler.host->RunSteps(steps));
    EXPECT_EQ(session.labels, (QStringList{Q("Assembling a"), Q("Assembling b")}));
    // Lines from both steps are kept, in step order, because the session collects each step's
    // output separately.
    EXPECT_EQ(session.messages, (QStringList{Q("**Error** ") + a + Q("(1) Undefined symbol: FOO"),
                                             Q("*Warning* ") + b + Q("(1) Careful")}));
    EXPECT_EQ(session.ends, QStringList());
    // The message file holds what the last tool printed.
    EXPECT_TRUE(TempDir::Read(context.messageFile).contains("Careful"));
    // Each step starts the message file anew, so only the second step's text is left in the file.
    EXPECT_FALSE(TempDir::Read(context.messageFile).contains("Undefined"));
}

TEST_F(LinuxHostTest, AToolThatCannotStartEndsTheStepsWithItsText) {
    const QString a = dir.Write(Q("work/a.asm"), "  nop\r\n");
    const QString missingTools = dir.path() + Q("none/");
    HostChoice hosts(context);
    const ChosenTool assembler = hosts.Tool(AssemblerPath(missingTools, options));
    // The tools folder does not exist, so no file is chosen, although a host is still returned and
    // its steps can still be built.
    EXPECT_EQ(assembler.file, QString());
    std::vector<BuildStep> steps{
        AssembleStep(assembler, options, missingTools, a, Q("Assembling a")),
        AssembleStep(assembler, options, missingTools, a, Q("Assembling a again"))};
    // RunSteps returns false when a step's tool cannot start, and it stops at that step.
    EXPECT_FALSE(assembler.host->RunSteps(steps));
    // The tool is named as the command builders made its path, and no later step runs.
    EXPECT_EQ(session.ends, QStringList{Q("not started: ") + AssemblerPath(missingTools, options) +
                                        Q(" / Could not run assembler executable.")});
    // Only the first label is recorded, which shows the second step was never given to the
    // session.
    EXPECT_EQ(session.labels, QStringList{Q("Assembling a")});
}

}  // namespace
