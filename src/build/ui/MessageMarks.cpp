#include "build/ui/MessageMarks.h"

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
    for (const QString& message : messages) {
        const std::optional<MessageLocation> where = ParseMessageLocation(message);
        if (!where) continue;
        const MessageKind kind = ClassifyMessage(message);
        for (int i = 0; i < units.Count(); ++i) {
            TUnit* unit = units.At(i);
            // The same match as the double-click's, so a mark is where a jump lands.
            // Line 0 and below name no line; the lowest number must not wrap round.
            if (where->lineNumber > 0 && namesUnit(*where, *unit))
                unit->MarkMessageLine(where->lineNumber - 1, kind == MessageKind::Error);
        }
    }
}
