#include "units/EditorSettings.h"

#include <QStringList>

#include "platform/CodePages.h"
#include "platform/Paths.h"
#include "store/ConfigData.h"

namespace {

const QString kFontFamilyKey = QStringLiteral("EditorFontFamily");
const QString kFontSizeKey = QStringLiteral("EditorFontSize");
const QString kTabCharactersKey = QStringLiteral("EditorTabCharacters");
const QString kTabWidthKey = QStringLiteral("EditorTabWidth");
const QString kIndentTabsKey = QStringLiteral("EditorIndentCopiesTabs");
const QString kShowWhitespaceKey = QStringLiteral("EditorShowWhitespace");
const QString kLongLineKey = QStringLiteral("EditorLongLineColumn");
const QString kCodePageKey = QStringLiteral("EditorCodePage");
const QString kUnitCodePagesPrefix = QStringLiteral("UnitCodePages:");

QString Text(const TConfigDataList& config, const QString& key) {
    const TConfigData* entry = config.Find(key);
    return entry != nullptr ? StoredPathValue(*entry) : QString();
}

// A stored number inside [low, high], else `fallback`: a damaged or hand-edited
// value never reaches the editor.
int Number(const TConfigDataList& config, const QString& key, int low, int high, int fallback) {
    bool ok = false;
    const int n = Text(config, key).toInt(&ok);
    return ok && n >= low && n <= high ? n : fallback;
}

}  // namespace

EditorSettings EditorSettings::FromConfig(const TConfigDataList& config) {
    EditorSettings s;
    s.fontFamily = Text(config, kFontFamilyKey).trimmed();
    s.fontSize = Number(config, kFontSizeKey, kMinFontSize, kMaxFontSize, s.fontSize);
    s.tabCharacters = Number(config, kTabCharactersKey, 0, 1, 0) == 1;
    s.tabWidth = Number(config, kTabWidthKey, 1, kMaxTabWidth, s.tabWidth);
    s.indentCopiesTabs = Number(config, kIndentTabsKey, 0, 1, 0) == 1;
    s.showWhitespace = Number(config, kShowWhitespaceKey, 0, 1, 0) == 1;
    s.longLineColumn = Number(config, kLongLineKey, 0, kMaxLongLineColumn, 0);
    const int page = Number(config, kCodePageKey, 0, 65535, s.defaultCodePage);
    if (CodePage::Find(page) != nullptr) s.defaultCodePage = page;
    return s;
}

void EditorSettings::ToConfig(TConfigDataList& config) const {
    const EditorSettings defaults;
    // Written once a value leaves its default and kept up to date from then
    // on, so a user who never opens these settings keeps the ini as it was.
    const auto put = [&](const QString& key, const QString& value, bool isDefault) {
        if (!isDefault || config.Find(key) != nullptr) PutStoredText(config, key, value);
    };
    const auto number = [&](const QString& key, int value, int fallback) {
        put(key, QString::number(value), value == fallback);
    };
    put(kFontFamilyKey, fontFamily, fontFamily == defaults.fontFamily);
    number(kFontSizeKey, fontSize, defaults.fontSize);
    number(kTabCharactersKey, tabCharacters ? 1 : 0, 0);
    number(kTabWidthKey, tabWidth, defaults.tabWidth);
    number(kIndentTabsKey, indentCopiesTabs ? 1 : 0, 0);
    number(kShowWhitespaceKey, showWhitespace ? 1 : 0, 0);
    number(kLongLineKey, longLineColumn, defaults.longLineColumn);
    number(kCodePageKey, defaultCodePage, defaults.defaultCodePage);
}

QHash<QString, int> StoredUnitCodePages(const TConfigDataList& config, const QString& projectPath) {
    QHash<QString, int> pages;
    const TConfigData* entry = config.Find(kUnitCodePagesPrefix + projectPath);
    if (entry == nullptr) return pages;
    // One line a unit: the code page's number, a blank, the unit's path.
    for (const QByteArray& line : entry->Data.split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank <= 0) continue;
        bool ok = false;
        const int page = line.left(blank).toInt(&ok);
        if (!ok || CodePage::Find(page) == nullptr) continue;
        pages.insert(Paths::FromStoredBytes(line.mid(blank + 1)), page);
    }
    return pages;
}

void StoreUnitCodePages(TConfigDataList& config, const QString& projectPath,
                        const QHash<QString, int>& pages) {
    const QString key = kUnitCodePagesPrefix + projectPath;
    if (pages.isEmpty() && config.Find(key) == nullptr) return;
    QStringList paths = pages.keys();
    // Sorted, so that the same choices always store the same bytes.
    paths.sort();
    QByteArray value;
    for (const QString& path : paths) {
        value += QByteArray::number(pages.value(path)) + ' ' + Paths::LocalBytes(path) + '\n';
    }
    // The same choices leave the store as it is, entry order included.
    if (const TConfigData* old = config.Find(key); old != nullptr && old->Data == value) return;
    config.PutValue(key, value);
}
