#include <QApplication>
#include <QIcon>

#include "toolchain/ProcessGroups.h"
#include "platform/ui/BuiltInIcon.h"
#include "shell/TForm1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ConfigureApplication();
    // The installed desktop entry; a portable folder has none. The window icon
    // is the program's own, so a portable folder shows it too.
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(BuiltInIcon(QStringLiteral("velmora")));
    // A tool must not outlive a Velmora ended by a signal.
    ProcessGroups::InstallTerminationHandlers();
    return RunVelmora(app);
}
