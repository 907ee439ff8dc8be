/*
 * Keeps a symbol index for every open unit and builds navigation on top of it: go to definition
 * and back, a window of a name's uses, a filterable symbol list, and reference tooltips on hover
 * or F1. Track connects a unit once, and IndexOf calls it, so any unit queried is followed from
 * then on. Each index starts stale and is fully rescanned on first use. Later edits update it line
 * by line, while whole-text replacements mark it stale again. Jumps go through Reach, which
 * records the previous caret in the back_ stack that GoBack unwinds.
 */
#include "units/ui/SymbolNavigator.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include "platform/Ansi.h"
#include "platform/System.h"
#include "units/AsmReference.h"
#include "units/ui/EditorLines.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

namespace {

// Given to the editor in Track: a reference tooltip appears once the pointer rests this long over
// a word.
constexpr int kDwellMilliseconds = 600;
// The most symbols a list shows at once; typing narrows it.
constexpr int kListLimit = 2000;

// Where a list item leads.
constexpr int kUnitRole = Qt::UserRole;
// Line and column are zero-based, as the index gives them; the uses list shows the line plus one.
constexpr int kLineRole = Qt::UserRole + 1;
constexpr int kColumnRole = Qt::UserRole + 2;
constexpr int kLengthRole = Qt::UserRole + 3;

// Only the file name, without its directory, labels a unit in the lists.
QString UnitName(const TUnit* unit) { return QFileInfo(unit->Document().FileName).fileName(); }

// The symbol picker: a filter field above the list; Enter takes the selected
// symbol, the arrow keys move the selection while the field keeps the focus.
class SymbolListDialog : public QDialog {
public:
    // text is what the row shows, and name is what the filter matches against. The last four
    // fields are what Reach needs to select the symbol.
    struct Item {
        QString text;
        QString name;
        TUnit* unit;
        int line;
        int column;
        int length;
    };

    SymbolListDialog(QWidget* parent, std::vector<Item> items)
        : QDialog(parent), items_(std::move(items)) {
        setObjectName(QStringLiteral("SymbolList"));
        auto* layout = new QVBoxLayout(this);
        filter_ = new QLineEdit;
        filter_->setObjectName(QStringLiteral("SymbolFilter"));
        filter_->setPlaceholderText(QStringLiteral("Type a part of the name"));
        list_ = new QListWidget;
        list_->setObjectName(QStringLiteral("SymbolItems"));
        list_->setUniformItemSizes(true);
        count_ = new QLabel;
        count_->setObjectName(QStringLiteral("SymbolCount"));
        layout->addWidget(filter_);
        layout->addWidget(list_);
        layout->addWidget(count_);
        resize(520, 420);
        // The filter field's keys pass through eventFilter first, so navigation keys can be
        // redirected to the list.
        filter_->installEventFilter(this);
        connect(filter_, &QLineEdit::textChanged, this, [this] { Fill(); });
        // itemActivated covers a double click in the list and Enter while the list itself has the
        // focus.
        connect(list_, &QListWidget::itemActivated, this, [this] { accept(); });
        Fill();
    }

