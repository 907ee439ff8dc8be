#include "store/ConfigData.h"

#include <algorithm>

#include "platform/Paths.h"
#include "store/RecordFile.h"

void TConfigDataList::Load(const QString& fileName) {
    QByteArray bytes;
    if (!ReadWholeFile(fileName, bytes)) return;
    RecordReader f(bytes);
    const qint32 count = ReadRecordInteger(f);
    // The loop is bounded by the file, not by the count: a damaged count only
    // means that reading stops at the first incomplete entry.
    for (qint32 n = 0; f.ok() && n < count; ++n) {
        const qint32 size = ReadRecordInteger(f);
        if (!f.ok() || size < 0 || size > f.Remaining()) return;
        auto entry = std::make_unique<TConfigData>(0);
        if (!f.Take(size, entry->Data)) return;
        entry->Name = ReadRecordString(f);
        if (!f.ok()) return;
        Put(std::move(entry));
    }
}

bool TConfigDataList::Save(const QString& fileName, QString* reason) const {
    RecordWriter f;
    WriteRecordInteger(f, static_cast<qint32>(items_.size()));
    for (const auto& item : items_) {
        WriteRecordInteger(f, item->Size());
        f.Append(item->Data);
        WriteRecordString(f, item->Name);
    }
    return WriteFileSafely(fileName, f.data(), reason);
}

const TConfigData* TConfigDataList::Find(const QString& key) const {
    return byName_.value(key, nullptr);
}

void TConfigDataList::Put(std::unique_ptr<TConfigData> entry) {
    // Names are unique in the store, so the index names the one entry to replace.
    if (TConfigData* old = byName_.value(entry->Name, nullptr)) {
        // Entries put again are mostly recent ones, so the search starts at the end.
        const auto it = std::find_if(items_.rbegin(), items_.rend(),
                                     [old](const auto& item) { return item.get() == old; });
        items_.erase(std::next(it).base());
    }
    byName_.insert(entry->Name, entry.get());
    items_.push_back(std::move(entry));
}

void TConfigDataList::PutValue(const QString& key, const QByteArray& value) {
    auto entry = std::make_unique<TConfigData>(static_cast<qint32>(value.size()));
    entry->Name = key;
    entry->Data = value;
    Put(std::move(entry));
}

QString StoredPathValue(const TConfigData& entry) {
    const qsizetype zero = entry.Data.indexOf('\0');
    return Paths::FromStoredBytes(zero < 0 ? entry.Data : entry.Data.left(zero));
}

void PutStoredText(TConfigDataList& config, const QString& key, const QString& text) {
    config.PutValue(key, Paths::LocalBytes(text) + '\0');
}
