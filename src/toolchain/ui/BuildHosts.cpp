// The hosts that run a build's steps: Linux itself (one process a step), Wine
// (one process a step, Velmora's own prefix) and DOSBox (one headless run for
// all consecutive DOS steps, driven by a generated batch file).
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "project/ui/ProjectManager.h"
#include "store/ConfigData.h"
#include "store/RecordFile.h"
#include "toolchain/DosBoxRun.h"
#include "toolchain/MessageRules.h"
#include "toolchain/RunCommands.h"
#include "toolchain/ui/BuildDriver.h"
#include "toolchain/ui/DosPlan.h"
#include "toolchain/ui/ToolProgressDialog.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

namespace {

QString ErrorCaption() { return QStringLiteral("Error"); }

// For example, /opt/tools/tasm.exe gives TASM.EXE.
QString ToolName(const QString& toolFile) { return QFileInfo(toolFile).fileName().toUpper(); }

bool WriteBytes(const QString& path, const QByteArray& bytes, FileWriteError* error) {
    QFile file(path);
    // Truncate empties an existing file, and a short write counts as a failure. The error keeps
    // the path together with Qt's reason, for ReportFileError.
    const bool ok =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    if (!ok && error != nullptr) *error = {path, file.errorString()};
    return ok;
}

QByteArray ReadBytes(const QString& path) {
    QByteArray bytes;
    // The result of ReadWholeFile is ignored, so callers get whatever bytes were read, or an empty
    // array if none were.
    ReadWholeFile(path, bytes);
    return bytes;
}

}  // namespace

BuildDriver::~BuildDriver() = default;

QStringList BuildDriver::UnitFiles() const {
    QStringList files;
    // The names come from the unit manager's open units, in its order.
    for (int i = 0; i < units_.Count(); ++i) files << units_.At(i)->Document().FileName;
    return files;
}

void BuildDriver::StopBuild(const QString& text) {
    end_ = BuildEnd::Stopped;
    endDetail_ = text;
    dialogs_.MessageBox(text, ErrorCaption(), MsgButtons::Ok);
}

bool BuildDriver::CheckEmulator(ToolHostKind host, const QString& toolFile) {
    // The settings are read from config_ on every call.
    const ToolHostSettings settings = ToolHostSettings::FromConfig(config_);
    // Only the DOSBox and Wine hosts need an emulator. Any other host kind passes.
    if (host == ToolHostKind::DosBox && FindHostProgram(settings.dosBoxProgram).isEmpty()) {
        StopBuild(ToolName(toolFile) +
                  QStringLiteral(" is a DOS program and needs DOSBox, but \"") +
                  settings.dosBoxProgram +
                  QStringLiteral("\" was not found. Install the Debian package dosbox "
                                 "(sudo apt-get install dosbox), or name the DOSBox program in "
                                 "Program > Settings."));
        return false;
    }
    if (host == ToolHostKind::Wine && FindHostProgram(settings.wineProgram).isEmpty()) {
        StopBuild(ToolName(toolFile) +
                  QStringLiteral(" is a Windows program and needs Wine, but \"") +
                  settings.wineProgram +
                  QStringLiteral("\" was not found. Install the Debian package wine; the 32-bit "
                                 "tools need 32-bit Wine as well: sudo dpkg --add-architecture "
                                 "i386, sudo apt-get update, sudo apt-get install wine "
                                 "wine32:i386."));
        return false;
    }
    return true;
}