    // The chosen item, once accepted.
    const Item* Chosen() const {
        const QListWidgetItem* item = list_->currentItem();
        if (!item) return nullptr;
        // Fill stores each row's index into items_, so the pointer refers to the dialog's own copy
        // and lives as long as the dialog.
        return &items_[static_cast<std::size_t>(item->data(Qt::UserRole).toLongLong())];
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == filter_ && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up ||
                key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp) {
                // The arrow and page keys move the list's selection. Returning true keeps the line
                // edit from also acting on them.
                QApplication::sendEvent(list_, event);
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter is consumed even when the list is empty, so it never closes the dialog
                // with nothing chosen.
                if (list_->currentItem()) accept();
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    // Rebuilds the rows on every change of the filter. The trimmed text must occur in the name,
    // ignoring case, and an empty filter matches every item. Repainting is paused while the rows
    // are replaced, and the first row is selected so that Enter takes the top match.
    void Fill() {
        const QString part = filter_->text().trimmed();
        list_->setUpdatesEnabled(false);
        list_->clear();
        int shown = 0;
        int matching = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (!part.isEmpty() && !items_[i].name.contains(part, Qt::CaseInsensitive)) continue;
            ++matching;
            // Past the limit, matches are still counted for the label but get no row.
            if (shown == kListLimit) continue;
            auto* item = new QListWidgetItem(items_[i].text, list_);
            item->setData(Qt::UserRole, static_cast<qlonglong>(i));
            ++shown;
        }
        if (list_->count() > 0) list_->setCurrentRow(0);
        list_->setUpdatesEnabled(true);
        // With 3500 matches the label reads "2000 of 3500 symbols shown"; with 12 it reads "12
        // symbols".
        count_->setText(matching > shown
                            ? QStringLiteral("%1 of %2 symbols shown").arg(shown).arg(matching)
                            : QStringLiteral("%1 symbols").arg(matching));
    }

    std::vector<Item> items_;
    QLineEdit* filter_;
    QListWidget* list_;
    QLabel* count_;
};

}  // namespace

SymbolNavigator::SymbolNavigator(UnitManager& units, System& system, QWidget* dialogParent,
                                 QObject* parent)
    : QObject(parent), units_(units), system_(system), dialogParent_(dialogParent) {}

SymbolNavigator::~SymbolNavigator() = default;

// Calling this again for the same unit does nothing. A new entry is stale, so its first IndexOf
// scans the whole text. TextReplaced marks the index stale because whole-text replacements pause
// the editor's modification reports, which leaves UnitEdited blind to them. The unit gets an event
// filter for F1 and its viewport one for Ctrl+click.
void SymbolNavigator::Track(TUnit* unit) {
    if (tracked_.count(unit)) return;
    tracked_.emplace(unit, Tracked{});
    connect(unit, &QsciScintillaBase::SCN_MODIFIED, this,
            [this, unit](int position, int type, const char*, int, int linesAdded, int, int, int,
                         int, int) { UnitEdited(unit, position, type, linesAdded); });
    connect(unit, &TUnit::TextReplaced, this, [this, unit] { tracked_[unit].stale = true; });
    // The pointer is used here only as a map key, never dereferenced.
    connect(unit, &QObject::destroyed, this, [this, unit] { tracked_.erase(unit); });
    unit->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME,
                        static_cast<unsigned long>(kDwellMilliseconds));
    connect(unit, &QsciScintillaBase::SCN_DWELLSTART, this,
            [this, unit](int position, int x, int y) { ShowHover(unit, position, x, y); });
    connect(unit, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
    unit->installEventFilter(this);
    unit->viewport()->installEventFilter(this);
}

void SymbolNavigator::UnitEdited(TUnit* unit, int position, int type, int linesAdded) {
    Tracked& t = tracked_[unit];
    // A stale index will be rescanned anyway, and changes that are not insertions or deletions
    // (such as style changes) leave the symbols alone.
    if (t.stale ||
        !(type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)))
        return;
    // The report comes after the change: an insertion's first line now holds
    // 1 + linesAdded lines; a deletion joined 1 - linesAdded lines into one.
    const int first = unit->LineFromPosition(position);
    // Built after the change, so the index reads the edited lines.
    const EditorLines lines(*unit);
    if (type & QsciScintillaBase::SC_MOD_INSERTTEXT) {
        t.index.Edit(lines, first, 1, 1 + linesAdded);
    } else {
        t.index.Edit(lines, first, 1 - linesAdded, 1);
    }
}

