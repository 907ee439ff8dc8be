/*
 * Drives Make, Compile Unit, Run and Debug for the main window. Each command saves first, then
 * runs the assembler once per unit and then the linker under a progress dialog. It gathers what
 * each tool wrote to the shared message file, fills the message list, and reports an outcome
 * through the hooks. end_ and endDetail_ carry the reason a build stopped from the step that
 * stopped it to ShowOutcome, and busy_ keeps a second command from starting while one runs. The
 * message list also leads back into the source: a double-click, Enter, or next/previous on a line
 * with a location selects that unit and line.
 */
#include "build/ui/BuildDriver.h"

#include <QKeyEvent>
#include <QListWidget>

#include "build/MessageRules.h"
#include "build/RunCommands.h"
#include "build/ui/MessageMarks.h"
#include "build/ui/ToolProgressDialog.h"
#include "platform/Ansi.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "project/ui/ProjectManager.h"
#include "store/ConfigData.h"
#include "store/RecordFile.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

namespace {
QString Error() { return QStringLiteral("Error"); }
}  // namespace

BuildDriver::BuildDriver(UnitManager& units, ProjectManager& project, TConfigDataList& config,
                         QListWidget* messageList, Dialogs& dialogs, System& system,
                         QWidget* window, BuildHooks hooks, QObject* parent)
    : QObject(parent),
      units_(units),
      project_(project),
      config_(config),
      messageList_(messageList),
      dialogs_(dialogs),
      system_(system),
      window_(window),
      hooks_(std::move(hooks)) {
    // Double-clicks arrive through the signal; Enter is caught by the event filter installed next.
    connect(messageList_, &QListWidget::itemDoubleClicked, this, &BuildDriver::MessageListDblClick);
    messageList_->installEventFilter(this);
}

QString BuildDriver::MessageFileName() const {
    // Every tool writes to this one file, so each step reads it right after its own tool, before
    // the next tool overwrites it.
    return system_.ExecutableDirectory() + QStringLiteral("Velmora.msg");
}

