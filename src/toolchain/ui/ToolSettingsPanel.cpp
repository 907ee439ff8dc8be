/*
 * A panel that edits a ToolSettings: the tools directory, the debugger choice and how the tools
 * run. Each control writes back to settings_ as soon as it changes, through the handlers connected
 * at the end of the constructor; the host controls are read as one set by HostSettings and stored
 * by HostsEdited. The constructor loads the controls before connecting them, so loading starts no
 * handler. UpdateToolsFound surveys the directory into the tree of found tools, and FitToolsFound
 * sizes that tree; the constructor calls neither, so the host calls them when the panel shows.
 */
#include "toolchain/ui/ToolSettingsPanel.h"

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
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Paths.h"
#include "toolchain/ToolSettings.h"
#include "toolchain/hosts/HostChoice.h"

ToolSettingsPanel::ToolSettingsPanel(ToolSettings& settings, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      grid_(new QGridLayout(this)),
      dir_(new QLineEdit(this)),
      debugger_(new QButtonGroup(this)),
      toolMode_(new QComboBox(this)),
      dosBoxProgram_(new QLineEdit(this)),
      wineProgram_(new QLineEdit(this)),
      toolTimeout_(new QSpinBox(this)),
      keepDosWindow_(
          new QCheckBox(QStringLiteral("Keep the window open after the program ends"), this)),
      dosKeyboardLayout_(new QComboBox(this)),
      toolsFound_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("ToolSettingsPanel"));
    grid_->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Directory with Tasm executables:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setBuddy(dir_);
    dir_->setObjectName(QStringLiteral("ExecutablesDir"));
    dir_->setMinimumWidth(220);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("ExecutablesBrowse"));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &ToolSettingsPanel::BrowseClick);

    auto* group = new QGroupBox(QStringLiteral("Debugger"), this);
    group->setObjectName(QStringLiteral("Debugger"));
    auto* groupLayout = new QVBoxLayout(group);
    // The order of the names gives the button ids 0 to 2, which are the debugger index stored in
    // the settings.
    const char* items[] = {"TD 16-bit  (td.exe)", "TD for Windows (tdw.exe)",
                           "TD 32-bit (td32.exe)"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(items[i]), group);
        debugger_->addButton(radio, i);
        groupLayout->addWidget(radio);
    }

    // How the tools run: the emulators for DOS and Win32 tools, and what was
    // found in the chosen directory.
    auto* hosts = new QGroupBox(QStringLiteral("Running the tools"), this);
    hosts->setObjectName(QStringLiteral("ToolHosts"));
    auto* form = new QFormLayout;
    toolMode_->setObjectName(QStringLiteral("ToolMode"));
    // Index 0 is Automatic and 1 is Native; HostSettings and SetHostSettings read and set the mode
    // by these indices.
    toolMode_->addItems({QStringLiteral("Automatic"), QStringLiteral("Native")});
    toolMode_->setToolTip(
        QStringLiteral("Automatic: DOS tools run in DOSBox, Win32 tools in Wine, Linux programs "
                       "and scripts as they are. Native: every tool runs as a Linux program."));
    dosBoxProgram_->setObjectName(QStringLiteral("DosBoxProgram"));
    wineProgram_->setObjectName(QStringLiteral("WineProgram"));
    toolTimeout_->setObjectName(QStringLiteral("ToolTimeout"));
    // The spin box clamps any value given to it into this range, so a stored time-out outside it
    // is shown, and written back, clamped.
    toolTimeout_->setRange(kMinToolTimeoutSeconds, kMaxToolTimeoutSeconds);
    toolTimeout_->setSuffix(QStringLiteral(" s"));
    toolTimeout_->setToolTip(
        QStringLiteral("A DOS tool still running after this long is ended (it may be waiting "
                       "for a key)."));
    keepDosWindow_->setObjectName(QStringLiteral("KeepDosWindow"));
    dosKeyboardLayout_->setObjectName(QStringLiteral("DosKeyboardLayout"));
    // Editable, so a layout code not in the list can be typed; its text, not its index, is what is
    // stored.
    dosKeyboardLayout_->setEditable(true);
    dosKeyboardLayout_->addItems(DosKeyboardLayoutCodes());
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
    // The tree only shows what was found: it takes no selection and no focus.
    toolsFound_->setSelectionMode(QAbstractItemView::NoSelection);
    toolsFound_->setFocusPolicy(Qt::NoFocus);
    toolsFound_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* hostsLayout = new QVBoxLayout(hosts);
    hostsLayout->addLayout(form);
    hostsLayout->addWidget(toolsFound_);

    // Column 2 of row 0 is left free for the widget SetCornerWidget puts there, and row 3 takes
    // the spare height.
    grid_->addWidget(label, 0, 0, 1, 2);
    grid_->addWidget(dir_, 1, 0);
    grid_->addWidget(browse, 1, 1);
    grid_->addWidget(group, 2, 1, 1, 2);
    grid_->addWidget(hosts, 3, 0, 1, 3);
    grid_->setRowStretch(3, 1);

    dir_->setText(settings_.ToolsDirectory());
    // SetDebuggerIndex stores the clamped index back into the settings, even before any handler is
    // connected.
    SetDebuggerIndex(settings_.DebuggerIndex());
    // The controls show the programs as given, and the settings keep them as
    // the controls read, so showing them changes nothing.
    SetHostSettings(settings_.Hosts());

    // Each keystroke in the field stores the text and surveys the directory again.
    connect(dir_, &QLineEdit::textChanged, this, [this](const QString& text) {
        settings_.SetToolsDirectory(text);
        UpdateToolsFound();
    });
    // idToggled fires for the button unchecked as well as the one checked; only the checked one is
    // stored, so a switch stores once.
    connect(debugger_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) settings_.SetDebuggerIndex(id);
    });
    // Only the mode and the emulators' programs change what the list shows.
    const auto listed = [this] {
        HostsEdited();
        UpdateToolsFound();
    };
    for (QLineEdit* edit : {dosBoxProgram_, wineProgram_})
        connect(edit, &QLineEdit::textChanged, this, listed);
    connect(toolMode_, &QComboBox::currentIndexChanged, this, listed);
    // The time-out, the window choice and the keyboard layout are stored but do not change the
    // tree, so they skip UpdateToolsFound.
    connect(toolTimeout_, &QSpinBox::valueChanged, this, &ToolSettingsPanel::HostsEdited);
    connect(keepDosWindow_, &QCheckBox::toggled, this, &ToolSettingsPanel::HostsEdited);
    connect(dosKeyboardLayout_, &QComboBox::currentTextChanged, this,
            &ToolSettingsPanel::HostsEdited);
    // The list of tools is filled when the dialog shows: a build that only
    // reads the directory need not look through the folder and the PATH.
}

