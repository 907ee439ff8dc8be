#pragma once
// The unit list of the main window: the open units in their order, one
// selector button per unit on the Units page, the current unit, and the
// commands that act on it (New Unit, Open, Save, Save As, Remove, the
// clipboard, Find, Replace and Goto Line).
#include <functional>

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include "units/EditorSettings.h"
#include "units/Search.h"

class Dialogs;
class FindDialog;
class QAbstractButton;
class QButtonGroup;
class QDialog;
class QLabel;
class QWidget;
class ReplaceDialog;
class System;
class TUnit;

class UnitManager : public QObject {
    Q_OBJECT
public:
    // The shown editor fills `workArea`;
    // the selector buttons are inside `unitsPage`, which grows to hold
    // them; `statusPanel` shows the caret position; the Find and Replace
    // dialogs are parented to `dialogParent` (the main window). The units
    // reach the system only through their project records, read elsewhere.
    UnitManager(QWidget* workArea, QWidget* unitsPage, QLabel* statusPanel, QWidget* dialogParent,
                Dialogs& dialogs, System& system, QObject* parent = nullptr);
    ~UnitManager() override;

    int Count() const { return static_cast<int>(units_.size()); }
    TUnit* At(int i) const { return units_.at(i); }
    int CurrentUnit() const { return currentUnit_; }
    // The current unit, or nullptr when there is none.
    TUnit* Current() const;
    QAbstractButton* ButtonAt(int i) const;

    // Adds a unit named Unit<n>.asm with the smallest free n and makes it current.
    void NewUnit();
    // Adds a unit with no name yet and makes it current, for a caller that
    // names it at once (a project load): no look at the other units' names.
    void NewUnnamedUnit();
    // Shows that unit and makes it current; an index at or beyond the end only
    // sets CurrentUnit to -1. The keyboard focus does not move.
    void SelectUnit(int index);
    // Hides every editor; CurrentUnit is unchanged.
    void HideUnits();
    // Between these two, a selected unit's editor is shown only at the end:
    // showing a widget costs a look at each of its siblings, which a project
    // of thousands of units must not pay once per unit it adds.
    void HoldShow();
    void ReleaseShow();
    void UnitButtonClick(QAbstractButton* button);

    // The unit commands; each does nothing (false) without a current unit.
    bool OpenUnit();
    // Open without the dialog, for files named on the command line: the same
    // unit and the same box when the file cannot be read.
    bool OpenUnitFile(const QString& path);
    bool SaveUnit();
    bool SaveUnitAs();
    void RemoveUnit();

    // Destroys a unit and its button without asking and closes the gap. The
    // current unit stays current; removing the current one leaves none current.
    void RemoveUnitAt(int index);
    // Destroys every unit and button; CurrentUnit becomes -1.
    void CloseAllUnits();
    // Sets button `index`'s caption to the file-name part of its unit's FileName.
    void UpdateButtonCaption(int index);
    // Shows on button `index` whether its unit has unsaved changes; the caption stays.
    void UpdateModifiedMark(int index);

    void Copy();
    void Cut();
    void Paste();
    void Delete();

    void ShowFindDialog();
    void ShowReplaceDialog();
    void GotoLine();
    FindDialog* Find();
    ReplaceDialog* Replace();

    // Selects the next occurrence in `unit` and gives it the focus; true when found.
    bool SearchUnit(const SearchOptions& options, TUnit* unit);
    // Replace, or Replace All (which reports "Replaced N occurences."); true
    // when at least one occurrence was replaced.
    bool ReplaceInUnit(const SearchOptions& options, TUnit* unit);

    // The dialog events; each reports "Search string not found." on a miss.
    void FindDialogFind();
    void ReplaceDialogFind();
    void ReplaceDialogReplace();
    // F3: the last Find Next again, from the dialog it was made in; the Find
    // dialog opens when nothing has been searched for yet.
    void FindNextAgain();

    // Set by the main window: true while the Units side page is active. The
    // find and replace events and Goto Line do nothing while it says false,
    // because the current unit is hidden then and cannot take the focus.
    std::function<bool()> canActOnUnits;

    // The editor settings every unit shows, a unit added later included; a
    // unit added starts in the settings' code page.
    void ApplyEditorSettings(const EditorSettings& settings);
    const EditorSettings& EditorSettingsInUse() const { return editorSettings_; }
    // Sizes every unit's text `steps` points larger (0: back to the font's size).
    void Zoom(int steps);

signals:
    // Another unit became current, or none.
    void CurrentUnitChanged();
    // A unit was added to the list.
    void UnitAdded(TUnit* unit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CanAct() const;
    // Where the editor on show goes: the work area inside its layout's margins.
    QRect EditorArea() const;
    void ShowEditor();
    TUnit* CreateUnit();
    void AddUnit(TUnit* unit, const QString& caption);
    void LayOutButtons();
    void PlaceButton(int i);
    QWidget* ButtonGroupBox(int group);
    void ResizeButtonsPage();
    void MarkModified(QAbstractButton* button, bool modified);
    void ShowSaveError();
    // Reports a miss and gives the focus back to the dialog's search text.
    void NotFound(QDialog* dialog);
    void AddSearchAgainKey(QDialog* dialog);
    EditorSettings editorSettings_;
    int zoom_ = 0;

    QWidget* workArea_;
    QWidget* unitsPage_;
    QLabel* statusPanel_;
    Dialogs& dialogs_;
    QPointer<QWidget> dialogParent_;
    QButtonGroup* buttonGroup_;
    // Guarded: the dialogs die with their parent window, which may go first.
    QPointer<FindDialog> findDialog_;
    QPointer<ReplaceDialog> replaceDialog_;
    QPointer<QDialog> lastSearch_;  // the dialog of the last Find Next

    QList<TUnit*> units_;
    QList<QAbstractButton*> buttons_;
    // The buttons sit in boxes of a fixed number each inside the Units page:
    // painting a widget looks at each of its siblings, which thousands of
    // buttons side by side would make slow.
    QList<QWidget*> buttonBoxes_;
    int currentUnit_ = -1;
    // The one editor that may be visible; guarded, as removing a unit deletes it.
    QPointer<TUnit> shownUnit_;
    int showHeld_ = 0;
    bool pageWasHidden_ = false;
    int nextButtonId_ = 0;
    QIcon modifiedIcon_;  // built when first needed
};
