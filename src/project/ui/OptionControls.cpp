/*
 * Builds Qt widgets bound to project data. RadioGroup shows numbered radio buttons as a single
 * index. CheckListView mirrors a CheckList in both directions and uses the updating_ flag to stop
 * each side echoing the other's changes. CreateOptionControl makes one widget per option kind and
 * wires it both ways: user edits go into TProjectOptions, and its Changed signal goes back to the
 * widget.
 */
#include "project/ui/OptionControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/ui/AnsiInput.h"
#include "store/CheckList.h"

// Each button's id is its item index, so checkedId() is the selected index. idClicked comes only
// from clicks, not from setChecked, so SetItemIndex never emits ItemClicked.
RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
        layout->addWidget(button);
    }
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::ItemClicked);
}

// -1 when no button is checked.
int RadioGroup::ItemIndex() const { return group_->checkedId(); }

// An index with no button, such as -1 or 5 in a group of three, unchecks every button, and
// ItemIndex() then gives -1.
void RadioGroup::SetItemIndex(int index) {
    if (ItemIndex() == index) return;
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button; lift the rule for a moment.
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons()) b->setChecked(false);
    group_->setExclusive(true);
}

// Null for an index that has no button.
QAbstractButton* RadioGroup::Item(int index) const { return group_->button(index); }

// Without updating_, a model change would set an item's check state, that would emit itemChanged,
// and itemChanged would call SetChecked on the model again.
CheckListView::CheckListView(CheckList& model, QWidget* parent)
    : QListWidget(parent), model_(model) {
    // Every row is one line of the same font, so the view need not measure each.
    setUniformItemSizes(true);
    Rebuild();
    connect(&model_, &CheckList::EntriesChanged, this, &CheckListView::Rebuild);
    // A change to one mark updates only its row; the view is rebuilt only when the entries
    // themselves change.
    connect(&model_, &CheckList::CheckChanged, this, [this](int i, bool checked) {
        if (QListWidgetItem* it = item(i)) {
            updating_ = true;
            it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            updating_ = false;
        }
    });
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        if (updating_) return;
        // row(it) equals the model index because Rebuild adds the rows in entry order.
        model_.SetChecked(row(it), it->checkState() == Qt::Checked);
    });
}

void CheckListView::Rebuild() {
    updating_ = true;
    clear();
    // One insertion of every row, then the marks: the view lays out once
    // however long the list is.
    QStringList texts;
    texts.reserve(model_.Count());
    for (const CheckList::Entry& e : model_.Entries()) texts << e.text;
    addItems(texts);
    {
        // The rows are new: the view reads their marks when it paints them,
        // so it need not hear of each one.
        const QSignalBlocker quiet(model());
        // With the model's signals blocked, setFlags and setCheckState emit no itemChanged and the
        // view is not told of them. That is why the viewport is repainted below.
        for (int i = 0; i < model_.Count(); ++i) {
            QListWidgetItem* it = item(i);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            it->setCheckState(model_.At(i).checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    viewport()->update();
    updating_ = false;
}

// The object name is the option's name, so the control can be found by it. Each connection has the
// widget or the options as its context, so it is dropped when either one is destroyed.
QWidget* CreateOptionControl(TProjectOptions& options, TProjectOptions::Option option,
                             QWidget* parent) {
    using Kind = TProjectOptions::Kind;
    const TProjectOptions::Info& info = TProjectOptions::Describe(option);
    const QString name = QString::fromLatin1(info.name);
    const QString caption = QString::fromLatin1(info.caption);
    QWidget* control = nullptr;
    switch (info.kind) {
        case Kind::Text: {
            auto* edit = new QLineEdit(parent);
            // The project file stores texts as windows-1252 bytes.
            AnsiInput::Guard(edit);
            edit->setText(options.Text(option));
            // textEdited comes only from the user, not from setText, so the Changed handler's
            // setText does not write back.
            QObject::connect(edit, &QLineEdit::textEdited, &options,
                             [&options, option](const QString& t) { options.SetText(option, t); });
            QObject::connect(&options, &TProjectOptions::Changed, edit,
                             [edit, &options, option](TProjectOptions::Option o) {
                                 // Text that already matches is left alone, so an edit the user
                                 // just made does not have its text set again.
                                 if (o == option && edit->text() != options.Text(option)) {
                                     edit->setText(options.Text(option));
                                 }
                             });
            control = edit;
            break;
        }
        case Kind::Flag: {
            auto* box = new QCheckBox(caption, parent);
            box->setChecked(options.Flag(option));
            // toggled also fires on setChecked from the handler below, but only when the state
            // changes, so it writes back the value just read.
            QObject::connect(box, &QCheckBox::toggled, &options,
                             [&options, option](bool on) { options.SetFlag(option, on); });
            QObject::connect(&options, &TProjectOptions::Changed, box,
                             [box, &options, option](TProjectOptions::Option o) {
                                 if (o == option) box->setChecked(options.Flag(option));
                             });
            control = box;
            break;
        }
        case Kind::Choice: {
            auto* group = new RadioGroup(caption, info.items, parent);
            // A stored choice with no matching item leaves no button checked.
            group->SetItemIndex(options.Choice(option));
            QObject::connect(group, &RadioGroup::ItemClicked, &options,
                             [&options, option](int i) { options.SetChoice(option, i); });
            QObject::connect(&options, &TProjectOptions::Changed, group,
                             [group, &options, option](TProjectOptions::Option o) {
                                 if (o == option) group->SetItemIndex(options.Choice(option));
                             });
            control = group;
            break;
        }
    }
    control->setObjectName(name);
    return control;
}