std::unique_ptr<BuildDriver::DosPlan> BuildDriver::PlanDos(const QStringList& unitFiles,
                                                           const QString& toolsDir) {
    auto plan = std::make_unique<DosPlan>();
    // The XXXXXX tail lets QTemporaryDir choose a unique name. The folder is removed when its
    // QTemporaryDir is destroyed, unless ownership moves on as it does in StartDosBoxWindow.
    plan->dir = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                QStringLiteral("/velmora-dosbox-XXXXXX"));
    if (!plan->dir->isValid()) {
        ReportFileError({plan->dir->path(), plan->dir->errorString()});
        return nullptr;
    }
    plan->runDir = plan->dir->path() + QLatin1Char('/');
    // The run folder holds S/ as the staging drive, drives/ with one link per drive letter, and
    // home/ as DOSBox's HOME.
    plan->stageDir = plan->runDir + QStringLiteral("S/");
    plan->linkDir = plan->runDir + QStringLiteral("drives/");
    QDir().mkpath(plan->stageDir);
    QDir().mkpath(plan->linkDir);
    QDir().mkpath(plan->runDir + QStringLiteral("home"));

    const QString projectDir = Paths::WithTrailingSeparator(project_.ProjectFileName.isEmpty()
                                                                ? system_.CurrentDirectory()
                                                                : project_.ProjectDirectory());
    // PlanDosDrives gives letters to the tools, executable, project and staging folders and to
    // each unit. A unit it cannot name in 8.3 form comes back in unmappable.
    DosDrivePlan drives =
        PlanDosDrives(ToolsDirectoryWithSeparator(toolsDir), system_.ExecutableDirectory(),
                      projectDir, plan->stageDir, unitFiles);
    if (!drives.unmappable.isEmpty()) {
        StopBuild(QStringLiteral("DOS cannot open ") + drives.unmappable +
                  QStringLiteral(": Velmora can give it no 8.3 name on a DOS "
                                 "drive. Rename the file, or move it into the "
                                 "project's folder."));
        return nullptr;
    }
    plan->map = std::move(drives.map);
    // Each drive becomes a link named by its letter. Each alias becomes a link in the staging
    // folder to the real unit file, so DOS sees short names without any file being copied.
    for (const DosDrive& drive : plan->map.Drives()) {
        MakeLink(drive.hostDir, plan->linkDir + QString(drive.letter));
    }
    for (const auto& [alias, file] : plan->map.Aliases()) MakeLink(file, plan->stageDir + alias);
    plan->system = std::make_unique<DosSystem>(system_, plan->map);
    // Kept so that the message list can lead alias names in tool output back to the unit files.
    lastAliases_ = plan->map.Aliases();
    return plan;
}

// Checks every checked library, project and resource name before a DOS link. The first name that
// is not 8.3 stops the build, and library names are shown under the executable's Lib folder.
bool BuildDriver::CheckDosLinkNames(const LinkerInputs& inputs) {
    const QString projectDir = Paths::LocalDirectoryPart(inputs.projectFileName);
    const auto check = [&](const QStringList& names, const QString& dir) {
        for (const QString& name : names) {
            if (IsDos83Name(name)) continue;
            StopBuild(QStringLiteral("DOS cannot open ") + dir + name +
                      QStringLiteral(": its name is not a DOS 8.3 name. Rename "
                                     "the file to link it with the DOS tools."));
            return false;
        }
        return true;
    };
    return check(inputs.libDirChecked, inputs.exeDir + QStringLiteral("Lib/")) &&
           check(inputs.curProjectChecked, projectDir) && check(inputs.resourceChecked, projectDir);
}

const System& BuildDriver::StepSystem(ToolHostKind host, const DosPlan* dos) {
    // A DOSBox step with no plan falls back to the plain system.
    if (host == ToolHostKind::DosBox && dos != nullptr) return *dos->system;
    if (host == ToolHostKind::Wine) {
        // The Wine system is made on the first Wine step and kept for the driver's lifetime.
        if (!wineSystem_) wineSystem_ = std::make_unique<WineSystem>(system_);
        return *wineSystem_;
    }
    return system_;
}

void BuildDriver::AddMessages(MessageRule rule, const QByteArray& output) {
    BuildMessages << (rule == MessageRule::Assembler ? AssemblerMessageLines(output)
                                                     : LinkerMessageLines(output));
}

bool BuildDriver::RunSteps(std::vector<BuildStep>& steps, const DosPlan* dos) {
    // Only units named in this build keep aliases for the message list.
    if (dos == nullptr) lastAliases_.clear();
    size_t i = 0;
    while (i < steps.size()) {
        if (steps[i].host == ToolHostKind::DosBox && dos != nullptr) {
            // Consecutive DOSBox steps are grouped into one DOSBox run. For hosts DosBox, DosBox,
            // Native, DosBox, steps 0 and 1 run together, then step 2, then step 3 on its own.
            size_t last = i;
            while (last + 1 < steps.size() && steps[last + 1].host == ToolHostKind::DosBox) ++last;
            if (!RunDosBoxSteps(steps, i, last, *dos)) return false;
            i = last + 1;
            continue;
        }
        // Steps of other hosts, and DOSBox steps without a plan, run one process at a time. The
        // first failure ends the loop.
        if (!RunOneStep(steps[i])) return false;
        ++i;
    }
    return true;
}

