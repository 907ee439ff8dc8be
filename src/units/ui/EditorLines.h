#pragma once
#include <QByteArrayView>

#include "units/SymbolIndex.h"
#include "units/ui/TUnit.h"

// The lines of a unit's editor as they are now, for the symbol index to re-read
// after an edit.
class EditorLines : public Symbols::LineSource {
public:
    explicit EditorLines(const TUnit& unit) : unit_(unit) {}
    int LineCount() const override { return unit_.LineCount(); }
    // The line's bytes where the editor keeps them: asking for the whole text
    // would make the editor close its gap, moving half the text after each edit.
    QByteArrayView Line(int line) const override {
        const qsizetype start = unit_.LineStart(line);
        const qsizetype length = unit_.LineLength(line);
        if (length == 0) return {};
        const auto* bytes = reinterpret_cast<const char*>(
            unit_.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER,
                                static_cast<unsigned long>(start), static_cast<long>(length)));
        return QByteArrayView(bytes, length);
    }

private:
    const TUnit& unit_;
};
