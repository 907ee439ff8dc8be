// Speed checks: each measure runs beside its anchor in the same run, and the
// table shows both figures, their ratio and the goal. Every figure is the
// median of several runs, measure and anchor taking turns, in processor time,
// so that other work on the machine does not count.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <time.h>
#include <unistd.h>

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/Dialogs.h"
#include "platform/PosixSystem.h"
#include "project/ProjectFile.h"
#include "project/ProjectOptions.h"
#include "shell/TForm1.h"
#include "store/ConfigData.h"
#include "store/RecordFile.h"
#include "units/Search.h"
#include "units/SymbolIndex.h"
#include "units/ui/EditorLines.h"
#include "units/ui/SymbolNavigator.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

namespace {

// Answers every box with No (so "Save changes to project?" lets a command go
// on) and every file dialog with the path the measure chose.
class BenchDialogs : public Dialogs {
public:
    MsgAnswer MessageBox(const QString&, const QString&, MsgButtons) override {
        ++boxes;
        return MsgAnswer::No;
    }
    void ShowMessage(const QString&) override {}
    QString InputBox(const QString&, const QString&, const QString& defaultText) override {
        return defaultText;
    }
    std::optional<QString> OpenFile(const FileDialogState&) override { return path; }
    std::optional<QString> SaveFile(const FileDialogState&) override { return path; }

