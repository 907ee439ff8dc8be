// A small mutation fuzzer for the readers of outside input: project files,
// unit text, Velmora.ini, wizard files, DOS names, the files a DOSBox run
// leaves and tool output. Built with the sanitizers, it feeds each reader
// mutated seeds for a number of runs and stops at the first crash, leak or
// sanitizer report; a reader that hangs is caught by the per-input alarm.
//
//   fuzz [runs per reader] [seed]      (`make fuzz` runs it)
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "project/ProjectFile.h"
#include "project/ProjectOptions.h"
#include "store/CheckList.h"
#include "store/ConfigData.h"
#include "store/RecordFile.h"
#include "toolchain/DosBoxRun.h"
#include "toolchain/DosNames.h"
#include "toolchain/MessageRules.h"
#include "units/UnitText.h"
#include "wizards/Wizards.h"

namespace {

// Every box is answered at once, as a user clicking OK would.
class SilentDialogs : public Dialogs {
public:
    MsgAnswer MessageBox(const QString&, const QString&, MsgButtons) override {
        return MsgAnswer::Ok;
    }
    void ShowMessage(const QString&) override {}
    // Input boxes accept their default text.
    QString InputBox(const QString&, const QString&, const QString& defaultText) override {
        return defaultText;
    }
    std::optional<QString> OpenFile(const FileDialogState&) override { return std::nullopt; }
    // File dialogs always cancel, so no reader is ever handed a path to open.
    std::optional<QString> SaveFile(const FileDialogState&) override { return std::nullopt; }
};

// Encodes text as a single record string; this makes the smallest wizard seed when the data
// directory holds no .vwz file.
QByteArray Record(const QByteArray& text) {
    RecordWriter f;
    WriteRecordString(f, QString::fromLatin1(text));
    return f.data();
}

// An unreadable file becomes an empty seed rather than an error.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate keeps a shorter input from leaving the tail of the previous one. If opening fails,
// nothing is written, and the reader then loads the file the previous input left.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

// Builds each input from one randomly chosen seed with 1 to 8 random edits. All choices come from
// one mt19937 started from the command-line seed, so the same seed number, seeds and run count
// replay the same inputs.
class Mutator {
public:
    explicit Mutator(unsigned seed) : random_(seed) {}

    // seeds must not be empty: Pick(0) returns 0 and seeds[0] would then be read. Every target
    // below has at least one seed. Insertions can grow the data, so the result is cut back to
    // 65536 bytes.
    QByteArray Mutate(const std::vector<QByteArray>& seeds) {
        QByteArray data = seeds[Pick(seeds.size())];
        const int rounds = 1 + static_cast<int>(Pick(8));
        for (int i = 0; i < rounds; ++i) MutateOnce(data, seeds);
        if (data.size() > 1 << 16) data.truncate(1 << 16);
        return data;
    }

private:
    // Gives a value in [0, n). It returns 0 for n == 0, so callers may pass an empty size without
    // a division by zero.
    size_t Pick(size_t n) { return n == 0 ? 0 : random_() % n; }

