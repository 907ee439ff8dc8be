#pragma once
// What the message list shows beside the tools' lines: an icon by kind on
// each line, and a mark on every source line a message names, in every unit
// of that name, until the next build or until the line is edited.
#include <functional>

#include <QIcon>
#include <QStringList>

#include "toolchain/MessageRules.h"

class QListWidget;
class TUnit;
class UnitManager;

// Whether a message's file names this unit; the answer may depend on the
// file name only, not on the line number.
using MessageNamesUnit = std::function<bool(const MessageLocation&, const TUnit&)>;

QIcon MessageIcon(MessageKind kind);
void SetMessageIcons(QListWidget* list);
// Clears the marks of every unit, then marks the lines `messages` name.
void MarkMessageLines(UnitManager& units, const QStringList& messages,
                      const MessageNamesUnit& namesUnit);
