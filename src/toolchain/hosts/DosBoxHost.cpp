/*
 * Runs DOS tools, programs, the debugger and command.com through DOSBox. Prepare builds one Plan
 * per host: a temporary run folder holding a staging folder, a folder of links the drive letters
 * are mounted from, a private home, the drive map and a DosSystem that sees paths through it.
 * DosBoxProcess turns DOS commands into a dosbox.conf and a ToolProcess. RunSteps runs every build
 * step in one DOSBox session from a batch file, while the Start methods open a window.
 * DosBoxProcess and RunSteps read plan_ directly, so Prepare must have succeeded first.
 */
#include "toolchain/hosts/DosBoxHost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "store/RecordFile.h"

namespace {

// True only when the file opened and every byte was written; on failure the path and the system's
// reason go into `error` when one is given.
bool WriteBytes(const QString& path, const QByteArray& bytes, FileWriteError* error) {
    QFile file(path);
    const bool ok =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    if (!ok && error != nullptr) *error = {path, file.errorString()};
    return ok;
}

QByteArray ReadBytes(const QString& path) {
    QByteArray bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

}  // namespace

// The drives, aliases and private folder of one command's DOSBox runs.
struct DosBoxHost::Plan {
    // Owns the run folder; QTemporaryDir removes it along with the Plan unless StartWindow has
    // moved it into the kept folders.
    std::unique_ptr<QTemporaryDir> dir;
    QString runDir;    // ends in '/'
    QString stageDir;  // the staging drive's folder: aliases, batch, outputs
    QString linkDir;   // the links the drives are mounted from
    DosDriveMap map;
    // Built over the host's System once the map is final; ToolSystem hands it out in place of the
    // context's own.
    std::unique_ptr<DosSystem> system;
};

DosBoxHost::DosBoxHost(const HostContext& context) : ToolHost(context) {}

DosBoxHost::~DosBoxHost() = default;

const System& DosBoxHost::ToolSystem() const {
    if (plan_) return *plan_->system;
    return *Context().system;
}

// nullopt when the DOSBox program is found as a path or on PATH; otherwise a message naming the
// tool file and the program as set.
std::optional<QString> DosBoxHost::MissingEmulator(const QString& toolFile) const {
    const QString& dosBox = Context().settings.dosBoxProgram;
    if (!FindHostProgram(dosBox).isEmpty()) return std::nullopt;
    return ToolFileName(toolFile) + QStringLiteral(" is a DOS program and needs DOSBox, but \"") +
           dosBox +
           QStringLiteral(
               "\" was not found. Install the Debian package dosbox "
               "(sudo apt-get install dosbox), or name the DOSBox program in "
               "Program > Settings.");
}

// plan_ is set only at the end, so a failure leaves no half-made plan and a later call starts
// over, while a success makes every later call return true at once.
bool DosBoxHost::Prepare() {
    if (plan_) return true;
    const HostContext& context = Context();
    auto plan = std::make_unique<Plan>();
    plan->dir = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                QStringLiteral("/velmora-dosbox-XXXXXX"));
    if (!plan->dir->isValid()) {
        Session().FileNotWritten({plan->dir->path(), plan->dir->errorString()});
        return false;
    }
    plan->runDir = plan->dir->path() + QLatin1Char('/');
    plan->stageDir = plan->runDir + QString(kStagingDrive) + QLatin1Char('/');
    plan->linkDir = plan->runDir + QStringLiteral("drives/");
    QDir().mkpath(plan->stageDir);
    QDir().mkpath(plan->linkDir);
    QDir().mkpath(plan->runDir + QStringLiteral("home"));

