#pragma once
// Reading help for the units: the symbol index of every open unit, kept up
// to date as the units are edited; go to definition (and back), the uses of a
// symbol, the symbol lists of the current unit and of the project, and the
// reference entry of an instruction, register or directive under the pointer
// or the caret.
#include <unordered_map>
#include <vector>

#include <QDialog>
#include <QObject>
#include <QPointer>

#include "units/SymbolIndex.h"

class QListWidget;
class System;
class TUnit;
class UnitManager;

class SymbolNavigator : public QObject {
    Q_OBJECT
public:
    // `system` says where the reference file lies; `dialogParent` owns the lists.
    SymbolNavigator(UnitManager& units, System& system, QWidget* dialogParent,
                    QObject* parent = nullptr);
    ~SymbolNavigator() override;

    // Starts following a unit's edits, its hovers, F1 and Ctrl+click.
    void Track(TUnit* unit);
    // The index of a unit, brought up to date first.
    const Symbols::UnitSymbols& IndexOf(TUnit* unit);

    // The definition of the name at the caret of the current unit; false
    // when there is no name there or it is defined nowhere.
    bool GoToDefinition();
    bool GoToDefinitionAt(TUnit* unit, qsizetype position);
    // Back to where the caret was before the last jump; false when there is none.
    bool GoBack();
    // Lists the uses of the name at the caret in every unit.
    bool FindUses();
    // The symbols of the current unit, or of the whole project, to pick from.
    void ShowSymbolList(bool wholeProject);
    // The reference entry of the word at the caret as a tooltip; false when it has none.
    bool ShowReferenceAtCaret();
    // The reference text of a word, or an empty text.
    QString ReferenceText(QByteArrayView word) const;

    // The lists, once shown.
    QDialog* SymbolList() const { return symbolList_; }
    QDialog* UsesWindow() const { return usesWindow_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tracked {
        Symbols::UnitSymbols index;
        bool stale = true;
    };
    struct Place {
        QPointer<TUnit> unit;
        qsizetype position = 0;
    };
    void UnitEdited(TUnit* unit, int position, int type, int linesAdded);
    void ShowHover(TUnit* unit, int position, int x, int y);
    // Shows `unit` with `length` bytes from the column of the line selected;
    // remembers where the caret was when `remember`.
    void Reach(TUnit* unit, int line, int column, int length, bool remember);
    QByteArrayView WordAtPosition(TUnit* unit, qsizetype position, int* line = nullptr,
                                  int* start = nullptr) const;
    QListWidget* UsesList();

    UnitManager& units_;
    System& system_;
    QPointer<QWidget> dialogParent_;
    std::unordered_map<TUnit*, Tracked> tracked_;
    std::vector<Place> back_;
    QPointer<QDialog> symbolList_;
    QPointer<QDialog> usesWindow_;
};
