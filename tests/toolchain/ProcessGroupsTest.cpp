// Tools that start processes of their own (the wrapper scripts Linux users
// write): Cancel, the end of a tool, the runner's destructor and a signal to
// Velmora end every process of the tool, checked through /proc.
#include <signal.h>
#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "toolchain/ProcessGroups.h"
#include "toolchain/ToolRunner.h"
#include "platform/PosixSystem.h"
#include "support/FakeToolchain.h"
#include "support/TempDir.h"

namespace {

QString Q(const char* text) { return QString::fromLatin1(text); }

constexpr int kGiveUpMs = 30000;  // only a broken runner takes this long

// Process ids of every process that has `path` open.
QList<qint64> ProcessesHolding(const QString& path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    QList<qint64> holders;
    const QStringList pids = QDir(Q("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        if (!number) continue;
        const QDir fds(Q("/proc/") + pid + Q("/fd"));
        for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target) {
                holders << id;
                break;
            }
        }
    }
    return holders;
}

class ProcessGroupsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Whatever a failed test left behind is ended here, and counts as a failure.
        for (qint64 pid : Pids()) {
            if (ProcessGroups::ProcessAlive(static_cast<pid_t>(pid))) {
                ADD_FAILURE() << "process " << pid << " was left running";
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        }
        EXPECT_EQ(KillChildProcesses(), 0) << "a child process was left running";
    }

    // A shell script tool: `body` runs after it has started `child` in the
    // background and written both process ids into the pid file. The child
    // touches "$READY" once it is set up.
    QString Wrapper(const char* child, const char* body) {
        const QString script = dir.File(Q("tools/wrapper.sh"));
        const QByteArray text = QByteArray("#!/bin/sh\nREADY='") + QFile::encodeName(readyFile) +
                                "'\nexport READY\n" + child + " &\necho \"$$ $!\" > '" +
                                QFile::encodeName(pidFile) + ".new'\nmv '" +
                                QFile::encodeName(pidFile) + ".new' '" +
                                QFile::encodeName(pidFile) + "'\n" + body + "\n";
        dir.Write(Q("tools/wrapper.sh"), text);
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
        return script;
    }

    // The wrapper's and its child's process ids, once written.
    QList<qint64> Pids() const {
        QList<qint64> pids;
        for (const QByteArray& word : TempDir::Read(pidFile).simplified().split(' ')) {
            if (!word.isEmpty()) pids << word.toLongLong();
        }
        return pids;
    }
    bool PidsWritten() const { return Pids().size() == 2 && QFile::exists(readyFile); }
    bool AllGone() const {
        for (qint64 pid : Pids()) {
            if (ProcessGroups::ProcessAlive(static_cast<pid_t>(pid))) return false;
        }
        return true;
    }

    void Start(ToolRunner& runner, const QString& program) {
        QObject::connect(&runner, &ToolRunner::finished, [this] { done = true; });
        QObject::connect(&runner, &ToolRunner::failedToStart, [this] { done = true; });
        ToolProcess tool;
        tool.program = program;
        runner.Start(tool, messages);
    }

    TempDir dir;
    QString tools = dir.MakeDir(Q("tools/"));
    QString messages = dir.File(Q("Velmora.msg"));
    QString pidFile = dir.File(Q("pids"));
    QString readyFile = dir.File(Q("ready"));
    bool done = false;
};

struct ChildCase {
    const char* name;
    const char* child;  // started in the background by the wrapper
};

void PrintTo(const ChildCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kSleeper = "sh -c 'touch \"$READY\"; exec sleep 300'";
// Writes into the message file until it is ended, and ignores SIGTERM.
constexpr const char* kStubbornWriter =
    "sh -c \"trap '' TERM; touch \\\"\\$READY\\\"; while :; do echo still writing; sleep 0.05; "
    "done\"";

const ChildCase kChildren[] = {{"Sleeping", kSleeper}, {"StubbornWriter", kStubbornWriter}};

class CancelledWrapperTest : public ProcessGroupsTest,
                             public ::testing::WithParamInterface<ChildCase> {};

TEST_P(CancelledWrapperTest, CancelEndsTheWrapperAndItsChild) {
    ToolRunner runner;
    runner.SetKillGracePeriod(300);
    Start(runner, Wrapper(GetParam().child, "echo '*Warning* from the wrapper'\nwait"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return PidsWritten() && TempDir::Read(messages).contains("from the wrapper"); },
        kGiveUpMs));
    ASSERT_FALSE(AllGone());

    runner.Cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kGiveUpMs));
    EXPECT_EQ(runner.Outcome(), RunOutcome::Cancelled);
    // finished() comes only once the whole group has ended.
    EXPECT_TRUE(AllGone());
    EXPECT_EQ(ProcessesHolding(messages), QList<qint64>());
    EXPECT_TRUE(TempDir::Read(messages).contains("*Warning* from the wrapper"));
}