    QString path;
    int boxes = 0;
};

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Processor seconds of one call of `f` on this thread: on a machine shared
// with other work, the time the call itself needs, not the time it waited.
double Seconds(const std::function<void()>& f) {
    const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    f();
    return CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs `measure` and `anchor` `runs` times each, taking turns; each gets a
// fresh set-up that is not timed. Returns the two medians.
struct Pair {
    double measure;
    double anchor;
};
Pair TakeTurns(int runs, const std::function<double()>& measure,
               const std::function<double()>& anchor) {
    std::vector<double> m, a;
    for (int i = 0; i < runs; ++i) {
        m.push_back(measure());
        a.push_back(anchor());
    }
    return {Median(m), Median(a)};
}

enum class Goal { RatioAtMost, MeasureBelow, DifferenceBelow, None };

void PrintHeader() {
    std::printf("%-44s %12s %12s %8s  %-22s %s\n", "measure", "figure", "anchor", "ratio", "goal",
                "");
}

void PrintRow(const char* name, double measure, double anchor, Goal goal, double limit,
              const char* unit = "ms", double scale = 1000.0) {
    const double ratio = anchor > 0 ? measure / anchor : 0;
    bool met = false;
    char goalText[64];
    switch (goal) {
        case Goal::RatioAtMost:
            met = ratio <= limit;
            std::snprintf(goalText, sizeof goalText, "ratio <= %.2f", limit);
            break;
        case Goal::MeasureBelow:
            met = measure < limit;
            std::snprintf(goalText, sizeof goalText, "figure < %.0f %s", limit * scale, unit);
            break;
        case Goal::DifferenceBelow:
            met = measure - anchor < limit;
            std::snprintf(goalText, sizeof goalText, "difference < %.0f %s", limit * scale, unit);
            break;
        case Goal::None:
            std::snprintf(goalText, sizeof goalText, "(for reference)");
            break;
    }
    std::printf("%-44s %9.2f %-2s %9.2f %-2s %8.2f  %-22s %s\n", name, measure * scale, unit,
                anchor * scale, unit, ratio, goalText,
                goal == Goal::None ? ""
                : met              ? "met"
                                   : "MISSED");
    std::fflush(stdout);
}

void ProcessEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void WaitExposed(QWidget& w) {
    w.show();
    while (!w.windowHandle() || !w.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ProcessEvents();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// 12 MB in 250,000 lines of assembly with LF line ends; every
// `hitEvery`-th line holds the word "count" (0 = never).
QByteArray BigSource(int hitEvery = 0) {
    // 48 bytes a line on average.
    static const char* const kLines[] = {
        "        mov     ax, word ptr [bx+si+12h] ; load\n",
        "        add     dx, ax           ; sum it up\n",
        "loop_top:                        ; the loop\n",
        "        cmp     cx, 0FFFFh       ; at the limit?\n",
        "        jne     loop_top         ; no: again\n",
    };
    QByteArray out;
    out.reserve(13 * 1024 * 1024);
    for (int i = 0; i < 250000; ++i) {
        if (hitEvery > 0 && i % hitEvery == 0) {
            out += "        inc     count            ; one more\n";
        } else {
            out += kLines[i % 5];
        }
    }
    return out;
}

// The 12 MB source in a file of its own, for as long as the object lives.
struct BigFile {
    QTemporaryDir dir;
    QByteArray source = BigSource();
    QString path = dir.filePath(QStringLiteral("big.asm"));
    BigFile() { WriteFile(path, source); }
};

QByteArray Crlf(const QByteArray& lf) {
    QByteArray out = lf;
    out.replace("\n", "\r\n");
    return out;
}

// A temporary executable directory holding the data folders, as installed.
struct Installation {
    QTemporaryDir dir;
    QString exe;
    BenchDialogs dialogs;
    std::unique_ptr<PosixSystem> system;

    explicit Installation(bool withData = true) {
        exe = dir.path() + QLatin1Char('/');
        for (const char* sub : {"Help", "Wizards", "Lib", "Projects"})
            QDir().mkpath(exe + QLatin1String(sub));
        if (withData) {
            const QDir data(QStringLiteral(VELMORA_DATA_DIR "/Wizards"));
            for (const QString& name : data.entryList(QDir::Files))
                QFile::copy(data.filePath(name), exe + QStringLiteral("Wizards/") + name);
        }
        system = std::make_unique<PosixSystem>(exe);
    }
    std::unique_ptr<TForm1> Start() {
        auto form = std::make_unique<TForm1>(dialogs, *system);
        WaitExposed(*form);
        return form;
    }
};

// ---------------------------------------------------------------- LoadFile

void LoadFileRow() {
    const BigFile file;
    const Pair p = TakeTurns(
        7,
        [&] {
            TUnit unit;
            return Seconds([&] { unit.Document().Load(file.path); });
        },
        [&] {
            QsciScintilla editor;
            return Seconds([&] {
                editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, file.source.constData());
            });
        });
    PrintRow("LoadFile 12 MB, 250,000 lines (vs SCI_SETTEXT)", p.measure, p.anchor,
             Goal::RatioAtMost, 1.2);
}

// ---------------------------------------------------------------- Typing

// 20 characters typed at the end of the 12 MB unit, against the same keys
// in a plain editor holding the same text: each keystroke only tells the
// unit's document that it changed, so typing must not grow with the text.
void TypingRow() {
    const BigFile file;
    constexpr int kKeys = 20;
    auto type = [](QsciScintilla& editor) {
        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        return Seconds([&] {
            for (int i = 0; i < kKeys; ++i) {
                const char c = static_cast<char>('a' + i % 26);
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier,
                                QString(QLatin1Char(c)));
                QCoreApplication::sendEvent(&editor, &press);
            }
        });
    };
    const Pair p = TakeTurns(
        5,
        [&] {
            TUnit unit;
            unit.Document().Load(file.path);
            return type(unit);
        },
        [&] {
            QsciScintilla editor;
            editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, file.source.constData());
            return type(editor);
        });
    PrintRow("Typing 20 keys into the 12 MB unit (vs plain)", p.measure, p.anchor,
             Goal::RatioAtMost, 2.0);
}

// The same load of the 12 MB unit into a new, shown editor, with its TASM
// highlighting and with no lexer, each followed by the paint of the first
// screen: the lexer is set up and styles what is shown, so that is what it adds.
void HighlightRow() {
    const BigFile file;
    bool styled = true;
    auto loadAndPaint = [&](bool highlighted) {
        TUnit unit;
        // A unit sets its highlighting up when its first text arrives (that
        // set-up is part of the measure); the anchor lets it happen and drops it.
        if (!highlighted) {
            unit.SetText("x");
            unit.setLexer(nullptr);
        }
        unit.resize(739, 555);
        WaitExposed(unit);
        const double s = Seconds([&] {
            unit.Document().Load(file.path);
            unit.repaint();
        });
        // The first line's instruction must have been given a style of its own.
        if (highlighted)
            styled = styled && unit.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 8UL) != 0;
        return s;
    };
    const Pair p = TakeTurns(
        7, [&] { return loadAndPaint(true); }, [&] { return loadAndPaint(false); });
    PrintRow(styled ? "Load and first paint, highlighted (vs not)"
                    : "Load and first paint: NOT HIGHLIGHTED",
             p.measure, p.anchor, Goal::RatioAtMost, 1.2);
}

