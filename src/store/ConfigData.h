#pragma once
// The configuration store: named byte values, kept in Velmora.ini beside the
// executable as a count followed by (size, value bytes, key) entries.
#include <memory>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>

class TConfigData {
public:
    explicit TConfigData(qint32 size) : Data(qMax<qint32>(size, 0), '\0') {}
    qint32 Size() const { return static_cast<qint32>(Data.size()); }

    QString Name;
    QByteArray Data;
};

class TConfigDataList {
public:
    // Adds the file's entries; a missing file adds nothing, a damaged one adds
    // the entries that were complete before the damage.
    void Load(const QString& fileName);
    // Writes the whole store; false when the file could not be written.
    // False when the file could not be written, with the system's reason.
    bool Save(const QString& fileName, QString* reason = nullptr) const;
    // The first entry named exactly `key`, or null; the store keeps it.
    const TConfigData* Find(const QString& key) const;
    // Replaces the entry of the same name, if any, and appends `entry` at the end.
    void Put(std::unique_ptr<TConfigData> entry);
    // Put of an entry named `key` holding `value`.
    void PutValue(const QString& key, const QByteArray& value);

    const std::vector<std::unique_ptr<TConfigData>>& Items() const { return items_; }

private:
    std::vector<std::unique_ptr<TConfigData>> items_;
    // Every entry by its name, so Find and Put need not walk the list.
    QHash<QString, TConfigData*> byName_;
};

// A path stored as a zero-terminated value, like the tools directory: the
// bytes before the first zero, decoded as every stored path is.
QString StoredPathValue(const TConfigData& entry);
// Stores `text` (a path, or any other text setting) as such a value: its
// file-system bytes and a zero.
void PutStoredText(TConfigDataList& config, const QString& key, const QString& text);

// The two settings, as the Settings dialog stores them.
inline const QString kTasmExecDirectoryKey = QStringLiteral("TasmExecDirectory");
inline const QString kSelectedDebuggerKey = QStringLiteral("SelectedDebugger");
