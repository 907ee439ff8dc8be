/*
 * Builds the editor's page of the Settings dialog and moves an EditorSettings value in and out of
 * its controls. Show puts a value into the controls, and Edited reads back whatever they hold now.
 * No signals are connected: a caller that wants the edits calls Edited itself. The constructor
 * finishes with Show of a default EditorSettings, so each control starts from that default rather
 * than from the widget's own start value.
 */
#include "units/ui/EditorSettingsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QSpinBox>

#include "platform/CodePages.h"

EditorSettingsPanel::EditorSettingsPanel(QWidget* parent)
    : QWidget(parent),
      font_(new QComboBox(this)),
      fontSize_(new QSpinBox(this)),
      tabKey_(new QComboBox(this)),
      tabWidth_(new QSpinBox(this)),
      indentTabs_(new QCheckBox(QStringLiteral("Auto-indent copies tabs as well as blanks"), this)),
      showWhitespace_(new QCheckBox(QStringLiteral("Show blanks and tabs"), this)),
      longLine_(new QSpinBox(this)),
      codePage_(new QComboBox(this)) {
    setObjectName(QStringLiteral("EditorSettings"));
    font_->setObjectName(QStringLiteral("EditorFont"));
    // The first entry leaves the choice to Velmora: "Courier New" or a
    // monospace font like it.
    font_->addItem(QStringLiteral("(Courier New or alike)"), QString());
    // Only fixed-pitch families are offered, each with its family name as item data, which Edited
    // returns. The first entry's data is an empty string, so choosing it yields an empty family.
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family)) font_->addItem(family, family);
    }
    fontSize_->setObjectName(QStringLiteral("EditorFontSize"));
    // The ranges are set before the closing Show, so a value out of range passed to Show is
    // clamped by the spin box, and Edited then returns the clamped value.
    fontSize_->setRange(EditorSettings::kMinFontSize, EditorSettings::kMaxFontSize);
    fontSize_->setSuffix(QStringLiteral(" pt"));
    tabKey_->setObjectName(QStringLiteral("TabKey"));
    // The order of the items matters: Show and Edited both read index 1 as tabCharacters being
    // true and index 0 as false.
    tabKey_->addItems({QStringLiteral("Moves to the next tab stop with blanks"),
                       QStringLiteral("Types a tab character")});
    tabWidth_->setObjectName(QStringLiteral("TabWidth"));
    tabWidth_->setRange(1, EditorSettings::kMaxTabWidth);
    tabWidth_->setToolTip(QStringLiteral("The columns a tab character in the text spans."));
    indentTabs_->setObjectName(QStringLiteral("IndentCopiesTabs"));
    showWhitespace_->setObjectName(QStringLiteral("ShowWhitespace"));
    longLine_->setObjectName(QStringLiteral("LongLineColumn"));
    longLine_->setRange(0, EditorSettings::kMaxLongLineColumn);
    // The special text replaces the minimum value, so a column of 0 reads as "None", meaning no
    // guide.
    longLine_->setSpecialValueText(QStringLiteral("None"));
    codePage_->setObjectName(QStringLiteral("DefaultCodePage"));
    for (int number : CodePage::Numbers()) {
        codePage_->addItem(CodePage::Get(number).Title(), number);
    }
    codePage_->setToolTip(
        QStringLiteral("The code page a unit is shown in until you choose another in the "
                       "status bar. The file's bytes never change."));

    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Font:"), font_);
    form->addRow(QStringLiteral("Font size:"), fontSize_);
    form->addRow(QStringLiteral("Tab key:"), tabKey_);
    form->addRow(QStringLiteral("Tab width:"), tabWidth_);
    form->addRow(indentTabs_);
    form->addRow(showWhitespace_);
    form->addRow(QStringLiteral("Long-line guide at column:"), longLine_);
    form->addRow(QStringLiteral("Code page of new units:"), codePage_);
    Show(EditorSettings());
}

void EditorSettingsPanel::Show(const EditorSettings& s) {
    // A stored empty family matches the first entry, whose data is also empty. A family that is
    // not found is appended once, because a later Show with the same name finds the item added
    // here.
    int font = font_->findData(s.fontFamily);
    if (font < 0) {
        // A family stored earlier that is no longer installed stays the choice.
        font_->addItem(s.fontFamily, s.fontFamily);
        font = font_->count() - 1;
    }
    font_->setCurrentIndex(font);
    fontSize_->setValue(s.fontSize);
    tabKey_->setCurrentIndex(s.tabCharacters ? 1 : 0);
    tabWidth_->setValue(s.tabWidth);
    indentTabs_->setChecked(s.indentCopiesTabs);
    showWhitespace_->setChecked(s.showWhitespace);
    longLine_->setValue(s.longLineColumn);
    // A code page that is not listed gives -1 here, which falls back to the first listed page.
    // Edited then reports that page's number, not the stored one.
    codePage_->setCurrentIndex(qMax(0, codePage_->findData(s.defaultCodePage)));
}

EditorSettings EditorSettingsPanel::Edited() const {
    EditorSettings s;
    s.fontFamily = font_->currentData().toString();
    s.fontSize = fontSize_->value();
    s.tabCharacters = tabKey_->currentIndex() == 1;
    s.tabWidth = tabWidth_->value();
    s.indentCopiesTabs = indentTabs_->isChecked();
    s.showWhitespace = showWhitespace_->isChecked();
    s.longLineColumn = longLine_->value();
    s.defaultCodePage = codePage_->currentData().toInt();
    return s;
}
