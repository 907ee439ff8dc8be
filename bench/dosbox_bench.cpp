// A five-unit Make through DOSBox against one bare DOSBox start, in the same
// run: what Velmora adds to a build beyond DOSBox's own start-up. The DOS
// tools are the stand-ins of tests/fixtures/dos, assembled here with nasm.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "toolchain/DosBoxRun.h"
#include "toolchain/ToolHosts.h"
#include "toolchain/ui/BuildDriver.h"
#include "platform/Dialogs.h"
#include "platform/PosixSystem.h"
#include "shell/TForm1.h"
#include "shell/TForm3.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

namespace {

// Answers the save dialogs of the first build with queued names; any other box
// is a failure of the benchmark's set-up, reported on standard error.
class BenchDialogs : public Dialogs {
public:
    // SaveFile hands these names out front first, so the order in which main pushes them is the
    // order in which the save dialogs receive them.
    std::deque<QString> saves;
    // Any message box is printed and then answered Ok, so the run goes on and the stray box shows
    // only on standard error.
    MsgAnswer MessageBox(const QString& text, const QString&, MsgButtons) override {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(text));
        return MsgAnswer::Ok;
    }
    void ShowMessage(const QString& text) override {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
    }
    // An input box takes its default text unchanged.
    QString InputBox(const QString&, const QString&, const QString& d) override { return d; }
    std::optional<QString> OpenFile(const FileDialogState&) override { return std::nullopt; }
    // An empty queue answers as a cancelled dialog, so a save that comes after the queued names
    // gets nothing.
    std::optional<QString> SaveFile(const FileDialogState&) override {
        if (saves.empty()) return std::nullopt;
        QString next = saves.front();
        saves.pop_front();
        return next;
    }
};

// Assembles one source from tests/fixtures/dos into a flat binary (-f bin), with includes searched
// in the fixtures directory and then in tmp. The result is true only when nasm ends within 30 s
// with exit code 0. A timeout, a crash, or an empty program path that cannot start all give false.
bool Nasm(const QString& source, const QString& out, const QString& tmp) {
    const QString fixtures = QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/dos/");
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("nasm")),
            {QStringLiteral("-f"), QStringLiteral("bin"), QStringLiteral("-I") + fixtures,
             QStringLiteral("-I") + tmp, QStringLiteral("-o"), out, fixtures + source});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// The vector is taken by value, so sorting leaves the caller's times in their run order. For five
