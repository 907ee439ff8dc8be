// The Debian package as a user gets it: built by CPack from this build tree,
// its control fields and file list read back with dpkg-deb, its menu entry
// checked with desktop-file-validate, and its program started from the
// unpacked tree as an installed Velmora.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "shell/CommandLine.h"
#include "support/TempDir.h"

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }
// kSource ends in '/', so every source path below is joined as kSource + "packaging/..." with no
// separator of its own.
const QString kSource = QString::fromLatin1(VELMORA_SOURCE_DIR) + QLatin1Char('/');

// exitCode starts at -1, so a tool that never started, timed out or crashed fails every
// EXPECT_EQ(exitCode, 0).
struct Result {
    int exitCode = -1;
    QString output;
};

// Runs a program to its end and returns its exit code and merged output.
Result RunTool(const QString& program, const QStringList& args, int timeoutMs = 100000) {
    QProcess p;
    // Merged channels put a tool's error text into output, which each failing assertion prints.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Result r;
    // A tool that is not installed fails here; the output names the program, so the assertion says
    // which tool is missing.
    if (!p.waitForStarted()) {
        r.output = program + L(" did not start");
        return r;
    }
    // Defaults to 100 seconds; lintian is given 300. After a timeout the process is killed and
    // waited for before the QProcess goes out of scope.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.output = program + L(" timed out");
        return r;
    }
    r.output = QString::fromUtf8(p.readAll());
    // A process that crashed reads as -1, not as whatever exit code QProcess still holds.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// The control fields, each by name, continuation lines left out.
QMap<QString, QString> Fields(const QString& control) {
    // "Depends: libc6 (>= 2.34), dosbox" gives the key "Depends" and the value "libc6 (>= 2.34),
    // dosbox". The split is at the first colon, so a value may hold colons. A line that starts
    // with a space is a continuation and is skipped. A repeated name keeps its last value.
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
    // "a (>= 1), b | c" splits into "a (>= 1)", " b " and " c". After trimming, "a (>= 1)" has its
    // first space at 1, so left(1) gives "a". For "b", indexOf gives -1 and left(-1) keeps the
    // whole "b". section drops an ":arch" qualifier. An empty field gives a list of one empty
    // name.
    for (QString part : field.split(QRegularExpression(QStringLiteral("[,|]")))) {
        part = part.trimmed();
        names << part.left(part.indexOf(QLatin1Char(' '))).section(QLatin1Char(':'), 0, 0);
    }
    return names;
}

// Unpacks a package into a folder and returns the folder (ending in '/').
QString Unpack(const QString& deb, const TempDir& into) {
    // EXPECT rather than ASSERT: the caller goes on, and a failed unpack shows up in the later
    // file checks. The returned path ends in '/', so the callers append "usr/..." to it directly.
    const Result r = RunTool(L("dpkg-deb"), {L("-x"), deb, into.path()});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    return into.path();
}

}  // namespace

TEST(DesktopEntry, PassesDesktopFileValidate) {
    const Result r =
        RunTool(L("desktop-file-validate"), {kSource + L("packaging/velmora.desktop")});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    // desktop-file-validate can print hints and warnings while still exiting 0, so its output must
    // also be empty.
    EXPECT_EQ(r.output, QString()) << "hints and warnings count too";
}

