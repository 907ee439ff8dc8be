#pragma once
// Highlighting of Turbo Assembler source in a unit editor. The word classes
// come from AsmSyntax; the colours from the widget's palette, so a dark
// palette gives a dark editor.
#include <Qsci/qscilexercustom.h>

class QPalette;

class AsmLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit AsmLexer(QObject* parent = nullptr);

    const char* language() const override;
    QString description(int style) const override;
    void styleText(int start, int end) override;

    // Sets the paper and the colour of every style from `palette`, and `font` for all of them.
    void ApplyPalette(const QPalette& palette, const QFont& font);
    // True when the palette's base colour is dark.
    static bool IsDark(const QPalette& palette);
};
