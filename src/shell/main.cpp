#include <QApplication>
#include <QIcon>

#include "build/ProcessGroups.h"
#include "shell/TForm1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ConfigureApplication();
    // The installed desktop entry and icon; a portable folder has neither.
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velmora")));
    // A tool must not outlive a Velmora ended by a signal.
    ProcessGroups::InstallTerminationHandlers();
    return RunVelmora(app);
}