// times sorted as {1.0, 1.1, 1.2, 1.5, 3.0}, index 5/2 = 2 gives 1.2. With an even count it takes
// the upper middle. The vector must not be empty; both callers pass exactly `rounds` entries.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Without a display, Qt is told to use the offscreen platform so the main window can still be
    // built; a platform the caller already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString dosbox = QStandardPaths::findExecutable(QStringLiteral("dosbox"));
    // Both programs must be on PATH before anything is written.
    if (dosbox.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("nasm")).isEmpty()) {
        std::fprintf(stderr, "dosbox and nasm are needed (scripts/install-deps)\n");
        return 1;
    }
    // QTemporaryDir deletes the whole work tree when `work` goes out of scope at the end of main.
    QTemporaryDir work;
    const QString root = work.path() + QLatin1Char('/');
    // tools receives TASM.EXE and TLINK.EXE, proj the units and the project, exe is the executable
    // directory handed to PosixSystem, and home becomes DOSBox's HOME.
    for (const char* dir : {"tools", "proj", "exe", "home"}) QDir().mkpath(root + QLatin1String(dir));
    // The || chain stops at the first source that fails to assemble, so later tools are not
    // attempted.
    if (!Nasm(QStringLiteral("prog.asm"), root + QStringLiteral("prog.bin"), root) ||
        !Nasm(QStringLiteral("tasm.asm"), root + QStringLiteral("tools/TASM.EXE"), root) ||
        !Nasm(QStringLiteral("tlink.asm"), root + QStringLiteral("tools/TLINK.EXE"), root)) {
        std::fprintf(stderr, "the stand-in tools did not assemble\n");
        return 1;
    }
    // An odd count of rounds lets Median return a true middle value.
    const int rounds = 5;

    // One bare DOSBox start: Velmora's own configuration, nothing to run.
    DosBoxConfigInputs bare;
    bare.runDir = root;
    // The bare run starts on drive Z with root as its run directory, and its configuration text
    // comes from the same DosBoxConfigText used for builds.
    bare.currentDrive = QLatin1Char('Z');
    const QString bareConf = root + QStringLiteral("bare.conf");
    QFile conf(bareConf);
    // If the configuration file cannot be created, the benchmark exits with 1 and prints nothing.
    if (!conf.open(QIODevice::WriteOnly)) return 1;
    conf.write(DosBoxConfigText(bare).toUtf8());
    conf.close();
    std::vector<double> bareTimes;
    for (int i = 0; i < rounds; ++i) {
        QProcess p;
        // The dummy SDL drivers let DOSBox start with no window and no sound device. HOME points
        // into the work directory, so anything DOSBox keeps under HOME stays out of the user's
        // home.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        env.insert(QStringLiteral("HOME"), root + QStringLiteral("home"));
        p.setProcessEnvironment(env);
        // DOSBox's own output is discarded, so only the benchmark's report reaches the terminal.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer clock;
        // The clock starts before start(), so each time includes creating the process as well as
        // DOSBox's start-up.
        clock.start();
        // -exit closes DOSBox once the configuration's start-up is done, so each round measures
        // one whole start and exit.
        p.start(dosbox, {QStringLiteral("-conf"), bareConf, QStringLiteral("-noconsole"),
                         QStringLiteral("-exit")});
        p.waitForFinished(60000);
        // The elapsed time is recorded even when waitForFinished returns after 60 s without an
        // exit.
        bareTimes.push_back(clock.nsecsElapsed() / 1e9);
    }

    // A five-unit Make through the main window, as Ctrl+F9 runs it.
    BenchDialogs dialogs;
    // Executables and the files the build writes beside them go to root/exe, not next to the
    // benchmark binary.
    PosixSystem system(root + QStringLiteral("exe"));
    std::vector<double> makeTimes;
    {
        TForm1 form(dialogs, system);
        ToolHostSettings settings;
        // Writes the ToolHostSettings defaults into the window's configuration: Automatic mode,
        // "dosbox" looked up on PATH, and a 60-second tool timeout.
        settings.ToConfig(form.ConfigList);
        // The tools directory points at the freshly assembled TASM.EXE and TLINK.EXE.
        form.Settings().SetToolsDirectory(root + QStringLiteral("tools"));
        // The first unit is the one the window starts with; units 2 to 5 come from the NewUnit1
        // action. Each unit holds one nop line ending in CRLF.
        for (int i = 0; i < 5; ++i) {
            if (i > 0) form.findChild<QAction*>(QStringLiteral("NewUnit1"))->trigger();
            form.Units().Current()->SetText(QByteArray("  nop ;!warning Unit ") +
                                            QByteArray::number(i + 1) + "\r\n");
            // Save names unit1.asm to unit5.asm are queued in unit order, ahead of the project
            // name.
            dialogs.saves.push_back(root + QStringLiteral("proj/unit%1.asm").arg(i + 1));
        }
        dialogs.saves.push_back(root + QStringLiteral("proj/bench.vpj"));
        // The untimed Make also builds once, so every timed round repeats a build over files that
        // already exist.
        form.ProgMakeClick();  // saves everything once; not timed
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer clock;
            clock.start();
            // Each round times the window's whole Make handler as Ctrl+F9 runs it.
            form.ProgMakeClick();
            makeTimes.push_back(clock.nsecsElapsed() / 1e9);
        }
        // BENCH.EXE, named after bench.vpj, is checked only after all rounds. Without it, the
        // times measured a build that failed, so no ratio is printed.
        if (!QFile::exists(root + QStringLiteral("proj/BENCH.EXE"))) {
            std::fprintf(stderr, "the Make did not build BENCH.EXE\n");
            return 1;
        }
    }
    // Medians keep one slow round, such as a cold first start, from moving the result.
    const double bareStart = Median(bareTimes);
    const double make = Median(makeTimes);
    std::printf("DOSBox bare start (median of %d):        %.3f s\n", rounds, bareStart);
    std::printf("Five-unit Make through DOSBox (median):  %.3f s\n", make);
    // For example, a Make of 0.520 s against a bare start of 0.400 s gives 1.30x, which is NOT
    // met, because the test is strictly below 1.3.
    std::printf("Ratio: %.2fx   goal: < 1.30x   %s\n", make / bareStart,
                make / bareStart < 1.3 ? "met" : "NOT met");
    // Missing the goal still exits 0; only set-up failures exit with 1.
    return 0;
}
