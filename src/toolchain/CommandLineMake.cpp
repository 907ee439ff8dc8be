/*
 * Runs Make on project files without a window. Each project is read from disk, then built by
 * RunMake through a host context. In that context the boxes print to standard error, and the
 * session runs each tool in a local event loop and gathers the kept lines. Each build has a
 * temporary run folder for its response and message files. Standard output gets the kept lines,
 * their editor form and a summary line, and MakeProjects returns the highest exit code.
 */
#include "toolchain/CommandLineMake.h"

#include <memory>
#include <vector>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/Ansi.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/PosixSystem.h"
#include "project/ProjectFile.h"
#include "store/CheckList.h"
#include "store/ConfigData.h"
#include "store/RecordFile.h"
#include "toolchain/BuildOutcome.h"
#include "toolchain/MakeSteps.h"
#include "toolchain/MessageRules.h"
#include "toolchain/ToolRunner.h"
#include "toolchain/hosts/HostChoice.h"
#include "units/UnitDocument.h"

namespace {

// Each line is flushed at once, so output written to the two streams appears in the order it was
// written.
void Put(std::FILE* to, const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), to);
    std::fflush(to);
}

// A box becomes a line on standard error; nobody is there to answer, so each
// takes its first button and the command goes on as far as it can.
class ConsoleDialogs : public Dialogs {
public:
    explicit ConsoleDialogs(std::FILE* err) : err_(err) {}
    // A box is answered Yes when it offers Yes, and Ok in every other case, OkCancel included.
    MsgAnswer MessageBox(const QString& text, const QString& caption, MsgButtons buttons) override {
        Put(err_, QStringLiteral("velmora: ") + caption + QStringLiteral(": ") + text);
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes
                                                                                  : MsgAnswer::Ok;
    }
    void ShowMessage(const QString& text) override {
        Put(err_, QStringLiteral("velmora: ") + text);
    }
    // An input box takes its default text unchanged, and both file dialogs below answer as if
    // cancelled.
    QString InputBox(const QString&, const QString&, const QString& defaultText) override {
        return defaultText;
    }
    std::optional<QString> OpenFile(const FileDialogState&) override { return std::nullopt; }
    std::optional<QString> SaveFile(const FileDialogState&) override { return std::nullopt; }

private:
    std::FILE* err_;
};

// Runs each tool to its end in an event loop of its own and keeps the lines
// the tools' rules keep; a box that ends the build is also a line on standard error.
class ConsoleSession : public HostSession {
public:
    explicit ConsoleSession(Dialogs& dialogs) : dialogs_(dialogs) {}

