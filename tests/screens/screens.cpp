// Renders Velmora's windows offscreen into PNG files, for looking at the layout:
//   velmora_screens <output-directory>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>

#include "platform/PosixSystem.h"
#include "platform/ui/QtDialogs.h"
#include "project/ui/ProjectManager.h"
#include "shell/TForm1.h"
#include "shell/TForm3.h"
#include "toolchain/ui/BuildDriver.h"
#include "units/ui/SymbolNavigator.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"
#include "wizards/ui/WizardEditor.h"

namespace {
void Save(QWidget& w, const QString& dir, const char* name) {
    // The editor settles its margins while it paints: render until a picture repeats.
    QImage shot;
    // The first pass always grabs, because the null starting image never equals a real grab; the
    // loop ends when two grabs in a row match, and after five passes the last grab is kept even if
    // the pictures never settled.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QImage next = w.grab().toImage();
        if (next == shot) break;
        shot = next;
    }
    shot.save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}
const char* const kSample =
    "; hello.asm: prints a greeting (a DOS .EXE)\r\n"
    "        .MODEL small\r\n"
    "        .STACK 100h\r\n"
    "        .DATA\r\n"
    "msg     DB 'Hello, world!', 0Dh, 0Ah, '$'\r\n"
    "count   EQU 10\r\n"
    "        .CODE\r\n"
    "start:  mov ax, @data\r\n"
    "        mov ds, ax\r\n"
    "        mov dx, OFFSET msg\r\n"
    "        mov cx, count\r\n"
    "@@next: mov ah, 09h               ; DOS: print string\r\n"
    "        int 21h\r\n"
    "        loop @@nxt\r\n"
    "        fld  st(1)\r\n"
    "        mov ax, 4C00h\r\n"
    "        int 21h\r\n"
    "        END start\r\n";

// Every colour role the window paints with is set, including disabled text, so no light default
// shows through the dark pictures.
QPalette DarkPalette() {
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 30), text(220, 220, 220);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(38, 79, 120));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    return p;
}

// The unit is renamed before its caption is updated, and marked modified before its modified mark
// is updated, because each Update call reads the document as it stands at that moment.
void SaveBuildShots(TForm1& form, const QString& out, const char* name) {
    auto* side = form.findChild<QTabWidget*>(QStringLiteral("SideControl"));
    side->setCurrentIndex(0);
    TUnit* unit = form.Units().Current();
    unit->Document().FileName = QStringLiteral("hello.asm");
    form.Units().UpdateButtonCaption(form.Units().CurrentUnit());
    unit->SetText(kSample);
    unit->Document().Modified = true;
    form.Units().UpdateModifiedMark(form.Units().CurrentUnit());
    // The three lines cover an error, a warning and a fatal message, giving one example of each
    // kind the panel shows; the status text is set to agree with them.
    form.Build().Messages().SetLines(
        {QStringLiteral("**Error** hello.asm(14) Undefined symbol: @@NXT"),
         QStringLiteral("*Warning* hello.asm(15) FPU instruction without .8087 or P8087"),
         QStringLiteral("Fatal: Unable to open file 'hello.obj'")});
    form.Build().Messages().Show();
    form.findChild<QLabel*>(QStringLiteral("StatusPanel1"))
        ->setText(QStringLiteral("Make: 2 errors, 1 warning"));
    form.findChild<QLabel*>(QStringLiteral("StatusPanel0"))->setText(QStringLiteral("14,9"));
    auto* list = form.findChild<QListWidget*>(QStringLiteral("MessageList"));
    // The first row is selected and its message followed, so the picture shows a chosen message as
    // a click on it leaves things.
    list->setCurrentRow(0);
    form.Build().Messages().GoToMessage(list->item(0)->text());
    Save(form, out, name);
    // The panel is hidden again so the shots taken after this one start without it.
    form.HideMessagePanel();
}

