#include "shell/TForm3.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtEndian>

#include "platform/Paths.h"
#include "store/ConfigData.h"
#include "units/ui/EditorSettingsPanel.h"

TForm3::TForm3(TConfigDataList& config, QWidget* parent, const QString& startDirectory)
    : QDialog(parent),
      config_(config),
      dir_(new QLineEdit(this)),
      debugger_(new QButtonGroup(this)),
      toolMode_(new QComboBox(this)),
      dosBoxProgram_(new QLineEdit(this)),
      wineProgram_(new QLineEdit(this)),
      toolTimeout_(new QSpinBox(this)),
      keepDosWindow_(
          new QCheckBox(QStringLiteral("Keep the window open after the program ends"), this)),
      dosKeyboardLayout_(new QComboBox(this)),
      toolsFound_(new QTreeWidget(this)),
      editorPanel_(new EditorSettingsPanel(this)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Settings"));
    setModal(true);

    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Directory with Tasm executables:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setBuddy(dir_);
    dir_->setObjectName(QStringLiteral("ExecutablesDir"));
    dir_->setMinimumWidth(220);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("ExecutablesBrowse"));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &TForm3::BrowseClick);

    auto* group = new QGroupBox(QStringLiteral("Debugger"), this);
    group->setObjectName(QStringLiteral("Debugger"));
    auto* groupLayout = new QVBoxLayout(group);
    const char* items[] = {"TD 16-bit  (td.exe)", "TD for Windows (tdw.exe)",
                           "TD 32-bit (td32.exe)"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(items[i]), group);
        debugger_->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    debugger_->button(0)->setChecked(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    ok->setFixedWidth(97);
    connect(ok, &QPushButton::clicked, this, &TForm3::Button1Click);

    // How the tools run: the emulators for DOS and Win32 tools, and what was
    // found in the chosen directory.
    auto* hosts = new QGroupBox(QStringLiteral("Running the tools"), this);
    hosts->setObjectName(QStringLiteral("ToolHosts"));
    auto* form = new QFormLayout;
    toolMode_->setObjectName(QStringLiteral("ToolMode"));
    toolMode_->addItems({QStringLiteral("Automatic"), QStringLiteral("Native")});
    toolMode_->setToolTip(
        QStringLiteral("Automatic: DOS tools run in DOSBox, Win32 tools in Wine, Linux programs "
                       "and scripts as they are. Native: every tool runs as a Linux program."));
    dosBoxProgram_->setObjectName(QStringLiteral("DosBoxProgram"));
    wineProgram_->setObjectName(QStringLiteral("WineProgram"));
    toolTimeout_->setObjectName(QStringLiteral("ToolTimeout"));
    toolTimeout_->setRange(kMinToolTimeoutSeconds, kMaxToolTimeoutSeconds);
    toolTimeout_->setSuffix(QStringLiteral(" s"));
    toolTimeout_->setToolTip(
        QStringLiteral("A tool still running after this long is ended, whatever runs it (it "
                       "may be waiting for a key)."));
    keepDosWindow_->setObjectName(QStringLiteral("KeepDosWindow"));
    dosKeyboardLayout_->setObjectName(QStringLiteral("DosKeyboardLayout"));
    dosKeyboardLayout_->setEditable(true);
    // DOSBox's own layout codes; empty leaves the choice to DOSBox.
    dosKeyboardLayout_->addItems({QString(),
                                  QStringLiteral("us"),
                                  QStringLiteral("uk"),
                                  QStringLiteral("gr"),
                                  QStringLiteral("fr"),
                                  QStringLiteral("sf"),
                                  QStringLiteral("sg"),
                                  QStringLiteral("it"),
                                  QStringLiteral("sp"),
                                  QStringLiteral("nl"),
                                  QStringLiteral("be"),
                                  QStringLiteral("dk"),
                                  QStringLiteral("no"),
                                  QStringLiteral("sv"),
                                  QStringLiteral("su"),
                                  QStringLiteral("pl"),
                                  QStringLiteral("cz"),
                                  QStringLiteral("hu"),
                                  QStringLiteral("ru"),
                                  QStringLiteral("br"),
                                  QStringLiteral("po")});
    form->addRow(QStringLiteral("Tool mode:"), toolMode_);
    form->addRow(QStringLiteral("DOSBox program:"), dosBoxProgram_);
    form->addRow(QStringLiteral("Wine program:"), wineProgram_);
    form->addRow(QStringLiteral("Tool time-out:"), toolTimeout_);
    form->addRow(QStringLiteral("DOS keyboard layout:"), dosKeyboardLayout_);
    form->addRow(keepDosWindow_);
    toolsFound_->setObjectName(QStringLiteral("ToolsFound"));
    toolsFound_->setHeaderLabels(
        {QStringLiteral("Tool"), QStringLiteral("Found"), QStringLiteral("Runs as")});
    toolsFound_->setRootIsDecorated(false);
    toolsFound_->setSelectionMode(QAbstractItemView::NoSelection);
    toolsFound_->setFocusPolicy(Qt::NoFocus);
    toolsFound_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* hostsLayout = new QVBoxLayout(hosts);
    hostsLayout->addLayout(form);
    hostsLayout->addWidget(toolsFound_);

    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(ok, 0, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(dir_, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->addWidget(group, 2, 1, 1, 2);
    grid->addWidget(hosts, 3, 0, 1, 3);
    grid->setRowStretch(3, 1);
    // The editor's settings beside the tools', in a page of their own.
    auto* editor = new QGroupBox(QStringLiteral("Editor"), this);
    editor->setObjectName(QStringLiteral("EditorPage"));
    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->addWidget(editorPanel_);
    editorLayout->addStretch(1);
    grid->addWidget(editor, 0, 3, 4, 1);
    resize(361, 220);

    // Without a usable stored directory the chooser starts where Velmora started.
    dir_->setText(
        QDir::toNativeSeparators(startDirectory.isEmpty() ? QDir::currentPath() : startDirectory));
    if (const TConfigData* stored = config_.Find(kTasmExecDirectoryKey)) {
        const QString path = StoredPathValue(*stored);
        if (!path.isEmpty() && QFileInfo(path).isDir()) dir_->setText(path);
    }
    if (const TConfigData* stored = config_.Find(kSelectedDebuggerKey)) {
        if (stored->Size() >= 1) SetDebuggerIndex(static_cast<signed char>(stored->Data[0]));
    }
    SetHostSettings(ToolHostSettings::FromConfig(config_));
    editorPanel_->Show(EditorSettings::FromConfig(config_));

    for (QLineEdit* edit : {dir_, dosBoxProgram_, wineProgram_}) {
        connect(edit, &QLineEdit::textChanged, this, &TForm3::UpdateToolsFound);
    }
    connect(toolMode_, &QComboBox::currentIndexChanged, this, &TForm3::UpdateToolsFound);
    // The list of tools is filled when the dialog shows: a build that only
    // reads the directory need not look through the folder and the PATH.
}

ToolHostSettings TForm3::HostSettings() const {
    ToolHostSettings s;
    s.mode = toolMode_->currentIndex() == 1 ? ToolMode::Native : ToolMode::Automatic;
    s.dosBoxProgram = dosBoxProgram_->text().trimmed();
    if (s.dosBoxProgram.isEmpty()) s.dosBoxProgram = ToolHostSettings{}.dosBoxProgram;
    s.wineProgram = wineProgram_->text().trimmed();
    if (s.wineProgram.isEmpty()) s.wineProgram = ToolHostSettings{}.wineProgram;
    s.toolTimeoutSeconds = toolTimeout_->value();
    s.keepDosWindowOpen = keepDosWindow_->isChecked();
    s.dosKeyboardLayout = dosKeyboardLayout_->currentText().trimmed();
    return s;
}

void TForm3::SetHostSettings(const ToolHostSettings& s) {
    toolMode_->setCurrentIndex(s.mode == ToolMode::Native ? 1 : 0);
    dosBoxProgram_->setText(s.dosBoxProgram);
    wineProgram_->setText(s.wineProgram);
    toolTimeout_->setValue(s.toolTimeoutSeconds);
    keepDosWindow_->setChecked(s.keepDosWindowOpen);
    dosKeyboardLayout_->setCurrentText(s.dosKeyboardLayout);
}

void TForm3::UpdateToolsFound() {
    const ToolHostSettings s = HostSettings();
    toolsFound_->clear();
    for (const FoundTool& tool : SurveyTools(ToolsDirectory().trimmed(), s.mode)) {
        const QString runs = ToolRunsOnText(tool, s);
        auto* item = new QTreeWidgetItem(toolsFound_,
                                         {tool.name, Paths::LocalFileNamePart(tool.file), runs});
        item->setToolTip(1, tool.file);
    }
}

void TForm3::setVisible(bool visible) {
    if (visible && !isVisible()) {
        UpdateToolsFound();
        // All eight tools on show at once, without a scroll bar.
        toolsFound_->setMinimumHeight(toolsFound_->header()->sizeHint().height() +
                                      toolsFound_->topLevelItemCount() *
                                          toolsFound_->sizeHintForRow(0) +
                                      2 * toolsFound_->frameWidth());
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

QString TForm3::ToolsDirectory() const { return dir_->text(); }

void TForm3::SetToolsDirectory(const QString& dir) { dir_->setText(dir); }

int TForm3::DebuggerIndex() const { return debugger_->checkedId(); }

void TForm3::SetDebuggerIndex(int index) {
    index = qBound(-1, index, 2);
    if (index >= 0) {
        debugger_->button(index)->setChecked(true);
        return;
    }
    debugger_->setExclusive(false);
    for (QAbstractButton* b : debugger_->buttons()) b->setChecked(false);
    debugger_->setExclusive(true);
}

void TForm3::BrowseClick() {
    const QString start = QFileInfo(dir_->text()).isDir() ? dir_->text() : QDir::currentPath();
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Directory with Tasm executables"), start,
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty()) dir_->setText(chosen);
}

void TForm3::Button1Click() {
    // The tool-host and editor keys go first, so the two original keys stay the last two.
    editorPanel_->Edited().ToConfig(config_);
    HostSettings().ToConfig(config_);
    PutStoredText(config_, kTasmExecDirectoryKey, ToolsDirectory());
    QByteArray debugger(4, '\0');
    qToLittleEndian<qint32>(DebuggerIndex(), debugger.data());
    config_.PutValue(kSelectedDebuggerKey, debugger);
    accept();
}