QString BuildDriver::WinePrefix() const {
    return winePrefix.isEmpty() ? WinePrefixDirectory() : winePrefix;
}

// Runs one step as its own process with its output captured in the message file, and turns the
// RunOutcome into the build's end state.
bool BuildDriver::RunOneStep(BuildStep& step) {
    FileWriteError writeError;
    // Response files are written before the tool starts, because the tool reads them from disk.
    if (!WriteResponseFiles(step.responses, &writeError)) return ReportFileError(writeError);

    ToolProcess tool;
    QString label = step.label;
    // Wine steps go through WineToolProcess with the current prefix. Other steps run the tool
    // file, or toolPath when no file was found.
    if (step.host == ToolHostKind::Wine) {
        if (WinePrefixNeedsCreating(WinePrefix())) label = QStringLiteral("Preparing Wine…");
        tool = WineToolProcess(ToolHostSettings::FromConfig(config_), step.toolFile, step.arguments,
                               WinePrefix(), true);
    } else {
        tool.program = step.toolFile.isEmpty() ? step.toolPath : step.toolFile;
        tool.arguments = step.arguments;
    }

    // After this switch, the message file is read back as the tool's output.
    switch (RunCaptured(tool, label)) {
        case RunOutcome::OutputNotCreated:
            return ReportFileError({MessageFileName(), outputError_});
        case RunOutcome::NotStarted:
            end_ = BuildEnd::ToolNotStarted;
            endDetail_ = tool.program;
            // endDetail_ holds the program, while the box shows the step's own text.
            dialogs_.MessageBox(step.notStartedText, ErrorCaption(), MsgButtons::Ok);
            return false;
        case RunOutcome::Cancelled:
            end_ = BuildEnd::Cancelled;
            // What the tool printed before it was stopped is still worth seeing.
            AddMessages(step.rule, ReadBytes(MessageFileName()));
            return false;
        case RunOutcome::Finished:
            break;
    }
    // A tool that finished still returns true even if it printed errors. Its kept lines decide
    // later whether Run may start.
    AddMessages(step.rule, ReadBytes(MessageFileName()));
    return true;
}

