#pragma once
// Runs one tool as a child process with its standard output in a file, without
// blocking: the caller waits for the signals, so its event loop keeps running.
#include <memory>

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>

class QProcess;

enum class RunOutcome {
    Finished,          // the tool ran and ended by itself; its exit code is not looked at
    NotStarted,        // the program could not be started
    Cancelled,         // the tool was started and then stopped by Cancel
    OutputNotCreated,  // the output file could not be created, so nothing was started
};

// One program to start, from an argument list that is never split again.
struct ToolProcess {
    QString program;  // a path, or a bare name looked up on PATH
    QStringList arguments;
    QStringList environment;         // "NAME=value" entries added to Velmora's own environment
    QStringList removedEnvironment;  // names taken out of Velmora's own environment
    QString workingDirectory;        // empty: Velmora's current directory
};

// Velmora's own environment with the tool's names taken out and its entries put in.
QProcessEnvironment ToolEnvironment(const ToolProcess& tool);

class ToolRunner : public QObject {
    Q_OBJECT
public:
    explicit ToolRunner(QObject* parent = nullptr);
    // A tool still running is ended with its whole process group (terminate,
    // then kill after the grace period) and reaped, so no process of it
    // outlives its runner.
    ~ToolRunner() override;

    // Creates `outputFile` anew (empty) and starts the tool's program with its
    // arguments as they stand; a program that names no directory is looked up
    // on PATH. The tool inherits standard input and standard error, and the
    // current directory unless it names its own. Exactly one of finished() or
    // failedToStart() follows, possibly before Start returns. Ignored while a
    // tool runs.
    void Start(const ToolProcess& tool, const QString& outputFile);
    // Asks a running tool's whole process group to terminate, and kills the
    // group when it has not ended after the grace period. finished() follows
    // once every process of the group has ended.
    void Cancel();
    void SetKillGracePeriod(int milliseconds) { killGraceMs_ = milliseconds; }

    bool IsRunning() const { return running_; }
    // The running tool's process id, or 0.
    qint64 ProcessId() const;
    // The outcome of the latest run, valid once it has ended.
    RunOutcome Outcome() const { return outcome_; }
    // The system's reason when the outcome is OutputNotCreated.
    QString OutputError() const { return outputError_; }

signals:
    // The tool has ended, and so has every process it started in its group:
    // nothing still writes into the output file.
    void finished();
    void failedToStart();

private:
    void Fail(RunOutcome outcome = RunOutcome::NotStarted);
    void KillNow();
    void LeaderFinished();
    void CheckGroup();
    void Complete();

    std::unique_ptr<QProcess> process_;
    qint64 group_ = 0;  // the tool's process group, while any of it may run
    bool leaderDone_ = false;
    bool killed_ = false;
    QTimer killTimer_;
    QTimer groupPoll_;
    int killedPolls_ = 0;
    int killGraceMs_ = 2000;
    bool running_ = false;
    bool cancelled_ = false;
    RunOutcome outcome_ = RunOutcome::NotStarted;
    QString outputError_;
};
