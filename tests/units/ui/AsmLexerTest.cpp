// Highlighting in the unit editor: the styles reach the shown text, follow
// edits, and take their colours from the palette.
#include <QPalette>

#include "units/AsmSyntax.h"
#include "units/ui/AsmLexer.h"
#include "units/ui/UnitHost.h"

namespace {

using AsmLexerTest = UnitHostTest;

int StyleAt(TUnit* unit, qsizetype position) {
    // Styling is lazy: make sure every line has been looked at.
    unit->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    return static_cast<int>(unit->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                                static_cast<unsigned long>(position)));
}

TEST_F(AsmLexerTest, ShownUnitIsStyledAndFollowsEdits) {
    TUnit* unit = UnitWith("start:  mov ax, 0FFh ; go\r\nCOMMENT *\r\n  mov\r\n*\r\n  int 21h\r\n");
    const QByteArray text = unit->Text();
    EXPECT_EQ(StyleAt(unit, text.indexOf("start")), AsmSyntax::Label);
    EXPECT_EQ(StyleAt(unit, text.indexOf("mov")), AsmSyntax::Instruction);
    EXPECT_EQ(StyleAt(unit, text.indexOf("ax")), AsmSyntax::Register);
    EXPECT_EQ(StyleAt(unit, text.indexOf("0FFh")), AsmSyntax::Number);
    EXPECT_EQ(StyleAt(unit, text.indexOf("; go")), AsmSyntax::Comment);
    EXPECT_EQ(StyleAt(unit, text.indexOf("  mov\r\n") + 2), AsmSyntax::Comment);
    EXPECT_EQ(StyleAt(unit, text.indexOf("int")), AsmSyntax::Instruction);
    // Closing the block early makes the next lines code again.
    unit->ReplaceRange(text.indexOf("*\r\n"), 1, "* done *");
    const QByteArray edited = unit->Text();
    EXPECT_EQ(StyleAt(unit, edited.indexOf("  mov\r\n") + 2), AsmSyntax::Instruction);
}

TEST_F(AsmLexerTest, ColoursComeFromThePalette) {
    TUnit* unit = UnitWith("mov ax, bx\r\n");
    const QPalette original = QApplication::palette();
    // The desktop's palette, as a dark theme sets it for the whole application.
    for (const auto& [base, text] : {std::pair{QColor(30, 30, 30), QColor(220, 220, 220)},
                                     std::pair{QColor(255, 255, 255), QColor(0, 0, 0)}}) {
        QPalette p = original;
        p.setColor(QPalette::Base, base);
        p.setColor(QPalette::Text, text);
        QApplication::setPalette(p);
        QApplication::processEvents();
        const auto paper = [unit](int style) {
            const long bgr = unit->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK,
                                                 static_cast<unsigned long>(style));
            return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
        };
        const auto ink = [unit](int style) {
            const long bgr = unit->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE,
                                                 static_cast<unsigned long>(style));
            return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
        };
        EXPECT_EQ(paper(AsmSyntax::Default), base);
        // The margins follow the palette too.
        EXPECT_EQ(paper(QsciScintillaBase::STYLE_LINENUMBER), p.color(QPalette::Window));
        EXPECT_EQ(paper(AsmSyntax::Instruction), base);
        EXPECT_EQ(ink(AsmSyntax::Default), text);
        // Every class stays readable on its paper.
        for (int style = 1; style < AsmSyntax::kStyleCount; ++style) {
            EXPECT_GT(std::abs(ink(style).lightness() - base.lightness()), 70)
                << "style " << style << " on " << base.name().toStdString();
        }
    }
    QApplication::setPalette(original);
}

}  // namespace