    DosDrivePlan drives = PlanDosDrives(
        ToolsDirectoryWithSeparator(context.toolsDirectory), context.system->ExecutableDirectory(),
        Paths::WithTrailingSeparator(context.projectDirectory), plan->stageDir, context.unitFiles);
    // `unmappable` names a file that got no 8.3 name; the build stops before any link is made.
    if (!drives.unmappable.isEmpty()) {
        Session().StopBuild(QStringLiteral("DOS cannot open ") + drives.unmappable +
                            QStringLiteral(": Velmora can give it no 8.3 name on a DOS "
                                           "drive. Rename the file, or move it into the "
                                           "project's folder."));
        return false;
    }
    plan->map = std::move(drives.map);
    // Each drive letter becomes a link named after the letter in linkDir, pointing at its host
    // folder; each alias becomes a link of that name in the staging folder, pointing at its file.
    for (const DosDrive& drive : plan->map.Drives()) {
        MakeLink(drive.hostDir, plan->linkDir + QString(drive.letter));
    }
    for (const auto& [alias, file] : plan->map.Aliases()) MakeLink(file, plan->stageDir + alias);
    plan->system = std::make_unique<DosSystem>(*context.system, plan->map);
    // The caller's alias map, when given, gets the same aliases the links were made for.
    if (context.toolAliases != nullptr) *context.toolAliases = plan->map.Aliases();
    plan_ = std::move(plan);
    return true;
}

std::map<QString, QString> DosBoxHost::Aliases() const {
    return plan_ ? plan_->map.Aliases() : std::map<QString, QString>{};
}

// Library names are checked under the tools' Lib folder, project and resource names under the
// project's folder; the && chain stops at the first list with a bad name, so only one StopBuild is
// reported.
bool DosBoxHost::CheckLinkInputs(const LinkerInputs& inputs) {
    // The linker gets these names as they stand, so DOS must be able to spell them.
    const QString projectDir = Paths::LocalDirectoryPart(inputs.projectFileName);
    const auto check = [&](const QStringList& names, const QString& dir) {
        for (const QString& name : names) {
            if (IsDos83Name(name)) continue;
            Session().StopBuild(QStringLiteral("DOS cannot open ") + dir + name +
                                QStringLiteral(": its name is not a DOS 8.3 name. Rename "
                                               "the file to link it with the DOS tools."));
            return false;
        }
        return true;
    };
    return check(inputs.libDirChecked, inputs.exeDir + QStringLiteral("Lib/")) &&
           check(inputs.curProjectChecked, projectDir) && check(inputs.resourceChecked, projectDir);
}

std::optional<ToolProcess> DosBoxHost::DosBoxProcess(const QStringList& commands, bool exitAfter,
                                                     bool forBuild) {
    const HostContext& context = Context();
    DosBoxConfigInputs config;
    config.runDir = plan_->runDir;
    config.drives = &plan_->map;
    config.driveLinkDir = plan_->linkDir;
    // The project folder is the current drive, as it is the current directory of a Linux tool.
    config.currentDrive = plan_->map.DriveOf(context.projectDirectory).value_or(kProjectDrive);
    config.keyboardLayout = context.settings.dosKeyboardLayout;
    config.commands = commands;
    config.exitAfter = exitAfter;
    const QString configFile = plan_->runDir + QStringLiteral("dosbox.conf");
    FileWriteError error;
    if (!WriteBytes(configFile, DosBoxConfigText(config).toUtf8(), &error)) {
        Session().FileNotWritten(error);
        return std::nullopt;
    }

    ToolProcess tool;
    tool.program = FindHostProgram(context.settings.dosBoxProgram);
    tool.arguments << QStringLiteral("-conf") << configFile << QStringLiteral("-noconsole");
    // A build run gets -exit and the headless environment; the HOME set below applies to both
    // kinds of run.
    if (forBuild) {
        tool.arguments << QStringLiteral("-exit");
        tool.environment << HeadlessDosBoxEnvironment();
    }
    // A home of its own keeps DOSBox away from the user's ~/.dosbox.
    tool.environment << QStringLiteral("HOME=") + plan_->runDir + QStringLiteral("home");
    if (!forBuild) {
        tool.environment << context.dosWindowEnvironment;
        // X finds its cookie through HOME unless told: keep the window able to open.
        const QString cookie = QDir::homePath() + QStringLiteral("/.Xauthority");
        // Only when XAUTHORITY is unset and the cookie file exists, since the HOME given above no
        // longer leads X to it.
        if (qEnvironmentVariableIsEmpty("XAUTHORITY") && QFileInfo::exists(cookie))
            tool.environment << QStringLiteral("XAUTHORITY=") + cookie;
    }
    tool.workingDirectory = plan_->runDir;
    return tool;
}

