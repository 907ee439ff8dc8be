#include "units/ui/UnitManager.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/ui/BuiltInIcon.h"
#include "units/UnitDialogs.h"
#include "units/UnitText.h"
#include "units/ui/FindDialog.h"
#include "units/ui/ReplaceDialog.h"
#include "units/ui/TUnit.h"

namespace {
constexpr int kButtonWidth = 136;
constexpr int kButtonHeight = 25;
constexpr int kButtonSpacing = 24;
constexpr int kButtonsPerBox = 100;
}  // namespace

UnitManager::UnitManager(QWidget* workArea, QWidget* unitsPage, QLabel* statusPanel,
                         QWidget* dialogParent, Dialogs& dialogs, System& /*system*/,
                         QObject* parent)
    : QObject(parent),
      workArea_(workArea),
      unitsPage_(unitsPage),
      statusPanel_(statusPanel),
      dialogs_(dialogs),
      dialogParent_(dialogParent),
      buttonGroup_(new QButtonGroup(this)) {
    buttonGroup_->setExclusive(true);
    connect(buttonGroup_, &QButtonGroup::buttonClicked, this, &UnitManager::UnitButtonClick);
    workArea_->installEventFilter(this);
    LayOutButtons();
}

QRect UnitManager::EditorArea() const {
    QRect area = workArea_->contentsRect();
    if (const QLayout* layout = workArea_->layout())
        area = area.marginsRemoved(layout->contentsMargins());
    return area;
}

bool UnitManager::eventFilter(QObject* watched, QEvent* event) {
    // The editor on show fills the work area whatever its size.
    if (watched == workArea_ && event->type() == QEvent::Resize && shownUnit_)
        shownUnit_->setGeometry(EditorArea());
    return QObject::eventFilter(watched, event);
}

UnitManager::~UnitManager() {
    // The editors and buttons belong to the work area and the Units page; the
    // dialogs to their parent window, unless they were given none.
    if (findDialog_ && !findDialog_->parent()) delete findDialog_;
    if (replaceDialog_ && !replaceDialog_->parent()) delete replaceDialog_;
}

TUnit* UnitManager::Current() const {
    return currentUnit_ >= 0 && currentUnit_ < Count() ? units_[currentUnit_] : nullptr;
}

// The dialogs are built the first time they are needed, not at start-up.
void UnitManager::AddSearchAgainKey(QDialog* dialog) {
    // F3 inside either dialog searches again, as it does from the editor.
    auto* again = new QShortcut(QKeySequence(Qt::Key_F3), dialog);
    connect(again, &QShortcut::activated, this, [this, dialog] {
        lastSearch_ = dialog;
        FindNextAgain();
    });
}

FindDialog* UnitManager::Find() {
    if (!findDialog_) {
        findDialog_ = new FindDialog(dialogParent_);
        connect(findDialog_.data(), &FindDialog::Find, this, &UnitManager::FindDialogFind);
        AddSearchAgainKey(findDialog_);
    }
    return findDialog_;
}

ReplaceDialog* UnitManager::Replace() {
    if (!replaceDialog_) {
        replaceDialog_ = new ReplaceDialog(dialogParent_);
        connect(replaceDialog_.data(), &ReplaceDialog::Find, this, &UnitManager::ReplaceDialogFind);
        connect(replaceDialog_.data(), &ReplaceDialog::Replace, this,
                &UnitManager::ReplaceDialogReplace);
        AddSearchAgainKey(replaceDialog_);
    }
    return replaceDialog_;
}

QAbstractButton* UnitManager::ButtonAt(int i) const { return buttons_.at(i); }

void UnitManager::NewUnit() {
    UnitText::UnitNumbers numbers(units_.size());
    for (const TUnit* unit : units_) numbers.Take(unit->Document().FileName);
    auto* unit = CreateUnit();
    UnitDocument& document = unit->Document();
    document.FileName = UnitText::UnitFileName(numbers.Smallest());
    document.HasFile = false;
    document.Modified = false;
    AddUnit(unit, document.FileName);
}

void UnitManager::NewUnnamedUnit() {
    auto* unit = CreateUnit();
    unit->Document().HasFile = false;
    unit->Document().Modified = false;
    AddUnit(unit, QString());
}

TUnit* UnitManager::CreateUnit() {
    // Built without a parent, and what it and everything else posted is
    // delivered at once: left in the queue, each post looks through all the
    // others (a project adding thousands of units would slow with each), and
    // the editor's first layout, done inside the work area, would look at
    // every other editor there.
    auto* unit = new TUnit;
    QCoreApplication::sendPostedEvents();
    unit->setParent(workArea_);
    return unit;
}