// ---------------------------------------------------------------- Symbols

// Indexing the 12 MB unit against loading it; then one typed line in it,
// followed by the index, against indexing the whole unit again.
void SymbolRows() {
    const BigFile file;
    std::size_t found = 0;
    const Pair index = TakeTurns(
        7,
        [&] {
            TUnit unit;
            unit.Document().Load(file.path);
            Symbols::UnitSymbols symbols;
            const double s = Seconds([&] { symbols.Scan(unit.TextView()); });
            found = symbols.All().size();
            return s;
        },
        [&] {
            TUnit unit;
            return Seconds([&] { unit.Document().Load(file.path); });
        });
    char name[80];
    std::snprintf(name, sizeof name, "Index 250,000 lines, %zu symbols (vs LoadFile)", found);
    PrintRow(name, index.measure, index.anchor, Goal::RatioAtMost, 0.5);

    TUnit unit;
    unit.Document().Load(file.path);
    Symbols::UnitSymbols symbols;
    symbols.Scan(unit.TextView());
    const EditorLines lines(unit);
    int line = 1000;
    const Pair edit = TakeTurns(
        15,
        [&] {
            // A new label typed into a line in the middle, as one line changed.
            line += 7;
            unit.ReplaceRange(unit.LineStart(line), unit.LineLength(line), "typed:");
            return Seconds([&] { symbols.Edit(lines, line, 1, 1); });
        },
        [&] {
            Symbols::UnitSymbols fresh;
            return Seconds([&] { fresh.Scan(unit.TextView()); });
        });
    PrintRow("Index follows a one-line edit (vs index again)", edit.measure, edit.anchor,
             Goal::RatioAtMost, 0.05);
}

// -------------------------------------------------------------- Find Next

void FindRows() {
    TUnit unit;
    unit.SetText(Crlf(BigSource()));
    const QByteArrayView text = unit.TextView();
    const QByteArray needle("loop_bottom:");
    struct Case {
        const char* name;
        bool matchCase;
        bool down;
        double goal;
    };
    const Case cases[] = {
        {"Find Next, no hit, match case (vs memmem)", true, true, 1.5},
        {"Find Next, no hit, any case (vs memmem)", false, true, 2.0},
        {"Find Up, no hit, match case (vs memmem)", true, false, 1.5},
        {"Find Up, no hit, any case (vs memmem)", false, false, 2.0},
    };
    for (const Case& c : cases) {
        SearchOptions options;
        options.findText = needle;
        options.matchCase = c.matchCase;
        options.down = c.down;
        volatile qsizetype sink = 0;
        const Pair p = TakeTurns(
            15,
            [&] {
                return Seconds([&] {
                    sink =
                        FindOccurrence(text.data(), text.size(), c.down ? 0 : text.size(), options);
                });
            },
            [&] {
                return Seconds([&] {
                    sink = memmem(text.data(), static_cast<size_t>(text.size()), needle.constData(),
                                  static_cast<size_t>(needle.size())) != nullptr;
                });
            });
        PrintRow(c.name, p.measure, p.anchor, Goal::RatioAtMost, c.goal);
    }
}

// ------------------------------------------------------------ Replace All

void ReplaceAllRow() {
    Installation install;
    auto form = install.Start();
    // 100,000 of the 250,000 lines name "count".
    QByteArray withHits;
    {
        QByteArray lf;
        const QByteArray hit("        inc     count            ; one more\n");
        const QByteArray plain("        add     dx, ax           ; sum it up\n");
        for (int i = 0; i < 250000; ++i) lf += (i % 5 == 0 || i % 5 == 2) ? hit : plain;
        withHits = Crlf(lf);
    }
    QByteArray result = withHits;
    result.replace("count", "total_count");
    SearchOptions options;
    options.findText = "count";
    options.replaceText = "total_count";
    options.matchCase = true;
    options.wholeWord = true;
    options.replaceAll = true;
    UnitManager& units = form->Units();
    TUnit* unit = units.Current();
    bool sameResult = true;
    const Pair p = TakeTurns(
        5,
        [&] {
            unit->SetText(withHits);
            const double s = Seconds([&] { units.ReplaceInUnit(options, unit); });
            sameResult = sameResult && unit->TextView() == QByteArrayView(result);
            return s;
        },
        [&] {
            QsciScintilla editor;
            editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, withHits.constData());
            editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
            return Seconds([&] {
                editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, 0UL,
                                     static_cast<long>(withHits.size()));
                editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                                     static_cast<uintptr_t>(result.size()), result.constData());
            });
        });
    PrintRow(sameResult ? "Replace All, 100,000 hits (vs one replace)"
                        : "Replace All, 100,000 hits: WRONG RESULT",
             p.measure, p.anchor, Goal::RatioAtMost, 1.3);
}