namespace {

// The file types and the menu entry installed into a data folder of the
// user's own, with the freedesktop tools' caches made there, as the package's
// triggers make them under /usr/share.
struct DesktopData {
    // Members initialise in declaration order: home exists before data is made inside it, and env
    // is copied before the constructor edits it.
    TempDir home;
    QString data = home.MakeDir(L("data")) + L("/");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    DesktopData() {
        // With XDG_CONFIG_HOME set to a fresh folder, defaults from the user's real configuration
        // cannot answer the xdg-mime queries below.
        env.insert(L("XDG_DATA_HOME"), data);
        env.insert(L("XDG_CONFIG_HOME"), home.MakeDir(L("config")));
        // No desktop session: the tools take their generic ways.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP",
                                 "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            env.remove(L(name));
    }
    // Like RunTool, but with this environment and a 60-second limit; not starting and not
    // finishing are reported alike.
    Result Run(const QString& program, const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        Result r;
        if (!p.waitForStarted() || !p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            r.output = program + L(" did not finish");
            return r;
        }
        r.output = QString::fromUtf8(p.readAll());
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    }
    QString ContentType(const QString& file) const {
        // gio prints a line "standard::content-type: text/plain". 24 is the length of that key
        // with its ": ", and the rest of the line is the type. If the key is missing, the whole
        // output is returned, so the failure shows gio's message.
        const Result r = Run(L("gio"), {L("info"), L("-a"), L("standard::content-type"), file});
        const int at = r.output.indexOf(L("standard::content-type: "));
        return at < 0 ? r.output : r.output.mid(at + 24).section(QLatin1Char('\n'), 0, 0).trimmed();
    }
};

}  // namespace

TEST(DesktopEntry, ClaimsProjectsAndSourcesAndAProjectOpensWithVelmora) {
    DesktopData d;
    QDir().mkpath(d.data + L("mime/packages"));
    QDir().mkpath(d.data + L("applications"));
    // ASSERTs: without the copied files and their rebuilt caches, every later check in this test
    // would fail.
    ASSERT_TRUE(QFile::copy(kSource + L("packaging/velmora-mime.xml"),
                            d.data + L("mime/packages/velmora.xml")));
    ASSERT_TRUE(QFile::copy(kSource + L("packaging/velmora.desktop"),
                            d.data + L("applications/velmora.desktop")));
    Result r = d.Run(L("update-mime-database"), {d.data + L("mime")});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    r = d.Run(L("update-desktop-database"), {d.data + L("applications")});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();

    // A project file is known by its name and, without one, by its first bytes.
    const QByteArray project("\x15\0\0\0Velmora Project File\0\x05\0\0\0v1.1\0", 34);
    // Cases cover extensions in either letter case, a project known only by its content, and a
    // .txt file holding the word Velmora that must still be plain text.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* type;
    } cases[] = {
        {"p.vpj", project, "application/x-velmora-project"},
        {"UPPER.VPJ", project, "application/x-velmora-project"},
        {"no-extension", project, "application/x-velmora-project"},
        {"hello.asm", "  nop\r\n", "text/x-asm"},
        {"HELLO.ASM", "  nop\r\n", "text/x-asm"},
        {"notes.txt", "Velmora\n", "text/plain"},
    };
    for (const Case& c : cases) {
        // The files are written under home/files, outside the data tree whose caches were built
        // above.
        const QString file = d.home.Write(L("files/") + L(c.name), c.bytes);
        EXPECT_EQ(d.ContentType(file), L(c.type)) << c.name;
    }
    // Both types must name the menu entry as their default application, and the answer must come
    // from the entry installed above.
    for (const char* type : {"application/x-velmora-project", "text/x-asm"}) {
        r = d.Run(L("xdg-mime"), {L("query"), L("default"), L(type)});
        EXPECT_EQ(r.output.trimmed(), L("velmora.desktop")) << type;
    }

    // A double-click: the file manager runs the entry's command with the file.
    // A stand-in velmora first on the PATH writes down what it was given.
    const QString bin = d.home.MakeDir(L("bin"));
    const QString args = d.home.File(L("args"));
    // The script at bin/velmora prints each argument on its own line into args.
    const QString script = d.home.Write(
        L("bin/velmora"), (L("#!/bin/sh\nprintf '%s\\n' \"$@\" > '") + args + L("'\n")).toUtf8());
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    // Putting bin first on PATH makes gio's launch of the entry's command run the script above.
    // The PATH change only affects Run calls from here on.
    d.env.insert(L("PATH"), bin + L(":") + d.env.value(L("PATH")));
    const QString opened = d.home.Write(L("files/my dir/x y.vpj"), project);
    r = d.Run(L("gio"), {L("open"), opened});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    // gio open can return before the launched program has written anything, so the test waits up
    // to 20 seconds for args to fill.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(args).size() > 0; }, 20000));
    EXPECT_EQ(TempDir::Read(args), opened.toUtf8() + "\n");
}