// Runs steps first to last in one headless DOSBox session. Response files and a batch are written
// up front, and DOSBox runs the batch. A poll tracks which step is running, and afterwards each
// step's output and code files show how far the build got.
bool BuildDriver::RunDosBoxSteps(std::vector<BuildStep>& steps, size_t first, size_t last,
                                 const DosPlan& dos) {
    const ToolHostSettings settings = ToolHostSettings::FromConfig(config_);
    // S is the staging drive. The batch, the staged copies and the output and code files are all
    // reached through it.
    const QChar staging = QLatin1Char('S');
    const QString stagingRoot = QString(staging) + QStringLiteral(":\\");
    // Each step's output and exit-code ladder, by their names on the staging drive.
    const auto outputName = [&](size_t k) { return QStringLiteral("O%1.TXT").arg(k - first + 1); };
    const auto codeName = [&](size_t k) { return QStringLiteral("C%1.TXT").arg(k - first + 1); };

    // DOSBox reads each folder once, so every file a step reads must exist
    // before it starts: each response file gets its final name now, and each
    // step's own copy is put in place by the batch just before the tool runs.
    std::vector<DosBatchStep> batch;
    // placed records which response paths have been written, so a file shared by several steps is
    // written at its final path only once.
    std::map<QString, bool> placed;
    FileWriteError writeError;
    FileWriteError msgError;
    // The message file is emptied first, so a run that leaves no step output shows nothing stale.
    if (!WriteBytes(MessageFileName(), QByteArray(), &msgError)) return ReportFileError(msgError);
    for (size_t k = first; k <= last; ++k) {
        BuildStep& step = steps[k];
        const size_t n = k - first + 1;
        DosBatchStep dosStep;
        int m = 0;
        for (const ResponseFile& file : step.responses) {
            if (!placed[file.path]) {
                if (!WriteResponseFile(file.path, file.text, &writeError))
                    return ReportFileError(writeError);
                placed[file.path] = true;
            }
            // Each step gets its own staged copies. Step 2's first response file is R2_1.RSP, and
            // the batch copies it over the final path before that step runs.
            const QString staged = QStringLiteral("R%1_%2.RSP").arg(n).arg(++m);
            if (!WriteResponseFile(dos.stageDir + staged, file.text, &writeError))
                return ReportFileError(writeError);
            // Each copy line names the staged file on drive S, then the DOS path of the final
            // file.
            dosStep.copies << stagingRoot + staged + QLatin1Char(' ') + dos.map.DosPath(file.path);
        }
        const QString program = dos.map.DosPath(step.toolFile);
        // The check below also stops a tool that has no DOS path on the drive map, in which case
        // program is empty.
        const QString tail = step.arguments.join(QLatin1Char(' '));
        // DOS cuts a longer command tail without a word.
        if (program.isEmpty() || tail.size() > 125) {
            StopBuild(QStringLiteral("The command line of ") + ToolName(step.toolFile) +
                      QStringLiteral(" is too long for DOS: ") + program + QLatin1Char(' ') + tail);
            return false;
        }
        // For example, D:\TASM.EXE with arguments /zi MAIN gives the command D:\TASM.EXE /zi MAIN.
        dosStep.command = program + QLatin1Char(' ') + tail;
        dosStep.outputFile = stagingRoot + outputName(k);
        dosStep.codeFile = stagingRoot + codeName(k);
        batch.push_back(dosStep);
    }
    if (!WriteBytes(dos.stageDir + QStringLiteral("VELMORA.BAT"), DosBatchText(batch),
                    &writeError)) {
        return ReportFileError(writeError);
    }
    DosBoxConfigInputs config = DosBoxConfigFor(dos, settings);
    // The config's commands end by calling the batch from the staging drive.
    config.commands << QStringLiteral("call ") + stagingRoot + QStringLiteral("VELMORA.BAT");
    const QString configFile = dos.runDir + QStringLiteral("dosbox.conf");
    if (!WriteBytes(configFile, DosBoxConfigText(config).toUtf8(), &writeError))
        return ReportFileError(writeError);

    ToolProcess tool;
    tool.program = FindHostProgram(settings.dosBoxProgram);
    // -exit closes DOSBox when the batch ends, so the process ends after the last step.
    tool.arguments << QStringLiteral("-conf") << configFile << QStringLiteral("-noconsole")
                   << QStringLiteral("-exit");
    // A home of its own keeps DOSBox away from the user's ~/.dosbox.
    tool.environment << HeadlessDosBoxEnvironment()
                     << QStringLiteral("HOME=") + dos.runDir + QStringLiteral("home");
    tool.workingDirectory = dos.runDir;

    const auto codeFile = [&](size_t k) { return dos.stageDir + codeName(k); };
    const auto outputFile = [&](size_t k) { return dos.stageDir + outputName(k); };
    ToolProgressDialog progress(steps[first].label, window_);
    if (progressShowDelay >= 0) progress.SetShowDelay(progressShowDelay);
    progress.SetKillGracePeriod(500);
    size_t running = first;
    QElapsedTimer stepClock;
    stepClock.start();
    bool timedOut = false;
    // The poll skips forward over steps whose code file already gives a value through
    // ReadDosExitCode, and takes the first step without one as running. On each change the label
    // follows and the clock restarts, so the timeout limits each step rather than the whole run.
    progress.SetPoll(100, [&] {
        size_t now = running;
        while (now <= last && ReadDosExitCode(ReadBytes(codeFile(now)))) ++now;
        // Once every step has a code, nothing more is checked, and DOSBox is left to exit on its
        // own.
        if (now > last) return;
        if (now != running) {
            running = now;
            stepClock.restart();
            progress.SetLabel(steps[now].label);
        }
        // The cancel happens at most once, and timedOut later chooses the timeout message over a
        // plain cancel.
        if (!timedOut && stepClock.elapsed() > qint64(settings.toolTimeoutSeconds) * 1000) {
            timedOut = true;
            progress.Cancel();
        }
    });
    progress_ = &progress;
    // DOSBox's own output goes to dosbox.log in the run folder, not to the message file.
    const RunOutcome outcome = progress.Run(tool, dos.runDir + QStringLiteral("dosbox.log"));
    progress_ = nullptr;
    // Either outcome means DOSBox itself did not run, so no step files are read.
    if (outcome == RunOutcome::NotStarted || outcome == RunOutcome::OutputNotCreated) {
        end_ = BuildEnd::ToolNotStarted;
        endDetail_ = settings.dosBoxProgram;
        dialogs_.MessageBox(QStringLiteral("Could not run DOSBox (") + settings.dosBoxProgram +
                                QStringLiteral(")."),
                            ErrorCaption(), MsgButtons::Ok);
        return false;
    }

    // The lines of every step that ran, in order; the last one's raw output
    // becomes the message file, as a tool run on its own would leave it.
    size_t unfinished = last + 1;
    std::optional<QByteArray> lastOutput;
    // Walks the steps in order and adds the messages of each step that left an output file. It
    // stops at the first step with no output file, or whose code file gives no value. unfinished
    // is that step, or last + 1 when every step is done.
    for (size_t k = first; k <= last; ++k) {
        if (!QFileInfo::exists(outputFile(k))) {
            unfinished = k;
            break;
        }
        lastOutput = ReadBytes(outputFile(k));
        AddMessages(steps[k].rule, *lastOutput);
        if (!ReadDosExitCode(ReadBytes(codeFile(k)))) {
            unfinished = k;
            break;
        }
    }
    // The message file gets the raw output of the last step read, as RunOneStep would leave it for
    // a single tool.
    if (lastOutput) WriteBytes(MessageFileName(), *lastOutput, &writeError);
    // Every step is done, so a cancel or timeout that came after the last code was written changes
    // nothing.
    if (unfinished > last) return true;
    if (timedOut) {
        StopBuild(ToolName(steps[unfinished].toolFile) +
                  QStringLiteral(" did not end within %1 seconds and was stopped. "
                                 "A DOS tool that waits for a key cannot get one "
                                 "during a build.")
                      .arg(settings.toolTimeoutSeconds));
        return false;
    }
    // If DOSBox ended on its own, the build stops naming the unfinished tool. Otherwise the run
    // was cancelled.
    if (outcome == RunOutcome::Finished) {
        StopBuild(QStringLiteral("DOSBox ended before ") + ToolName(steps[unfinished].toolFile) +
                  QStringLiteral(" had finished."));
    } else {
        end_ = BuildEnd::Cancelled;
    }
    return false;
}

