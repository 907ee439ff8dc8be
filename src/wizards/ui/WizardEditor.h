#pragma once
// The wizards at run time: their selector buttons on the Wizards page, the
// wizard editor (snippet list, six command buttons, snippet text) and the two
// toolbar lists with "Insert". The model and its files are in Wizards.h.
#include <functional>
#include <vector>

#include <QObject>

#include "wizards/Wizards.h"

class Dialogs;
class System;
class UnitManager;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class QWidget;

// The editor's own widgets (snippet list, memo and six buttons inside
// `wizardEdit`) are built the first time the editor is needed.
struct WizardEditorWidgets {
    QWidget* buttonsPanel = nullptr;  // holds the wizard selector buttons
    QWidget* wizardEdit = nullptr;
    QListWidget* editSnippetsBox = nullptr;
    QPlainTextEdit* editMemo = nullptr;
    QComboBox* wizardSelect = nullptr;
    QComboBox* snippetSelect = nullptr;
    QToolButton* insertButton = nullptr;
    QAbstractButton* addWizard = nullptr;
    QAbstractButton* deleteWizard = nullptr;
    QAbstractButton* renameWizard = nullptr;
    QAbstractButton* addSnippet = nullptr;
    QAbstractButton* deleteSnippet = nullptr;
    QAbstractButton* renameSnippet = nullptr;
};

class WizardEditor : public QObject {
    Q_OBJECT
public:
    // `buildEditor` fills in the editor's widgets inside `wizardEdit`.
    WizardEditor(const WizardEditorWidgets& widgets,
                 std::function<void(WizardEditorWidgets&)> buildEditor, UnitManager& units,
                 Dialogs& dialogs, System& system, QObject* parent = nullptr);

    TWizardList WizardList;
    int CurrentWizard = -1;
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    QAbstractButton* ButtonAt(int i) const { return buttons_.at(static_cast<std::size_t>(i)); }
    QString WizardsDirectory() const;

    void LoadWizards();
    void SaveWizards();
    void SelectWizard(int index);
    void ShowWizardEditor();
    void HideWizardEditor();
    bool EditorBuilt() const { return w_.editMemo != nullptr; }
    void NewWizard(const QString& name);
    bool RenameWizard(const QString& newName);
    void DeleteWizard();
    bool NewSnippet(const QString& name);
    bool RenameSnippet(const QString& oldName, const QString& newName);
    void DeleteSnippet(const QString& name);
    void FillWizardCombo();
    void FillSnippetCombo(const QString& wizardName);
    void InsertSnippet(const QString& wizardName, const QString& snippetName);

    void AddWizardButtonClick();
    void DeleteWizardButtonClick();
    void RenameWizardButtonClick();
    void AddSnippetButtonClick();
    void DeleteSnippetButtonClick();
    void RenameSnippetButtonClick();
    void EditSnippetsBoxClick();
    void EditMemoChange();
    void WizardSelectChange();
    void SnippetSelectChange();
    void InsertButtonClick();
    void WizardEditResize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildEditorOnce();
    void AddButton(const QString& caption);
    void PlaceButtons();
    void ClearEditor();
    bool CheckName(const QString& name);
    TWizard* Current() const;

    WizardEditorWidgets w_;
    std::function<void(WizardEditorWidgets&)> buildEditor_;
    UnitManager& units_;
    Dialogs& dialogs_;
    System& system_;
    QButtonGroup* group_;
    std::vector<QAbstractButton*> buttons_;
    bool fillingMemo_ = false;
    bool updatingList_ = false;
};
