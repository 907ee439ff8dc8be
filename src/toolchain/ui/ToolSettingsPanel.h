#pragma once
// The controls that edit the tool settings: the tools directory, the debugger,
// how tools run, and the list of the tools found in the directory shown. Every
// edit goes straight into the ToolSettings it was given, which builds read.
#include <QWidget>

#include "toolchain/ToolHosts.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QSpinBox;
class QTreeWidget;
class ToolSettings;

class ToolSettingsPanel : public QWidget {
    Q_OBJECT
public:
    // Shows the values `settings` holds now.
    explicit ToolSettingsPanel(ToolSettings& settings, QWidget* parent = nullptr);

    // Puts `widget` (the dialog's OK button) at the top right, beside the
    // directory's label.
    void SetCornerWidget(QWidget* widget);

    QString ToolsDirectory() const;
    void SetToolsDirectory(const QString& dir);
    // 0 td.exe, 1 tdw.exe, 2 td32.exe; -1 when none is selected.
    int DebuggerIndex() const;
    void SetDebuggerIndex(int index);
    // How tools run, as the controls show it now: a program left empty is the default one.
    ToolHostSettings HostSettings() const;
    void SetHostSettings(const ToolHostSettings& settings);

    void BrowseClick();
    // Lists, for the directory shown, each tool found and how it will run.
    void UpdateToolsFound();
    // Makes the list tall enough to show every tool without a scroll bar.
    void FitToolsFound();

private:
    void HostsEdited();

    ToolSettings& settings_;
    QGridLayout* grid_;
    QLineEdit* dir_;
    QButtonGroup* debugger_;
    QComboBox* toolMode_;
    QLineEdit* dosBoxProgram_;
    QLineEdit* wineProgram_;
    QSpinBox* toolTimeout_;
    QCheckBox* keepDosWindow_;
    QComboBox* dosKeyboardLayout_;
    QTreeWidget* toolsFound_;
};
