// Highlighting in the unit editor: the styles reach the shown text, follow
// edits, and take their colours from the palette.
#include <functional>

#include <QClipboard>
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

QColor StyleColour(TUnit* unit, int message, int style) {
    const long bgr = unit->SendScintilla(message, static_cast<unsigned long>(style));
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

QByteArray StyleFont(TUnit* unit, int style) {
    QByteArray name(256, '\0');
    unit->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, static_cast<unsigned long>(style),
                        name.data());
    return QByteArray(name.constData());
}

// A new empty unit waits with its highlighting until text arrives, by
// whichever way it comes; then the text is styled and the styles have their fonts.
TEST_F(AsmLexerTest, HighlightingIsSetUpWhenTheFirstTextArrives) {
    const QString path = files.Write(QStringLiteral("first.asm"), "; loaded\r\n");
    struct Arrival {
        const char* how;
        std::function<void(TUnit*)> bring;
    };
    const Arrival arrivals[] = {
        {"typing", [](TUnit* u) { QTest::keyClicks(u, QStringLiteral(";")); }},
        {"paste",
         [](TUnit* u) {
             QApplication::clipboard()->setText(QStringLiteral("; pasted"));
             u->paste();
         }},
        {"SetText", [](TUnit* u) { u->SetText("; set"); }},
        {"LoadFile", [&path](TUnit* u) { EXPECT_TRUE(u->Document().Load(path)); }},
        {"InsertLines", [](TUnit* u) { u->InsertLines({QStringLiteral("; inserted")}); }},
        {"ReplaceRange", [](TUnit* u) { u->ReplaceRange(0, 0, "; replaced"); }},
    };
    for (const Arrival& a : arrivals) {
        SCOPED_TRACE(a.how);
        units->NewUnit();
        TUnit* unit = units->Current();
        unit->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(unit->lexer(), nullptr);
        const QByteArray plainFont = StyleFont(unit, AsmSyntax::Default);
        // Nothing at all: still nothing to colour.
        unit->SetText("");
        EXPECT_EQ(unit->lexer(), nullptr);
        a.bring(unit);
        ASSERT_NE(unit->lexer(), nullptr);
        EXPECT_EQ(StyleAt(unit, 0), AsmSyntax::Comment);
        EXPECT_TRUE(unit->SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC,
                                        static_cast<unsigned long>(AsmSyntax::Comment)));
        // Bold, as the lexer's editor passes a Qt weight (so not SCI_STYLEGETBOLD).
        const auto weight = [unit](int style) {
            return unit->SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT,
                                       static_cast<unsigned long>(style));
        };
        EXPECT_NE(weight(AsmSyntax::Instruction), weight(AsmSyntax::Default));
        EXPECT_EQ(weight(AsmSyntax::Instruction), weight(AsmSyntax::Directive));
        // The plain font is the one the unit showed from the start.
        EXPECT_EQ(StyleFont(unit, AsmSyntax::Default), plainFont);
        EXPECT_EQ(StyleFont(unit, AsmSyntax::Instruction), plainFont);
    }
}

// A unit that gets its text while hidden (the units of a project being
// loaded) sets its highlighting up when first shown, and then styles only what
// comes into view, not the whole text at once.
TEST_F(AsmLexerTest, AHiddenUnitSetsItsHighlightingUpWhenFirstShown) {
    QByteArray text;
    for (int i = 0; i < 20000; ++i) text += "        mov     ax, 1   ; line\r\n";
    units->NewUnit();
    TUnit* shown = units->Current();
    units->NewUnit();
    TUnit* hidden = units->Current();
    units->SelectUnit(0);
    QApplication::processEvents();
    ASSERT_FALSE(hidden->isVisible());
    hidden->SetText(text);
    QApplication::processEvents();
    EXPECT_EQ(hidden->lexer(), nullptr);

    units->SelectUnit(1);
    QApplication::processEvents();
    ASSERT_TRUE(hidden->isVisible());
    ASSERT_NE(hidden->lexer(), nullptr);
    const long styledTo = hidden->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    EXPECT_LT(styledTo, text.size() / 10) << "only the lines in view are styled";
    EXPECT_EQ(StyleAt(hidden, text.size() - 5), AsmSyntax::Comment);
    EXPECT_EQ(StyleAt(hidden, 8), AsmSyntax::Instruction);
    EXPECT_EQ(shown->lexer(), nullptr) << "the empty unit still has nothing to colour";
}

// The plain colours follow the palette from the start; a palette change before
// any text leaves the highlighting to take the palette in force when text arrives.
TEST_F(AsmLexerTest, PaletteBeforeTextGivesTheDarkSetOnceTextArrives) {
    const QPalette original = QApplication::palette();
    const QColor base(30, 30, 30);
    const QColor text(220, 220, 220);
    QPalette dark = original;
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, QColor(200, 200, 200));
    units->NewUnit();
    TUnit* unit = units->Current();
    QApplication::processEvents();
    ASSERT_EQ(unit->lexer(), nullptr);
    QApplication::setPalette(dark);
    QApplication::processEvents();
    EXPECT_EQ(unit->lexer(), nullptr);
    const auto paper = [unit](int style) {
        return StyleColour(unit, QsciScintillaBase::SCI_STYLEGETBACK, style);
    };
    const auto ink = [unit](int style) {
        return StyleColour(unit, QsciScintillaBase::SCI_STYLEGETFORE, style);
    };
    // Right before any text: the page, the text, the caret and the margins.
    EXPECT_EQ(paper(QsciScintillaBase::STYLE_DEFAULT), base);
    EXPECT_EQ(paper(AsmSyntax::Default), base);
    EXPECT_EQ(ink(AsmSyntax::Default), text);
    EXPECT_EQ(StyleColour(unit, QsciScintillaBase::SCI_GETCARETFORE, 0), text);
    EXPECT_EQ(paper(QsciScintillaBase::STYLE_LINENUMBER), dark.color(QPalette::Window));
    EXPECT_EQ(ink(QsciScintillaBase::STYLE_LINENUMBER), dark.color(QPalette::WindowText));
    QTest::keyClicks(unit, QStringLiteral("mov ax, 1"));
    ASSERT_NE(unit->lexer(), nullptr);
    EXPECT_EQ(StyleAt(unit, 0), AsmSyntax::Instruction);
    EXPECT_EQ(paper(AsmSyntax::Instruction), base);
    EXPECT_EQ(paper(QsciScintillaBase::STYLE_LINENUMBER), dark.color(QPalette::Window));
    EXPECT_EQ(ink(AsmSyntax::Default), text);
    // The dark set of every class, not the light one.
    EXPECT_EQ(ink(AsmSyntax::Instruction), QColor(0x80, 0xb0, 0xff));
    EXPECT_EQ(ink(AsmSyntax::Register), QColor(0xd0, 0xa0, 0xf0));
    QApplication::setPalette(original);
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
