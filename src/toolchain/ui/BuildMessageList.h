#pragma once
// The message list of a build: the lines kept from the tools' output, shown
// with an icon each and a mark on every source line they name. A double-click
// or Enter on a line, and Alt+F8 and Alt+F7 for the next and previous one, go
// to the line of the unit a message names.
#include <functional>
#include <map>

#include <QObject>
#include <QStringList>

#include "toolchain/MessageRules.h"

class QListWidget;
class TUnit;
class UnitManager;

// What the list needs from the main window.
struct MessageListHooks {
    std::function<void()> showPanel;
    std::function<void()> hidePanel;
    std::function<bool()> unitsPageActive;
};

class BuildMessageList : public QObject {
    Q_OBJECT
public:
    BuildMessageList(UnitManager& units, QListWidget* list, MessageListHooks hooks,
                     QObject* parent = nullptr);

    // The lines kept so far, in the order the tools printed them.
    const QStringList& Lines() const { return lines_; }
    void SetLines(const QStringList& lines) { lines_ = lines; }
    // A new build starts with no lines.
    void Clear() { lines_.clear(); }
    void Add(const QStringList& lines) { lines_ << lines; }
    // The names the latest build's DOS tools knew units by (upper-case alias ->
    // file); a build without DOS tools leaves none.
    void SetAliases(std::map<QString, QString> aliases) { aliases_ = std::move(aliases); }
    // The same names, for a tool host to fill in while it plans them.
    std::map<QString, QString>& Aliases() { return aliases_; }

    // Puts the kept lines in the list, shows the panel (or hides it when there
    // is none) and marks the source lines they name.
    void Show();
    // How many lines the list shows.
    int Count() const;

    void MessageListDblClick();
    void GoToMessage(const QString& line);
    // The next or previous line of the list that names a source position
    // becomes the selected one, and is gone to.
    void GoToNextMessage();
    void GoToPreviousMessage();

protected:
    // Enter on a message line goes to it, as a double-click does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool NamesUnit(const MessageLocation& where, const TUnit& unit) const;
    void StepMessage(int step);

    UnitManager& units_;
    QListWidget* list_;
    MessageListHooks hooks_;
    QStringList lines_;
    std::map<QString, QString> aliases_;
};