void BuildDriver::ProgRunClick() {
    if (!BuildForRun()) return;
    // The built program's format decides the host. When no built file is found, the program runs
    // natively.
    const QString program = BuiltProgramFile();
    const ToolHostKind host =
        program.isEmpty() ? ToolHostKind::Native
                          : DetectToolHost(program, ToolHostSettings::FromConfig(config_).mode);
    if (host == ToolHostKind::Native) {
        const ToolProcess run = RunProcess(project_.ProjectFileName, project_.Options());
        // The native start uses RunProcess's command, not the file found above.
        if (!system_.StartDetached(run.program, run.arguments)) {
            dialogs_.ShowMessage(QStringLiteral("Could not run executable."));
        }
        return;
    }
    if (!CheckEmulator(host, program)) return;
    bool started = false;
    if (host == ToolHostKind::DosBox) {
        // The window gets a fresh plan, with its own run folder and drive links apart from the
        // build's.
        std::unique_ptr<DosPlan> dos = PlanDos(UnitFiles(), hooks_.toolsDirectory());
        if (!dos) return;
        QStringList commands{dos->map.DosPath(program)};
        // pause keeps the DOS window open after the program when the setting asks for it.
        if (ToolHostSettings::FromConfig(config_).keepDosWindowOpen)
            commands << QStringLiteral("pause");
        started = StartDosBoxWindow(*dos, commands, true);
    } else {
        started = StartInConsole(WineToolProcess(ToolHostSettings::FromConfig(config_), program, {},
                                                 WinePrefix(), false));
    }
    if (!started) dialogs_.ShowMessage(QStringLiteral("Could not run executable."));
}