void ToolSettingsPanel::SetCornerWidget(QWidget* widget) {
    grid_->addWidget(widget, 0, 2, Qt::AlignRight | Qt::AlignTop);
}

void ToolSettingsPanel::HostsEdited() { settings_.SetHosts(HostSettings()); }

ToolHostSettings ToolSettingsPanel::HostSettings() const {
    ToolHostSettings s;
    // Any index other than 1 means Automatic.
    s.mode = toolMode_->currentIndex() == 1 ? ToolMode::Native : ToolMode::Automatic;
    s.dosBoxProgram = dosBoxProgram_->text().trimmed();
    // A blank or all-space field, say "  ", trims to empty and falls back to a default
    // ToolHostSettings' program, so no empty program is stored.
    if (s.dosBoxProgram.isEmpty()) s.dosBoxProgram = ToolHostSettings{}.dosBoxProgram;
    s.wineProgram = wineProgram_->text().trimmed();
    if (s.wineProgram.isEmpty()) s.wineProgram = ToolHostSettings{}.wineProgram;
    s.toolTimeoutSeconds = toolTimeout_->value();
    s.keepDosWindowOpen = keepDosWindow_->isChecked();
    // The layout is trimmed but has no fallback; an empty text is stored as it is.
    s.dosKeyboardLayout = dosKeyboardLayout_->currentText().trimmed();
    return s;
}

void ToolSettingsPanel::SetHostSettings(const ToolHostSettings& s) {
    // Once the handlers are connected, each setter that changes a control stores a partly updated
    // set through HostsEdited.
    toolMode_->setCurrentIndex(s.mode == ToolMode::Native ? 1 : 0);
    dosBoxProgram_->setText(s.dosBoxProgram);
    wineProgram_->setText(s.wineProgram);
    toolTimeout_->setValue(s.toolTimeoutSeconds);
    keepDosWindow_->setChecked(s.keepDosWindowOpen);
    dosKeyboardLayout_->setCurrentText(s.dosKeyboardLayout);
    // Setters that change nothing send no signal, so the complete set is stored here whatever
    // changed.
    settings_.SetHosts(HostSettings());
}

void ToolSettingsPanel::UpdateToolsFound() {
    const ToolHostSettings s = HostSettings();
    toolsFound_->clear();
    // The survey takes the trimmed directory and the mode in the controls, not the stored ones.
    for (const FoundTool& tool : SurveyTools(ToolsDirectory().trimmed(), s.mode)) {
        const QString runs = ToolRunsOnText(tool, s);
        auto* item = new QTreeWidgetItem(toolsFound_,
                                         {tool.name, Paths::LocalFileNamePart(tool.file), runs});
        item->setToolTip(1, tool.file);
    }
}

void ToolSettingsPanel::FitToolsFound() {
    // The height is the header, plus row 0's height for each row, plus the frame on both sides: a
    // 24 header, 5 rows of 20 and a frame of 1 give 24 + 100 + 2 = 126. With no rows only the
    // header and frame count.
    toolsFound_->setMinimumHeight(toolsFound_->header()->sizeHint().height() +
                                  toolsFound_->topLevelItemCount() *
                                      toolsFound_->sizeHintForRow(0) +
                                  2 * toolsFound_->frameWidth());
}

QString ToolSettingsPanel::ToolsDirectory() const { return dir_->text(); }

// setText fires textChanged when the text differs, which stores it and surveys again.
void ToolSettingsPanel::SetToolsDirectory(const QString& dir) { dir_->setText(dir); }

// Gives -1 when no button is checked.
int ToolSettingsPanel::DebuggerIndex() const { return debugger_->checkedId(); }

void ToolSettingsPanel::SetDebuggerIndex(int index) {
    // Out-of-range values are clamped: 5 becomes 2, and -7 becomes -1, which checks no button.
    index = qBound(-1, index, 2);
    settings_.SetDebuggerIndex(index);
    if (index >= 0) {
        debugger_->button(index)->setChecked(true);
        return;
    }
    // An exclusive group will not let its checked button be unchecked, so exclusivity is turned
    // off while all are cleared.
    debugger_->setExclusive(false);
    for (QAbstractButton* b : debugger_->buttons()) b->setChecked(false);
    debugger_->setExclusive(true);
}

void ToolSettingsPanel::BrowseClick() {
    // The dialog starts in the typed folder when it exists, else in the process's current
    // directory.
    const QString start = QFileInfo(dir_->text()).isDir() ? dir_->text() : QDir::currentPath();
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Directory with Tasm executables"), start,
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // A cancelled dialog gives an empty string, which leaves the field as it was.
    if (!chosen.isEmpty()) dir_->setText(chosen);
}