// Any unit asked for becomes tracked. The full scan happens only when the entry is stale.
const Symbols::UnitSymbols& SymbolNavigator::IndexOf(TUnit* unit) {
    Track(unit);
    Tracked& t = tracked_[unit];
    if (t.stale) {
        t.index.Scan(unit->TextView());
        t.stale = false;
    }
    return t.index;
}

// Only the line holding the position is handed to the word search, with the position as a column
// in it. The view points into the unit's text, so callers copy it before the text can change.
QByteArrayView SymbolNavigator::WordAtPosition(TUnit* unit, qsizetype position, int* line,
                                               int* start) const {
    const int l = unit->LineFromPosition(position);
    const qsizetype lineStart = unit->LineStart(l);
    const QByteArrayView text = unit->TextView().sliced(lineStart, unit->LineLength(l));
    if (line) *line = l;
    return Symbols::WordAt(text, static_cast<int>(position - lineStart), start);
}

// The caret here is the selection start.
bool SymbolNavigator::GoToDefinition() {
    TUnit* unit = units_.Current();
    return unit && GoToDefinitionAt(unit, unit->SelStart());
}

bool SymbolNavigator::GoToDefinitionAt(TUnit* unit, qsizetype position) {
    int line = 0;
    const QByteArray name = WordAtPosition(unit, position, &line).toByteArray();
    if (name.isEmpty()) return false;
    // The unit the name is used in first, then the others in their order.
    const Symbols::Symbol* found = nullptr;
    TUnit* in = unit;
    const auto here = IndexOf(unit).Find(name, line);
    if (!here.empty()) found = here.front();
    // Local names are looked up only in their own unit. The first other unit, in manager order,
    // that defines the name wins.
    for (int i = 0; !found && !Symbols::IsLocalName(name) && i < units_.Count(); ++i) {
        TUnit* other = units_.At(i);
        if (other == unit) continue;
        const auto there = IndexOf(other).Find(name, 0);
        if (!there.empty()) {
            found = there.front();
            in = other;
        }
    }
    if (!found) {
        QApplication::beep();
        return false;
    }
    // The whole name is selected, from its column, for its byte length.
    Reach(in, found->line, found->column, static_cast<int>(found->name.size()), true);
    return true;
}

void SymbolNavigator::Reach(TUnit* unit, int line, int column, int length, bool remember) {
    if (remember) {
        // The place saved is the caret of the current unit, which may differ from the target unit.
        if (TUnit* current = units_.Current()) back_.push_back(Place{current, current->SelStart()});
    }
    for (int i = 0; i < units_.Count(); ++i) {
        if (units_.At(i) == unit) {
            units_.SelectUnit(i);
            break;
        }
    }
    unit->setFocus();
    // A line past the end, after the text shrank, only focuses the unit without moving the caret.
    if (line < unit->LineCount()) {
        unit->SetSelection(unit->LineStart(line) + column, length);
        // The line in the middle of the editor, with context on both sides.
        const long onScreen = unit->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
        unit->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                            static_cast<unsigned long>(qMax(0L, line - onScreen / 2)));
    }
    unit->ShowCaretPosition();
}

bool SymbolNavigator::GoBack() {
    while (!back_.empty()) {
        const Place place = back_.back();
        back_.pop_back();
        // QPointer reads null once its unit is destroyed. Such places are dropped and the next
        // older one is tried.
        if (!place.unit) continue;  // the unit was closed since
        TUnit* unit = place.unit;
        // The text may have shrunk since, so the position is clamped to the end. Remember is false
        // so going back pushes nothing new.
        const qsizetype position = qMin(place.position, unit->TextLength());
        const int line = unit->LineFromPosition(position);
        Reach(unit, line, static_cast<int>(position - unit->LineStart(line)), 0, false);
        return true;
    }
    return false;
}