void BuildDriver::ProgDebugClick() {
    if (!BuildForRun()) return;
    const std::optional<ToolProcess> debug =
        DebugProcess(config_, system_.ShortPath(project_.ProjectFileName), project_.Options());
    if (!debug) return;
    const std::optional<DebuggerChoice> debugger = StoredDebugger(config_);
    const QString debuggerFile =
        debugger ? FindToolFile(debugger->directory, debugger->fileName) : QString();
    const ToolHostKind host =
        debuggerFile.isEmpty()
            ? ToolHostKind::Native
            : DetectToolHost(debuggerFile, ToolHostSettings::FromConfig(config_).mode);
    if (host == ToolHostKind::Native) {
        if (!system_.StartDetached(debug->program, debug->arguments)) {
            dialogs_.ShowMessage(QStringLiteral("Could not run executable."));
        }
        return;
    }
    // debugger is set here, because a non-empty debuggerFile comes only from a stored debugger.
    if (debugger->fileName == QLatin1String("tdw.exe")) {
        dialogs_.ShowMessage(
            QStringLiteral("TD for Windows (TDW.EXE) is a 16-bit Windows program: DOSBox runs "
                           "only DOS programs, and Wine runs 16-bit Windows programs only in its "
                           "32-bit form, so Velmora does not start it. Choose TD 16-bit "
                           "(td.exe) for DOS programs or TD 32-bit (td32.exe) for Win32 "
                           "programs in Program > Settings."));
        return;
    }
    if (!CheckEmulator(host, debuggerFile)) return;
    const QString program = BuiltProgramFile();
    if (program.isEmpty()) {
        dialogs_.ShowMessage(QStringLiteral("Could not run executable."));
        return;
    }
    bool started = false;
    if (host == ToolHostKind::DosBox) {
        // The build's drive letters, so the debugger finds the sources under
        // the paths the assembler recorded.
        std::unique_ptr<DosPlan> dos = PlanDos(UnitFiles(), hooks_.toolsDirectory());
        if (!dos) return;
        // Drive U is added for the debugger's folder. Its link is made here, because PlanDos has
        // already linked the other drives.
        dos->map.AddDrive(QLatin1Char('U'), debugger->directory);
        MakeLink(Paths::WithTrailingSeparator(debugger->directory),
                 dos->linkDir + QStringLiteral("U"));
        QString tdPath = dos->map.DosPath(debuggerFile);
        started =
            StartDosBoxWindow(*dos, {tdPath + QLatin1Char(' ') + dos->map.DosPath(program)}, true);
    } else {
        started =
            StartInConsole(WineToolProcess(ToolHostSettings::FromConfig(config_), debuggerFile,
                                           {WinePath(program)}, WinePrefix(), false));
    }
    if (!started) dialogs_.ShowMessage(QStringLiteral("Could not run executable."));
}

void BuildDriver::DosShell1Click() {
    // In Automatic mode the shell is DOSBox's command.com. Any other mode opens a Linux terminal.
    if (ToolHostSettings::FromConfig(config_).mode == ToolMode::Automatic) {
        // DOSBox's own command.com, with the project's folder as the current drive.
        if (!CheckEmulator(ToolHostKind::DosBox, QStringLiteral("command.com"))) return;
        std::unique_ptr<DosPlan> dos = PlanDos(UnitFiles(), hooks_.toolsDirectory());
        if (!dos) return;
        // An empty command list with exitAfter false leaves DOSBox at its prompt.
        if (!StartDosBoxWindow(*dos, {}, false)) {
            dialogs_.MessageBox(QStringLiteral("Could not run command.com."), ErrorCaption(),
                                MsgButtons::OkCancel);
        }
        return;
    }
    // With native tools: open the desktop's terminal, which starts the user's
    // shell in the current directory.
    const char* const terminals[] = {"x-terminal-emulator", "xterm", "gnome-terminal", "konsole"};
    for (const char* terminal : terminals) {
        if (system_.StartDetached(QString::fromLatin1(terminal), {})) return;
    }
    dialogs_.MessageBox(
        QStringLiteral("Could not run x-terminal-emulator, xterm, gnome-terminal or konsole."),
        ErrorCaption(), MsgButtons::OkCancel);
}