void UnitManager::AddUnit(TUnit* unit, const QString& caption) {
    // Hidden explicitly until SelectUnit shows it. The editors stay out of the
    // work area's layout, which would otherwise weigh every editor each time
    // one is shown; the one on show is sized to the work area instead.
    unit->hide();
    unit->StatusPanel = statusPanel_;
    unit->ApplySettings(editorSettings_);
    unit->SetCodePage(editorSettings_.defaultCodePage);
    if (zoom_ != 0) unit->SetZoom(zoom_);
    connect(unit, &TUnit::ZoomRequested, this, &UnitManager::Zoom);
    units_ << unit;
    emit UnitAdded(unit);

    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("UnitButton"));
    button->setText(caption);
    button->setAutoRaise(true);
    button->setCheckable(true);
    // The icon beside the caption marks a unit with unsaved changes.
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(12, 12));
    // An id of its own: asked to choose one, the group would look through
    // every button it holds.
    buttonGroup_->addButton(button, nextButtonId_++);
    buttons_ << button;
    // The button is at hand: looking the unit up on each change would scan the
    // list, once for every unit a project load fills.
    connect(unit, &TUnit::UnitChanged, button,
            [this, unit, button] { MarkModified(button, unit->Document().Modified); });
    MarkModified(button, unit->Document().Modified);
    // Only the new button needs a place: the others keep theirs.
    PlaceButton(Count() - 1);
    ResizeButtonsPage();
    button->show();

    SelectUnit(Count() - 1);
}

void UnitManager::LayOutButtons() {
    for (int i = 0; i < buttons_.size(); ++i) PlaceButton(i);
    // Boxes left empty by removed units go.
    const qsizetype boxes = (buttons_.size() + kButtonsPerBox - 1) / kButtonsPerBox;
    while (buttonBoxes_.size() > boxes) delete buttonBoxes_.takeLast();
    ResizeButtonsPage();
}

QWidget* UnitManager::ButtonGroupBox(int group) {
    while (buttonBoxes_.size() <= group) {
        auto* box = new QWidget(unitsPage_);
        const int first = static_cast<int>(buttonBoxes_.size()) * kButtonsPerBox;
        box->setGeometry(0, kButtonSpacing * first, kButtonWidth,
                         kButtonSpacing * (kButtonsPerBox - 1) + kButtonHeight);
        box->show();
        buttonBoxes_ << box;
    }
    return buttonBoxes_[group];
}

void UnitManager::PlaceButton(int i) {
    QAbstractButton* button = buttons_[i];
    QWidget* box = ButtonGroupBox(i / kButtonsPerBox);
    if (button->parentWidget() != box) {
        // A new parent hides a widget; a button that was shown stays shown.
        const bool shown = button->parentWidget() != nullptr && !button->isHidden();
        button->setParent(box);
        if (shown) button->show();
    }
    button->setGeometry(0, kButtonSpacing * (i % kButtonsPerBox), kButtonWidth, kButtonHeight);
}

void UnitManager::ResizeButtonsPage() {
    const int height = buttons_.isEmpty() ? 0 : kButtonSpacing * (Count() - 1) + kButtonHeight;
    unitsPage_->resize(kButtonWidth, height);
}

void UnitManager::SelectUnit(int index) {
    if (index < 0 || index >= Count()) {
        currentUnit_ = -1;
        emit CurrentUnitChanged();
        return;
    }
    // Every other editor is hidden already, so only the one on show is
    // hidden here: selecting costs the same however many units there are.
    if (shownUnit_ && shownUnit_ != units_[index]) shownUnit_->hide();
    shownUnit_ = units_[index];
    if (showHeld_ == 0) ShowEditor();
    buttons_[index]->setChecked(true);
    currentUnit_ = index;
    emit CurrentUnitChanged();
}

void UnitManager::ShowEditor() {
    // On top of the other editors: painting a widget looks at each sibling
    // above it, and there is then none.
    shownUnit_->raise();
    shownUnit_->setGeometry(EditorArea());
    shownUnit_->show();
}

void UnitManager::HoldShow() {
    // The Units page is hidden meanwhile too, so that its new buttons are
    // shown with it in one go rather than each against all the others.
    if (showHeld_++ == 0) {
        pageWasHidden_ = unitsPage_->isHidden();
        unitsPage_->hide();
    }
}

void UnitManager::ReleaseShow() {
    if (--showHeld_ > 0) return;
    if (!pageWasHidden_) unitsPage_->show();
    if (shownUnit_) ShowEditor();
}

void UnitManager::HideUnits() {
    for (TUnit* unit : units_) unit->hide();
    shownUnit_ = nullptr;
}

void UnitManager::UnitButtonClick(QAbstractButton* button) {
    const int index = static_cast<int>(buttons_.indexOf(button));
    if (index >= 0) SelectUnit(index);
}

