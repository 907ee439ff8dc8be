#include <QApplication>

#include "build/ProcessGroups.h"
#include "shell/TForm1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    // A tool must not outlive a Velmora ended by a signal.
    ProcessGroups::InstallTerminationHandlers();
    return RunVelmora(app);
}