TEST_P(CancelledWrapperTest, ATrailingChildIsEndedWhenTheToolEnds) {
    ToolRunner runner;
    runner.SetKillGracePeriod(300);
    Start(runner, Wrapper(GetParam().child, "exit 0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kGiveUpMs));
    EXPECT_EQ(runner.Outcome(), RunOutcome::Finished);
    EXPECT_TRUE(AllGone());
    // Nothing holds the message file after the tool, so it no longer grows.
    EXPECT_EQ(ProcessesHolding(messages), QList<qint64>());
    const QByteArray output = TempDir::Read(messages);
    QTest::qWait(150);
    EXPECT_EQ(TempDir::Read(messages), output);
}

TEST_P(CancelledWrapperTest, DestroyingTheRunnerEndsTheWholeGroup) {
    auto runner = std::make_unique<ToolRunner>();
    runner->SetKillGracePeriod(300);
    Start(*runner, Wrapper(GetParam().child, "wait"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PidsWritten(); }, kGiveUpMs));
    runner.reset();
    EXPECT_TRUE(AllGone());
    EXPECT_EQ(ProcessesHolding(messages), QList<qint64>());
}

INSTANTIATE_TEST_SUITE_P(Children, CancelledWrapperTest, ::testing::ValuesIn(kChildren),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessGroupsTest, AToolRunsInASessionOfItsOwn) {
    ToolRunner runner;
    Start(runner, Wrapper(kSleeper, "wait"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PidsWritten(); }, kGiveUpMs));
    const auto wrapper = static_cast<pid_t>(Pids()[0]);
    EXPECT_EQ(::getsid(wrapper), wrapper);
    EXPECT_EQ(::getpgid(static_cast<pid_t>(Pids()[1])), wrapper);
    EXPECT_NE(::getsid(wrapper), ::getsid(0));
    runner.Cancel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kGiveUpMs));
}

// Run, Debug and Dos Shell: the program gets its arguments whole and runs in a
// session of its own, which neither Velmora's end nor a Ctrl+C reaches.
TEST(StartDetached, ArgumentsStayWholeAndTheProgramHasItsOwnSession) {
    TempDir dir;
    const QString out = dir.File(Q("out"));
    PosixSystem system;
    ASSERT_TRUE(system.StartDetached(
        Q("/bin/sh"), {Q("-c"),
                       Q("{ echo \"$1\"; cut -d' ' -f5,6 /proc/$$/stat; } > \"$2.new\"; "
                         "mv \"$2.new\" \"$2\""),
                       Q("sh"), Q("a  b"), out}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, kGiveUpMs));
    const QList<QByteArray> lines = TempDir::Read(out).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "a  b");
    // Its group is its session's, which is not Velmora's.
    const QList<QByteArray> groupAndSession = lines[1].split(' ');
    ASSERT_EQ(groupAndSession.size(), 2);
    EXPECT_EQ(groupAndSession[0], groupAndSession[1]);
    EXPECT_NE(groupAndSession[1].toLongLong(), static_cast<qint64>(::getsid(0)));
    EXPECT_NE(groupAndSession[0].toLongLong(), static_cast<qint64>(::getpgid(0)));
    EXPECT_FALSE(system.StartDetached(dir.File(Q("missing")), {}));
}

struct SignalCase {
    const char* name;
    int signal;
    const char* child;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalToVelmoraTest : public ProcessGroupsTest,
                            public ::testing::WithParamInterface<SignalCase> {};

// A real process with Velmora's handlers, ended by a signal while its tool and
// the tool's own child run: neither survives it.
TEST_P(SignalToVelmoraTest, LeavesNoToolAlive) {
    const QString wrapper = Wrapper(GetParam().child, "wait");
    QProcess velmora;
    velmora.setProgram(Q(VELMORA_SIGNALCHILD));
    velmora.setArguments({wrapper, messages, Q("300")});
    velmora.start();
    ASSERT_TRUE(velmora.waitForStarted(kGiveUpMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PidsWritten(); }, kGiveUpMs));
    ASSERT_FALSE(AllGone());

    ::kill(static_cast<pid_t>(velmora.processId()), GetParam().signal);
    ASSERT_TRUE(velmora.waitForFinished(kGiveUpMs));
    // Velmora ends by the signal it was sent, once the tool is gone.
    EXPECT_EQ(velmora.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(QTest::qWaitFor([&] { return AllGone(); }, 1000));
    EXPECT_EQ(ProcessesHolding(messages), QList<qint64>());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalToVelmoraTest,
    ::testing::Values(SignalCase{"Term", SIGTERM, kSleeper}, SignalCase{"Hangup", SIGHUP, kSleeper},
                      SignalCase{"Interrupt", SIGINT, kSleeper},
                      SignalCase{"TermToAStubbornChild", SIGTERM, kStubbornWriter}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
