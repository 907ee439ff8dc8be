#pragma once
// A tool host runs the tools of a build and the windows of Run, Debug and Dos
// Shell: Linux itself, DOSBox for DOS programs, or Wine for Win32 programs. The
// build driver picks one per tool file through HostChoice and then talks to it
// only through this interface; nothing here needs a window, so a command line
// can drive the same hosts.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "toolchain/BuildSteps.h"
#include "toolchain/RunCommands.h"
#include "toolchain/ToolHosts.h"
#include "toolchain/ToolRunner.h"

class Dialogs;
class QTemporaryDir;
class System;

// What a host may do to the run it watches.
class RunControl {
public:
    virtual ~RunControl() = default;
    virtual void SetLabel(const QString& label) = 0;
    // Stops the run; it ends as Cancelled.
    virtual void Cancel() = 0;
};

// How a host follows a long run: `poll` is called every `pollMs` while it runs.
struct RunWatch {
    int killGraceMs = 0;  // 0: the runner's own grace period
    int pollMs = 0;
    std::function<void(RunControl&)> poll;
};

// What a host works through while a command runs: the user's view of a tool
// that runs (a progress box in the window), the build's kept lines and the way
// a build ends. The build driver is one; a command line can be another.
class HostSession {
public:
    virtual ~HostSession() = default;
    // Runs `tool` to its end with its standard output in `outputFile`, named
    // to the user by `label`.
    virtual RunOutcome RunTool(const ToolProcess& tool, const QString& outputFile,
                               const QString& label, const RunWatch& watch) = 0;
    // The system's reason when the latest run's outcome was OutputNotCreated.
    virtual QString RunOutputError() const = 0;
    // A tool's output, of which the lines that matter are kept.
    virtual void AddToolOutput(MessageRule rule, const QByteArray& output) = 0;
    // The build cannot go on, and `text` says why.
    virtual void StopBuild(const QString& text) = 0;
    virtual void FileNotWritten(const FileWriteError& error) = 0;
    // `program` could not be started; `text` is what the user is told.
    virtual void ToolNotStarted(const QString& program, const QString& text) = 0;
    virtual void BuildCancelled() = 0;
};

// Everything a host is given for one command; the settings are read once for it.
struct HostContext {
    System* system = nullptr;  // Velmora's own: executable and current directories
    Dialogs* dialogs = nullptr;
    HostSession* session = nullptr;
    ToolHostSettings settings;
    QString toolsDirectory;  // as the Settings dialog holds it
    // The folder the tools work in: the project's, or the current one without a project.
    QString projectDirectory;
    // Every unit of the project, so a unit has the same DOS name in every command.
    QStringList unitFiles;
    QString messageFile;  // where a tool's output is left, as the last tool wrote it
    QString winePrefix;   // empty: WinePrefixDirectory()
    // Added to the environment of DOSBox windows (tests make them headless).
    QStringList dosWindowEnvironment;
    // Starts a program in a window of its own, without waiting.
    std::function<bool(const ToolProcess&)> startProgram;
    // Folders that must outlive the command: the run folders of open DOSBox windows.
    std::vector<std::unique_ptr<QTemporaryDir>>* keptFolders = nullptr;
    // Names tools print for local files (DOS aliases), set by the host that plans them.
    std::map<QString, QString>* toolAliases = nullptr;
};

// The program Run starts.
struct RunTarget {
    QString file;          // the built program as found, in any letter case; empty when none
    ToolProcess asLinked;  // the program as the linker names it, with no arguments
};

// The debugger Debug starts, and the program it debugs.
struct DebugTarget {
    ToolProcess command;  // the stored debugger's command line, for a Linux debugger
    std::optional<DebuggerChoice> debugger;
    QString debuggerFile;  // the debugger's file as found; empty when none
    QString programFile;   // the built program as found; empty when none
};

class ToolHost {
public:
    explicit ToolHost(const HostContext& context) : context_(context) {}
    virtual ~ToolHost() = default;
    ToolHost(const ToolHost&) = delete;
    ToolHost& operator=(const ToolHost&) = delete;

    // The system whose short form of a path is the path as this host's tools spell it.
    virtual const System& ToolSystem() const = 0;
    // Why `toolFile` cannot run here (its emulator is missing), or nothing.
    virtual std::optional<QString> MissingEmulator(const QString& toolFile) const = 0;
    // Gets ready to run tools (DOSBox plans its drives); false when a box
    // already told the user why not. Asking again changes nothing.
    virtual bool Prepare() { return true; }
    // Whether the linker can open the files the link names as they stand; a
    // box tells the user when not.
    virtual bool CheckLinkInputs(const LinkerInputs& inputs) {
        (void)inputs;
        return true;
    }
    // The names this host's tools know local files by (alias -> file).
    virtual std::map<QString, QString> Aliases() const { return {}; }
    // Runs consecutive steps of this host, each after the one before has
    // ended; false when the build did not run to its end.
    virtual bool RunSteps(std::span<BuildStep> steps) = 0;
    // Run, Debug and Dos Shell: each tells the user itself when it cannot start.
    virtual void StartProgram(const RunTarget& target) = 0;
    virtual void StartDebugger(const DebugTarget& target) = 0;
    virtual void StartShell() = 0;

protected:
    const HostContext& Context() const { return context_; }
    HostSession& Session() const { return *context_.session; }
    // The one way a host starts a window.
    bool StartWindow(const ToolProcess& tool) const;
    // The program in a terminal window of its own, as Run and Debug show
    // console programs; with `keepOpen` the window waits for Enter at the end.
    // Says itself, naming `shownProgram`, when no terminal is installed; false
    // only when a terminal was found but could not be started.
    bool StartInConsole(const ToolProcess& tool, const QString& shownProgram, bool keepOpen) const;
    // "Could not run executable.", the message of a Run or Debug that could not start.
    void CouldNotRun() const;

private:
    HostContext context_;
};

// Hosts that run one process per step share this: the response files are
// written, the tool runs with its output in the message file, and its lines are kept.
// `process` makes the tool's process and may change the label the user sees;
// a step it relabels is the host preparing itself, which the tool time-out
// does not count. `finished`, when given, checks a step that ran to its end
// and returns false (having told the user) when the build cannot go on.
bool RunStepsOneByOne(const HostContext& context, std::span<BuildStep> steps,
                      const std::function<ToolProcess(const BuildStep&, QString& label)>& process,
                      const std::function<bool(const BuildStep&)>& finished = {});

// A program starts through the system when it needs nothing more than its
// arguments, so the system's double sees every plain start; otherwise with
// its environment and folder.
bool StartDetachedProcess(System& system, const ToolProcess& tool);

// The tool's file name as a user knows it: "TASM.EXE".
QString ToolFileName(const QString& toolFile);
// The debugger for 16-bit Windows, which no host here can start, and why.
bool IsWindowsDebugger(const DebuggerChoice& debugger);
QString WindowsDebuggerRefusal();
