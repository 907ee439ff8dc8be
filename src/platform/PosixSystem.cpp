#include "platform/PosixSystem.h"

#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/Paths.h"

PosixSystem::PosixSystem(QString executableDirectory, QString helpDirectory)
    : executableDirectory_(std::move(executableDirectory)),
      helpDirectory_(std::move(helpDirectory)) {}

QString PosixSystem::ExecutableDirectory() const {
    if (!executableDirectory_.isEmpty()) return Paths::WithTrailingSeparator(executableDirectory_);
    return Paths::WithTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString PosixSystem::HelpDirectory() const {
    if (!helpDirectory_.isEmpty()) return helpDirectory_;
    return System::HelpDirectory();
}

QString PosixSystem::CurrentDirectory() const { return QDir::currentPath(); }

bool PosixSystem::SetCurrentDirectory(const QString& dir) { return QDir::setCurrent(dir); }

QStringList PosixSystem::FindFiles(const QString& mask) const {
    const QString dir = Paths::LocalDirectoryPart(mask);
    const QString pattern = Paths::LocalFileNamePart(mask);
    QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    QStringList names = d.entryList(
        QStringList{pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::NoSort);
    // NTFS returns names in upper-case order; sorting the same way makes the
    // order of every listing deterministic and the same as on Windows.
    // Each name is upper-cased once, not at every comparison.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(static_cast<std::size_t>(names.size()));
    for (QString& name : names) keyed.emplace_back(name.toUpper(), std::move(name));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int c = QString::compare(a.first, b.first, Qt::CaseSensitive);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[static_cast<std::size_t>(i)].second);
    return names;
}

QString PosixSystem::ShortPath(const QString& path) const {
    if (path.isEmpty() || !QFileInfo::exists(path)) return QString();
    return path;
}

bool System::StartDetached(const QString& commandLine) {
    QStringList words = SplitCommandLine(commandLine);
    if (words.isEmpty()) return false;
    const QString program = words.takeFirst();
    return StartDetached(program, words);
}

bool PosixSystem::StartDetached(const QString& program, const QStringList& arguments) {
    if (program.isEmpty()) return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // A session of its own keeps the program out of Velmora's process group, so
    // a Ctrl+C in Velmora's terminal or the end of Velmora does not reach it.
    process.setChildProcessModifier([] { ::setsid(); });
    return process.startDetached();
}

bool PosixSystem::OpenDocument(const QString& document, const QString& workingDir) {
    const QString path = QDir(workingDir).absoluteFilePath(document);
    if (!QFileInfo::exists(path)) return false;
    // Without xdg-open nothing can open the page; the caller then shows it itself.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
    // xdg-open is what QDesktopServices uses on Linux; calling it directly keeps
    // Qt GUI out of the core library.
    return QProcess::startDetached(QStringLiteral("xdg-open"),
                                   {QUrl::fromLocalFile(path).toString()}, workingDir);
}

QStringList SplitCommandLine(const QString& commandLine) {
    QStringList words;
    QString word;
    bool inQuotes = false;
    bool haveWord = false;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine[i];
        if (c == QLatin1Char('\\')) {
            qsizetype n = 0;
            while (i + n < commandLine.size() && commandLine[i + n] == QLatin1Char('\\')) ++n;
            if (i + n < commandLine.size() && commandLine[i + n] == QLatin1Char('"')) {
                word += QString(n / 2, QLatin1Char('\\'));
                if (n % 2 == 1) {
                    word += QLatin1Char('"');
                    i += n;
                } else {
                    i += n - 1;
                }
            } else {
                word += QString(n, QLatin1Char('\\'));
                i += n - 1;
            }
            haveWord = true;
        } else if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            haveWord = true;
        } else if ((c == QLatin1Char(' ') || c == QLatin1Char('\t')) && !inQuotes) {
            if (haveWord) words << word;
            word.clear();
            haveWord = false;
        } else {
            word += c;
            haveWord = true;
        }
    }
    if (haveWord) words << word;
    return words;
}
