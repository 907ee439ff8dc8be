/*
 * Drives the Settings dialog (TForm3) of a started main window and checks what it shows, what it
 * stores and what a restart reads back. Each test writes or reads Velmora.ini in the fixture's
 * directory `exe`, calls Start() to build the window, and opens the modal dialog through
 * Settings1Click(). Because that call blocks until the dialog closes, any input for the dialog is
 * queued beforehand on a zero-delay timer that runs inside the modal loop. Destroying `form` and
 * calling Start() again stands for a restart, so the new window reads whatever file the previous
 * one left.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "toolchain/ToolHosts.h"
#include "shell/TForm3.h"
#include "store/RecordFile.h"
#include "support/WindowFixture.h"

namespace {

// Builds the exact bytes of a store holding the tools directory and then the debugger: a count of
// 2, then per entry its size, its value bytes and its key. The directory value carries a
// terminating zero, so "/t" is stored with size 3, while the debugger is a 4-byte integer.
QByteArray Ini(const QString& dir, int debugger) {
    RecordWriter w;
    WriteRecordInteger(w, 2);
    const QByteArray d = dir.toLatin1() + '\0';
    WriteRecordInteger(w, static_cast<qint32>(d.size()));
    w.Append(d);
    WriteRecordString(w, QStringLiteral("TasmExecDirectory"));
    WriteRecordInteger(w, 4);
    WriteRecordInteger(w, debugger);
    WriteRecordString(w, QStringLiteral("SelectedDebugger"));
    return w.data();
}

// Presses OK in the modal dialog once it is showing.
void PressOkWhenShown(TForm3& dialog) {
    // The zero-delay timer fires only once an event loop runs, which is the modal loop
    // Settings1Click starts, so this must be called before Settings1Click. Using the dialog as
    // context drops the click if the dialog is destroyed first. Button1 is the OK button.
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button1")),
                          Qt::LeftButton);
    });
}

}  // namespace

// Starting from an empty store (a count of 0) and pressing OK twice must leave exactly the two
// entries of Ini(tools, 1). This shows the second OK replaces both keys rather than adding
// duplicates.
TEST_F(WindowTest, SettingsOkStoresBothKeysLastAndRestartShowsThem) {
    const QString tools = exe.MakeDir(QStringLiteral("tasm/bin"));
    exe.Write(QStringLiteral("Velmora.ini"), QByteArray(4, '\0'));
    Start();
    TForm3& settings = form->Settings();
    settings.SetToolsDirectory(tools);
    // Takes the group holding the radio buttons and clicks its second button, which selects
    // debugger index 1.
    settings.findChild<QRadioButton*>()->parentWidget()->findChildren<QRadioButton*>()[1]->click();
    PressOkWhenShown(settings);
    form->Settings1Click();
    PressOkWhenShown(settings);
    form->Settings1Click();
    CloseWith(MsgAnswer::No);
    // The file is compared only after the window has closed.
    EXPECT_EQ(TempDir::Read(exe.File(QStringLiteral("Velmora.ini"))), Ini(tools, 1));

    // Destroying the window and starting again makes the new window read the file written above.
    form.reset();
    Start();
    EXPECT_EQ(form->Settings().ToolsDirectory(), tools);
    EXPECT_EQ(form->Settings().DebuggerIndex(), 1);
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, SettingsStartValuesFromTheStore) {
    struct Case {
        bool dirExists;
        int storedDebugger;
        int shownDebugger;
    };
    // Stored debuggers outside the shown range are clamped: -7 shows as -1 and 9 shows as 2.
    // In-range values, including -1, show unchanged.
    const Case cases[] = {
        {true, 2, 2}, {true, 0, 0}, {false, -1, -1}, {false, -7, -1}, {true, 9, 2}};
    for (const Case& c : cases) {
        // The missing directory is a path under `exe` that is never created.
        const QString dir = c.dirExists ? exe.MakeDir(QStringLiteral("tools"))
                                        : exe.File(QStringLiteral("gone/away"));
        exe.Write(QStringLiteral("Velmora.ini"), Ini(dir, c.storedDebugger));
        Start();
        // A directory that no longer exists starts the chooser where Velmora started.
        EXPECT_EQ(form->Settings().ToolsDirectory(), c.dirExists ? dir : QDir::currentPath());
        EXPECT_EQ(form->Settings().DebuggerIndex(), c.shownDebugger) << c.storedDebugger;
        CloseWith(MsgAnswer::No);
        // The window is destroyed so that the next case's Start() reads the file this case wrote.
        form.reset();
    }
}

// Settings() hands back one dialog object across openings, so text typed before a rejected close
// is still in the control afterwards. No TasmExecDirectory entry reaches ConfigList, however.
TEST_F(WindowTest, SettingsClosedWithoutOkStoresNothingButKeepsTheControls) {
    Start();
    TForm3& settings = form->Settings();
    QTimer::singleShot(0, &settings, [&settings] {
        settings.findChild<QLineEdit*>(QStringLiteral("ExecutablesDir"))
            ->setText(QStringLiteral("/opt/tasm"));
        settings.reject();
    });
    form->Settings1Click();
    EXPECT_EQ(settings.ToolsDirectory(), QStringLiteral("/opt/tasm"));
    EXPECT_EQ(form->ConfigList.Find(QStringLiteral("TasmExecDirectory")), nullptr);
    CloseWith(MsgAnswer::No);
}

namespace {

// The rows of the found-tools list: name, file found, how it runs.
QStringList ToolsFoundRows(TForm3& dialog) {
    QStringList rows;
    // Each top-level row is flattened to "name|file|how it runs" so a whole list can be compared
    // at once.
    auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("ToolsFound"));
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        rows << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2);
    }
    return rows;
}

}  // namespace

TEST_F(WindowTest, SettingsShowWhichToolsTheFolderHoldsAndHowEachRuns) {
    const QString tools = exe.MakeDir(QStringLiteral("tools"));
    // A 64-byte header that starts with "MZ" and holds 0 at offset 60 is classed as a DOS program
    // and runs under DOSBox.
    QByteArray dos(64, '\0');
    dos[0] = 'M';
    dos[1] = 'Z';
    exe.Write(QStringLiteral("tools/TASM.EXE"), dos + QByteArray(64, '\x90'));
    // Offset 60 of the MZ header holds the offset of the PE header. Setting it to 64 points at the
    // "PE\0\0" appended right after the header, so the file is classed as a Windows program and
    // runs under Wine.
    QByteArray pe = dos;
    pe[60] = 64;
    exe.Write(QStringLiteral("tools/Tlink32.Exe"), pe + QByteArray("PE\0\0", 4));
    // A file starting with "#!" is classed as a Linux program.
    exe.Write(QStringLiteral("tools/td.exe"), "#!/bin/sh\n");
    Start();
    TForm3& settings = form->Settings();
    // Programs that surely exist, so the list does not depend on what is installed.
    settings.findChild<QLineEdit*>(QStringLiteral("DosBoxProgram"))->setText(QStringLiteral("sh"));
    settings.findChild<QLineEdit*>(QStringLiteral("WineProgram"))
        ->setText(QStringLiteral("no-such-wine-here"));
    settings.SetToolsDirectory(tools);
    // Files are matched to tool names regardless of letter case, as TASM.EXE and Tlink32.Exe show.
    // Tools with no file get an empty second column and "missing". Wine is marked not installed
    // because its program was set to a name that is not found.
    EXPECT_EQ(ToolsFoundRows(settings),
              (QStringList{
                  QStringLiteral("tasm.exe|TASM.EXE|DOSBox"), QStringLiteral("tasmx.exe||missing"),
                  QStringLiteral("tasm32.exe||missing"), QStringLiteral("tlink.exe||missing"),
                  QStringLiteral("tlink32.exe|Tlink32.Exe|Wine (not installed)"),
                  QStringLiteral("td.exe|td.exe|Linux program"), QStringLiteral("tdw.exe||missing"),
                  QStringLiteral("td32.exe||missing")}));
    // Native runs every tool as a Linux program.
    auto* mode = settings.findChild<QComboBox*>(QStringLiteral("ToolMode"));
    EXPECT_EQ(mode->currentText(), QStringLiteral("Automatic"));
    // Index 1 is the Native mode.
    mode->setCurrentIndex(1);
    EXPECT_EQ(ToolsFoundRows(settings)[0], QStringLiteral("tasm.exe|TASM.EXE|Linux program"));
    EXPECT_EQ(ToolsFoundRows(settings)[4], QStringLiteral("tlink32.exe|Tlink32.Exe|Linux program"));
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, SettingsToolHostValuesAreStoredOnlyByOkAndComeBackAfterARestart) {
    exe.Write(QStringLiteral("Velmora.ini"), QByteArray(4, '\0'));
    Start();
    TForm3& settings = form->Settings();
    // Before any OK, the controls show the default ToolHostSettings: a 60-second timeout and the
    // window kept open.
    EXPECT_EQ(settings.HostSettings(), ToolHostSettings{});
    EXPECT_EQ(settings.findChild<QSpinBox*>(QStringLiteral("ToolTimeout"))->value(), 60);
    EXPECT_TRUE(settings.findChild<QCheckBox*>(QStringLiteral("KeepDosWindow"))->isChecked());
    EXPECT_EQ(settings.findChild<QCheckBox*>(QStringLiteral("KeepDosWindow"))->text(),
              QStringLiteral("Keep the window open after the program ends"));

    // Changed and closed without OK: nothing is stored.
    QTimer::singleShot(0, &settings, [&settings] {
        // These values stay in the controls after the rejected close. The second opening does not
        // set them again, yet the expected settings below still carry Native and 7, because that
        // opening's OK stores whatever the controls hold.
        settings.findChild<QComboBox*>(QStringLiteral("ToolMode"))->setCurrentIndex(1);
        settings.findChild<QSpinBox*>(QStringLiteral("ToolTimeout"))->setValue(7);
        settings.reject();
    });
    form->Settings1Click();
    EXPECT_EQ(form->ConfigList.Find(kToolModeKey), nullptr);
    EXPECT_EQ(form->ConfigList.Find(kToolTimeoutKey), nullptr);

    QTimer::singleShot(0, &settings, [&settings] {
        settings.findChild<QLineEdit*>(QStringLiteral("DosBoxProgram"))
            ->setText(QStringLiteral("/opt/dosbox/dosbox"));
        settings.findChild<QLineEdit*>(QStringLiteral("WineProgram"))
            ->setText(QStringLiteral("wine64"));
        settings.findChild<QCheckBox*>(QStringLiteral("KeepDosWindow"))->setChecked(false);
        settings.findChild<QComboBox*>(QStringLiteral("DosKeyboardLayout"))
            ->setCurrentText(QStringLiteral("gr"));
        QTest::mouseClick(settings.findChild<QPushButton*>(QStringLiteral("Button1")),
                          Qt::LeftButton);
    });
    form->Settings1Click();
    ToolHostSettings expected;
    expected.mode = ToolMode::Native;
    expected.dosBoxProgram = QStringLiteral("/opt/dosbox/dosbox");
    expected.wineProgram = QStringLiteral("wine64");
    expected.toolTimeoutSeconds = 7;
    expected.keepDosWindowOpen = false;
    expected.dosKeyboardLayout = QStringLiteral("gr");
    EXPECT_EQ(ToolHostSettings::FromConfig(form->ConfigList), expected);
    // The two original keys stay the last two.
    const auto& items = form->ConfigList.Items();
    // The six tool-host entries come first and the two original keys after them, at indices 6 and
    // 7.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[6]->Name, kTasmExecDirectoryKey);
    EXPECT_EQ(items[7]->Name, kSelectedDebuggerKey);
    CloseWith(MsgAnswer::No);

    form.reset();
    Start();
    EXPECT_EQ(form->Settings().HostSettings(), expected);
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, SettingsOpensCentredOnTheScreenNotOnTheWindow) {
    Start();
    // A small window at the top-left corner keeps its centre far from the screen's centre, so the
    // two placements can be told apart.
    form->resize(300, 200);
    form->move(0, 0);
    TForm3& settings = form->Settings();
    QPoint centre;
    QRect screen;
    // The lambda captures by reference, so `centre` and `screen` are filled in while the modal
    // dialog is showing.
    QTimer::singleShot(0, &settings, [&] {
        centre = settings.frameGeometry().center();
        screen = settings.screen()->availableGeometry();
        settings.reject();
    });
    form->Settings1Click();
    // A distance of at most 4 pixels, summed over x and y, allows for rounding.
    EXPECT_LE((centre - screen.center()).manhattanLength(), 4)
        << centre.x() << "," << centre.y() << " on " << screen.width() << "x" << screen.height();
    EXPECT_GT((centre - form->frameGeometry().center()).manhattanLength(), 50);
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, AToolsDirectoryOutsideWindows1252IsKeptAcrossARestart) {
    // инст/tasm: a Cyrillic folder, stored as the bytes of its UTF-8 name.
    const QString tools = exe.MakeDir(QStringLiteral("\u0438\u043d\u0441\u0442/tasm"));
    Start();
    TForm3& settings = form->Settings();
    settings.SetToolsDirectory(tools);
    PressOkWhenShown(settings);
    form->Settings1Click();
    CloseWith(MsgAnswer::No);
    const QByteArray ini = TempDir::Read(exe.File(QStringLiteral("Velmora.ini")));
    // The stored value is the name as QFile::encodeName gives it, followed by a zero.
    EXPECT_TRUE(ini.contains(QFile::encodeName(tools) + '\0'));

    form.reset();
    Start();
    EXPECT_EQ(form->Settings().ToolsDirectory(), tools);
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, AToolsDirectoryStoredOnWindowsReadsAsWindows1252) {
    const QString tools = exe.MakeDir(QStringLiteral("proj\u00e9"));  // projé
    // Ini converts the directory with toLatin1, so é is stored as the single byte 0xE9. That byte
    // is not valid UTF-8, so the window must read it as windows-1252 to get the path back.
    exe.Write(QStringLiteral("Velmora.ini"), Ini(tools, 0));  // written as windows-1252 bytes
    Start();
    EXPECT_EQ(form->Settings().ToolsDirectory(), tools);
    CloseWith(MsgAnswer::No);
}

// The dialog is built when it is first needed, but what it shows is what it
// would have shown at start-up: the directory current when Velmora started,
// not the one a project command moved to since.
TEST_F(WindowTest, SettingsBuiltLateStillShowTheStartValues) {
    const QString moved = exe.MakeDir(QStringLiteral("elsewhere"));
    const QString tools = exe.MakeDir(QStringLiteral("tools"));
    for (const bool stored : {false, true}) {
        exe.Write(QStringLiteral("Velmora.ini"),
                  stored ? Ini(tools, 2) : Ini(exe.File(QStringLiteral("gone")), 1));
        const QString started = QDir::currentPath();
        Start();
        // The current directory changes after Start() but before the first call to Settings(),
        // which builds the dialog.
        ASSERT_TRUE(QDir::setCurrent(moved));
        EXPECT_EQ(form->Settings().ToolsDirectory(), stored ? tools : started);
        EXPECT_EQ(form->Settings().DebuggerIndex(), stored ? 2 : 1);
        // Restoring the current directory keeps the next case, and later tests, starting from the
        // same place.
        ASSERT_TRUE(QDir::setCurrent(started));
        CloseWith(MsgAnswer::No);
        form.reset();
    }
}
