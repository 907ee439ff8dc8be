#pragma once
// The window with units to build: giving units their text, answering the save
// dialogs of a first build, and reading the message list.
#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include "shell/TForm3.h"
#include "support/TempDir.h"
#include "support/WindowFixture.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

class BuildWindowBase : public WindowTest {
protected:
    // Gives the start-up unit, or a new one, this text; it has no file yet.
    TUnit* UnitWith(const QByteArray& text) {
        if (!unitsGiven.isEmpty()) Trigger("NewUnit1");
        TUnit* unit = form->Units().Current();
        unit->SetText(text);
        unitsGiven << unit;
        return unit;
    }

    // The answers to the save dialogs of a first build: each unit, then the project.
    void AnswerSaves(const QStringList& unitNames, const char* project = "hello.vpj") {
        for (const QString& name : unitNames) dialogs.Save(proj + name);
        dialogs.Save(proj + QString::fromLatin1(project));
    }

    QListWidget* List() const { return Find<QListWidget>("MessageList"); }
    QStringList Lines() const {
        QStringList lines;
        for (int i = 0; i < List()->count(); ++i) lines << List()->item(i)->text();
        return lines;
    }
    QString Outcome() const { return Find<QLabel>("StatusPanel1")->text(); }

    TempDir work;
    QString tools = work.MakeDir(QStringLiteral("tools/"));
    QString proj = work.MakeDir(QStringLiteral("proj/"));
    QList<TUnit*> unitsGiven;
};
