#include "toolchain/ui/MessageMarks.h"

#include <map>
#include <vector>

#include <QListWidget>

#include "platform/Ansi.h"
#include "platform/Paths.h"
#include "platform/ui/BuiltInIcon.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

QIcon MessageIcon(MessageKind kind) {
    switch (kind) {
        case MessageKind::Error:
            return BuiltInIcon(QStringLiteral("message-error"));
        case MessageKind::Warning:
            return BuiltInIcon(QStringLiteral("message-warning"));
        case MessageKind::Other:
            break;
    }
    return BuiltInIcon(QStringLiteral("message-info"));
}

void SetMessageIcons(QListWidget* list) {
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // The linker's blank lines stay blank.
        if (item->text().trimmed().isEmpty()) continue;
        const MessageKind kind = ClassifyMessage(item->text());
        item->setIcon(MessageIcon(kind));
        item->setData(Qt::UserRole, static_cast<int>(kind));
    }
}

void MarkMessageLines(UnitManager& units, const QStringList& messages,
                      const MessageNamesUnit& namesUnit) {
    for (int i = 0; i < units.Count(); ++i) units.At(i)->ClearMessageMarks();
    // A build's lines name few files, each many times: the units a file name
    // leads to are looked up once, not once a line.
    std::map<QString, std::vector<TUnit*>> unitsNamed;
    for (const QString& message : messages) {
        const std::optional<MessageLocation> where = ParseMessageLocation(message);
        // Line 0 and below name no line; the lowest number must not wrap round.
        if (!where || where->lineNumber <= 0) continue;
        const auto [named, first] = unitsNamed.try_emplace(where->fileNamePartLower);
        if (first) {
            // The same match as the double-click's, so a mark is where a jump lands.
            for (int i = 0; i < units.Count(); ++i) {
                if (namesUnit(*where, *units.At(i))) named->second.push_back(units.At(i));
            }
        }
        const bool error = ClassifyMessage(message) == MessageKind::Error;
        for (TUnit* unit : named->second) unit->MarkMessageLine(where->lineNumber - 1, error);
    }
}