QString BuildDriver::BuiltProgramFile() const {
    const QString base = BuiltProgramBase(project_.ProjectFileName, project_.Options());
    // DOS writes the program in upper case, cut to 8.3 when its name is longer.
    return FindBuiltProgram(Paths::LocalDirectoryPart(base), Paths::LocalFileNamePart(base),
                            BuiltProgramExtension(project_.Options()));
}

DosBoxConfigInputs BuildDriver::DosBoxConfigFor(const DosPlan& dos,
                                                const ToolHostSettings& settings) const {
    DosBoxConfigInputs config;
    config.runDir = dos.runDir;
    config.drives = &dos.map;
    // The drive map is passed by pointer, so the plan must outlive the config. The current drive
    // falls back to P when the project folder has no drive in the map.
    config.driveLinkDir = dos.linkDir;
    // The project folder is the current drive, as it is the current directory of a Linux tool.
    config.currentDrive =
        dos.map
            .DriveOf(project_.ProjectFileName.isEmpty() ? system_.CurrentDirectory()
                                                        : project_.ProjectDirectory())
            .value_or(QLatin1Char('P'));
    config.keyboardLayout = settings.dosKeyboardLayout;
    return config;
}

// Writes a windowed DOSBox config for the plan and starts DOSBox detached. The commands run at its
// prompt, and exitAfter closes the window once they end.
bool BuildDriver::StartDosBoxWindow(DosPlan& dos, const QStringList& commands, bool exitAfter) {
    const ToolHostSettings settings = ToolHostSettings::FromConfig(config_);
    DosBoxConfigInputs config = DosBoxConfigFor(dos, settings);
    config.commands = commands;
    config.exitAfter = exitAfter;
    const QString configFile = dos.runDir + QStringLiteral("dosbox.conf");
    FileWriteError error;
    if (!WriteBytes(configFile, DosBoxConfigText(config).toUtf8(), &error)) {
        ReportFileError(error);
        return true;
    }
    ToolProcess tool;
    tool.program = FindHostProgram(settings.dosBoxProgram);
    tool.arguments << QStringLiteral("-conf") << configFile << QStringLiteral("-noconsole");
    // HOME points into the run folder, and dosWindowEnvironment is appended after it.
    tool.environment << QStringLiteral("HOME=") + dos.runDir + QStringLiteral("home")
                     << dosWindowEnvironment;
    // X finds its cookie through HOME unless told: keep the window able to open.
    const QString cookie = QDir::homePath() + QStringLiteral("/.Xauthority");
    if (qEnvironmentVariableIsEmpty("XAUTHORITY") && QFileInfo::exists(cookie))
        tool.environment << QStringLiteral("XAUTHORITY=") + cookie;
    tool.workingDirectory = dos.runDir;
    // Only a successful start moves the run folder into windowDirs_. On failure the plan keeps it,
    // and it is removed along with the plan.
    if (!StartWindowed(tool)) return false;
    // The window's drives are links in the run folder: it lives as long as Velmora.
    windowDirs_.push_back(std::move(dos.dir));
    return true;
}

// Only x-terminal-emulator and xterm are tried. The found terminal is given -e, then the program,
// then its arguments.
bool BuildDriver::StartInConsole(const ToolProcess& tool) {
    for (const char* name : {"x-terminal-emulator", "xterm"}) {
        const QString terminal = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (terminal.isEmpty()) continue;
        ToolProcess console = tool;
        console.program = terminal;
        console.arguments = QStringList{QStringLiteral("-e"), tool.program} + tool.arguments;
        // The first terminal found decides the result, and no other terminal is tried if its start
        // fails.
        return StartWindowed(console);
    }
    return false;
}

bool BuildDriver::StartWindowed(const ToolProcess& tool) {
    // When startWindowed is set, it replaces the real start.
    if (startWindowed) return startWindowed(tool);
    QProcess process;
    process.setProgram(tool.program);
    process.setArguments(tool.arguments);
    process.setProcessEnvironment(ToolEnvironment(tool));
    if (!tool.workingDirectory.isEmpty()) process.setWorkingDirectory(tool.workingDirectory);
    // startDetached leaves the process running after this QProcess object is destroyed, with the
    // environment and working directory set above.
    return process.startDetached();
}
