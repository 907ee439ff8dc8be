#pragma once
// How the unit editors look and what Tab and Return do, as Program > Settings
// keeps them in Velmora.ini. Every value starts as the editor always was; a
// key is written only once its value leaves that default.
#include <QHash>
#include <QString>

class TConfigDataList;

struct EditorSettings {
    // Empty: "Courier New" or the first monospace fallback installed.
    QString fontFamily;
    int fontSize = 10;
    // Tab moves to the fixed stops with blanks, or types a tab character.
    bool tabCharacters = false;
    // The columns a tab character spans, in either mode.
    int tabWidth = 8;
    // Return copies the leading tabs of the line above as well as its blanks.
    bool indentCopiesTabs = false;
    bool showWhitespace = false;
    // A vertical guide after this column; 0 shows none.
    int longLineColumn = 0;
    // The code page a unit is shown in until the user chooses another.
    int defaultCodePage = 1252;

    static constexpr int kMinFontSize = 6;
    static constexpr int kMaxFontSize = 72;
    static constexpr int kMaxTabWidth = 16;
    static constexpr int kMaxLongLineColumn = 500;

    static EditorSettings FromConfig(const TConfigDataList& config);
    void ToConfig(TConfigDataList& config) const;
    bool operator==(const EditorSettings&) const = default;
};

// The code pages chosen for the units of one project, by the unit's path. They
// live in Velmora.ini under the project's path, so the project file stays as it is.
QHash<QString, int> StoredUnitCodePages(const TConfigDataList& config, const QString& projectPath);
// Stores `pages` for the project; an empty set drops nothing but is stored empty
// only when the project had an entry before.
void StoreUnitCodePages(TConfigDataList& config, const QString& projectPath,
                        const QHash<QString, int>& pages);
