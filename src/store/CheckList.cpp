/*
 * Each change to the entries emits a signal: EntriesChanged after adding, replacing or clearing,
 * and CheckChanged only when one entry's mark actually changes.
 */
#include "store/CheckList.h"

#include <QStringList>

void CheckList::Append(const QString& text, bool checked) {
    entries_.push_back({text, checked});
    emit EntriesChanged();
}

void CheckList::AppendAll(const QStringList& texts) {
    // An empty list changes nothing and emits no signal.
    if (texts.isEmpty()) return;
    entries_.reserve(entries_.size() + static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts) entries_.push_back({text, false});
    emit EntriesChanged();
}

void CheckList::Assign(std::vector<Entry> entries) {
    entries_ = std::move(entries);
    emit EntriesChanged();
}

void CheckList::Clear() {
    entries_.clear();
    emit EntriesChanged();
}

void CheckList::SetChecked(int i, bool checked) {
    // An index out of range is ignored, and a mark that is already set this way emits nothing.
    if (i < 0 || i >= Count()) return;
    Entry& e = entries_[static_cast<std::size_t>(i)];
    if (e.checked == checked) return;
    e.checked = checked;
    emit CheckChanged(i, checked);
}

void CheckList::UncheckAll() {
    // Each call goes through SetChecked, so one CheckChanged is emitted per entry that was
    // checked.
    for (int i = 0; i < Count(); ++i) SetChecked(i, false);
}

QStringList CheckList::CheckedTexts() const {
    QStringList out;
    for (const Entry& e : entries_) {
        if (e.checked) out << e.text;
    }
    return out;
}