QListWidget* SymbolNavigator::UsesList() {
    // The window is created once and reused; later calls find its list by object name.
    if (!usesWindow_) {
        usesWindow_ = new QDialog(dialogParent_);
        usesWindow_->setObjectName(QStringLiteral("SymbolUses"));
        auto* layout = new QVBoxLayout(usesWindow_);
        auto* list = new QListWidget;
        list->setObjectName(QStringLiteral("UsesList"));
        layout->addWidget(list);
        usesWindow_->resize(560, 260);
        connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            auto* unit = static_cast<TUnit*>(item->data(kUnitRole).value<QObject*>());
            // Entries leave tracked_ when their unit is destroyed, so rows of a closed unit do
            // nothing.
            if (!unit || !tracked_.count(unit)) return;
            Reach(unit, item->data(kLineRole).toInt(), item->data(kColumnRole).toInt(),
                  item->data(kLengthRole).toInt(), true);
        });
    }
    return usesWindow_->findChild<QListWidget*>(QStringLiteral("UsesList"));
}

// The window is shown even when nothing is found. The return value tells whether any use was
// listed.
bool SymbolNavigator::FindUses() {
    TUnit* current = units_.Current();
    if (!current) return false;
    int line = 0;
    const QByteArray name = WordAtPosition(current, current->SelStart(), &line).toByteArray();
    if (name.isEmpty()) return false;
    QListWidget* list = UsesList();
    list->clear();
    auto add = [&](TUnit* unit, int firstLine, int endLine) {
        const QByteArrayView text = unit->TextView();
        for (const Symbols::Use& use : Symbols::FindUses(text, name, firstLine, endLine)) {
            const QByteArrayView lineText =
                text.sliced(unit->LineStart(use.line), unit->LineLength(use.line));
            auto* item =
                new QListWidgetItem(QStringLiteral("%1(%2): %3")
                                        .arg(UnitName(unit), QString::number(use.line + 1),
                                             Ansi::ToString(lineText.trimmed().toByteArray())),
                                    list);
            item->setData(kUnitRole, QVariant::fromValue<QObject*>(unit));
            item->setData(kLineRole, use.line);
            item->setData(kColumnRole, use.column);
            item->setData(kLengthRole, static_cast<int>(name.size()));
        }
    };
    if (Symbols::IsLocalName(name)) {
        // A local label is used only inside its scope.
        const auto [first, end] = IndexOf(current).LocalScope(line);
        add(current, first, end);
    } else {
        for (int i = 0; i < units_.Count(); ++i) add(units_.At(i), 0, -1);
    }
    // The title carries the count, for example "Uses of loop: 7".
    usesWindow_->setWindowTitle(
        QStringLiteral("Uses of %1: %2").arg(Ansi::ToString(name)).arg(list->count()));
    if (list->count() > 0) list->setCurrentRow(0);
    usesWindow_->show();
    usesWindow_->raise();
    return list->count() > 0;
}

void SymbolNavigator::ShowSymbolList(bool wholeProject) {
    TUnit* current = units_.Current();
    if (!current) return;
    std::vector<SymbolListDialog::Item> items;
    auto add = [&](TUnit* unit) {
        for (const Symbols::Symbol& s : IndexOf(unit).All()) {
            const QString name = Ansi::ToString(QByteArray::fromStdString(s.name));
            // Rows read "name  (kind)  file(line)", with the line one-based.
            QString text = name + QStringLiteral("  (") + QLatin1String(Symbols::KindName(s.kind));
            text += QStringLiteral(")  ") + UnitName(unit) + QLatin1Char('(') +
                    QString::number(s.line + 1) + QLatin1Char(')');
            items.push_back({text, name, unit, s.line, s.column, static_cast<int>(s.name.size())});
        }
    };
    if (wholeProject) {
        for (int i = 0; i < units_.Count(); ++i) add(units_.At(i));
    } else {
        add(current);
    }
    // Only one symbol list exists at a time. QPointer is already null if the old list was closed,
    // since WA_DeleteOnClose deleted it.
    if (symbolList_) symbolList_->deleteLater();
    auto* dialog = new SymbolListDialog(dialogParent_, std::move(items));
    symbolList_ = dialog;
    dialog->setWindowTitle(wholeProject ? QStringLiteral("Symbols in Project")
                                        : QStringLiteral("Symbols in ") + UnitName(current));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // Chosen is read from the dialog that sent accepted, before it closes and is deleted.
        const SymbolListDialog::Item* item = dialog->Chosen();
        // The unit may have been closed while the list was open.
        if (item && tracked_.count(item->unit))
            Reach(item->unit, item->line, item->column, item->length, true);
    });
    // open is window-modal and returns at once; the choice arrives through accepted.
    dialog->open();
}