bool UnitManager::OpenUnit() {
    const std::optional<QString> path = dialogs_.OpenFile(AssemblyOpen());
    return path && OpenUnitFile(*path);
}

bool UnitManager::OpenUnitFile(const QString& path) {
    auto* unit = CreateUnit();
    unit->hide();
    unit->Document().FileName = path;
    if (!unit->Document().Load(path)) {
        // An empty unit under the name of a file that could not be read would
        // overwrite that file at the next Save All.
        delete unit;
        dialogs_.MessageBox(QStringLiteral("Could not open ") + path, QStringLiteral("Error"),
                            MsgButtons::OkCancel);
        return false;
    }
    AddUnit(unit, Paths::LocalFileNamePart(path));
    return true;
}

void UnitManager::ShowSaveError() {
    dialogs_.MessageBox(QStringLiteral("Could not save file"), QStringLiteral("Error"),
                        MsgButtons::OkCancel);
}

bool UnitManager::SaveUnit() {
    TUnit* unit = Current();
    if (!unit) return false;
    if (!unit->Document().HasFile) return SaveUnitAs();
    if (!unit->Document().Save()) {
        ShowSaveError();
        return false;
    }
    UpdateButtonCaption(currentUnit_);
    return true;
}

bool UnitManager::SaveUnitAs() {
    TUnit* unit = Current();
    if (!unit) return false;
    const std::optional<QString> path =
        dialogs_.SaveFile(AssemblySave(Paths::LocalFileNamePart(unit->Document().FileName)));
    if (!path) return false;
    if (!unit->Document().SaveAs(*path)) {
        ShowSaveError();
        return false;
    }
    UpdateButtonCaption(currentUnit_);
    return true;
}

void UnitManager::RemoveUnit() {
    TUnit* current = Current();
    if (!current) return;
    UnitDocument& unit = current->Document();
    if (unit.Modified) {
        const MsgAnswer answer =
            dialogs_.MessageBox(QStringLiteral("File is modified, save changes?"),
                                QStringLiteral("Confirm"), MsgButtons::YesNoCancel);
        if (answer == MsgAnswer::Cancel) return;
        if (answer == MsgAnswer::Yes) {
            bool saved = true;
            if (unit.HasFile) {
                saved = unit.Save();
            } else if (const std::optional<QString> path = dialogs_.SaveFile(
                           AssemblySave(Paths::LocalFileNamePart(unit.FileName)))) {
                saved = unit.SaveAs(*path);
            }
            // A save that failed keeps the unit, so nothing typed is lost; a
            // cancelled dialog only skips the save.
            if (!saved) {
                ShowSaveError();
                return;
            }
        }
    }
    RemoveUnitAt(currentUnit_);
    if (units_.isEmpty()) {
        currentUnit_ = -1;
        emit CurrentUnitChanged();
        return;
    }
    SelectUnit(0);
}

void UnitManager::RemoveUnitAt(int index) {
    if (index < 0 || index >= Count()) return;
    delete units_.takeAt(index);
    delete buttons_.takeAt(index);
    if (currentUnit_ == index) {
        currentUnit_ = -1;
        emit CurrentUnitChanged();
    } else if (currentUnit_ > index) {
        --currentUnit_;
    }
    LayOutButtons();
}

void UnitManager::CloseAllUnits() {
    qDeleteAll(units_);
    units_.clear();
    qDeleteAll(buttons_);
    buttons_.clear();
    qDeleteAll(buttonBoxes_);
    buttonBoxes_.clear();
    currentUnit_ = -1;
    emit CurrentUnitChanged();
    LayOutButtons();
}

void UnitManager::UpdateButtonCaption(int index) {
    if (index < 0 || index >= Count()) return;
    buttons_[index]->setText(Paths::LocalFileNamePart(units_[index]->Document().FileName));
    UpdateModifiedMark(index);
}

void UnitManager::UpdateModifiedMark(int index) {
    if (index < 0 || index >= Count()) return;
    MarkModified(buttons_[index], units_[index]->Document().Modified);
}

void UnitManager::MarkModified(QAbstractButton* button, bool modified) {
    const QVariant shown = button->property("modified");
    if (shown.isValid() && shown.toBool() == modified) return;
    button->setProperty("modified", modified);
    // One icon for every button: reading the picture anew for each would cost
    // a project load thousands of reads.
    if (modified && modifiedIcon_.isNull())
        modifiedIcon_ = BuiltInIcon(QStringLiteral("unit-modified"));
    button->setIcon(modified ? modifiedIcon_ : QIcon());
    button->setToolTip(modified ? QStringLiteral("Modified since it was last saved") : QString());
}

