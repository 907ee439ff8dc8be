/*
 * Drives the build commands and acts as the session that tool hosts report back to. Each command
 * takes a busy scope, reads the settings once and saves the files. It then builds a HostContext
 * and a HostChoice, which picks a host per tool, and runs the steps through RunHostSteps or
 * RunMake. The hosts call back RunTool, AddToolOutput, StopBuild and the other session methods,
 * which record end_ and endDetail_ and fill the message list. Run and Debug rebuild first and
 * start only when that build finished with no kept lines.
 */
#include "toolchain/ui/BuildDriver.h"

#include <QTemporaryDir>

#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "project/ui/ProjectManager.h"
#include "store/ConfigData.h"
#include "store/RecordFile.h"
#include "toolchain/MakeSteps.h"
#include "toolchain/MessageRules.h"
#include "toolchain/RunCommands.h"
#include "toolchain/hosts/HostChoice.h"
#include "toolchain/ui/ToolProgressDialog.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

namespace {
QString Error() { return QStringLiteral("Error"); }
}  // namespace

// The message list takes the driver as its Qt parent, so it is deleted with the driver. Its hooks
// are copied from hooks_, which is already set because hooks_ is declared before messages_.
BuildDriver::BuildDriver(UnitManager& units, ProjectManager& project, TConfigDataList& config,
                         QListWidget* messageList, Dialogs& dialogs, System& system,
                         QWidget* window, BuildHooks hooks, QObject* parent)
    : QObject(parent),
      units_(units),
      project_(project),
      config_(config),
      dialogs_(dialogs),
      system_(system),
      window_(window),
      hooks_(std::move(hooks)),
      messages_(new BuildMessageList(
          units, messageList,
          {hooks_.showMessagePanel, hooks_.hideMessagePanel, hooks_.unitsPageActive}, this)) {}

QString BuildDriver::MessageFileName() const {
    // ExecutableDirectory is joined without a separator, so it is expected to end in one.
    return system_.ExecutableDirectory() + QStringLiteral("Velmora.msg");
}

// Holds the busy flag up for the length of a command, however the command
// ends, and says when it is down again.
class BusyScope {
public:
    // busy_ is set here and cleared in the destructor, so early returns are covered too. Each
    // command that takes the scope emits idle once when it leaves.
    explicit BusyScope(BuildDriver& driver) : driver_(driver) { driver_.busy_ = true; }
    ~BusyScope() {
        driver_.busy_ = false;
        emit driver_.idle();
    }
    // Copying is forbidden, so no second destructor can clear busy_ or emit idle again for the
    // same command.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BuildDriver& driver_;
};

BuildDriver::~BuildDriver() = default;

QStringList BuildDriver::UnitFiles() const { return project_.UnitFileNames(); }

HostContext BuildDriver::CommandContext() {
    HostContext context;
    context.system = &system_;
    context.dialogs = &dialogs_;
    context.session = this;
    context.settings = settings_.hosts;
    context.toolsDirectory = settings_.toolsDirectory;
    // With no project file, the hosts are given the current directory as the project directory.
    context.projectDirectory = project_.ProjectFileName.isEmpty() ? system_.CurrentDirectory()
                                                                  : project_.ProjectDirectory();
    context.unitFiles = UnitFiles();
    context.messageFile = MessageFileName();
    context.winePrefix = winePrefix;
    context.dosWindowEnvironment = dosWindowEnvironment;
    // The lambda captures this, so the context must not outlive the driver. startWindowed is
    // looked up when a start happens, not when the context is built.
    context.startProgram = [this](const ToolProcess& tool) {
        return startWindowed ? startWindowed(tool) : StartDetachedProcess(system_, tool);
    };
    // Hosts get pointers to the driver's own folder list and alias map. DOSBox run folders kept by
    // a host therefore outlive the command, and the aliases are the ones the message list reads.
    context.keptFolders = &windowDirs_;
    context.toolAliases = &messages_->Aliases();
    return context;
}

