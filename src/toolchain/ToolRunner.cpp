#include "toolchain/ToolRunner.h"

#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <QThread>

#include "platform/PosixSystem.h"
#include "toolchain/ProcessGroups.h"

namespace {
// How often the group is looked at once its first process has ended.
constexpr int kGroupPollMs = 20;
// How long killed processes get to disappear before the runner gives up on them.
constexpr int kKilledPolls = 100;
}  // namespace

QProcessEnvironment ToolEnvironment(const ToolProcess& tool) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : tool.removedEnvironment) env.remove(name);
    for (const QString& entry : tool.environment) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0) env.insert(entry.left(eq), entry.mid(eq + 1));
    }
    return env;
}

ToolRunner::ToolRunner(QObject* parent) : QObject(parent) {
    killTimer_.setSingleShot(true);
    connect(&killTimer_, &QTimer::timeout, this, &ToolRunner::KillNow);
    groupPoll_.setInterval(kGroupPollMs);
    connect(&groupPoll_, &QTimer::timeout, this, &ToolRunner::CheckGroup);
}

ToolRunner::~ToolRunner() {
    if (!process_) return;
    process_->disconnect(this);
    const auto group = static_cast<pid_t>(group_);
    if (running_) {
        // The whole group gets its grace to end, then is killed; the waits
        // also reap the tool, so no zombie or running process stays behind.
        ProcessGroups::Signal(group, SIGTERM);
        if (process_->state() != QProcess::NotRunning) process_->terminate();
        QElapsedTimer waited;
        waited.start();
        if (process_->state() != QProcess::NotRunning) process_->waitForFinished(killGraceMs_);
        while (ProcessGroups::Alive(group) && waited.elapsed() < killGraceMs_) {
            QThread::msleep(kGroupPollMs);
        }
        ProcessGroups::Signal(group, SIGKILL);
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(5000);
        }
        // A killed process is gone within moments; waiting for that keeps the
        // promise that nothing of the tool outlives the runner.
        for (int i = 0; i < kKilledPolls && ProcessGroups::Alive(group); ++i) {
            QThread::msleep(kGroupPollMs);
        }
    }
    ProcessGroups::Remove(group);
}

qint64 ToolRunner::ProcessId() const { return process_ ? process_->processId() : 0; }

void ToolRunner::Start(const ToolProcess& tool, const QString& outputFile) {
    if (running_) return;
    cancelled_ = false;
    outcome_ = RunOutcome::NotStarted;
    outputError_.clear();

    // The output file is emptied even when the tool then fails to start, so it
    // never shows an older tool's output.
    QFile output(outputFile);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        outputError_ = output.errorString();
        return Fail(RunOutcome::OutputNotCreated);
    }
    output.close();

    QString program = tool.program;
    if (program.isEmpty()) return Fail();
    if (!program.contains(QLatin1Char('/'))) {
        program = QStandardPaths::findExecutable(program);
        if (program.isEmpty()) return Fail();
    }

    if (process_) process_->disconnect(this);
    ProcessGroups::Remove(static_cast<pid_t>(group_));
    group_ = 0;
    leaderDone_ = false;
    killed_ = false;
    killedPolls_ = 0;
    process_ = std::make_unique<QProcess>();
    process_->setProgram(program);
    process_->setArguments(tool.arguments);
    if (!tool.workingDirectory.isEmpty()) process_->setWorkingDirectory(tool.workingDirectory);
    if (!tool.environment.isEmpty() || !tool.removedEnvironment.isEmpty()) {
        process_->setProcessEnvironment(ToolEnvironment(tool));
    }
    process_->setInputChannelMode(QProcess::ForwardedInputChannel);
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(outputFile, QIODevice::Truncate);
    // A session of its own makes the tool the leader of a new process group,
    // which everything it starts joins, so Cancel can end them all.
    process_->setChildProcessModifier([] { ::setsid(); });
    connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && running_) Fail();
    });
    connect(process_.get(), &QProcess::finished, this, &ToolRunner::LeaderFinished);
    running_ = true;
    process_->start();
    if (running_ && process_->processId() > 0) {
        group_ = process_->processId();
        ProcessGroups::Add(static_cast<pid_t>(group_));
    }
}

void ToolRunner::Cancel() {
    if (!running_ || !process_ || cancelled_) return;
    cancelled_ = true;
    // The group's id is the tool's own; until the tool has made its session
    // the group does not exist yet, so the tool itself is asked as well.
    ProcessGroups::Signal(static_cast<pid_t>(group_), SIGTERM);
    if (process_->state() != QProcess::NotRunning) process_->terminate();
    killTimer_.start(killGraceMs_);
}

void ToolRunner::LeaderFinished() {
    if (!running_ || leaderDone_) return;
    leaderDone_ = true;
    if (!ProcessGroups::Alive(static_cast<pid_t>(group_))) return Complete();
    // The tool has ended, but something it started still runs and may still
    // write into the output file: it is ended as Cancel ends a tool.
    if (!cancelled_) {
        ProcessGroups::Signal(static_cast<pid_t>(group_), SIGTERM);
        killTimer_.start(killGraceMs_);
    }
    groupPoll_.start();
}

void ToolRunner::CheckGroup() {
    if (killed_ && ++killedPolls_ > kKilledPolls) return Complete();
    if (!ProcessGroups::Alive(static_cast<pid_t>(group_))) Complete();
}

void ToolRunner::Complete() {
    running_ = false;
    killTimer_.stop();
    groupPoll_.stop();
    ProcessGroups::Remove(static_cast<pid_t>(group_));
    outcome_ = cancelled_ ? RunOutcome::Cancelled : RunOutcome::Finished;
    emit finished();
}

void ToolRunner::Fail(RunOutcome outcome) {
    running_ = false;
    killTimer_.stop();
    groupPoll_.stop();
    ProcessGroups::Remove(static_cast<pid_t>(group_));
    outcome_ = outcome;
    emit failedToStart();
}

void ToolRunner::KillNow() {
    if (!running_ || !process_) return;
    killed_ = true;
    ProcessGroups::Signal(static_cast<pid_t>(group_), SIGKILL);
    if (process_->state() != QProcess::NotRunning) process_->kill();
}