void UnitManager::Copy() {
    if (TUnit* unit = Current()) unit->copy();
}

void UnitManager::Cut() {
    if (TUnit* unit = Current()) unit->cut();
}

void UnitManager::Paste() {
    if (TUnit* unit = Current()) unit->paste();
}

void UnitManager::Delete() {
    TUnit* unit = Current();
    if (unit && unit->SelLength() > 0) unit->removeSelectedText();
}

void UnitManager::ShowFindDialog() {
    FindDialog* dialog = Find();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void UnitManager::ShowReplaceDialog() {
    ReplaceDialog* dialog = Replace();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

bool UnitManager::CanAct() const {
    return Current() != nullptr && (!canActOnUnits || canActOnUnits());
}

void UnitManager::GotoLine() {
    if (!CanAct()) return;
    const QString entry = dialogs_.InputBox(QStringLiteral("Goto Line"),
                                            QStringLiteral("Enter the line number."), QString());
    const std::optional<qint32> number = UnitText::ParseLineNumber(entry);
    if (!number) {
        dialogs_.ShowMessage(QStringLiteral("Not a valid line number."));
        return;
    }
    TUnit* unit = Current();
    // Numbers below 1 name no line; subtracting first would overflow at the bottom.
    unit->SelectLine(*number >= 1 ? *number - 1 : -1);
    unit->setFocus();
}

bool UnitManager::SearchUnit(const SearchOptions& options, TUnit* unit) {
    if (!unit) return false;
    qsizetype from = unit->SelStart();
    if (options.down) {
        // Down starts after the selection, so Find Next moves on to the next hit.
        from += unit->SelLength();
        unit->SetSelection(from, 0);
    }
    const QByteArrayView text = unit->TextView();
    const qsizetype hit = FindOccurrence(text.data(), text.size(), from, options);
    if (hit < 0) return false;
    unit->SetSelection(hit, options.findText.size());
    unit->setFocus();
    return true;
}

bool UnitManager::ReplaceInUnit(const SearchOptions& options, TUnit* unit) {
    if (!unit) return false;
    SearchOptions down = options;
    down.down = true;
    // A selected occurrence is found again by the search that follows.
    unit->SetSelection(unit->SelStart(), 0);
    if (down.replaceAll) {
        unit->SetSelection(0, 0);
        const QByteArrayView text = unit->TextView();
        const QList<qsizetype> offsets = ReplaceAllOffsets(text.data(), text.size(), down);
        if (offsets.isEmpty()) return false;
        unit->ReplaceOccurrences(offsets, down.findText.size(), down.replaceText);
        unit->setFocus();
        dialogs_.ShowMessage(QStringLiteral("Replaced ") + QString::number(offsets.size()) +
                             QStringLiteral(" occurences."));
        return true;
    }
    if (!SearchUnit(down, unit)) return false;
    unit->ReplaceRange(unit->SelStart(), unit->SelLength(), down.replaceText);
    SearchUnit(down, unit);
    return true;
}

void UnitManager::FindDialogFind() {
    if (!CanAct()) return;
    lastSearch_ = Find();
    if (!SearchUnit(Find()->Options(), Current())) NotFound(Find());
}

void UnitManager::ReplaceDialogFind() {
    if (!CanAct()) return;
    lastSearch_ = Replace();
    if (!SearchUnit(Replace()->Options(), Current())) NotFound(Replace());
}

void UnitManager::ReplaceDialogReplace() {
    if (!CanAct()) return;
    lastSearch_ = Replace();
    if (!ReplaceInUnit(Replace()->Options(), Current())) NotFound(Replace());
}

void UnitManager::FindNextAgain() {
    if (lastSearch_ == replaceDialog_ && replaceDialog_) {
        ReplaceDialogFind();
    } else if (lastSearch_ == findDialog_ && findDialog_) {
        FindDialogFind();
    } else if (CanAct()) {
        // Nothing searched yet: ask what to search for.
        ShowFindDialog();
    }
}

void UnitManager::NotFound(QDialog* dialog) {
    dialogs_.ShowMessage(QStringLiteral("Search string not found."));
    // The next typing belongs to the search text, never to the unit behind it.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    if (auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("FindText"))) {
        text->setFocus(Qt::OtherFocusReason);
        text->selectAll();
    }
}

void UnitManager::ApplyEditorSettings(const EditorSettings& settings) {
    editorSettings_ = settings;
    for (TUnit* unit : units_) unit->ApplySettings(settings);
}

void UnitManager::Zoom(int steps) {
    zoom_ = steps == 0 ? 0 : qBound(-8, zoom_ + steps, 20);
    for (TUnit* unit : units_) unit->SetZoom(zoom_);
}