bool DosBoxHost::RunSteps(std::span<BuildStep> steps) {
    if (steps.empty()) return true;
    const HostContext& context = Context();
    HostSession& session = Session();
    const ToolHostSettings& settings = context.settings;
    FileWriteError writeError;
    // The message file is emptied first, so a run that fails leaves no earlier output in it.
    if (!WriteBytes(context.messageFile, QByteArray(), &writeError)) {
        session.FileNotWritten(writeError);
        return false;
    }
    const DosBatchPlan batch = PlanDosBatch(steps, plan_->map, plan_->stageDir);
    for (const ResponseFile& file : batch.files) {
        if (!WriteResponseFile(file.path, file.text, &writeError)) {
            session.FileNotWritten(writeError);
            return false;
        }
    }
    if (!batch.refusal.isEmpty()) {
        session.StopBuild(batch.refusal);
        return false;
    }
    if (!WriteBytes(batch.batchFile, batch.batch, &writeError)) {
        session.FileNotWritten(writeError);
        return false;
    }
    // All steps go into one DOSBox session running the batch command, as a build run that exits
    // when the batch ends.
    const std::optional<ToolProcess> tool = DosBoxProcess({batch.batchCommand}, true, true);
    if (!tool) return false;

    const size_t count = steps.size();
    size_t running = 0;
    QElapsedTimer stepClock;
    stepClock.start();
    bool timedOut = false;
    RunWatch watch;
    watch.killGraceMs = 500;
    watch.pollMs = 100;
    // Every 100 ms the poll moves past each step whose code file ReadDosExitCode accepts; on a new
    // step its clock restarts and the label changes. The time-out is per step: with 60 seconds and
    // three 40-second steps, nothing is cancelled. timedOut keeps Cancel to one call.
    watch.poll = [&](RunControl& run) {
        size_t now = running;
        while (now < count && ReadDosExitCode(ReadBytes(batch.codeFiles[now]))) ++now;
        if (now >= count) return;
        if (now != running) {
            running = now;
            stepClock.restart();
            run.SetLabel(steps[now].label);
        }
        if (!timedOut && stepClock.elapsed() > qint64(settings.toolTimeoutSeconds) * 1000) {
            timedOut = true;
            run.Cancel();
        }
    };
    const RunOutcome outcome =
        session.RunTool(*tool, plan_->runDir + QStringLiteral("dosbox.log"), steps[0].label, watch);
    // Both outcomes mean DOSBox itself never ran, so they get one message naming the program as
    // set.
    if (outcome == RunOutcome::NotStarted || outcome == RunOutcome::OutputNotCreated) {
        session.ToolNotStarted(settings.dosBoxProgram, QStringLiteral("Could not run DOSBox (") +
                                                           settings.dosBoxProgram +
                                                           QStringLiteral(")."));
        return false;
    }

    // The lines of every step that ran, in order; the last one's raw output
    // becomes the message file, as a tool run on its own would leave it.
    size_t unfinished = count;
    std::optional<QByteArray> lastOutput;
    // Stops at the first step with no output file, which never started, or whose code file
    // ReadDosExitCode rejects; that step's output is still added. Example: of three steps, the
    // second has output but no code, so two outputs are added, unfinished is 1, and the message
    // file gets the second's output.
    for (size_t k = 0; k < count; ++k) {
        if (!QFileInfo::exists(batch.outputFiles[k])) {
            unfinished = k;
            break;
        }
        lastOutput = ReadBytes(batch.outputFiles[k]);
        session.AddToolOutput(steps[k].rule, *lastOutput);
        if (!ReadDosExitCode(ReadBytes(batch.codeFiles[k]))) {
            unfinished = k;
            break;
        }
    }
    if (lastOutput) WriteBytes(context.messageFile, *lastOutput, &writeError);
    if (unfinished >= count) return true;
    // A time-out is reported before the outcome is looked at, since it ended the run through
    // Cancel.
    if (timedOut) {
        session.StopBuild(ToolFileName(steps[unfinished].toolFile) +
                          QStringLiteral(" did not end within %1 seconds and was stopped. "
                                         "A DOS tool that waits for a key cannot get one "
                                         "during a build.")
                              .arg(settings.toolTimeoutSeconds));
        return false;
    }
    // Finished here means DOSBox ended by itself with a step unfinished; any other outcome is a
    // cancel not caused by the time-out.
    if (outcome == RunOutcome::Finished) {
        session.StopBuild(QStringLiteral("DOSBox ended before ") +
                          ToolFileName(steps[unfinished].toolFile) +
                          QStringLiteral(" had finished."));
    } else {
        session.BuildCancelled();
    }
    return false;
}

