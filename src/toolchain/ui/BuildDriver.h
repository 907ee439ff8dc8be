#pragma once
// Make, Compile Unit, Run, Debug and Dos Shell: writes the response files, runs
// each tool with its output captured in Velmora.msg, keeps the lines that
// matter and fills the message list, whose lines lead back to the source.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QObject>
#include <QStringList>

#include "toolchain/BuildOutcome.h"
#include "toolchain/BuildSteps.h"
#include "toolchain/MessageRules.h"
#include "toolchain/Switches.h"
#include "toolchain/ToolRunner.h"
#include "toolchain/ToolSettings.h"
#include "toolchain/hosts/ToolHost.h"
#include "toolchain/ui/BuildMessageList.h"

class Dialogs;
class HostChoice;
class ProjectManager;
class QListWidget;
class QTemporaryDir;
class QWidget;
class System;
class TConfigDataList;
class ToolProgressDialog;
class TUnit;
class UnitManager;

// What the driver needs from the main window.
struct BuildHooks {
    // The tool settings, read once when a command starts.
    std::function<ToolCommandSettings()> toolSettings;
    std::function<void()> showMessagePanel;
    std::function<void()> hideMessagePanel;
    std::function<bool()> unitsPageActive;
    // Shows the outcome of a build in the status bar; may be empty.
    std::function<void(const QString&)> showBuildOutcome;
};

// The driver picks the tools' hosts once per command and runs the steps through
// them; it is the hosts' session: the progress box, the kept lines, the build's end.
class BuildDriver : public QObject, private HostSession {
    Q_OBJECT
public:
    BuildDriver(UnitManager& units, ProjectManager& project, TConfigDataList& config,
                QListWidget* messageList, Dialogs& dialogs, System& system, QWidget* window,
                BuildHooks hooks, QObject* parent = nullptr);
    ~BuildDriver() override;

    QString MessageFileName() const;
    // Both return false when the build did not run to its end: cancelled, a
    // tool that could not be started, or a file that could not be written.
    // Run and Debug then start nothing.
    bool MakeProject();
    bool CompileCurrentUnit();

    void ProgMakeClick();
    void CompileUnit1Click();
    void ProgRunClick();
    void ProgDebugClick();
    void DosShell1Click();
    // The build's message list: its kept lines, and the way to the lines they name.
    BuildMessageList& Messages() { return *messages_; }

    // For tests: the progress box's delay before it shows.
    int progressShowDelay = -1;
    // Starts a program in a window of its own without waiting (Run, Debug and
    // Dos Shell); tests replace it to watch the start. Empty: started through
    // the System, or detached with the program's own environment.
    std::function<bool(const ToolProcess&)> startWindowed;
    // Wine's prefix for Win32 tools; empty is ~/.local/share/velmora/wine.
    QString winePrefix;
    // Added to the environment of DOSBox windows; tests make them headless.
    QStringList dosWindowEnvironment;

    // Whether a build, Run or Debug command is under way.
    bool IsBusy() const { return busy_; }
    // Cancels the tool now running, as the progress box's Cancel does; the
    // command then ends. Nothing when no tool runs.
    void CancelBuild();

signals:
    // A build, Run or Debug command has ended.
    void idle();

private:
    void ShowOutcome(const QString& command);
    // An "Error" box that ends the build; the status bar repeats its text.
    void StopBuild(const QString& text) override;
    bool BuildForRun();
    // Reads the tool settings for the command that starts now.
    void ReadSettings() { settings_ = hooks_.toolSettings(); }
    bool ReportFileError(const FileWriteError& error);
    friend class BusyScope;

    // The hosts' session.
    RunOutcome RunTool(const ToolProcess& tool, const QString& outputFile, const QString& label,
                       const RunWatch& watch) override;
    QString RunOutputError() const override { return outputError_; }
    void AddToolOutput(MessageRule rule, const QByteArray& output) override;
    void FileNotWritten(const FileWriteError& error) override;
    void ToolNotStarted(const QString& program, const QString& text) override;
    void BuildCancelled() override;

    // What the hosts of a command are given; read when the command starts.
    HostContext CommandContext();
    // A missing emulator stops the build before any tool runs.
    bool CheckEmulator(const ChosenTool& tool);
    // Runs the steps, each run of consecutive steps of one host by that host.
    bool RunSteps(std::vector<BuildStep>& steps, const HostChoice& hosts);
    QString BuiltProgramFile() const;
    QStringList UnitFiles() const;

    UnitManager& units_;
    ProjectManager& project_;
    TConfigDataList& config_;
    Dialogs& dialogs_;
    System& system_;
    QWidget* window_;
    BuildHooks hooks_;
    BuildMessageList* messages_;    // a child of the driver
    ToolCommandSettings settings_;  // the command under way reads these, taken when it started
    QString outputError_;           // why the message file could not be created
    bool busy_ = false;
    // Run folders of DOSBox windows still open: their drives point into them.
    std::vector<std::unique_ptr<QTemporaryDir>> windowDirs_;
    ToolProgressDialog* progress_ = nullptr;  // the box of the tool now running
    BuildEnd end_ = BuildEnd::Finished;       // how the last build ended
    QString endDetail_;                       // the program or file named in the outcome
};
