#include "toolchain/ui/BuildDriver.h"

#include <QKeyEvent>
#include <QListWidget>

#include "platform/Ansi.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "project/ui/ProjectManager.h"
#include "store/ConfigData.h"
#include "store/RecordFile.h"
#include "toolchain/MessageRules.h"
#include "toolchain/RunCommands.h"
#include "toolchain/ui/DosPlan.h"
#include "toolchain/ui/MessageMarks.h"
#include "toolchain/ui/ToolProgressDialog.h"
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
    connect(messageList_, &QListWidget::itemDoubleClicked, this, &BuildDriver::MessageListDblClick);
    messageList_->installEventFilter(this);
}

QString BuildDriver::MessageFileName() const {
    return system_.ExecutableDirectory() + QStringLiteral("Velmora.msg");
}

// Holds the busy flag up for the length of a command, however the command
// ends, and says when it is down again.
class BusyScope {
public:
    explicit BusyScope(BuildDriver& driver) : driver_(driver) { driver_.busy_ = true; }
    ~BusyScope() {
        driver_.busy_ = false;
        emit driver_.idle();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BuildDriver& driver_;
};

RunOutcome BuildDriver::RunCaptured(const ToolProcess& tool, const QString& label) {
    ToolProgressDialog progress(label, window_);
    if (progressShowDelay >= 0) progress.SetShowDelay(progressShowDelay);
    progress_ = &progress;
    const RunOutcome outcome = progress.Run(tool, MessageFileName());
    progress_ = nullptr;
    outputError_ = progress.OutputError();
    return outcome;
}

void BuildDriver::CancelBuild() {
    if (progress_ != nullptr) progress_->Cancel();
}

bool BuildDriver::ReportFileError(const FileWriteError& error) {
    const QString text = QStringLiteral("Could not write ") + error.path + QStringLiteral(": ") +
                         error.reason + QLatin1Char('.');
    end_ = BuildEnd::FileNotWritten;
    endDetail_ = text;
    dialogs_.MessageBox(text, Error(), MsgButtons::Ok);
    return false;
}

bool BuildDriver::MakeProject() {
    BuildMessages.clear();
    end_ = BuildEnd::Finished;
    // The assembler writes each object file into the current directory, and the
    // linker looks for them in the project's: both run there.
    system_.SetCurrentDirectory(project_.ProjectDirectory());
    const QStringList unitFiles = UnitFiles();
    const QString toolsDir = hooks_.toolsDirectory();
    const TProjectOptions& options = project_.Options();
    const ToolMode mode = ToolHostSettings::FromConfig(config_).mode;
    const ToolChoice assembler = ChooseTool(AssemblerPath(toolsDir, options), mode);
    const ToolChoice linker = ChooseTool(LinkerPath(toolsDir, options), mode);
    // A missing emulator stops the build before any tool runs.
    if (!unitFiles.isEmpty() && !CheckEmulator(assembler.host, assembler.file)) return false;
    if (!CheckEmulator(linker.host, linker.file)) return false;
    std::unique_ptr<DosPlan> dos;
    if ((assembler.host == ToolHostKind::DosBox && !unitFiles.isEmpty()) ||
        linker.host == ToolHostKind::DosBox) {
        dos = PlanDos(unitFiles, toolsDir);
        if (!dos) return false;
    }

    std::vector<BuildStep> steps;
    const int count = static_cast<int>(unitFiles.size());
    for (int i = 0; i < count; ++i) {
        const QString label = QStringLiteral("Assembling %1 (%2 of %3)")
                                  .arg(Paths::LocalFileNamePart(unitFiles[i]))
                                  .arg(i + 1)
                                  .arg(count);
        steps.push_back(AssembleStep(StepSystem(assembler.host, dos.get()), options, toolsDir,
                                     unitFiles[i], label));
        steps.back().toolFile = assembler.file;
        steps.back().host = assembler.host;
    }

    const System& linkSystem = StepSystem(linker.host, dos.get());
    LinkerInputs inputs;
    inputs.options = &options;
    inputs.projectFileName = project_.ProjectFileName;
    inputs.unitFileNames = unitFiles;
    inputs.libDirChecked = project_.LibDirBox().CheckedTexts();
    inputs.curProjectChecked = project_.CurProjectBox().CheckedTexts();
    inputs.resourceChecked = project_.ResourceBox().CheckedTexts();
    inputs.exeDir = system_.ExecutableDirectory();
    inputs.shortExeDir = ShortExecutableDirectory(linkSystem);
    inputs.currentDirectory = system_.CurrentDirectory();
    const QString label = QStringLiteral("Linking ") +
                          StripExtension(Paths::LocalFileNamePart(project_.ProjectFileName));
    // The linker gets these names as they stand, so DOS must be able to spell them.
    if (linker.host == ToolHostKind::DosBox && !CheckDosLinkNames(inputs)) return false;
    steps.push_back(LinkStep(linkSystem, inputs, toolsDir, label));
    steps.back().toolFile = linker.file;
    steps.back().host = linker.host;
    return RunSteps(steps, dos.get());
}

bool BuildDriver::CompileCurrentUnit() {
    BuildMessages.clear();
    end_ = BuildEnd::Finished;
    if (units_.CurrentUnit() < 0) return false;
    const QString unitFile = units_.At(units_.CurrentUnit())->Document().FileName;
    const QString toolsDir = hooks_.toolsDirectory();
    const ToolMode mode = ToolHostSettings::FromConfig(config_).mode;
    const ToolChoice assembler = ChooseTool(AssemblerPath(toolsDir, project_.Options()), mode);
    if (!CheckEmulator(assembler.host, assembler.file)) return false;
    std::unique_ptr<DosPlan> dos;
    if (assembler.host == ToolHostKind::DosBox) {
        // Every unit takes part in the plan, so a unit keeps the alias and
        // drive it has in Make, Run and Debug.
        dos = PlanDos(UnitFiles(), toolsDir);
        if (!dos) return false;
    }
    std::vector<BuildStep> steps;
    steps.push_back(AssembleStep(
        StepSystem(assembler.host, dos.get()), project_.Options(), toolsDir, unitFile,
        QStringLiteral("Assembling %1 (1 of 1)").arg(Paths::LocalFileNamePart(unitFile))));
    steps.back().toolFile = assembler.file;
    steps.back().host = assembler.host;
    return RunSteps(steps, dos.get());
}

void BuildDriver::ShowBuildMessages() {
    messageList_->clear();
    messageList_->addItems(BuildMessages);
    if (messageList_->count() == 0) {
        hooks_.hideMessagePanel();
    } else {
        hooks_.showMessagePanel();
    }
    SetMessageIcons(messageList_);
    MarkMessageLines(units_, BuildMessages,
                     [this](const MessageLocation& where, const TUnit& unit) {
                         return MessageNamesUnit(where, unit);
                     });
}

void BuildDriver::ShowOutcome(const QString& command) {
    if (hooks_.showBuildOutcome)
        hooks_.showBuildOutcome(BuildOutcomeText(command, end_, BuildMessages, endDetail_));
}

void BuildDriver::ProgMakeClick() {
    if (busy_) return;
    const BusyScope busy(*this);
    end_ = BuildEnd::Cancelled;
    if (!project_.SaveAll()) return ShowOutcome(QStringLiteral("Make"));
    MakeProject();
    ShowBuildMessages();
    ShowOutcome(QStringLiteral("Make"));
}

void BuildDriver::CompileUnit1Click() {
    // Without a current unit there is nothing to compile.
    if (busy_ || units_.CurrentUnit() < 0) return;
    const BusyScope busy(*this);
    end_ = BuildEnd::Cancelled;
    if (!units_.SaveUnit()) return ShowOutcome(QStringLiteral("Compile Unit"));
    CompileCurrentUnit();
    ShowBuildMessages();
    ShowOutcome(QStringLiteral("Compile Unit"));
}

bool BuildDriver::BuildForRun() {
    if (busy_) return false;
    const BusyScope busy(*this);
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

void BuildDriver::MessageListDblClick() {
    if (!hooks_.unitsPageActive()) return;
    QListWidgetItem* item = messageList_->currentItem();
    if (item == nullptr || !item->isSelected()) return;
    GoToMessage(item->text());
}

bool BuildDriver::MessageNamesUnit(const MessageLocation& where, const TUnit& unit) const {
    // A DOS tool names a long-named unit by the alias the last build gave it.
    const auto alias = lastAliases_.find(where.fileNamePartLower.toUpper());
    if (alias != lastAliases_.end()) return unit.Document().FileName == alias->second;
    // A tool prints the name as the bytes of the file's name; a line that is
    // not UTF-8 was read one character a byte.
    const QString name = Paths::LocalFileNamePart(unit.Document().FileName);
    return Ansi::LowerCase(name) == where.fileNamePartLower ||
           Ansi::LowerCase(Paths::ToolText(name)) == where.fileNamePartLower;
}

void BuildDriver::GoToMessage(const QString& line) {
    const std::optional<MessageLocation> where = ParseMessageLocation(line);
    if (!where) return;
    for (int i = 0; i < units_.Count(); ++i) {
        TUnit* unit = units_.At(i);
        if (!MessageNamesUnit(*where, *unit)) continue;
        // A hidden editor cannot take the focus: show the unit first.
        units_.SelectUnit(i);
        // Line 0 and below name no line; the lowest number must not wrap round.
        unit->SelectLine(where->lineNumber > 0 ? where->lineNumber - 1 : -1);
        unit->setFocus();
    }
}

bool BuildDriver::eventFilter(QObject* watched, QEvent* event) {
    if (watched == messageList_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            MessageListDblClick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void BuildDriver::GoToNextMessage() { StepMessage(1); }

void BuildDriver::GoToPreviousMessage() { StepMessage(-1); }

void BuildDriver::StepMessage(int step) {
    if (!hooks_.unitsPageActive()) return;
    const int count = messageList_->count();
    const int from = messageList_->currentItem() && messageList_->currentItem()->isSelected()
                         ? messageList_->currentRow()
                         : (step > 0 ? -1 : count);
    for (int row = from + step; row >= 0 && row < count; row += step) {
        QListWidgetItem* item = messageList_->item(row);
        if (!ParseMessageLocation(item->text())) continue;
        messageList_->setCurrentItem(item);
        item->setSelected(true);
        messageList_->scrollToItem(item);
        MessageListDblClick();
        return;
    }
}