bool DosBoxHost::StartWindow(const QStringList& commands, bool exitAfter) {
    const std::optional<ToolProcess> tool = DosBoxProcess(commands, exitAfter, false);
    // The only way DosBoxProcess fails has already reported the unwritten file, so returning true
    // keeps callers from adding CouldNotRun.
    if (!tool) return true;
    if (!ToolHost::StartWindow(*tool)) return false;
    // The window's drives are links in the run folder: it lives as long as Velmora.
    if (Context().keptFolders != nullptr) Context().keptFolders->push_back(std::move(plan_->dir));
    return true;
}

void DosBoxHost::StartProgram(const RunTarget& target) {
    if (const std::optional<QString> missing = MissingEmulator(target.file)) {
        return Session().StopBuild(*missing);
    }
    if (!Prepare()) return;
    // The program's DOS path, then pause when the window is to stay open; exitAfter closes DOSBox
    // once the commands end.
    QStringList commands{plan_->map.DosPath(target.file)};
    if (Context().settings.keepDosWindowOpen) commands << QStringLiteral("pause");
    if (!StartWindow(commands, true)) CouldNotRun();
}

void DosBoxHost::StartDebugger(const DebugTarget& target) {
    if (IsWindowsDebugger(*target.debugger)) {
        return Context().dialogs->ShowMessage(WindowsDebuggerRefusal());
    }
    if (const std::optional<QString> missing = MissingEmulator(target.debuggerFile)) {
        return Session().StopBuild(*missing);
    }
    if (target.programFile.isEmpty()) return CouldNotRun();
    // The build's drive letters, so the debugger finds the sources under the
    // paths the assembler recorded.
    if (!Prepare()) return;
    // The debugger's folder gets kDebuggerDrive only after Prepare, so the build's own drive
    // letters stay as they were.
    plan_->map.AddDrive(kDebuggerDrive, target.debugger->directory);
    MakeLink(Paths::WithTrailingSeparator(target.debugger->directory),
             plan_->linkDir + QString(kDebuggerDrive));
    const QString debugger = plan_->map.DosPath(target.debuggerFile);
    if (!StartWindow({debugger + QLatin1Char(' ') + plan_->map.DosPath(target.programFile)}, true))
        CouldNotRun();
}

void DosBoxHost::StartShell() {
    // DOSBox's own command.com, with the project's folder as the current drive.
    if (const std::optional<QString> missing = MissingEmulator(QStringLiteral("command.com"))) {
        return Session().StopBuild(*missing);
    }
    if (!Prepare()) return;
    // No commands and no exitAfter, so DOSBox stays at its prompt on the project's drive.
    if (!StartWindow({}, false)) {
        Context().dialogs->MessageBox(QStringLiteral("Could not run command.com."),
                                      QStringLiteral("Error"), MsgButtons::OkCancel);
    }
}
