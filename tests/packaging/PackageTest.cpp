// The Debian package as a user gets it: built by CPack from this build tree,
// its control fields and file list read back with dpkg-deb, its menu entry
// checked with desktop-file-validate, and its program started from the
// unpacked tree as an installed Velmora.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "support/TempDir.h"

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }
const QString kSource = QString::fromLatin1(VELMORA_SOURCE_DIR) + QLatin1Char('/');

struct Result {
    int exitCode = -1;
    QString output;
};

// Runs a program to its end and returns its exit code and merged output.
Result RunTool(const QString& program, const QStringList& args, int timeoutMs = 100000) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Result r;
    if (!p.waitForStarted()) {
        r.output = program + L(" did not start");
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.output = program + L(" timed out");
        return r;
    }
    r.output = QString::fromUtf8(p.readAll());
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// The control fields, each by name, continuation lines left out.
QMap<QString, QString> Fields(const QString& control) {
    QMap<QString, QString> fields;
    for (const QString& line : control.split(QLatin1Char('\n'))) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (line.isEmpty() || line.startsWith(QLatin1Char(' ')) || colon < 0) continue;
        fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return fields;
}

// The package names of a dependency field ("a (>= 1), b | c" gives a, b, c).
QStringList PackageNames(const QString& field) {
    QStringList names;
    for (QString part : field.split(QRegularExpression(QStringLiteral("[,|]")))) {
        part = part.trimmed();
        names << part.left(part.indexOf(QLatin1Char(' '))).section(QLatin1Char(':'), 0, 0);
    }
    return names;
}

// Unpacks a package into a folder and returns the folder (ending in '/').
QString Unpack(const QString& deb, const TempDir& into) {
    const Result r = RunTool(L("dpkg-deb"), {L("-x"), deb, into.path()});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    return into.path();
}

}  // namespace

TEST(DesktopEntry, PassesDesktopFileValidate) {
    const Result r =
        RunTool(L("desktop-file-validate"), {kSource + L("packaging/velmora.desktop")});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(r.output, QString()) << "hints and warnings count too";
}

namespace {

void ExpectControlFieldsNameTheRuntimePackages(const QString& deb) {
    const Result r = RunTool(L("dpkg-deb"), {L("-f"), deb});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    const QMap<QString, QString> f = Fields(r.output);
    EXPECT_EQ(f.value(L("Package")), L("velmora"));
    EXPECT_TRUE(f.value(L("Version")).startsWith(L("1.")));
    EXPECT_EQ(f.value(L("Architecture")),
              RunTool(L("dpkg"), {L("--print-architecture")}).output.trimmed());
    EXPECT_EQ(f.value(L("Section")), L("devel"));
    EXPECT_FALSE(f.value(L("Maintainer")).isEmpty());
    EXPECT_FALSE(f.value(L("Description")).isEmpty());
    const QStringList depends = PackageNames(f.value(L("Depends")));
    for (const char* needed : {"libqt6core6", "libqt6gui6", "libqt6widgets6",
                               "libqscintilla2-qt6-15", "qt6-qpa-plugins", "dosbox", "libc6"}) {
        EXPECT_TRUE(depends.contains(L(needed)))
            << needed << " in " << f.value(L("Depends")).toStdString();
    }
    EXPECT_FALSE(depends.contains(L("wine")));
    EXPECT_EQ(PackageNames(f.value(L("Suggests"))), QStringList({L("wine")}));
    // Every named package must be one Debian knows, or dpkg -i could never succeed.
    // One query for all of them: apt-cache is slow to start.
    const Result known = RunTool(L("apt-cache"), QStringList{L("show"), L("--no-all-versions")} +
                                                     depends + QStringList{L("wine")});
    QStringList found;
    for (const auto& m : QRegularExpression(QStringLiteral("^Package: (\\S+)$"),
                                            QRegularExpression::MultilineOption)
                             .globalMatch(known.output))
        found << m.captured(1);
    for (const QString& name : depends + QStringList{L("wine")})
        EXPECT_TRUE(found.contains(name)) << name.toStdString() << " unknown to apt";
}

void ExpectTheProgramItsSharedDataTheMenuEntryAndTheIcons(const QString& deb) {
    const Result r = RunTool(L("dpkg-deb"), {L("-c"), deb});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    QStringList files;
    QMap<QString, QString> modes;
    for (const QString& line : r.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int at = line.indexOf(L(" ./"));
        ASSERT_GT(at, 0) << line.toStdString();
        EXPECT_TRUE(line.section(QLatin1Char(' '), 1, 1) == L("root/root")) << line.toStdString();
        if (line.startsWith(QLatin1Char('d'))) continue;
        const QString path = line.mid(at + 3);
        files << path;
        modes.insert(path, line.left(10));
    }
    QStringList expected = {L("usr/bin/velmora"), L("usr/share/velmora/Lib/README.txt"),
                            L("usr/share/applications/velmora.desktop"),
                            L("usr/share/icons/hicolor/scalable/apps/velmora.svg")};
    for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"})
        expected << L("usr/share/icons/hicolor/%1x%1/apps/velmora.png").arg(L(size));
    for (const char* folder : {"Help", "Wizards"}) {
        const QDir data(kSource + L("data/") + L(folder));
        for (const QString& name : data.entryList(QDir::Files))
            expected << L("usr/share/velmora/%1/%2").arg(L(folder), name);
    }
    files.sort();
    expected.sort();
    EXPECT_EQ(files, expected);
    EXPECT_EQ(modes.value(L("usr/bin/velmora")), L("-rwxr-xr-x"));
    EXPECT_EQ(modes.value(L("usr/share/velmora/Wizards/Macros.vwz")), L("-rw-r--r--"));
}

void ExpectTheSourcesAndIconsOfTheirSizes(const QString& root) {
    EXPECT_EQ(TempDir::Read(root + L("usr/share/applications/velmora.desktop")),
              TempDir::Read(kSource + L("packaging/velmora.desktop")));
    EXPECT_EQ(TempDir::Read(root + L("usr/share/velmora/Help/contents.htm")),
              TempDir::Read(kSource + L("data/Help/contents.htm")));
    EXPECT_EQ(TempDir::Read(root + L("usr/share/velmora/Wizards/Macros.vwz")),
              TempDir::Read(kSource + L("data/Wizards/Macros.vwz")));
    const Result valid =
        RunTool(L("desktop-file-validate"), {root + L("usr/share/applications/velmora.desktop")});
    EXPECT_EQ(valid.exitCode, 0) << valid.output.toStdString();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(root + L("usr/share/icons/hicolor/%1x%1/apps/velmora.png").arg(size));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }
}