    // `at` ranges over [0, size] inclusive, so inserts can also append. Edits that must hit an
    // existing byte use at % size instead.
    void MutateOnce(QByteArray& data, const std::vector<QByteArray>& seeds) {
        // These are boundary values for the 32-bit integers that case 4 writes into the data.
        static const qint32 interesting[] = {
            0,   1,   -1,         2,     0x7fffffff, -0x7fffffff - 1, 0x10000,
            255, 256, 0x40000000, 65535, -2,         1 << 24};
        const qsizetype at = static_cast<qsizetype>(Pick(static_cast<size_t>(data.size()) + 1));
        switch (Pick(8)) {
            case 0:  // flip a bit
                // An empty array is left as it is, because there is no byte to change.
                if (!data.isEmpty()) data[at % data.size()] ^= char(1 << Pick(8));
                break;
            case 1:  // a random byte
                if (!data.isEmpty()) data[at % data.size()] = char(Pick(256));
                break;
            case 2:  // insert bytes
                // Inserts 1 to 4 copies of one random byte.
                data.insert(at, QByteArray(1 + qsizetype(Pick(4)), char(Pick(256))));
                break;
            case 3:  // delete bytes
                // Removes 1 to 16 bytes. QByteArray::remove clips at the end, and at == size
                // removes nothing.
                data.remove(at, 1 + qsizetype(Pick(16)));
                break;
            case 4: {  // a record integer of the kind that breaks length checks
                const qint32 v = interesting[Pick(std::size(interesting))];
                // The integer is laid out low byte first; for example, 0x10000 becomes 00 00 01
                // 00.
                const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
                // `where` keeps all four bytes inside the data. With 10 bytes, at % 7 gives 0..6,
                // so the last write covers bytes 6..9. Data shorter than 4 bytes is grown to 4 and
                // overwritten from 0.
                const qsizetype where = data.size() < 4 ? 0 : at % (data.size() - 3);
                if (data.size() < 4) data.resize(4);
                data.replace(where, 4, bytes, 4);
                break;
            }
            case 5: {  // a piece of another seed
                const QByteArray& other = seeds[Pick(seeds.size())];
                // An empty seed, such as the empty DOSBox run file, gives nothing to copy.
                if (other.isEmpty()) break;
                const qsizetype from = qsizetype(Pick(size_t(other.size())));
                // Copies up to 64 bytes from a random offset of the other seed; mid() clips at
                // that seed's end.
                data.insert(at, other.mid(from, 1 + qsizetype(Pick(64))));
                break;
            }
            case 6:  // cut short
                // Truncating at `at` == size leaves the data unchanged.
                data.truncate(at);
                break;
            default: {  // characters the readers split at
                // sizeof counts the terminating zero and the - 1 leaves it out. The \0 written
                // inside the literal is still one of the 15 characters that can be picked.
                static const char special[] = "()\\/:.~ \r\n\t*\0\xff\x81";
                data.insert(at, special[Pick(sizeof special - 1)]);
                break;
            }
        }
    }

