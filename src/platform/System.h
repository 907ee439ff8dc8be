#pragma once
// The operating-system services Velmora uses, behind one interface so tests can
// give it a temporary executable directory.
#include <QString>
#include <QStringList>

class System {
public:
    virtual ~System() = default;
    // The directory of Velmora's executable, ending in '/'.
    virtual QString ExecutableDirectory() const = 0;
    // The directory holding the help page, without a trailing '/'. It lies
    // beside the executable unless Velmora is installed.
    virtual QString HelpDirectory() const { return ExecutableDirectory() + QStringLiteral("Help"); }
    virtual QString CurrentDirectory() const = 0;
    virtual bool SetCurrentDirectory(const QString& dir) = 0;
    // Bare names of the entries (files and directories) in `mask`'s directory
    // that match its wildcard part, case-insensitively, sorted by name without
    // regard to letter case.
    virtual QStringList FindFiles(const QString& mask) const = 0;
    // The path itself when it names an existing file or directory, else "".
    virtual QString ShortPath(const QString& path) const = 0;
    // Starts `program` with `arguments` as they stand, without waiting, in a
    // session of its own: it runs on its own and is not ended with Velmora.
    // A program without a '/' is looked up on PATH.
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
    // The same for a command line split by the Windows rules.
    bool StartDetached(const QString& commandLine);
    // The desktop's "open" of a document in a working directory.
    virtual bool OpenDocument(const QString& document, const QString& workingDir) = 0;
};