void ExpectTheProgramToStartAndMakeTheUsersWorkspace(const QString& root) {
    TempDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(L("QT_QPA_PLATFORM"), L("offscreen"));
    env.insert(L("HOME"), home.path());
    env.remove(L("XDG_DATA_HOME"));
    QProcess velmora;
    velmora.setProcessEnvironment(env);
    velmora.setWorkingDirectory(home.path());
    velmora.start(root + L("usr/bin/velmora"), {});
    ASSERT_TRUE(velmora.waitForStarted());
    const QString workspace = home.path() + L(".local/share/velmora/");
    const QStringList samples =
        QDir(kSource + L("data/Wizards")).entryList({L("*.vwz")}, QDir::Files, QDir::Name);
    const bool ready = QTest::qWaitFor(
        [&] {
            return QDir(workspace + L("Wizards")).entryList(QDir::Files, QDir::Name) == samples &&
                   QDir(workspace + L("Projects")).exists();
        },
        30000);
    const bool running = velmora.state() == QProcess::Running;
    velmora.kill();
    velmora.waitForFinished();
    EXPECT_TRUE(ready) << QString::fromUtf8(velmora.readAll()).toStdString();
    EXPECT_TRUE(running);
    EXPECT_TRUE(QDir(workspace + L("Lib")).exists());
    EXPECT_EQ(QDir(root + L("usr/bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({L("velmora")}));
}

}  // namespace

// One package serves every check: building it is the slow part.
TEST(Package, BuildsWithItsFieldsAndFilesAndTheProgramStartsFromIt) {
    TempDir out;
    const Result built =
        RunTool(L("cpack"), {L("--config"), L(VELMORA_BINARY_DIR "/CPackConfig.cmake"), L("-G"),
                             L("DEB"), L("-B"), out.path()});
    ASSERT_EQ(built.exitCode, 0) << built.output.toStdString();
    const QStringList debs = QDir(out.path()).entryList({L("*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << built.output.toStdString();
    const QString deb = out.path() + debs[0];
    {
        SCOPED_TRACE("control fields");
        ExpectControlFieldsNameTheRuntimePackages(deb);
    }
    {
        SCOPED_TRACE("file list");
        ExpectTheProgramItsSharedDataTheMenuEntryAndTheIcons(deb);
    }
    TempDir tree;
    const QString root = Unpack(deb, tree);
    {
        SCOPED_TRACE("unpacked files");
        ExpectTheSourcesAndIconsOfTheirSizes(root);
    }
    {
        SCOPED_TRACE("installed program");
        ExpectTheProgramToStartAndMakeTheUsersWorkspace(root);
    }
}