namespace {

// Holds a flag up for the length of a command, however the command ends.
class BusyScope {
public:
    // Because the flag is cleared in the destructor, every early return in a click handler still
    // frees the driver for the next command.
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
};

QByteArray ReadMessageFile(const QString& path) {
    QByteArray bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

}  // namespace

RunOutcome BuildDriver::RunCaptured(const QString& commandLine, const QString& label) {
    // A negative progressShowDelay keeps the dialog's own show delay.
    ToolProgressDialog progress(label, window_);
    if (progressShowDelay >= 0) progress.SetShowDelay(progressShowDelay);
    const RunOutcome outcome = progress.Run(commandLine, MessageFileName());
    // The reason is kept so an OutputNotCreated outcome can name why the message file could not be
    // written.
    outputError_ = progress.OutputError();
    return outcome;
}

// Always returns false, so a failing step can end with `return ReportFileError(...)`.
bool BuildDriver::ReportFileError(const FileWriteError& error) {
    const QString text = QStringLiteral("Could not write ") + error.path + QStringLiteral(": ") +
                         error.reason + QLatin1Char('.');
    end_ = BuildEnd::FileNotWritten;
    endDetail_ = text;
    dialogs_.MessageBox(text, Error(), MsgButtons::Ok);
    return false;
}

bool BuildDriver::Assemble(int unitIndex, int ordinal, int count) {
    const TUnit* unit = units_.At(unitIndex);
    FileWriteError writeError;
    // The response file must be written before the assembler runs; a failed write stops the step
    // before any tool starts.
    if (!WriteAssemblerResponse(system_, project_.Options(), unit->FileName, &writeError)) {
        return ReportFileError(writeError);
    }
    const QString command =
        AssemblerCommand(AssemblerPath(hooks_.toolsDirectory(), project_.Options()),
                         ShortExecutableDirectory(system_));
    const QString label = QStringLiteral("Assembling %1 (%2 of %3)")
                              .arg(Paths::FileNamePart(unit->FileName))
                              .arg(ordinal)
                              .arg(count);
    switch (RunCaptured(command, label)) {
        case RunOutcome::OutputNotCreated:
            return ReportFileError({MessageFileName(), outputError_});
        case RunOutcome::NotStarted:
            end_ = BuildEnd::ToolNotStarted;
            endDetail_ = AssemblerPath(hooks_.toolsDirectory(), project_.Options());
            dialogs_.MessageBox(QStringLiteral("Could not run assembler executable."), Error(),
                                MsgButtons::Ok);
            return false;
        case RunOutcome::Cancelled:
            end_ = BuildEnd::Cancelled;
            // What the tool printed before it was stopped is still worth seeing.
            AddAssemblerMessages();
            return false;
        case RunOutcome::Finished:
            break;
    }
    // A finished run returns true even when the assembler reported errors. Those show up only as
    // message lines, which BuildForRun checks later.
    AddAssemblerMessages();
    return true;
}

bool BuildDriver::Link() {
    LinkerInputs inputs;
    inputs.options = &project_.Options();
    inputs.projectFileName = project_.ProjectFileName;
    // Every unit file is passed in unit order, not only the current one.
    for (int i = 0; i < units_.Count(); ++i) inputs.unitFileNames << units_.At(i)->FileName;
    inputs.libDirChecked = project_.LibDirBox().CheckedTexts();
    inputs.curProjectChecked = project_.CurProjectBox().CheckedTexts();
    inputs.resourceChecked = project_.ResourceBox().CheckedTexts();
    inputs.exeDir = system_.ExecutableDirectory();
    inputs.shortExeDir = ShortExecutableDirectory(system_);
    inputs.currentDirectory = system_.CurrentDirectory();
    const LinkerResponses responses = BuildLinkerResponses(inputs, system_);
    FileWriteError writeError;
    const bool written = WriteLinkerResponses(responses, &writeError);
    // The flags tell which optional files this link wrote; after a failed write
    // no file from the failed one on counts.
    Flags = LinkerResponseFlags{};
    for (const ResponseFile& file : responses.files) {
        // For example, if writing Tlib.rsp failed, the loop stops there, and only files listed
        // before it in responses.files set their flags.
        if (!written && file.path == writeError.path) break;
        if (file.name == QLatin1String("Tmap.rsp")) Flags.MapResponseWritten = true;
        if (file.name == QLatin1String("Tlib.rsp")) Flags.LibResponseWritten = true;
        if (file.name == QLatin1String("Tdef.rsp")) Flags.DefResponseWritten = true;
        if (file.name == QLatin1String("Tres.rsp")) Flags.ResResponseWritten = true;
    }
    if (!written) return ReportFileError(writeError);

    // The flags decide which optional response files the linker command names.
    const QString command = LinkerCommand(LinkerPath(hooks_.toolsDirectory(), project_.Options()),
                                          inputs.shortExeDir, Flags);
    const QString label =
        QStringLiteral("Linking ") + StripExtension(Paths::FileNamePart(project_.ProjectFileName));
    switch (RunCaptured(command, label)) {
        case RunOutcome::OutputNotCreated:
            return ReportFileError({MessageFileName(), outputError_});
        case RunOutcome::NotStarted:
            end_ = BuildEnd::ToolNotStarted;
            endDetail_ = LinkerPath(hooks_.toolsDirectory(), project_.Options());
            dialogs_.MessageBox(QStringLiteral("Could not run linker executable."), Error(),
                                MsgButtons::Ok);
            return false;
        case RunOutcome::Cancelled:
            end_ = BuildEnd::Cancelled;
            AddLinkerMessages();
            return false;
        case RunOutcome::Finished:
            break;
    }
    AddLinkerMessages();
    return true;
}

bool BuildDriver::MakeProject() {
    BuildMessages.clear();
    // Finished stands until a step records another end.
    end_ = BuildEnd::Finished;
    // The assembler writes each object file into the current directory, and the
    // linker looks for them in the project's: both run there.
    system_.SetCurrentDirectory(project_.ProjectDirectory());
    const int count = units_.Count();
    for (int i = 0; i < count; ++i) {
        // The first unit that fails to run stops the Make: later units are not assembled and
        // nothing is linked.
        if (!Assemble(i, i + 1, count)) return false;
    }
    return Link();
}

bool BuildDriver::CompileCurrentUnit() {
    BuildMessages.clear();
    end_ = BuildEnd::Finished;
    // The save step before has been passed, but with no current unit there is nothing to compile.
    if (units_.CurrentUnit() < 0) return false;
    return Assemble(units_.CurrentUnit(), 1, 1);
}

void BuildDriver::AddAssemblerMessages() {
    // Lines are appended, so a Make collects every unit's messages and then the linker's, in
    // order.
    BuildMessages << AssemblerMessageLines(ReadMessageFile(MessageFileName()));
}

void BuildDriver::AddLinkerMessages() {
    BuildMessages << LinkerMessageLines(ReadMessageFile(MessageFileName()));
}

void BuildDriver::ShowBuildMessages() {
    messageList_->clear();
    messageList_->addItems(BuildMessages);
    // With no lines, the message panel is hidden; otherwise it is shown.
    if (messageList_->count() == 0) {
        hooks_.hideMessagePanel();
    } else {
        hooks_.showMessagePanel();
    }
    // Icons are set once the items exist, and the units get their marks from the same lines.
    SetMessageIcons(messageList_);
    MarkMessageLines(units_, BuildMessages);
}

void BuildDriver::ShowOutcome(const QString& command) {
    // The outcome hook is optional; without it nothing is reported.
    if (hooks_.showBuildOutcome)
        hooks_.showBuildOutcome(BuildOutcomeText(command, end_, BuildMessages, endDetail_));
}

void BuildDriver::ProgMakeClick() {
    if (busy_) return;
    const BusyScope busy(busy_);
    // Cancelled is set before saving, so a save that fails or is declined reports as Cancelled.
    end_ = BuildEnd::Cancelled;
    if (!project_.SaveAll()) return ShowOutcome(QStringLiteral("Make"));
    MakeProject();
    ShowBuildMessages();
    ShowOutcome(QStringLiteral("Make"));
}

void BuildDriver::CompileUnit1Click() {
    // Without a current unit there is nothing to compile.
    if (busy_ || units_.CurrentUnit() < 0) return;
    const BusyScope busy(busy_);
    end_ = BuildEnd::Cancelled;
    // Only the current unit is saved, not the whole project.
    if (!units_.SaveUnit()) return ShowOutcome(QStringLiteral("Compile Unit"));
    CompileCurrentUnit();
    ShowBuildMessages();
    ShowOutcome(QStringLiteral("Compile Unit"));
}

bool BuildDriver::BuildForRun() {
    if (busy_) return false;
    const BusyScope busy(busy_);
    end_ = BuildEnd::Cancelled;
    if (!project_.SaveAll()) {
        ShowOutcome(QStringLiteral("Make"));
        return false;
    }
    const bool completed = MakeProject();
    ShowBuildMessages();
    ShowOutcome(QStringLiteral("Make"));
    // Any kept line stops Run and Debug, a warning as much as an error.
    return completed && messageList_->count() == 0;
}

void BuildDriver::ProgRunClick() {
    if (!BuildForRun()) return;
    // Run starts the program detached and does not wait for it.
    if (!system_.StartDetached(RunCommandLine(project_.ProjectFileName, project_.Options()))) {
        dialogs_.ShowMessage(QStringLiteral("Could not run executable."));
    }
}

void BuildDriver::ProgDebugClick() {
    if (!BuildForRun()) return;
    // DebugCommandLine may give no command, and then nothing starts and nothing is shown.
    const std::optional<QString> command =
        DebugCommandLine(config_, system_.ShortPath(project_.ProjectFileName), project_.Options());
    if (!command) return;
    if (!system_.StartDetached(*command)) {
        dialogs_.ShowMessage(QStringLiteral("Could not run executable."));
    }
}

void BuildDriver::DosShell1Click() {
    // Linux has no command.com: open the desktop's terminal, which starts the
    // user's shell in the current directory.
    const char* const terminals[] = {"x-terminal-emulator", "xterm", "gnome-terminal", "konsole"};
    // The first terminal that starts wins, in the order listed.
    for (const char* terminal : terminals) {
        if (system_.StartDetached(QString::fromLatin1(terminal))) return;
    }
    // The answer to this box is not used.
    dialogs_.MessageBox(
        QStringLiteral("Could not run x-terminal-emulator, xterm, gnome-terminal or konsole."),
        Error(), MsgButtons::OkCancel);
}

void BuildDriver::MessageListDblClick() {
    // Jumps happen only while the units page is active.
    if (!hooks_.unitsPageActive()) return;
    QListWidgetItem* item = messageList_->currentItem();
    // Only a current item that is also selected is followed.
    if (item == nullptr || !item->isSelected()) return;
    GoToMessage(item->text());
}

void BuildDriver::GoToMessage(const QString& line) {
    // Lines without a file and line location are ignored.
    const std::optional<MessageLocation> where = ParseMessageLocation(line);
    if (!where) return;
    for (int i = 0; i < units_.Count(); ++i) {
        TUnit* unit = units_.At(i);
        // The match is on the lower-cased file name alone. The loop does not stop, so with two
        // units of the same name in different directories, the last one ends up selected and
        // focused.
        if (Ansi::LowerCase(Paths::FileNamePart(unit->FileName)) != where->fileNamePartLower)
            continue;
        // A hidden editor cannot take the focus: show the unit first.
        units_.SelectUnit(i);
        unit->SelectLine(where->lineNumber - 1);
        unit->setFocus();
    }
}

bool BuildDriver::eventFilter(QObject* watched, QEvent* event) {
    if (watched == messageList_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter with Shift or with no modifier acts as a double-click and is consumed; with Ctrl,
        // Alt or Meta it passes on.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            MessageListDblClick();
            return true;
        }
    }
    // All other events go to the list as usual.
    return QObject::eventFilter(watched, event);
}

void BuildDriver::GoToNextMessage() { StepMessage(1); }

void BuildDriver::GoToPreviousMessage() { StepMessage(-1); }

void BuildDriver::StepMessage(int step) {
    if (!hooks_.unitsPageActive()) return;
    const int count = messageList_->count();
    // Without a selected item, stepping forward starts just before row 0, and stepping back starts
    // just past the last row. For example, with 5 rows, step -1 starts at 5 and first tries row 4.
    const int from = messageList_->currentItem() && messageList_->currentItem()->isSelected()
                         ? messageList_->currentRow()
                         : (step > 0 ? -1 : count);
    // Rows without a location are skipped. The search stops at either end without wrapping, and
    // when no row qualifies nothing changes.
    for (int row = from + step; row >= 0 && row < count; row += step) {
        QListWidgetItem* item = messageList_->item(row);
        if (!ParseMessageLocation(item->text())) continue;
        messageList_->setCurrentItem(item);
        item->setSelected(true);
        messageList_->scrollToItem(item);
        // The jump itself reuses the double-click path.
        MessageListDblClick();
        return;
    }
}
