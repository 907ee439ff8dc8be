#include "toolchain/DosNames.h"

#include <algorithm>
#include <set>

#include <QDir>
#include <QFileInfo>

#include "platform/Paths.h"
#include "toolchain/ToolHosts.h"

namespace {

// DOS paths longer than this fail inside DOSBox.
constexpr qsizetype kMaxDosPath = 79;

bool IsDosNameChar(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) return true;
    return u < 0x80 && QByteArrayView("!#$%&'()-@^_`{}~").contains(static_cast<char>(u));
}

bool IsDeviceName(const QString& base) {
    static const QStringList devices = {
        QStringLiteral("CON"),  QStringLiteral("NUL"),    QStringLiteral("AUX"),
        QStringLiteral("PRN"),  QStringLiteral("CLOCK$"), QStringLiteral("COM1"),
        QStringLiteral("COM2"), QStringLiteral("COM3"),   QStringLiteral("COM4"),
        QStringLiteral("LPT1"), QStringLiteral("LPT2"),   QStringLiteral("LPT3")};
    return devices.contains(base.toUpper());
}

// The characters DOS keeps of an alias part: letters in upper case, blanks
// and dots dropped, anything else DOS cannot spell turned into "_".
QString CleanAliasPart(const QString& part) {
    QString out;
    for (const QChar c : part) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('.')) continue;
        out += IsDosNameChar(c) ? c.toUpper() : QChar(QLatin1Char('_'));
    }
    return out;
}

}  // namespace

bool IsDos83Name(const QString& name) {
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1);
    if (base.isEmpty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot >= 0 && ext.isEmpty()) return false;
    for (const QChar c : name) {
        if (c != QLatin1Char('.') && !IsDosNameChar(c)) return false;
    }
    if (ext.contains(QLatin1Char('.'))) return false;
    return !IsDeviceName(base);
}

QString DosAlias(const QString& name, int n) {
    if (n < 1 || n > 999999) return QString();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts no extension: ".profile" is all base.
    const bool hasExt = dot > 0;
    const QString base = CleanAliasPart(hasExt ? name.left(dot) : name);
    const QString ext = CleanAliasPart(hasExt ? name.mid(dot + 1) : QString()).left(3);
    if (base.isEmpty()) return QString();
    const QString tail = QLatin1Char('~') + QString::number(n);
    QString alias = base.left(8 - tail.size()) + tail;
    if (!ext.isEmpty()) alias += QLatin1Char('.') + ext;
    return alias;
}

void DosDriveMap::AddDrive(QChar letter, const QString& hostDir) {
    QString dir = QDir::cleanPath(hostDir);
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    drives_.push_back({letter.toUpper(), dir});
}

void DosDriveMap::AddAlias(const QString& hostFile, const QString& alias) {
    aliases_[alias.toUpper()] = hostFile;
    aliasOf_[QDir::cleanPath(hostFile)] = alias.toUpper();
}

std::optional<QChar> DosDriveMap::DriveOf(const QString& hostDir) const {
    QString dir = QDir::cleanPath(hostDir);
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    for (const DosDrive& drive : drives_) {
        if (drive.hostDir == dir) return drive.letter;
    }
    return std::nullopt;
}

QString DosDriveMap::DosPath(const QString& hostPath) const {
    if (hostPath.isEmpty()) return QString();
    const QString clean = QDir::cleanPath(hostPath);
    const auto alias = aliasOf_.find(clean);
    if (alias != aliasOf_.end()) return QString(staging_) + QStringLiteral(":\\") + alias->second;
    const QString withSlash = clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
    // The deepest drive holding the path names it.
    const DosDrive* best = nullptr;
    for (const DosDrive& drive : drives_) {
        if (!withSlash.startsWith(drive.hostDir)) continue;
        if (best == nullptr || drive.hostDir.size() > best->hostDir.size()) best = &drive;
    }
    if (best == nullptr) return QString();
    const QStringList parts =
        withSlash.mid(best->hostDir.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString dos = QString(best->letter) + QStringLiteral(":\\");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!IsDos83Name(parts[i])) return QString();
        dos += parts[i].toUpper();
        if (i + 1 < parts.size()) dos += QLatin1Char('\\');
    }
    // A folder keeps its trailing backslash, as the callers append names to it.
    if (hostPath.endsWith(QLatin1Char('/')) && !dos.endsWith(QLatin1Char('\\'))) {
        dos += QLatin1Char('\\');
    }
    return dos.size() > kMaxDosPath ? QString() : dos;
}