RunOutcome BuildDriver::RunTool(const ToolProcess& tool, const QString& outputFile,
                                const QString& label, const RunWatch& watch) {
    // The dialog lives on the stack for one tool run. progress_ points to it only between the two
    // assignments below, so CancelBuild can reach it only while Run is under way.
    ToolProgressDialog progress(label, window_);
    if (progressShowDelay >= 0) progress.SetShowDelay(progressShowDelay);
    // A grace period of zero or less leaves the dialog's own default in place.
    if (watch.killGraceMs > 0) progress.SetKillGracePeriod(watch.killGraceMs);
    // The host follows the run through the box.
    class Control : public RunControl {
    public:
        explicit Control(ToolProgressDialog& box) : box_(box) {}
        void SetLabel(const QString& text) override { box_.SetLabel(text); }
        void Cancel() override { box_.Cancel(); }

    private:
        ToolProgressDialog& box_;
    } control(progress);
    // The poll lambda holds control and watch by reference. Both stay alive until the Run call
    // below returns.
    if (watch.poll) progress.SetPoll(watch.pollMs, [&] { watch.poll(control); });
    progress_ = &progress;
    const RunOutcome outcome = progress.Run(tool, outputFile);
    progress_ = nullptr;
    // Kept after the run so that RunOutputError can explain an OutputNotCreated outcome.
    outputError_ = progress.OutputError();
    return outcome;
}

void BuildDriver::CancelBuild() {
    // progress_ is null when no tool is running, so a cancel then does nothing.
    if (progress_ != nullptr) progress_->Cancel();
}

// Always returns false, so a host's failing path can return its result directly.
bool BuildDriver::ReportFileError(const FileWriteError& error) {
    const QString text = QStringLiteral("Could not write ") + error.path + QStringLiteral(": ") +
                         error.reason + QLatin1Char('.');
    end_ = BuildEnd::FileNotWritten;
    endDetail_ = text;
    dialogs_.MessageBox(text, Error(), MsgButtons::Ok);
    return false;
}

void BuildDriver::FileNotWritten(const FileWriteError& error) { ReportFileError(error); }

void BuildDriver::StopBuild(const QString& text) {
    end_ = BuildEnd::Stopped;
    endDetail_ = text;
    dialogs_.MessageBox(text, Error(), MsgButtons::Ok);
}

void BuildDriver::ToolNotStarted(const QString& program, const QString& text) {
    end_ = BuildEnd::ToolNotStarted;
    // endDetail_ keeps just the program for the outcome text, while the box shows the host's full
    // message.
    endDetail_ = program;
    dialogs_.MessageBox(text, Error(), MsgButtons::Ok);
}

// Only the end is recorded, and no box is shown.
void BuildDriver::BuildCancelled() { end_ = BuildEnd::Cancelled; }

void BuildDriver::AddToolOutput(MessageRule rule, const QByteArray& output) {
    // Any rule other than Assembler is parsed with the linker's line rules.
    messages_->Add(rule == MessageRule::Assembler ? AssemblerMessageLines(output)
                                                  : LinkerMessageLines(output));
}

bool BuildDriver::CheckEmulator(const ChosenTool& tool) {
    const std::optional<QString> missing = tool.host->MissingEmulator(tool.file);
    // The build ends with the emulator's install message before any step runs.
    if (missing) StopBuild(*missing);
    return !missing;
}

bool BuildDriver::RunSteps(std::vector<BuildStep>& steps, const HostChoice& hosts) {
    return RunHostSteps(steps, hosts, &messages_->Aliases());
}

bool BuildDriver::MakeProject() {
    messages_->Clear();
    // Finished stays the end unless a session callback during the run overwrites it.
    end_ = BuildEnd::Finished;
    // The assembler writes each object file into the current directory, and the
    // linker looks for them in the project's: both run there.
    system_.SetCurrentDirectory(project_.ProjectDirectory());
    const HostContext context = CommandContext();
    HostChoice hosts(context);
    MakeInputs inputs;
    inputs.projectFileName = project_.ProjectFileName;
    inputs.unitFiles = context.unitFiles;
    inputs.options = &project_.Options();
    inputs.libDirChecked = project_.LibDirBox().CheckedTexts();
    inputs.curProjectChecked = project_.CurProjectBox().CheckedTexts();
    inputs.resourceChecked = project_.ResourceBox().CheckedTexts();
    inputs.exeDir = system_.ExecutableDirectory();
    inputs.currentDirectory = system_.CurrentDirectory();
    return RunMake(context, hosts, inputs, &messages_->Aliases());
}