// ---------------------------------------------------------------- Start-up

// What Velmora's first window shows, made of plain Qt widgets with nothing
// behind them: the five menus with their 28 items and shortcuts, nine toolbar
// buttons (without icons), the two lists and "Insert", the three side tabs with
// one unit button, the editor in a fixed-pitch font with line numbers, and the
// two status panels. Its start beside the bare window's is what the content
// alone costs, whatever the program does.
std::unique_ptr<QMainWindow> PlainWidgets() {
    auto window = std::make_unique<QMainWindow>();
    window->resize(739, 555);
    QMainWindow* w = window.get();
    const std::pair<const char*, int> menus[] = {
        {"&File", 10}, {"&Edit", 7}, {"&Project", 5}, {"P&rogram", 4}, {"Help", 2}};
    int key = 0;
    for (const auto& [title, items] : menus) {
        QMenu* menu = w->menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 0; i < items; ++i, ++key) {
            QAction* a = menu->addAction(QStringLiteral("Item %1").arg(key));
            a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + key % 26)));
            w->addAction(a);
        }
    }
    auto* central = new QWidget(w);
    auto* column = new QVBoxLayout(central);
    auto* toolbar = new QWidget(central);
    toolbar->setFixedHeight(29);
    for (int i = 0; i < 9; ++i) {
        auto* b = new QToolButton(toolbar);
        b->setAutoRaise(true);
        b->setGeometry(4 + 24 * i, 3, 22, 22);
    }
    for (int x : {248, 400}) (new QComboBox(toolbar))->setGeometry(x, 3, 145, 22);
    auto* insert = new QToolButton(toolbar);
    insert->setText(QStringLiteral("Insert"));
    insert->setGeometry(552, 3, 41, 22);
    column->addWidget(toolbar);
    auto* row = new QWidget(central);
    auto* rowLayout = new QHBoxLayout(row);
    auto* tabs = new QTabWidget(row);
    tabs->setFixedWidth(144);
    auto* units = new QWidget;
    auto* unit = new QToolButton(units);
    unit->setText(QStringLiteral("Unit1"));
    unit->setGeometry(0, 0, 136, 25);
    tabs->addTab(units, QStringLiteral("Units"));
    tabs->addTab(new QWidget, QStringLiteral("Options"));
    tabs->addTab(new QWidget, QStringLiteral("Wizards"));
    rowLayout->addWidget(tabs);
    auto* editor = new QsciScintilla(row);
    const QFont font(QStringLiteral("Liberation Mono"), 10);
    editor->setFont(font);
    editor->setMarginsFont(font);
    editor->setMarginLineNumbers(0, true);
    editor->setMarginWidth(0, QStringLiteral("00000"));
    rowLayout->addWidget(editor, 1);
    column->addWidget(row, 1);
    w->setCentralWidget(central);
    auto* status = new QStatusBar(w);
    for (int i = 0; i < 2; ++i) {
        auto* panel = new QLabel(i == 0 ? QStringLiteral("1: 1") : QString(), status);
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        status->addWidget(panel, i);
    }
    w->setStatusBar(status);
    return window;
}

