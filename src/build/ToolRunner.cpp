/*
 * Runs one tool process at a time, sends its standard output to a file, and reports the end
 * through exactly one of two signals: finished or failedToStart. Start clears the state, empties
 * the output file, finds the program, builds the QProcess and connects its signals before starting
 * it. running_ guards every path, so late or repeated process signals change nothing. Cancel asks
 * the tool to stop, and the single-shot timer kills it if it has not stopped after killGraceMs_.
 */
#include "build/ToolRunner.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "platform/PosixSystem.h"

ToolRunner::ToolRunner(QObject* parent) : QObject(parent) {
    // The timer is single-shot, so a cancelled tool is killed at most once.
    killTimer_.setSingleShot(true);
    connect(&killTimer_, &QTimer::timeout, this, &ToolRunner::KillNow);
}

ToolRunner::~ToolRunner() {
    if (!process_) return;
    // Disconnecting first keeps the finished handler from running on this object while it is
    // destroyed.
    process_->disconnect(this);
    if (process_->state() != QProcess::NotRunning) {
        // A killed process ends at once; waiting here only reaps it, so the
        // destructor does not leave a zombie or a running tool behind.
        process_->kill();
        process_->waitForFinished(5000);
    }
}

qint64 ToolRunner::ProcessId() const { return process_ ? process_->processId() : 0; }

void ToolRunner::Start(const QString& commandLine, const QString& outputFile) {
    ToolProcess tool;
    tool.arguments = SplitCommandLine(commandLine);
    // The first word is the program. An empty command line leaves it empty, and Start then fails.
    if (!tool.arguments.isEmpty()) tool.program = tool.arguments.takeFirst();
    Start(tool, outputFile);
}

void ToolRunner::Start(const ToolProcess& tool, const QString& outputFile) {
    // A Start during a run is ignored and emits no signal.
    if (running_) return;
    cancelled_ = false;
    outcome_ = RunOutcome::NotStarted;
    outputError_.clear();

    // The output file is emptied even when the tool then fails to start, so it
    // never shows an older tool's output.
    QFile output(outputFile);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        outputError_ = output.errorString();
        // Fail emits failedToStart with the OutputNotCreated outcome; outputError_ keeps the
        // reason.
        return Fail(RunOutcome::OutputNotCreated);
    }
    output.close();

    QString program = tool.program;
    if (program.isEmpty()) return Fail();
    // A bare name is looked up on PATH; anything containing a slash is passed on as given.
    if (!program.contains(QLatin1Char('/'))) {
        program = QStandardPaths::findExecutable(program);
        if (program.isEmpty()) return Fail();
    }

    // The old process is disconnected before it is replaced, so its late signals cannot end the
    // new run.
    if (process_) process_->disconnect(this);
    process_ = std::make_unique<QProcess>();
    process_->setProgram(program);
    process_->setArguments(tool.arguments);
    if (!tool.workingDirectory.isEmpty()) process_->setWorkingDirectory(tool.workingDirectory);
    if (!tool.environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : tool.environment) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            // Entries with no '=', or with '=' first, are skipped; the others override the system
            // environment.
            if (eq > 0) env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        process_->setProcessEnvironment(env);
    }
    // Standard input and standard error stay with this process; only standard output goes to the
    // file.
    process_->setInputChannelMode(QProcess::ForwardedInputChannel);
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(outputFile, QIODevice::Truncate);
    connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only FailedToStart during a run counts as a failure. A crash still ends through
        // finished.
        if (error == QProcess::FailedToStart && running_) Fail();
    });
    connect(process_.get(), &QProcess::finished, this, [this] {
        if (!running_) return;
        running_ = false;
        killTimer_.stop();
        // A run that was cancelled reports Cancelled even if the tool then exited normally.
        outcome_ = cancelled_ ? RunOutcome::Cancelled : RunOutcome::Finished;
        emit finished();
    });
    // running_ is set before start(), since the error handler acts only while it is true.
    running_ = true;
    process_->start();
}

void ToolRunner::Cancel() {
    if (!running_ || !process_ || process_->state() == QProcess::NotRunning) return;
    // A second Cancel does not restart the grace timer.
    if (cancelled_) return;
    cancelled_ = true;
    process_->terminate();
    // terminate() sends SIGTERM; KillNow follows after killGraceMs_ only if the finished handler
    // has not stopped the timer by then.
    killTimer_.start(killGraceMs_);
}

// Stops the grace timer and reports the failure through failedToStart.
void ToolRunner::Fail(RunOutcome outcome) {
    running_ = false;
    killTimer_.stop();
    outcome_ = outcome;
    emit failedToStart();
}

void ToolRunner::KillNow() {
    // Once the tool has ended, running_ is false and a late timer does nothing.
    if (running_ && process_) process_->kill();
}
