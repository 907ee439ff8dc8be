#include "shell/TForm3.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "store/ConfigData.h"
#include "toolchain/ToolSettings.h"
#include "toolchain/ui/ToolSettingsPanel.h"
#include "units/ui/EditorSettingsPanel.h"

TForm3::TForm3(ToolSettings& settings, TConfigDataList& config, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      config_(config),
      panel_(new ToolSettingsPanel(settings, this)),
      editorPanel_(new EditorSettingsPanel(this)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Settings"));
    setModal(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    ok->setFixedWidth(97);
    connect(ok, &QPushButton::clicked, this, &TForm3::Button1Click);
    panel_->SetCornerWidget(ok);

    // The editor's settings beside the tools', in a page of their own.
    auto* editor = new QGroupBox(QStringLiteral("Editor"), this);
    editor->setObjectName(QStringLiteral("EditorPage"));
    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->addWidget(editorPanel_);
    editorLayout->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(panel_, 1);
    layout->addWidget(editor);
    resize(361, 220);
    editorPanel_->Show(EditorSettings::FromConfig(config_));
}

void TForm3::setVisible(bool visible) {
    if (visible && !isVisible()) {
        panel_->UpdateToolsFound();
        // All eight tools on show at once, without a scroll bar.
        panel_->FitToolsFound();
        const QWidget* anchor = parentWidget() != nullptr ? parentWidget() : this;
        if (QScreen* screen = anchor->screen()) {
            ensurePolished();
            // The layout may need more room than the dialog has: grow first,
            // so the centre is the centre of what is shown.
            resize(size().expandedTo(minimumSizeHint()));
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::setVisible(visible);
}

QString TForm3::ToolsDirectory() const { return panel_->ToolsDirectory(); }

void TForm3::SetToolsDirectory(const QString& dir) { panel_->SetToolsDirectory(dir); }

int TForm3::DebuggerIndex() const { return panel_->DebuggerIndex(); }

void TForm3::SetDebuggerIndex(int index) { panel_->SetDebuggerIndex(index); }

ToolHostSettings TForm3::HostSettings() const { return panel_->HostSettings(); }

void TForm3::SetHostSettings(const ToolHostSettings& settings) {
    panel_->SetHostSettings(settings);
}

void TForm3::UpdateToolsFound() { panel_->UpdateToolsFound(); }

void TForm3::BrowseClick() { panel_->BrowseClick(); }

void TForm3::Button1Click() {
    // The editor keys go first, and the tool settings keep the two original
    // keys the last two.
    editorPanel_->Edited().ToConfig(config_);
    settings_.Store();
    accept();
}