// Run in a process of its own: builds the window ("velmora" on the installation
// in `exe`, "widgets": the plain stand-in above, or "bare": a main window
// holding only an editor), and prints the
// processor time the process has used once the window system shows it.
int StartProbe(const QString& kind, const QString& exe) {
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<PosixSystem> system;
    BenchDialogs dialogs;
    if (kind == QStringLiteral("velmora")) {
        system = std::make_unique<PosixSystem>(exe);
        window = std::make_unique<TForm1>(dialogs, *system);
    } else if (kind == QStringLiteral("widgets")) {
        window = PlainWidgets();
    } else {
        window = std::make_unique<QMainWindow>();
        window->resize(739, 555);
        window->setCentralWidget(new QsciScintilla(window.get()));
    }
    WaitExposed(*window);
    // Every thread's processor time since the process began.
    std::printf("%.6f\n", CpuSeconds(CLOCK_PROCESS_CPUTIME_ID));
    std::fflush(stdout);
    // Tearing down is not part of the measure.
    _exit(0);
}

double StartRun(const QString& program, const QString& kind, const QString& exe,
                const QProcessEnvironment& env) {
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(program, {QStringLiteral("--start-probe"), kind, exe});
    probe.waitForFinished(60000);
    return probe.readAllStandardOutput().trimmed().toDouble();
}

void StartRowOn(const QString& program, const char* name, const QProcessEnvironment& env) {
    Installation install;
    const Pair p = TakeTurns(
        21, [&] { return StartRun(program, QStringLiteral("velmora"), install.exe, env); },
        [&] { return StartRun(program, QStringLiteral("bare"), install.exe, env); });
    PrintRow(name, p.measure, p.anchor, Goal::RatioAtMost, 1.1);
    const Pair w = TakeTurns(
        21, [&] { return StartRun(program, QStringLiteral("widgets"), install.exe, env); },
        [&] { return StartRun(program, QStringLiteral("bare"), install.exe, env); });
    PrintRow("    its widgets alone, in plain Qt", w.measure, w.anchor, Goal::None, 0);
}

// An X server of its own, without a screen, for the start-up measure on X11:
// what a user's desktop adds to both windows. Ends with the object.
class XServer {
public:
    XServer() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return;
        // -displayfd 1: the server picks a free display and writes its number.
        server_.start(
            xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
        if (!server_.waitForStarted(5000)) return;
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(5000))
            number += server_.readAllStandardOutput();
        if (number.trimmed().isEmpty()) return;
        display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }
    ~XServer() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        server_.waitForFinished(5000);
    }
    QString Display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

void StartRow(const QString& program) {
    StartRowOn(program, "Start to a mapped window (vs bare window)",
               QProcessEnvironment::systemEnvironment());
    XServer x;
    if (x.Display().isEmpty()) {
        std::printf("%-44s (Xvfb is not installed)\n", "  the same on X11");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), x.Display());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    StartRowOn(program, "  the same on X11 (Xvfb)", env);
}

// --------------------------------------------------- Open Project, Save All

// A project folder with `count` small units and a project file naming them.
QString MakeProject(const QString& folder, int count) {
    QDir().mkpath(folder);
    const QByteArray text("        mov     ax, 4C00h\r\n        int     21h\r\n");
    RecordWriter f;
    WriteRecordString(f, kProjectMagic);
    WriteRecordString(f, kProjectVersion);
    WriteRecordInteger(f, count);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("u%1.asm").arg(i, 5, 10, QLatin1Char('0'));
        WriteFile(folder + QLatin1Char('/') + name, text);
        WriteRecordString(f, name);
    }
    TProjectOptions options;
    WriteProjectOptions(f, options);
    for (int list = 0; list < 3; ++list) WriteRecordInteger(f, 0);
    const QString path = folder + QStringLiteral("/big.vpj");
    WriteFile(path, f.data());
    return path;
}

void ProjectRows() {
    Installation install;
    const QString big = MakeProject(install.exe + QStringLiteral("Projects/big"), 10000);
    const QString small = MakeProject(install.exe + QStringLiteral("Projects/small"), 1000);
    auto form = install.Start();
    auto open = [&](const QString& path) {
        install.dialogs.path = path;
        // The load, then the layout and painting it leaves for the event loop.
        return Seconds([&] {
            form->ProjectOpenClick();
            ProcessEvents();
        });
    };
    auto saveAll = [&] {
        return Seconds([&] {
            form->SaveAll1Click();
            ProcessEvents();
        });
    };
    double openBig = 0, saveBig = 0, openSmall = 0, saveSmall = 0;
    int units = 0;
    openSmall = open(small);
    saveSmall = saveAll();
    openBig = open(big);
    units = form->Units().Count();
    saveBig = saveAll();
    char name[64];
    std::snprintf(name, sizeof name, "Open Project, %d units (vs 10 x 1,000)", units);
    PrintRow(name, openBig, 10 * openSmall, Goal::MeasureBelow, 5.0);
    PrintRow("Save All, 10,000 units (vs 10 x 1,000)", saveBig, 10 * saveSmall, Goal::MeasureBelow,
             2.0);
    install.dialogs.path = small;
    form->ProjectOpenClick();
}