namespace {

void ExpectControlFieldsNameTheRuntimePackages(const QString& deb) {
    const Result r = RunTool(L("dpkg-deb"), {L("-f"), deb});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    const QMap<QString, QString> f = Fields(r.output);
    EXPECT_EQ(f.value(L("Package")), L("velmora"));
    EXPECT_TRUE(f.value(L("Version")).startsWith(L("1.")));
    // The package's architecture must be the host's own, as dpkg reports it.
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
    // wine may only be suggested: it must be the one and only name in Suggests, and it must not be
    // in Depends.
    EXPECT_EQ(PackageNames(f.value(L("Suggests"))), QStringList({L("wine")}));
    // Every named package must be one Debian knows, or dpkg -i could never succeed.
    // One query for all of them: apt-cache is slow to start.
    const Result known = RunTool(L("apt-cache"), QStringList{L("show"), L("--no-all-versions")} +
                                                     depends + QStringList{L("wine")});
    QStringList found;
    // apt-cache show prints a "Package: name" line for each package it knows; MultilineOption
    // anchors ^ and $ at each line. A name with no such line is unknown.
    for (const auto& m : QRegularExpression(QStringLiteral("^Package: (\\S+)$"),
                                            QRegularExpression::MultilineOption)
                             .globalMatch(known.output))
        found << m.captured(1);
    for (const QString& name : depends + QStringList{L("wine")})
        EXPECT_TRUE(found.contains(name)) << name.toStdString() << " unknown to apt";
}

void ExpectTheProgramItsSharedDataTheMenuEntryAndTheIcons(const QString& deb) {
    // dpkg-deb -c lists tar-style lines such as "-rwxr-xr-x root/root 123 ... ./usr/bin/velmora".
    // The path follows " ./", the mode is the first ten characters, and the owner is the second
    // field.
    const Result r = RunTool(L("dpkg-deb"), {L("-c"), deb});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    QStringList files;
    QMap<QString, QString> modes;
    for (const QString& line : r.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int at = line.indexOf(L(" ./"));
        // An ASSERT here returns only from this helper; the test's later stages still run.
        ASSERT_GT(at, 0) << line.toStdString();
        EXPECT_TRUE(line.section(QLatin1Char(' '), 1, 1) == L("root/root")) << line.toStdString();
        if (line.startsWith(QLatin1Char('d'))) continue;
        const QString path = line.mid(at + 3);
        files << path;
        modes.insert(path, line.left(10));
    }
    QStringList expected = {L("usr/bin/velmora"),
                            L("usr/share/velmora/Lib/README.txt"),
                            L("usr/share/applications/velmora.desktop"),
                            L("usr/share/mime/packages/velmora.xml"),
                            L("usr/share/metainfo/invalid.velmora.velmora.metainfo.xml"),
                            L("usr/share/man/man1/velmora.1.gz"),
                            L("usr/share/doc/velmora/copyright"),
                            L("usr/share/doc/velmora/changelog.gz"),
                            L("usr/share/icons/hicolor/scalable/apps/velmora.svg")};
    // Both %1 take the same size, so "16" gives "16x16".
    for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"})
        expected << L("usr/share/icons/hicolor/%1x%1/apps/velmora.png").arg(L(size));
    // The expected data files come from the source folders, so a file added there is expected with
    // no change to the test. Only plain files count, not subfolders.
    for (const char* folder : {"Help", "Reference", "Wizards"}) {
        const QDir data(kSource + L("data/") + L(folder));
        for (const QString& name : data.entryList(QDir::Files))
            expected << L("usr/share/velmora/%1/%2").arg(L(folder), name);
    }
    // The tar listing is in no set order, so both lists are sorted. An exact match makes any extra
    // or missing file fail.
    files.sort();
    expected.sort();
    EXPECT_EQ(files, expected);
    // The program must be executable by everyone, and data files must be readable by everyone but
    // executable by no one.
    EXPECT_EQ(modes.value(L("usr/bin/velmora")), L("-rwxr-xr-x"));
    EXPECT_EQ(modes.value(L("usr/share/velmora/Wizards/Macros.vwz")), L("-rw-r--r--"));
}

void ExpectTheSourcesAndIconsOfTheirSizes(const QString& root) {
    // Installed files must match their sources byte for byte.
    EXPECT_EQ(TempDir::Read(root + L("usr/share/applications/velmora.desktop")),
              TempDir::Read(kSource + L("packaging/velmora.desktop")));
    EXPECT_EQ(TempDir::Read(root + L("usr/share/velmora/Help/contents.htm")),
              TempDir::Read(kSource + L("data/Help/contents.htm")));
    EXPECT_EQ(TempDir::Read(root + L("usr/share/velmora/Wizards/Macros.vwz")),
              TempDir::Read(kSource + L("data/Wizards/Macros.vwz")));
    EXPECT_EQ(TempDir::Read(root + L("usr/share/mime/packages/velmora.xml")),
              TempDir::Read(kSource + L("packaging/velmora-mime.xml")));
    EXPECT_EQ(TempDir::Read(root + L("usr/share/velmora/Reference/x86.ref")),
              TempDir::Read(kSource + L("data/Reference/x86.ref")));
    const Result valid =
        RunTool(L("desktop-file-validate"), {root + L("usr/share/applications/velmora.desktop")});
    EXPECT_EQ(valid.exitCode, 0) << valid.output.toStdString();
    // Software centres read the description; the screenshots' host is not
    // reached from here, so only the file itself is checked.
    const Result appstream = RunTool(
        L("appstreamcli"), {L("validate"), L("--no-net"),
                            root + L("usr/share/metainfo/invalid.velmora.velmora.metainfo.xml")});
    EXPECT_EQ(appstream.exitCode, 0) << appstream.output.toStdString();
    const QString metainfo = QString::fromUtf8(
        TempDir::Read(root + L("usr/share/metainfo/invalid.velmora.velmora.metainfo.xml")));
    // Each screenshot must exist in the source tree and be named at the end of an image element in
    // the metainfo.
    for (const char* shot : {"docs/screenshot-light.png", "docs/screenshot-dark.png"}) {
        EXPECT_TRUE(QFileInfo(kSource + L(shot)).isFile()) << shot;
        EXPECT_TRUE(metainfo.contains(L(shot) + L("</image>"))) << shot;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // A missing or unreadable PNG loads as a null image of size 0x0 and fails against the
        // expected square.
        const QImage icon(root + L("usr/share/icons/hicolor/%1x%1/apps/velmora.png").arg(size));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }
}

void ExpectTheProgramToStartAndMakeTheUsersWorkspace(const QString& root) {
    TempDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start without a display.
    env.insert(L("QT_QPA_PLATFORM"), L("offscreen"));
    env.insert(L("HOME"), home.path());
    // With HOME set to an empty folder and XDG_DATA_HOME removed, the per-user data folder falls
    // back to HOME/.local/share. home.path() already ends in '/'.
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
            // The check passes only when the workspace's Wizards folder holds exactly the sample
            // .vwz files, both lists sorted by name, and Projects exists.
            return QDir(workspace + L("Wizards")).entryList(QDir::Files, QDir::Name) == samples &&
                   QDir(workspace + L("Projects")).exists();
        },
        30000);
    // Read before the kill: the program must still be running once the workspace is made, not have
    // exited.
    const bool running = velmora.state() == QProcess::Running;
    velmora.kill();
    velmora.waitForFinished();
    // The program's standard output, read after it ended, goes into the failure message.
    EXPECT_TRUE(ready) << QString::fromUtf8(velmora.readAll()).toStdString();
    EXPECT_TRUE(running);
    EXPECT_TRUE(QDir(workspace + L("Lib")).exists());
    // usr/bin must hold the program and nothing else.
    EXPECT_EQ(QDir(root + L("usr/bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({L("velmora")}));
}

// The manual page names every option the program's help names.
void ExpectAManualPageForEveryOption(const QString& root) {
    const Result r = RunTool(L("gzip"), {L("-dc"), root + L("usr/share/man/man1/velmora.1.gz")});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    QString page = r.output;
    // Man page source writes hyphens as "\-", so they are unescaped before option names are
    // compared.
    page.replace(L("\\-"), L("-"));
    EXPECT_TRUE(page.startsWith(L(".TH VELMORA 1 "))) << page.left(40).toStdString();
    // An option is a dash or two and a word, or "--" alone, not inside a word.
    const auto option = [](const QString& body) {
        // The lookarounds reject a match that touches a letter, digit, underscore or dash.
        // "--quiet" in the page does not count as "--qui", and the "-x" inside "a-x" is not an
        // option.
        return QRegularExpression(QStringLiteral("(?<![\\w-])(") + body +
                                  QStringLiteral(")(?![\\w-])"));
    };
    QStringList options;
    // "--" alone is an option; in "--help" the first alternative takes the whole word.
    for (const auto& m : option(QStringLiteral("--?[a-z][a-z-]*|--")).globalMatch(UsageText()))
        options << m.captured(1);
    // At least four options are required, so a usage text that yields none cannot pass by default.
    EXPECT_GE(options.size(), 4) << UsageText().toStdString();
    for (const QString& o : options)
        EXPECT_TRUE(page.contains(option(QRegularExpression::escape(o)))) << o.toStdString();
}

// Debian's own check of a package: no error, whatever it warns about.
void ExpectNoLintianError(const QString& deb) {
    // --fail-on error makes lintian exit non-zero only for errors, so warnings are allowed. The
    // limit is raised to 300 seconds.
    const Result r = RunTool(L("lintian"), {L("--fail-on"), L("error"), deb}, 300000);
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    // An "E: " line anywhere in the report also fails the test, whatever the exit code.
    EXPECT_FALSE(r.output.contains(
        QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)))
        << r.output.toStdString();
}

}  // namespace