QStringList NamesOnDisk(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::map<QString, QString> NamesDosSees(const QStringList& names) {
    std::map<QString, QString> seen;
    std::set<QString> taken;
    QStringList longNames;
    for (const QString& name : names) {
        if (IsDos83Name(name)) {
            seen[name] = name.toUpper();
            taken.insert(name.toUpper());
        } else {
            longNames << name;
        }
    }
    std::sort(longNames.begin(), longNames.end());
    for (const QString& name : longNames) {
        // The counter keeps to what Windows would try before it gives up.
        for (int n = 1; n <= 999999; ++n) {
            const QString alias = DosAlias(name, n);
            if (alias.isEmpty()) break;
            if (taken.insert(alias).second) {
                seen[name] = alias;
                break;
            }
        }
    }
    return seen;
}

namespace {

QString Stem(const QString& dosName) {
    const qsizetype dot = dosName.indexOf(QLatin1Char('.'));
    return dot < 0 ? dosName : dosName.left(dot);
}

}  // namespace

DosDrivePlan PlanDosDrives(const QString& toolsDir, const QString& exeDir,
                           const QString& projectDir, const QString& stagingDir,
                           const QStringList& files, const FolderNames& namesIn) {
    DosDrivePlan plan;
    DosDriveMap& map = plan.map;
    map.AddDrive(kToolsDrive, toolsDir);
    map.AddDrive(kExecutableDrive, exeDir);
    map.AddDrive(kProjectDrive, projectDir);
    map.AddDrive(kStagingDrive, stagingDir);
    map.SetStagingDrive(kStagingDrive);
    const QString spare = QString::fromUtf16(kSpareDrives);
    qsizetype nextSpare = 0;

    QStringList sorted;
    for (const QString& file : files) sorted << QDir::cleanPath(file);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    // What DOS sees in each unit's folder: its 8.3 names and the aliases its
    // long names get, so an alias of Velmora's never passes for another file.
    std::map<QString, QStringList> listed;  // folder -> names on disk
    // folder -> the name DOS sees there -> the files it stands for
    std::map<QString, std::multimap<QString, QString>> seen;
    const auto folderOf = [&](const QString& dir) -> const QStringList& {
        auto [entry, first] = listed.try_emplace(dir);
        if (first) {
            entry->second = namesIn ? namesIn(dir) : NamesOnDisk(dir);
            for (const auto& [name, dosName] : NamesDosSees(entry->second))
                seen[dir].emplace(dosName, name);
        }
        return entry->second;
    };

    // First the units that DOS can open where they lie: an 8.3 name that no
    // other file of its folder shares in another letter case, that no alias DOS
    // makes there can pass for (no "~"), and whose object no earlier unit
    // writes. All others are shown on the staging drive.
    std::set<QString> stems;   // objects the units write, as DOS names them
    std::set<QString> staged;  // names on the staging drive
    std::vector<QString> needAlias;
    for (const QString& file : sorted) {
        const QString dir = Paths::LocalDirectoryPart(file);
        const QString name = Paths::LocalFileNamePart(file);
        if (!map.DriveOf(dir) && !dir.isEmpty()) {
            if (nextSpare >= spare.size()) {
                plan.unmappable = file;
                return plan;
            }
            map.AddDrive(spare[nextSpare++], dir);
        }
        if (IsDos83Name(name) && !name.contains(QLatin1Char('~'))) {
            const QString upper = name.toUpper();
            qsizetype sameName = 0;
            for (const QString& other : folderOf(dir)) {
                if (other.toUpper() == upper) ++sameName;
            }
            // A unit not yet on disk is not listed but is still its own name.
            if (sameName <= 1 && stems.insert(Stem(upper)).second) continue;
        }
        needAlias.push_back(file);
    }
    // A name that looks like an alias is shown under that same name when it is
    // still free, so messages keep naming it as the user knows it.
    std::vector<QString> rest;
    for (const QString& file : needAlias) {
        const QString name = Paths::LocalFileNamePart(file);
        const QString upper = name.toUpper();
        if (IsDos83Name(name) && name.contains(QLatin1Char('~')) && staged.count(upper) == 0 &&
            stems.count(Stem(upper)) == 0) {
            qsizetype sameName = 0;
            for (const QString& other : folderOf(Paths::LocalDirectoryPart(file))) {
                if (other.toUpper() == upper) ++sameName;
            }
            if (sameName <= 1) {
                staged.insert(upper);
                stems.insert(Stem(upper));
                map.AddAlias(file, upper);
                continue;
            }
        }
        rest.push_back(file);
    }
    // Names with the same first alias get the same alias for every counter, so
    // the counters a name with that first alias has used up are not tried again.
    std::map<QString, int> nextCounter;
    for (const QString& file : rest) {
        const QString dir = Paths::LocalDirectoryPart(file);
        const QString name = Paths::LocalFileNamePart(file);
        folderOf(dir);
        const std::multimap<QString, QString>& inFolder = seen[dir];
        // The alias Windows would give this very file is no other file's.
        const auto othersHold = [&](const QString& alias) {
            const auto [from, to] = inFolder.equal_range(alias);
            for (auto it = from; it != to; ++it) {
                if (it->second != name) return true;
            }
            return false;
        };
        const auto free = [&](const QString& alias) {
            return staged.count(alias) == 0 && !othersHold(alias) && stems.count(Stem(alias)) == 0;
        };
        QString alias = DosAlias(name, 1);
        if (!alias.isEmpty()) {
            int& n = nextCounter.try_emplace(alias, 1).first->second;
            for (alias = DosAlias(name, n); !alias.isEmpty() && !free(alias);)
                alias = DosAlias(name, ++n);
            ++n;
        }
        if (alias.isEmpty()) {
            plan.unmappable = file;
            return plan;
        }
        staged.insert(alias);
        stems.insert(Stem(alias));
        map.AddAlias(file, alias);
    }
    return plan;
}

QString DosSystem::ShortPath(const QString& path) const {
    if (base_.ShortPath(path).isEmpty()) return QString();
    return map_.DosPath(path);
}
