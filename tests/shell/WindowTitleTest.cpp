// Captions reach the window system exactly as written: the platform window
// gets nothing appended to a title.
#include <gtest/gtest.h>
#include <qpa/qplatformwindow.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWindow>

#include "platform/ui/QtDialogs.h"
#include "shell/TForm1.h"
#include "support/WindowFixture.h"
#include "tools/ui/TForm4.h"

namespace {

// The title the X11 and Wayland platform windows give the window manager,
// formatted by the platform code they share.
class PlatformTitle : public QPlatformWindow {
public:
    static QString Of(const QWidget* widget) {
        const QWindow* window = widget->windowHandle();
        if (window == nullptr) return QStringLiteral("<no platform window>");
        return formatWindowTitle(window->title(), QStringLiteral(" \u2014 "));
    }
};

// Runs `open`, which shows a modal window, and returns that window's platform title.
QString ModalTitle(const std::function<void()>& open) {
    QString title = QStringLiteral("<nothing shown>");
    QTimer::singleShot(0, [&title] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            title = PlatformTitle::Of(dialog);
            dialog->done(0);
        }
    });
    open();
    return title;
}

TEST_F(WindowTest, EveryCaptionReachesTheWindowSystemAsWritten) {
    ConfigureApplication();
    Start();
    EXPECT_EQ(PlatformTitle::Of(form.get()), QStringLiteral("Velmora - Untitled"));
    EXPECT_EQ(ModalTitle([this] { form->Settings1Click(); }), QStringLiteral("Settings"));
    form->BaseConverter1Click();
    EXPECT_EQ(PlatformTitle::Of(&form->BaseConverter()), QStringLiteral("Base Converter"));
    form->BaseConverter().close();

    QtDialogs real;
    real.SetParent(form.get());
    for (const char* caption : {"Confirm", "Error"}) {
        const QString expected = QString::fromLatin1(caption);
        EXPECT_EQ(ModalTitle([&] {
                      real.MessageBox(QStringLiteral("Text"), expected, MsgButtons::YesNoCancel);
                  }),
                  expected);
    }
    for (const char* caption : {"Goto Line", "New wizard"}) {
        const QString expected = QString::fromLatin1(caption);
        EXPECT_EQ(ModalTitle([&] { real.InputBox(expected, QStringLiteral("Prompt"), QString()); }),
                  expected);
    }
    EXPECT_EQ(ModalTitle([&] { real.ShowMessage(QStringLiteral("Text")); }),
              QStringLiteral("Velmora"));
    CloseWith(MsgAnswer::No);
}

}  // namespace
