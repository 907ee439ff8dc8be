/*
 * Shows Velmora's help page. The desktop's browser is tried first through System::OpenDocument;
 * only if that fails and an owner widget is given does the page open in an in-program window,
 * which is built once and then reused.
 */
#include "shell/HelpContents.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/System.h"

bool OpenHelpInBrowser(System& system) {
    return system.OpenDocument(QStringLiteral("contents.htm"), system.HelpDirectory());
}

void ShowHelpContents(System& system, QWidget* fallbackOwner) {
    if (OpenHelpInBrowser(system)) return;
    if (fallbackOwner != nullptr) ShowHelpWindow(system, fallbackOwner);
}

QTextBrowser* ShowHelpWindow(System& system, QWidget* owner) {
    // The help window is keyed to the owner's top-level window and found by object name among its
    // direct children, so each top-level window has at most one.
    QWidget* host = owner->window();
    auto* window =
        host->findChild<QWidget*>(QStringLiteral("HelpWindow"), Qt::FindDirectChildrenOnly);
    QTextBrowser* browser = nullptr;
    if (window == nullptr) {
        window = new QWidget(host, Qt::Window);
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setWindowTitle(QStringLiteral("Velmora Help"));
        window->resize(640, 560);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        // Links to other pages of the help follow inside; web addresses go to the desktop.
        browser->setOpenLinks(true);
        browser->setOpenExternalLinks(true);
        layout->addWidget(browser);
    } else {
        // When the window is reused, its browser is found by the name that was given to it when it
        // was built.
        browser = window->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    }
    const QString page = system.HelpDirectory() + QStringLiteral("/contents.htm");
    // If the page is missing, the window shows the path it looked for rather than staying blank.
    if (QFileInfo::exists(page)) {
        browser->setSource(QUrl::fromLocalFile(page));
    } else {
        browser->setPlainText(QStringLiteral("The help page ") + page +
                              QStringLiteral(" is missing."));
    }
    // Raising and activating bring back a reused window that was hidden or lay behind others.
    window->show();
    window->raise();
    window->activateWindow();
    return browser;
}
