#pragma once
// The built program, started as a user starts it from a terminal, with no
// display of any kind: an answer that needs none must come without one.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct HeadlessRun {
    int exitCode = -1;  // -1 when it crashed or did not finish
    QString out;
    QString err;
};

inline HeadlessRun RunVelmoraHeadless(const QStringList& arguments,
                                      const QString& directory = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    if (!directory.isEmpty()) p.setWorkingDirectory(directory);
    p.start(QStringLiteral(VELMORA_BINARY_DIR "/Velmora/velmora"), arguments);
    HeadlessRun r;
    if (!p.waitForStarted() || !p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}