// The symbol list, the uses window and the reference tooltip over the sample unit.
void SaveSymbolShots(TForm1& form, const QString& out, const char* suffix) {
    TUnit* unit = form.Units().Current();
    SymbolNavigator& nav = form.Navigator();
    // Events are processed so the list is built and laid out before it is found and filtered.
    nav.ShowSymbolList(false);
    QApplication::processEvents();
    // Each dialog is saved only if the navigator produced one, and is closed afterwards so it does
    // not cover the next shot.
    if (QDialog* list = nav.SymbolList()) {
        // Typing "n" into the filter narrows the list, so the picture shows filtering at work.
        list->findChild<QLineEdit*>(QStringLiteral("SymbolFilter"))->setText(QStringLiteral("n"));
        Save(*list, out,
             (QStringLiteral("symbols-") + QLatin1String(suffix)).toLatin1().constData());
        list->reject();
    }
    // The existing comment puts msg at index 4, the fifth line of the sample, where msg is
    // defined; the search for its uses starts from there.
    unit->SetSelection(unit->LineStart(4), 0);  // msg
    nav.FindUses();
    if (QDialog* uses = nav.UsesWindow()) {
        Save(*uses, out, (QStringLiteral("uses-") + QLatin1String(suffix)).toLatin1().constData());
        uses->hide();
    }
    // The form is made active and the editor focused before the reference is asked for, so the
    // tooltip opens at the caret as it does for a user.
    QApplication::setActiveWindow(&form);
    unit->setFocus();
    unit->SetSelection(unit->LineStart(11) + 9, 0);  // mov
    nav.ShowReferenceAtCaret();
    QApplication::processEvents();
    // The tooltip is a separate top-level widget, so it is found by its class name among all
    // top-level windows and saved only while it is showing.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible())
            Save(*w, out,
                 (QStringLiteral("reference-") + QLatin1String(suffix)).toLatin1().constData());
    }
    QToolTip::hideText();
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is chosen only when none is set, so a caller can still pick a real
    // display through the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One style everywhere, so the pictures do not depend on the desktop.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Without an argument the pictures go to /tmp/shots; mkpath creates the folder, parents
    // included, if it does not exist.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots");
    QDir().mkpath(out);
    QTemporaryDir exe;
    QDir(exe.path()).mkpath(QStringLiteral("Lib"));
    PosixSystem system(QString::fromLocal8Bit(VELMORA_SOURCE_DIR) + QStringLiteral("/data"));
    QtDialogs dialogs;
    TForm1 form(dialogs, system);
    // A few library names, so the Library Files panel shows filled lists.
    form.Project().LibDirBox().Append(QStringLiteral("import32.lib"));
    form.Project().LibDirBox().Append(QStringLiteral("c0w32.obj"), true);
    form.Project().CurProjectBox().Append(QStringLiteral("mylib.lib"));
    form.Project().ResourceBox().Append(QStringLiteral("dialogs.res"), true);
    form.show();
    Save(form, out, "main-units");
    auto* side = form.findChild<QTabWidget*>(QStringLiteral("SideControl"));
    // Each pass shows the Options tab and then one of pages 1 to 5, saved as main-options1.png to
    // main-options5.png.
    for (int page = 1; page <= 5; ++page) {
        side->setCurrentIndex(1);
        form.ShowOptionsPage(page);
        Save(form, out, QStringLiteral("main-options%1").arg(page).toLatin1().constData());
    }
    side->setCurrentIndex(2);
    Save(form, out, "main-wizards");
    // The first wizard with its first snippet open in the editor, as a click
    // on the wizard's button and on the snippet leaves it.
    WizardEditor& wizards = form.Wizards();
    // The guard leaves the wizard shot as the plain page when no wizard exists.
    if (wizards.ButtonCount() > 0) {
        wizards.ButtonAt(0)->click();
        auto* snippets = form.findChild<QListWidget*>(QStringLiteral("EditSnippetsBox"));
        if (snippets->count() > 0) snippets->setCurrentRow(0);
    }
    Save(form, out, "main-wizards-snippet");
    side->setCurrentIndex(0);
    form.ShowMessagePanel();
    Save(form, out, "main-messages");
    // The README's pictures: a highlighted unit with the marks of a build, in a
    // light and a dark palette.
    SaveBuildShots(form, out, "readme-light");
    SaveSymbolShots(form, out, "light");
    {
        // A desktop with a dark palette, as the window finds it at start.
        const QPalette light = QApplication::palette();
        // The dark palette is set before the second window is built, so that window meets it at
        // construction as it would on a dark desktop; the light palette is restored afterwards so
        // the menu and settings shots stay light.
        QApplication::setPalette(DarkPalette());
        TForm1 dark(dialogs, system);
        dark.show();
        SaveBuildShots(dark, out, "readme-dark");
        SaveSymbolShots(dark, out, "dark");
        QApplication::setPalette(light);
    }

    // Each top-level menu, opened under its title.
    side->setCurrentIndex(0);
    form.HideMessagePanel();
    int n = 0;
    // A popup menu is a window of its own that a grab of the form does not include, so the menu is
    // painted onto the form's picture by hand.
    for (QAction* top : form.menuBar()->actions()) {
        QMenu* menu = top->menu();
        menu->popup(form.mapToGlobal(form.menuBar()->actionGeometry(top).bottomLeft()));
        QApplication::processEvents();
        QPixmap shot = form.grab();
        QPainter painter(&shot);
        // The title's bottom-left corner in menu-bar coordinates plus the bar's position in the
        // form gives the spot in the form's picture, just under the title, where the popup opens;
        // the files are numbered menu-1.png onward in menu-bar order.
        const QPoint at = form.menuBar()->actionGeometry(top).bottomLeft() + form.menuBar()->pos();
        painter.drawPixmap(at, menu->grab());
        painter.end();
        shot.save(out + QStringLiteral("/menu-%1.png").arg(++n));
        menu->hide();
    }

    // The Settings dialog with the tools it found, and the Base Converter.
    TForm3& settings = form.Settings();
    settings.show();
    Save(settings, out, "settings");
    settings.hide();
    return 0;
}
