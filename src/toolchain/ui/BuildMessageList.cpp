/*
 * Keeps a build's output lines, shows them in a list widget and goes from a chosen line to the
 * source line of each unit it names. Show marks source lines through NamesUnit, the same file
 * match GoToMessage uses, so a mark sits where a jump lands. Double-click, Enter and the step
 * methods all end in MessageListDblClick, which acts only while the units page is active and the
 * current item is selected. NamesUnit reads aliases_ on every call, so the aliases must be set
 * before Show or a jump.
 */
#include "toolchain/ui/BuildMessageList.h"

#include <QKeyEvent>
#include <QListWidget>

#include "toolchain/ui/MessageMarks.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

BuildMessageList::BuildMessageList(UnitManager& units, QListWidget* list, MessageListHooks hooks,
                                   QObject* parent)
    : QObject(parent), units_(units), list_(list), hooks_(std::move(hooks)) {
    connect(list_, &QListWidget::itemDoubleClicked, this, &BuildMessageList::MessageListDblClick);
    // The filter sees the list's key presses before the list does, so eventFilter can swallow
    // Enter.
    list_->installEventFilter(this);
}

void BuildMessageList::Show() {
    list_->clear();
    list_->addItems(lines_);
    if (list_->count() == 0) {
        hooks_.hidePanel();
    } else {
        hooks_.showPanel();
    }
    // Icons go on the items that addItems just made, so this must follow it.
    SetMessageIcons(list_);
    MarkMessageLines(units_, lines_, [this](const MessageLocation& where, const TUnit& unit) {
        return NamesUnit(where, unit);
    });
}

int BuildMessageList::Count() const { return list_->count(); }

bool BuildMessageList::NamesUnit(const MessageLocation& where, const TUnit& unit) const {
    return MessageNamesFile(where, unit.Document().FileName, aliases_);
}

void BuildMessageList::MessageListDblClick() {
    if (!hooks_.unitsPageActive()) return;
    QListWidgetItem* item = list_->currentItem();
    // An item can be current without being selected; then nothing is gone to.
    if (item == nullptr || !item->isSelected()) return;
    GoToMessage(item->text());
}

void BuildMessageList::GoToMessage(const QString& line) {
    const std::optional<MessageLocation> where = ParseMessageLocation(line);
    if (!where) return;
    // The loop goes on after a match: every unit of that name gets the line selected, and the last
    // one keeps the focus.
    for (int i = 0; i < units_.Count(); ++i) {
        TUnit* unit = units_.At(i);
        if (!NamesUnit(*where, *unit)) continue;
        // A hidden editor cannot take the focus: show the unit first.
        units_.SelectUnit(i);
        // Line 0 and below name no line; the lowest number must not wrap round.
        unit->SelectLine(where->lineNumber > 0 ? where->lineNumber - 1 : -1);
        unit->setFocus();
    }
}

bool BuildMessageList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Enter still counts; returning true keeps the list from handling Enter itself.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            MessageListDblClick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void BuildMessageList::GoToNextMessage() { StepMessage(1); }

void BuildMessageList::GoToPreviousMessage() { StepMessage(-1); }

void BuildMessageList::StepMessage(int step) {
    if (!hooks_.unitsPageActive()) return;
    QStringList shown;
    for (int row = 0; row < list_->count(); ++row) shown << list_->item(row)->text();
    std::optional<int> from;
    // With no selected item, `from` stays empty and NextMessageRow alone picks the row.
    if (list_->currentItem() != nullptr && list_->currentItem()->isSelected())
        from = list_->currentRow();
    const std::optional<int> row = NextMessageRow(shown, from, step);
    if (!row) return;
    QListWidgetItem* item = list_->item(*row);
    list_->setCurrentItem(item);
    item->setSelected(true);
    list_->scrollToItem(item);
    // MessageListDblClick needs the item current and selected, which the three lines above ensure.
    MessageListDblClick();
}
