// Fields whose text is stored as windows-1252 refuse other characters where
// they are typed or pasted, and say why; they never hold a stand-in character.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "platform/ui/AnsiInput.h"
#include "platform/ui/QtDialogs.h"
#include "units/ui/FindDialog.h"
#include "units/ui/ReplaceDialog.h"

namespace {

// Key events carrying each character as their text, as a keyboard layout or
// an input method delivers a character that has no key of its own.
void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

QString Text(QWidget* widget) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    return qobject_cast<QPlainTextEdit*>(widget)->toPlainText();
}

// \u2192 is an arrow and \u03a9 an omega: neither is in windows-1252; \u00e9 (é) and \u20ac (€)
// are.
const QString kTyped = QStringLiteral("a\u2192\u03a9b \u00e9\u20ac");
const QString kKept = QStringLiteral("ab \u00e9\u20ac");

TEST(AnsiInput, FindReplaceAndSnippetFieldsRefuseCharactersOutsideTheCodePageAndSayWhy) {
    FindDialog find;
    ReplaceDialog replace;
    AnsiPlainTextEdit memo;
    struct Case {
        const char* name;
        QWidget* field;
    };
    const Case cases[] = {
        {"Find what", find.findChild<QLineEdit*>(QStringLiteral("FindText"))},
        {"Replace: find what", replace.findChild<QLineEdit*>(QStringLiteral("FindText"))},
        {"Replace with", replace.findChild<QLineEdit*>(QStringLiteral("ReplaceText"))},
        {"snippet text", &memo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.field, nullptr);
        c.field->window()->show();
        QToolTip::hideText();
        Type(c.field, kTyped);
        EXPECT_EQ(Text(c.field), kKept);
        EXPECT_EQ(QToolTip::text(), AnsiInput::kRefusedTip);
        c.field->window()->hide();
    }
    QToolTip::hideText();
}

TEST(AnsiInput, PastedTextWithACharacterOutsideTheCodePageIsRefusedWhole) {
    QLineEdit line;
    AnsiInput::Guard(&line);
    AnsiPlainTextEdit memo;
    for (QWidget* field : {static_cast<QWidget*>(&line), static_cast<QWidget*>(&memo)}) {
        QApplication::clipboard()->setText(QStringLiteral("x\u2192y"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Text(field), QString());
        QApplication::clipboard()->setText(QStringLiteral("x\u00e9y"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Text(field), QStringLiteral("x\u00e9y"));
    }
    QToolTip::hideText();
}

TEST(AnsiInput, AnInputBoxRefusesCharactersOutsideTheCodePage) {
    QtDialogs dialogs;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        QLineEdit* edit = dialog->findChild<QLineEdit*>();
        if (edit != nullptr) Type(edit, kTyped);
        dialog->accept();
    });
    EXPECT_EQ(dialogs.InputBox(QStringLiteral("New snippet"), QStringLiteral("Name"), QString()),
              kKept);
    QToolTip::hideText();
}

}  // namespace
