#pragma once
// A desktop whose "open" always fails, so the window falls back on its own
// help; each document asked for is recorded as "workingDir|document".
#include <QStringList>

#include "platform/PosixSystem.h"

class HelpRecordingSystem : public PosixSystem {
public:
    using PosixSystem::PosixSystem;
    bool OpenDocument(const QString& document, const QString& workingDir) override {
        opened << workingDir + QLatin1Char('|') + document;
        return false;
    }
    QStringList opened;
};