    // The tool runs in a nested event loop that ends on finished or failedToStart. When Start
    // leaves the runner not running, the loop is never entered and the outcome is read at once.
    RunOutcome RunTool(const ToolProcess& tool, const QString& outputFile, const QString&,
                       const RunWatch& watch) override {
        ToolRunner runner;
        if (watch.killGraceMs > 0) runner.SetKillGracePeriod(watch.killGraceMs);
        QEventLoop loop;
        QObject::connect(&runner, &ToolRunner::finished, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        QObject::connect(&runner, &ToolRunner::failedToStart, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        // A host that follows a long run (DOSBox's batch) polls as it would under the box.
        class Control : public RunControl {
        public:
            explicit Control(ToolRunner& r) : runner_(r) {}
            void SetLabel(const QString&) override {}
            void Cancel() override { runner_.Cancel(); }

        private:
            ToolRunner& runner_;
        } control(runner);
        QTimer* poll = nullptr;
        std::unique_ptr<QTimer> pollTimer;
        if (watch.poll) {
            pollTimer = std::make_unique<QTimer>();
            poll = pollTimer.get();
            // Without a positive pollMs the watch is polled every 100 ms. The timer is owned by
            // this call and goes with it.
            poll->setInterval(watch.pollMs > 0 ? watch.pollMs : 100);
            // The poll receives the local Control, whose Cancel stops the runner and whose
            // SetLabel does nothing.
            QObject::connect(poll, &QTimer::timeout, [&] { watch.poll(control); });
        }
        runner.Start(tool, outputFile);
        if (poll != nullptr) poll->start();
        if (runner.IsRunning()) loop.exec();
        // The output error is kept for RunOutputError, which therefore reports the latest tool
        // run.
        outputError_ = runner.OutputError();
        return runner.Outcome();
    }
    QString RunOutputError() const override { return outputError_; }
    // Each tool's output is filtered by its step's rule and appended to messages in run order.
    void AddToolOutput(MessageRule rule, const QByteArray& output) override {
        messages << (rule == MessageRule::Assembler ? AssemblerMessageLines(output)
                                                    : LinkerMessageLines(output));
    }
    // Each of these ends records how the build ended and its detail for the summary line, then
    // shows its box, which ConsoleDialogs prints.
    void StopBuild(const QString& text) override {
        end = BuildEnd::Stopped;
        detail = text;
        dialogs_.MessageBox(text, QStringLiteral("Error"), MsgButtons::Ok);
    }
    void FileNotWritten(const FileWriteError& error) override {
        end = BuildEnd::FileNotWritten;
        detail = QStringLiteral("Could not write ") + error.path + QStringLiteral(": ") +
                 error.reason + QLatin1Char('.');
        dialogs_.MessageBox(detail, QStringLiteral("Error"), MsgButtons::Ok);
    }
    // The detail is the program rather than the box text, because BuildOutcomeText passes it to
    // ToolStartProblem.
    void ToolNotStarted(const QString& program, const QString& text) override {
        end = BuildEnd::ToolNotStarted;
        detail = program;
        dialogs_.MessageBox(text, QStringLiteral("Error"), MsgButtons::Ok);
    }
    // Cancelling leaves the detail as it is and shows no box.
    void BuildCancelled() override { end = BuildEnd::Cancelled; }

    QStringList messages;
    BuildEnd end = BuildEnd::Finished;
    QString detail;

private:
    Dialogs& dialogs_;
    QString outputError_;
};

// A project as Make needs it, read without a window.
struct LoadedProject {
    // Unit files in project order, filled by LoadProject together with the options and the three
    // file lists.
    QStringList unitFiles;
    TProjectOptions options;
    CheckList libDir;
    CheckList curProject;
    CheckList resources;
};

// Reads `path` as the window's Open Project does; false (after a line on
// standard error) when it is no project or is damaged, as the window would
// leave such a project untitled and its Make would ask for a name.
bool LoadProject(const QString& path, const QString& exeDir, System& system, Dialogs& dialogs,
                 LoadedProject& project) {
    // The three lists are filled from disk first, from the Lib folder under exeDir and from the
    // project's own folder. They are then passed to ReadOptionsAndLists along with the options
    // read from the file.
    const QString directory = Paths::LocalDirectoryPart(path);
    const QString lib = exeDir + QStringLiteral("Lib/");
    FillFileList(system, {lib + QStringLiteral("*.lib"), lib + QStringLiteral("*.obj")},
                 project.libDir);
    FillFileList(system, {directory + QStringLiteral("*.lib"), directory + QStringLiteral("*.obj")},
                 project.curProject);
    FillFileList(system, directory + QStringLiteral("*.res"), project.resources);

    const QFileInfo info(path);
    QByteArray bytes;
    // A path that is missing, a folder or unreadable gives one message. The ": no such file"
    // ending is added only when nothing exists at the path.
    if (!info.isFile() || !ReadWholeFile(path, bytes)) {
        dialogs.ShowMessage(QStringLiteral("cannot read ") + path +
                            (info.exists() ? QString() : QStringLiteral(": no such file")));
        return false;
    }
    ProjectFileReader f(std::move(bytes));
    switch (f.ReadHeader()) {
        case ProjectFileReader::Header::NotAProject:
            dialogs.MessageBox(path + QStringLiteral(" is not a valid project file."),
                               QStringLiteral("Error"), MsgButtons::OkCancel);
            return false;
        case ProjectFileReader::Header::OtherVersion:
            dialogs.MessageBox(path + QStringLiteral(": Incorrect file version..."),
                               QStringLiteral("Error"), MsgButtons::OkCancel);
            return false;
        case ProjectFileReader::Header::Valid:
            break;
    }
    const qint32 count = f.ReadUnitCount();
    // The loop stops as soon as the reader fails. A unit that fails while the reader is still good
    // is reported, left out of unitFiles, and reading goes on.
    for (qint32 n = 0; f.ok() && n < count; ++n) {
        UnitDocument unit;
        if (f.ReadUnit(directory, system, unit)) {
            project.unitFiles << unit.FileName;
        } else if (f.ok()) {
            dialogs.MessageBox(QStringLiteral("Could not load ") + unit.FileName +
                                   QStringLiteral(", it has been removed from the project"),
                               QStringLiteral("Error"), MsgButtons::OkCancel);
        }
    }
    f.ReadOptionsAndLists(project.options, project.libDir, project.curProject, project.resources,
                          dialogs);
    // A failure anywhere in the units, the options or the lists makes the whole project count as
    // damaged.
    if (!f.ok()) {
        dialogs.MessageBox(path + QStringLiteral(" is damaged."), QStringLiteral("Error"),
                           MsgButtons::OkCancel);
        return false;
    }
    return true;
}

QString ToolsDirectory(const TConfigDataList& config, const QString& startDirectory) {
    // The stored tools folder is used only when it is set and names an existing directory;
    // otherwise the start directory is used.
    if (const TConfigData* stored = config.Find(kTasmExecDirectoryKey)) {
        const QString path = StoredPathValue(*stored);
        if (!path.isEmpty() && QFileInfo(path).isDir()) return path;
    }
    return startDirectory;
}

// Builds one project; its exit code.
int MakeProject(const QString& path, const CommandLineMakeSetup& setup,
                const TConfigDataList& config, std::FILE* out, std::FILE* err) {
    ConsoleDialogs dialogs(err);
    // The response and message files of this build go into a folder of its
    // own; the Lib folder the link may name is reached through it.
    const QTemporaryDir runFolder(QDir::tempPath() + QStringLiteral("/velmora-make-XXXXXX"));
    if (!runFolder.isValid()) {
        dialogs.ShowMessage(QStringLiteral("cannot make a run folder: ") + runFolder.errorString());
        return kMakeFileError;
    }
    const QString runDir = runFolder.path() + QLatin1Char('/');
    const QString lib = setup.executableDirectory + QStringLiteral("Lib");
    // Lib is linked into the run folder only when it exists beside the executable.
    if (QFileInfo(lib).isDir()) QFile::link(lib, runDir + QStringLiteral("Lib"));
    // The run folder is given to the system here and, below, as exeDir of the Make inputs.
    PosixSystem system(runDir);

    LoadedProject project;
    if (!LoadProject(path, setup.executableDirectory, system, dialogs, project)) {
        // An unreadable project also gets a line on standard output and ends with kMakeFileError,
        // while MakeProjects goes on to the next project.
        Put(out, path + QStringLiteral(": Make stopped: the project could not be read"));
        return kMakeFileError;
    }

    ConsoleSession session(dialogs);
    // The hosts fill these during the build. `aliases` maps a DOS name back to its real file for
    // EditorMessageLine below.
    std::vector<std::unique_ptr<QTemporaryDir>> keptFolders;
    std::map<QString, QString> aliases;
    HostContext context;
    context.system = &system;
    context.dialogs = &dialogs;
    context.session = &session;
    context.settings = ToolHostSettings::FromConfig(config);
    context.toolsDirectory = ToolsDirectory(config, setup.startDirectory);
    context.projectDirectory = Paths::LocalDirectoryPart(path);
    context.unitFiles = project.unitFiles;
    context.messageFile = runDir + QStringLiteral("Velmora.msg");
    // A build starts no window.
    context.startProgram = [](const ToolProcess&) { return false; };
    context.keptFolders = &keptFolders;
    context.toolAliases = &aliases;
    // The assembler writes each object file into the current directory, and
    // the linker looks for them in the project's: both run there.
    system.SetCurrentDirectory(context.projectDirectory);

    MakeInputs inputs;
    inputs.projectFileName = path;
    inputs.unitFiles = project.unitFiles;
    inputs.options = &project.options;
    inputs.libDirChecked = project.libDir.CheckedTexts();
    inputs.curProjectChecked = project.curProject.CheckedTexts();
    inputs.resourceChecked = project.resources.CheckedTexts();
    inputs.exeDir = runDir;
    inputs.currentDirectory = system.CurrentDirectory();
    {
        HostChoice hosts(context);
        RunMake(context, hosts, inputs, &aliases);
    }

    // All kept lines are printed first, then the editor form of each error or warning among them,
    // then the summary.
    for (const QString& line : session.messages) Put(out, line);
    for (const QString& line : session.messages) {
        const QString editorLine = EditorMessageLine(line, project.unitFiles, aliases, path);
        if (!editorLine.isEmpty()) Put(out, editorLine);
    }
    Put(out, path + QStringLiteral(": ") +
                 BuildOutcomeText(QStringLiteral("Make"), session.end, session.messages,
                                  session.detail));
    // Warnings alone leave the build clean; any error line, or any end other than Finished, gives
    // kMakeFailed.
    const bool clean =
        session.end == BuildEnd::Finished && CountMessages(session.messages).errors == 0;
    return clean ? kMakeClean : kMakeFailed;
}

}  // namespace

QString EditorMessageLine(const QString& keptLine, const QStringList& unitFiles,
                          const std::map<QString, QString>& aliases, const QString& projectFile) {
    const MessageKind kind = ClassifyMessage(keptLine);
    // A line that is neither an error nor a warning gives an empty string, which MakeProject
    // skips.
    if (kind == MessageKind::Other) return QString();
    const QString severity =
        kind == MessageKind::Error ? QStringLiteral("error") : QStringLiteral("warning");
    const QString trimmed = keptLine.trimmed();
    const std::optional<MessageLocation> where = ParseMessageLocation(trimmed);
    // With no location, or a line number of zero or less, the message is told against the project
    // without its first word. "Error: Undefined symbol FOO in module A.ASM" becomes "project:
    // error: Undefined symbol FOO in module A.ASM". A one-word line is kept whole.
    if (!where || where->lineNumber <= 0) {
        // "Error: Undefined symbol FOO in module A.ASM": the tag is said by the severity.
        QString text = trimmed.section(QLatin1Char(' '), 1).trimmed();
        if (text.isEmpty()) text = trimmed;
        return projectFile + QStringLiteral(": ") + severity + QStringLiteral(": ") + text;
    }
    // The printed file name lies between the first blank and the first '(', and the text follows
    // the first ')'. "**Error** a.asm(12) Bad" gives the file "a.asm" and the text "Bad".
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const qsizetype open = trimmed.indexOf(QLatin1Char('('));
    const qsizetype close = trimmed.indexOf(QLatin1Char(')'));
    QString file = trimmed.mid(blank + 1, open - blank - 1);
    // An alias, keyed in upper case, wins. Otherwise the first unit whose file name, or the
    // ToolText form of it, matches the lower-cased name is used. With no match the printed name
    // stays.
    const auto alias = aliases.find(where->fileNamePartLower.toUpper());
    if (alias != aliases.end()) {
        file = alias->second;
    } else {
        for (const QString& unit : unitFiles) {
            const QString name = Paths::LocalFileNamePart(unit);
            if (Ansi::LowerCase(name) == where->fileNamePartLower ||
                Ansi::LowerCase(Paths::ToolText(name)) == where->fileNamePartLower) {
                file = unit;
                break;
            }
        }
    }
    // With the unit "/p/A.ASM", the example above becomes "/p/A.ASM:12: error: Bad".
    return file + QLatin1Char(':') + QString::number(where->lineNumber) + QStringLiteral(": ") +
           severity + QStringLiteral(": ") + trimmed.mid(close + 1).trimmed();
}

int MakeProjects(const QStringList& projectFiles, const CommandLineMakeSetup& setup, std::FILE* out,
                 std::FILE* err) {
    TConfigDataList config;
    // The settings are read once from Velmora.ini and shared by every project.
    config.Load(setup.executableDirectory + QStringLiteral("Velmora.ini"));
    int code = kMakeClean;
    // Every project is attempted in order; with codes 0, 2 and 1 the result is 2.
    for (const QString& path : projectFiles)
        code = std::max(code, MakeProject(path, setup, config, out, err));
    return code;
}
