#pragma once
#include "platform/System.h"

// System on Linux and other POSIX systems.
class PosixSystem : public System {
public:
    // An empty `executableDirectory` means the directory of the running program;
    // an empty `helpDirectory` means "Help" in the executable's directory.
    explicit PosixSystem(QString executableDirectory = QString(),
                         QString helpDirectory = QString());

    QString ExecutableDirectory() const override;
    QString HelpDirectory() const override;
    QString CurrentDirectory() const override;
    bool SetCurrentDirectory(const QString& dir) override;
    QStringList FindFiles(const QString& mask) const override;
    QString ShortPath(const QString& path) const override;
    using System::StartDetached;
    bool StartDetached(const QString& program, const QStringList& arguments) override;
    bool OpenDocument(const QString& document, const QString& workingDir) override;

private:
    QString executableDirectory_;
    QString helpDirectory_;
};

// Splits a command line into words by the Windows rules: blanks separate,
// double quotes group, and a backslash before a quote escapes it.
QStringList SplitCommandLine(const QString& commandLine);
