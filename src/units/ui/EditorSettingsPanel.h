#pragma once
// The editor's page of the Settings dialog: font, Tab key, indent, blanks and
// tabs on show, a long-line guide and the code page new units are shown in.
#include <QWidget>

#include "units/EditorSettings.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class EditorSettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit EditorSettingsPanel(QWidget* parent = nullptr);

    void Show(const EditorSettings& settings);
    // The settings as the controls show them now.
    EditorSettings Edited() const;

private:
    QComboBox* font_;
    QSpinBox* fontSize_;
    QComboBox* tabKey_;
    QSpinBox* tabWidth_;
    QCheckBox* indentTabs_;
    QCheckBox* showWhitespace_;
    QSpinBox* longLine_;
    QComboBox* codePage_;
};