bool BuildDriver::CompileCurrentUnit() {
    messages_->Clear();
    end_ = BuildEnd::Finished;
    if (units_.CurrentUnit() < 0) return false;
    const QString unitFile = units_.At(units_.CurrentUnit())->Document().FileName;
    // Every unit takes part in the host's plan, so a unit keeps the name and
    // drive it has in Make, Run and Debug.
    const HostContext context = CommandContext();
    HostChoice hosts(context);
    const QString& toolsDir = context.toolsDirectory;
    const ChosenTool assembler = hosts.Tool(AssemblerPath(toolsDir, project_.Options()));
    if (!CheckEmulator(assembler)) return false;
    // A false Prepare ends the compile without running the step.
    if (!assembler.host->Prepare()) return false;
    std::vector<BuildStep> steps;
    // For a unit file /work/MAIN.ASM, the label reads "Assembling MAIN.ASM (1 of 1)".
    steps.push_back(AssembleStep(
        assembler, project_.Options(), toolsDir, unitFile,
        QStringLiteral("Assembling %1 (1 of 1)").arg(Paths::LocalFileNamePart(unitFile))));
    return RunSteps(steps, hosts);
}

void BuildDriver::ShowOutcome(const QString& command) {
    if (hooks_.showBuildOutcome)
        hooks_.showBuildOutcome(BuildOutcomeText(command, end_, messages_->Lines(), endDetail_));
}

void BuildDriver::ProgMakeClick() {
    if (busy_) return;
    const BusyScope busy(*this);
    ReadSettings();
    // Cancelled is the end shown when saving fails. MakeProject resets it to Finished once the
    // build starts.
    end_ = BuildEnd::Cancelled;
    if (!project_.SaveAll()) return ShowOutcome(QStringLiteral("Make"));
    MakeProject();
    messages_->Show();
    ShowOutcome(QStringLiteral("Make"));
}

void BuildDriver::CompileUnit1Click() {
    // Without a current unit there is nothing to compile.
    if (busy_ || units_.CurrentUnit() < 0) return;
    const BusyScope busy(*this);
    ReadSettings();
    end_ = BuildEnd::Cancelled;
    if (!units_.SaveUnit()) return ShowOutcome(QStringLiteral("Compile Unit"));
    CompileCurrentUnit();
    messages_->Show();
    ShowOutcome(QStringLiteral("Compile Unit"));
}

bool BuildDriver::BuildForRun() {
    // A command started while another runs is refused, and Run and Debug then start nothing.
    if (busy_) return false;
    const BusyScope busy(*this);
    // Run and Debug start their program with the settings their build read.
    ReadSettings();
    end_ = BuildEnd::Cancelled;
    if (!project_.SaveAll()) {
        ShowOutcome(QStringLiteral("Make"));
        return false;
    }
    const bool completed = MakeProject();
    messages_->Show();
    ShowOutcome(QStringLiteral("Make"));
    // Any kept line stops Run and Debug, a warning as much as an error.
    return completed && messages_->Count() == 0;
}

void BuildDriver::ProgRunClick() {
    if (!BuildForRun()) return;
    // The new HostChoice is built from the same settings_ the build just read.
    HostChoice hosts(CommandContext());
    RunTarget target;
    target.file = BuiltProgramFile();
    target.asLinked = RunProcess(project_.ProjectFileName, project_.Options());
    hosts.ForFile(target.file).StartProgram(target);
}

void BuildDriver::ProgDebugClick() {
    if (!BuildForRun()) return;
    // DebugProcess receives the project file's short path. When it returns nothing, Debug starts
    // nothing and shows no message.
    const std::optional<ToolProcess> debug =
        DebugProcess(config_, system_.ShortPath(project_.ProjectFileName), project_.Options());
    if (!debug) return;
    HostChoice hosts(CommandContext());
    DebugTarget target;
    target.command = *debug;
    target.debugger = StoredDebugger(config_);
    // With no stored debugger the file name is empty, and the host is chosen for that empty name.
    target.debuggerFile = target.debugger
                              ? FindToolFile(target.debugger->directory, target.debugger->fileName)
                              : QString();
    target.programFile = BuiltProgramFile();
    hosts.ForFile(target.debuggerFile).StartDebugger(target);
}

void BuildDriver::DosShell1Click() {
    // Dos Shell neither checks busy_ nor takes a BusyScope.
    ReadSettings();
    HostChoice hosts(CommandContext());
    hosts.ForShell().StartShell();
}

QString BuildDriver::BuiltProgramFile() const {
    const QString base = BuiltProgramBase(project_.ProjectFileName, project_.Options());
    // DOS writes the program in upper case, cut to 8.3 when its name is longer.
    return FindBuiltProgram(Paths::LocalDirectoryPart(base), Paths::LocalFileNamePart(base),
                            BuiltProgramExtension(project_.Options()));
}