// ------------------------------------------------------- Go to definition

// A project of `count` small Ideal-mode units, each with a procedure, a local
// loop, a constant and a variable; the first unit calls the last one's procedure.
QString MakeSymbolProject(const QString& folder, int count) {
    QDir().mkpath(folder);
    RecordWriter f;
    WriteRecordString(f, kProjectMagic);
    WriteRecordString(f, kProjectVersion);
    WriteRecordInteger(f, count);
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        QByteArray text = "        IDEAL\r\n        MODEL small\r\nSize" + n + "  EQU 16\r\n" +
                          "        DATASEG\r\nBuffer" + n + " DB 16 DUP (?)\r\n" +
                          "        CODESEG\r\nPROC    Work" + n + "\r\n" + "        mov  cx, Size" +
                          n + "\r\n@@next:  inc  [Buffer" + n + "]\r\n        loop @@next\r\n";
        if (i == 0) text += "        call Work" + QByteArray::number(count - 1) + "\r\n";
        text += "        ret\r\nENDP    Work" + n + "\r\n        END\r\n";
        const QString name = QStringLiteral("s%1.asm").arg(i, 5, 10, QLatin1Char('0'));
        WriteFile(folder + QLatin1Char('/') + name, text);
        WriteRecordString(f, name);
    }
    TProjectOptions options;
    WriteProjectOptions(f, options);
    for (int list = 0; list < 3; ++list) WriteRecordInteger(f, 0);
    const QString path = folder + QStringLiteral("/symbols.vpj");
    WriteFile(path, f.data());
    return path;
}

// F12 on a call in the first of 10,000 units, defined in the last one: the
// first time (every unit indexed then) and again, against the jump alone.
void DefinitionRows() {
    Installation install;
    constexpr int kUnits = 10000;
    install.dialogs.path = MakeSymbolProject(install.exe + QStringLiteral("Projects/sym"), kUnits);
    auto form = install.Start();
    form->ProjectOpenClick();
    ProcessEvents();
    UnitManager& units = form->Units();
    if (units.Count() != kUnits) {
        std::printf("Go to definition: the project opened %d units\n", units.Count());
        return;
    }
    TUnit* first = units.At(0);
    TUnit* last = units.At(kUnits - 1);
    const qsizetype call = first->LineStart(10) + 14;  // "call Work9999"
    bool reached = true;
    auto jump = [&] {
        units.SelectUnit(0);
        first->SetSelection(call, 0);
        const double s = Seconds([&] { form->GoToDefinition1Click(); });
        reached =
            reached && units.Current() == last && last->LineFromPosition(last->SelStart()) == 6;
        return s;
    };
    auto direct = [&] {
        units.SelectUnit(0);
        return Seconds([&] {
            units.SelectUnit(kUnits - 1);
            last->SetSelection(last->LineStart(6) + 8, 8);
        });
    };
    const double cold = jump();
    const Pair warm = TakeTurns(9, jump, direct);
    PrintRow(reached ? "Go to definition, 10,000 units, first (vs jump)"
                     : "Go to definition: WRONG PLACE",
             cold, warm.anchor, Goal::MeasureBelow, 0.05);
    PrintRow("Go to definition, 10,000 units, again (vs jump)", warm.measure, warm.anchor,
             Goal::MeasureBelow, 0.05);
}

// ----------------------------------------------------------- Velmora.ini

QByteArray ConfigBytes(int keys) {
    RecordWriter f;
    WriteRecordInteger(f, keys);
    for (int i = 0; i < keys; ++i) {
        const QByteArray value = QByteArray::number(i);
        WriteRecordInteger(f, static_cast<qint32>(value.size()));
        f.Append(value);
        WriteRecordString(f, QStringLiteral("Key%1").arg(i));
    }
    return f.data();
}