QString SymbolNavigator::ReferenceText(QByteArrayView word) const {
    // An empty word yields an empty text, which every caller treats as "no entry".
    if (word.isEmpty()) return {};
    const AsmReference::Reference& ref =
        AsmReference::Shared(AsmReference::FilePath(system_.HelpDirectory()));
    const AsmReference::Entry* entry = ref.Find(word);
    return entry ? AsmReference::Describe(*entry, word) : QString();
}

bool SymbolNavigator::ShowReferenceAtCaret() {
    TUnit* unit = units_.Current();
    // Only a focused current unit answers, so F1 elsewhere is left alone.
    if (!unit || !unit->hasFocus()) return false;
    const qsizetype position = unit->SelStart();
    const QString text = ReferenceText(WordAtPosition(unit, position));
    if (text.isEmpty()) return false;
    const int x = static_cast<int>(
        unit->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = static_cast<int>(
        unit->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    // The tooltip is placed one text line below the caret's point, so it does not cover the word.
    QToolTip::showText(unit->viewport()->mapToGlobal(QPoint(x, y + unit->textHeight(0))), text,
                       unit);
    return true;
}

void SymbolNavigator::ShowHover(TUnit* unit, int position, int x, int y) {
    // A negative position means the pointer rests away from any text.
    if (position < 0) return;
    const QString text = ReferenceText(WordAtPosition(unit, position));
    if (text.isEmpty()) return;
    QToolTip::showText(unit->viewport()->mapToGlobal(QPoint(x, y)), text, unit);
}

bool SymbolNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        // F1 on an instruction, register or directive shows its entry; on
        // anything else it stays the help page's key.
        auto* unit = qobject_cast<TUnit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (unit && key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier &&
            unit == units_.Current()) {
            // On the shortcut check, F1 is claimed only when the word has an entry; otherwise it
            // stays the main window's shortcut. The key press that follows then shows the tooltip.
            if (event->type() == QEvent::ShortcutOverride) {
                const bool known = !ReferenceText(WordAtPosition(unit, unit->SelStart())).isEmpty();
                if (known) event->accept();
                return known;
            }
            return ShowReferenceAtCaret();
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // Ctrl+click on a name goes to its definition.
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* viewport = qobject_cast<QWidget*>(watched);
        auto* unit = viewport ? qobject_cast<TUnit*>(viewport->parentWidget()) : nullptr;
        // Only a plain Ctrl with the left button counts; Ctrl+Shift or other buttons pass through
        // to the editor.
        if (!unit || mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::ControlModifier)
            return false;
        const QPoint p = mouse->position().toPoint();
        const long position = unit->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                  static_cast<unsigned long>(p.x()), p.y());
        // The click is not near any character, so the editor gets it as usual.
        if (position < 0) return false;
        for (int i = 0; i < units_.Count(); ++i) {
            // A click in a unit that is not current first makes it current, so the jump back
            // records the right place.
            if (units_.At(i) == unit && units_.CurrentUnit() != i) units_.SelectUnit(i);
        }
        unit->SetSelection(position, 0);
        GoToDefinitionAt(unit, position);
        // The press is consumed even when no definition is found (which beeps), so the editor does
        // not also move the caret.
        return true;
    }
    return false;
}