// One package serves every check: building it is the slow part.
TEST(Package, BuildsWithItsFieldsAndFilesAndTheProgramStartsFromIt) {
    TempDir out;
    // CPack reads its configuration from the build tree and writes the .deb into out.
    const Result built =
        RunTool(L("cpack"), {L("--config"), L(VELMORA_BINARY_DIR "/CPackConfig.cmake"), L("-G"),
                             L("DEB"), L("-B"), out.path()});
    ASSERT_EQ(built.exitCode, 0) << built.output.toStdString();
    const QStringList debs = QDir(out.path()).entryList({L("*.deb")}, QDir::Files);
    // Exactly one .deb is expected, so debs[0] is the package under test.
    ASSERT_EQ(debs.size(), 1) << built.output.toStdString();
    const QString deb = out.path() + debs[0];
    {
        // Each SCOPED_TRACE labels failures with their stage and ends with its block; an ASSERT
        // inside a helper stops only that stage.
        SCOPED_TRACE("control fields");
        ExpectControlFieldsNameTheRuntimePackages(deb);
    }
    {
        SCOPED_TRACE("file list");
        ExpectTheProgramItsSharedDataTheMenuEntryAndTheIcons(deb);
    }
    TempDir tree;
    // The field and file-list checks read the .deb itself; the later stages need the unpacked
    // tree.
    const QString root = Unpack(deb, tree);
    {
        SCOPED_TRACE("unpacked files");
        ExpectTheSourcesAndIconsOfTheirSizes(root);
    }
    {
        SCOPED_TRACE("manual page");
        ExpectAManualPageForEveryOption(root);
    }
    {
        SCOPED_TRACE("lintian");
        ExpectNoLintianError(deb);
    }
    {
        SCOPED_TRACE("installed program");
        // The program is started last, from the unpacked usr/bin, with its shared data beside it
        // under usr/share.
        ExpectTheProgramToStartAndMakeTheUsersWorkspace(root);
    }
}