    std::mt19937 random_;
};

// `name` labels the progress line and the hang report. `seeds` are run unmutated first and then
// feed the Mutator. `run` feeds one input to the reader under test.
struct Target {
    const char* name;
    std::vector<QByteArray> seeds;
    std::function<void(const QByteArray&)> run;
};

// The alarm handler reads currentTarget, so it is a volatile sig_atomic_t; -1 before the first
// target prints "?". targetNames holds 16 slots for the seven targets.
volatile std::sig_atomic_t currentTarget = -1;
const char* targetNames[16];

// Uses only ::write and strlen, then leaves through _Exit, which skips destructors and atexit
// handlers. Exit status 3 marks a hang.
void OnAlarm(int) {
    const char text[] = "fuzz: an input took longer than 10 seconds (a hang) in ";
    (void)!::write(2, text, sizeof text - 1);
    const char* name = currentTarget >= 0 ? targetNames[currentTarget] : "?";
    (void)!::write(2, name, std::strlen(name));
    (void)!::write(2, "\n", 1);
    std::_Exit(3);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Defaults are 20000 runs per reader and seed 19. A runs argument that is not a number parses
    // as 0, and then only the seeds are run.
    const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 19u;
    QTemporaryDir work;
    const QString dir = work.path() + QLatin1Char('/');
    const QString dataDir = QStringLiteral(VELMORA_SOURCE_DIR "/data/");
    SilentDialogs dialogs;

    // Seeds: Velmora's own files as it writes them.
    RecordWriter project;
    WriteRecordString(project, kProjectMagic);
    WriteRecordString(project, kProjectVersion);
    WriteRecordInteger(project, 2);
    WriteRecordPath(project, QStringLiteral("hello.asm"));
    WriteRecordPath(project, QStringLiteral("sub/util.asm"));
    WriteProjectOptions(project, TProjectOptions());
    WriteRecordInteger(project, 1);
    WriteRecordPath(project, QStringLiteral("kernel32.lib"));
    WriteRecordInteger(project, 0);
    WriteRecordInteger(project, 0);
    // Wizard seeds are the .vwz files under data/Wizards; the fallback keeps this target from
    // having no seed.
    std::vector<QByteArray> wizardSeeds;
    for (const QString& name :
         QDir(dataDir + QStringLiteral("Wizards")).entryList({QStringLiteral("*.vwz")}))
        wizardSeeds.push_back(FileBytes(dataDir + QStringLiteral("Wizards/") + name));
    if (wizardSeeds.empty()) wizardSeeds.push_back(Record(kWizardMagic.toLatin1()));
    // The leading 2 equals the number of entries that follow. The 3 and 1 equal the byte lengths
    // of the raw values written after them.
    RecordWriter ini;
    WriteRecordInteger(ini, 2);
    WriteRecordInteger(ini, 3);
    ini.Append(QByteArray("/t\0", 3));
    WriteRecordString(ini, QStringLiteral("TasmExecDirectory"));
    WriteRecordInteger(ini, 1);
    ini.Append(QByteArray("\x01", 1));
    WriteRecordString(ini, QStringLiteral("SelectedDebugger"));

    std::vector<Target> targets;
    // Input whose magic no longer matches ends at once. The path loop also stops when f.ok() turns
    // false, so a huge count such as 0x7fffffff from case 4 ends when the bytes run out. List `a`
    // starts with kernel32.lib so reading names checks against an existing entry.
    targets.push_back({"project file", {project.data()}, [&](const QByteArray& bytes) {
                           RecordReader f(bytes);
                           if (ReadRecordString(f) != kProjectMagic) return;
                           ReadRecordString(f);
                           const qint32 count = ReadRecordInteger(f);
                           for (qint32 n = 0; f.ok() && n < count; ++n) {
                               const QString path = Paths::ResolvePath(ReadRecordPath(f), dir);
                               UnitRecordPath(path, dir);
                           }
                           TProjectOptions options;
                           ReadProjectOptions(f, options);
                           CheckList a, b, c;
                           a.Append(QStringLiteral("kernel32.lib"));
                           ReadCheckedNames(f, a, QStringLiteral(" missing"), dialogs);
                           ReadCheckedNames(f, b, QStringLiteral(" missing"), dialogs);
                           ReadCheckedNames(f, c, QStringLiteral(" missing"), dialogs);
                       }});
    targets.push_back({"unit text",
                       {QByteArray("start:\r\n\tmov ax, 4c00h\n\tint 21h\r\rend start"),
                        QByteArray("\xff\x81\r\n\0\n", 6)},
                       [&](const QByteArray& bytes) {
                           // Only the first 40 bytes reach the line and unit number parsers;
                           // fromLatin1 maps every byte to a character, so any input converts.
                           const QByteArray text = UnitText::NormalizeLineBreaks(bytes);
                           UnitText::ParseLineNumber(QString::fromLatin1(bytes.left(40)));
                           UnitText::UnitNumberOf(QString::fromLatin1(bytes.left(40)));
                           (void)text;
                       }});
    targets.push_back({"Velmora.ini", {ini.data()}, [&](const QByteArray& bytes) {
                           // TConfigDataList loads from a path, so the input goes through a file
                           // in the temporary directory.
                           WriteFile(dir + QStringLiteral("Velmora.ini"), bytes);
                           TConfigDataList list;
                           list.Load(dir + QStringLiteral("Velmora.ini"));
                       }});
    targets.push_back({"wizard file", wizardSeeds, [&](const QByteArray& bytes) {
                           WriteFile(dir + QStringLiteral("Fuzz.vwz"), bytes);
                           TWizard wizard(QStringLiteral("Fuzz"));
                           // The wizard file is likewise read from the temporary directory under
                           // the fixed name Fuzz.vwz.
                           wizard.LoadFromFile(dir, QStringLiteral("Fuzz.vwz"), dialogs);
                       }});
    targets.push_back({"DOS names",
                       {QByteArray("hello_world.asm\nHELLO_~1.ASM\nHello.asm\nhello.asm\n"
                                   "test(2).asm\na b.asm\n.profile\nCON.asm")},
                       [&](const QByteArray& bytes) {
                           // Each line is one name. The first 8 become units under /p/, and the
                           // lister lambda returns the same names for any directory that
                           // PlanDosDrives asks about.
                           const QStringList names =
                               QString::fromLatin1(bytes).split(QLatin1Char('\n'));
                           for (const QString& name : names) {
                               IsDos83Name(name);
                               DosAlias(name, 1);
                           }
                           NamesDosSees(names);
                           QStringList units;
                           for (const QString& name : names.mid(0, 8))
                               units << QStringLiteral("/p/") + name;
                           const DosDrivePlan plan = PlanDosDrives(
                               QStringLiteral("/t/"), QStringLiteral("/e/"), QStringLiteral("/p/"),
                               QStringLiteral("/s/"), units, [&](const QString&) { return names; });
                           for (const QString& unit : units) {
                               const QString dos = plan.map.DosPath(unit);
                               (void)dos;
                           }
                       }});
    targets.push_back({"DOSBox run files",
                       {QByteArray("3\r\n"), QByteArray("E0 \r\nE1\r\nEND\r\n"), QByteArray("")},
                       [&](const QByteArray& bytes) { ReadDosExitCode(bytes); }});
    targets.push_back(
        {"tool output",
         {QByteArray("Turbo Assembler\r\n**Error** P:\\TEST(2).ASM(7) Undefined "
                     "symbol\r\n*Warning* hello.asm(12) MAC(3) text\r\n"),
          QByteArray("Turbo Link\nError: Undefined symbol FOO in module a.asm\n")},
         [&](const QByteArray& bytes) {
             // The same bytes go through both the assembler and the linker filters. Lines with a
             // location are checked against /p/a.asm and an alias table that maps HELLO_~1.ASM.
             const QStringList kept = AssemblerMessageLines(bytes);
             const QStringList linked = LinkerMessageLines(bytes);
             std::map<QString, QString> aliases{
                 {QStringLiteral("HELLO_~1.ASM"), QStringLiteral("/p/hello_world.asm")}};
             for (const QString& line : kept + linked) {
                 ClassifyMessage(line);
                 if (const auto where = ParseMessageLocation(line))
                     MessageNamesFile(*where, QStringLiteral("/p/a.asm"), aliases);
             }
             DescribeMessageCounts(CountMessages(kept));
         }});

    // The handler must be in place before the first alarm() is set.
    std::signal(SIGALRM, OnAlarm);
    Mutator mutator(seed);
    long total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (size_t t = 0; t < targets.size(); ++t) {
        targetNames[t] = targets[t].name;
        currentTarget = static_cast<std::sig_atomic_t>(t);
        // Seeds run without an alarm; only mutated inputs are timed.
        for (const QByteArray& s : targets[t].seeds) targets[t].run(s);
        for (long i = 0; i < runs; ++i) {
            const QByteArray input = mutator.Mutate(targets[t].seeds);
            ::alarm(10);
            targets[t].run(input);
            ::alarm(0);
        }
        // The count includes the unmutated seed runs.
        total += runs + long(targets[t].seeds.size());
        std::printf("fuzz: %-18s %ld runs\n", targets[t].name,
                    runs + long(targets[t].seeds.size()));
        // Flushing keeps the finished readers visible in the log even if a later crash ends the
        // process before stdout is flushed.
        std::fflush(stdout);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("fuzz: %ld runs over %zu readers in %.1f s, no crash, hang or sanitizer report\n",
                total, targets.size(), seconds);
    return 0;
}
