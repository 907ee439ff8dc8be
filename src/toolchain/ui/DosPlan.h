#pragma once
// The drives, aliases and private folder of one DOSBox run of the build driver.
#include <memory>

#include <QTemporaryDir>

#include "toolchain/DosNames.h"
#include "toolchain/ui/BuildDriver.h"

struct BuildDriver::DosPlan {
    std::unique_ptr<QTemporaryDir> dir;
    QString runDir;    // ends in '/'
    QString stageDir;  // the staging drive's folder: aliases, batch, outputs
    QString linkDir;   // the links the drives are mounted from
    DosDriveMap map;
    std::unique_ptr<DosSystem> system;
};