void ConfigRow() {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.ini"));
    const QString small = dir.filePath(QStringLiteral("small.ini"));
    WriteFile(big, ConfigBytes(80000));
    WriteFile(small, ConfigBytes(8000));
    const Pair p = TakeTurns(
        5,
        [&] {
            TConfigDataList store;
            return Seconds([&] { store.Load(big); });
        },
        [&] {
            TConfigDataList store;
            return 10 * Seconds([&] { store.Load(small); });
        });
    PrintRow("Velmora.ini with 80,000 keys (vs 10 x 8,000)", p.measure, p.anchor,
             Goal::MeasureBelow, 0.2);
}

// ------------------------------------------------------------ Check lists

// Start-up, Open Project and Save Project As, with `files` files in Lib and
// in the project folder.
double CheckListRun(int files) {
    Installation install(false);
    const QString folder = install.exe + QStringLiteral("Projects/libs");
    const QString project = MakeProject(folder, 1);
    static const char* const kExtensions[] = {"lib", "obj", "res"};
    for (int i = 0; i < files; ++i) {
        const QString name = QStringLiteral("m%1.").arg(i, 5, 10, QLatin1Char('0')) +
                             QLatin1String(kExtensions[i % 3]);
        WriteFile(install.exe + QStringLiteral("Lib/") + name, QByteArray());
        WriteFile(folder + QLatin1Char('/') + name, QByteArray());
    }
    std::unique_ptr<TForm1> form;
    const double s = Seconds([&] {
        form = install.Start();
        install.dialogs.path = project;
        form->ProjectOpenClick();
        form->SaveProjectAs1Click();
        ProcessEvents();
    });
    form.reset();
    ProcessEvents();
    return s;
}

void CheckListRow() {
    const Pair p = TakeTurns(
        3, [] { return CheckListRun(10000); }, [] { return CheckListRun(0); });
    PrintRow("10,000 files in Lib and project (vs none)", p.measure, p.anchor,
             Goal::DifferenceBelow, 0.3);
}

// ----------------------------------------------------------------- Memory

qint64 ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Run in a process of its own: prints the resident size of the idle window
// and of the window with the unit open.
int MemoryProbe(const QString& path) {
    Installation install;
    auto form = install.Start();
    for (int i = 0; i < 5; ++i) ProcessEvents();
    const qint64 idle = ResidentBytes();
    install.dialogs.path = path;
    form->Units().OpenUnit();
    for (int i = 0; i < 5; ++i) ProcessEvents();
    form->repaint();
    ProcessEvents();
    const qint64 open = ResidentBytes();
    std::printf("%lld %lld\n", static_cast<long long>(idle), static_cast<long long>(open));
    return 0;
}

void MemoryRow(const QString& program) {
    const BigFile file;
    QProcess probe;
    probe.start(program, {QStringLiteral("--memory-probe"), file.path});
    probe.waitForFinished(120000);
    const QList<QByteArray> fields = probe.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2) {
        std::printf("memory probe failed\n");
        return;
    }
    const double beyondIdle = static_cast<double>(fields[1].toLongLong() - fields[0].toLongLong());
    PrintRow("Memory with the 12 MB unit open (vs file)", beyondIdle, file.source.size(),
             Goal::RatioAtMost, 3.0, "MB", 1.0 / (1024 * 1024));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notices would break up the table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("--memory-probe"))
        return MemoryProbe(args[2]);
    if (args.size() == 4 && args[1] == QStringLiteral("--start-probe"))
        return StartProbe(args[2], args[3]);
    // Only the named measures when names are given ("load", "find", ...).
    auto wanted = [&](const char* name) {
        return args.size() < 2 || args.contains(QLatin1String(name));
    };
    PrintHeader();
    if (wanted("load")) LoadFileRow();
    if (wanted("typing")) TypingRow();
    if (wanted("highlight")) HighlightRow();
    if (wanted("symbols")) SymbolRows();
    if (wanted("find")) FindRows();
    if (wanted("replace")) ReplaceAllRow();
    if (wanted("start")) StartRow(QCoreApplication::applicationFilePath());
    if (wanted("project")) ProjectRows();
    if (wanted("definition")) DefinitionRows();
    if (wanted("config")) ConfigRow();
    if (wanted("lists")) CheckListRow();
    if (wanted("memory")) MemoryRow(QCoreApplication::applicationFilePath());
    return 0;
}
