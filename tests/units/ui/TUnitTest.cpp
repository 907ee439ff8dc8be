// The editor pane: Tab stops, auto-indent, caret position, files, lines, and
// the keys it leaves to the main window.
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMimeData>

#include "units/ui/UnitHost.h"

namespace {

using TUnitTest = UnitHostTest;

// Sends the key straight to the editor widget, with no modifier by default.
void Press(TUnit* unit, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(unit, key, modifiers);
}

TEST_F(TUnitTest, ConstructionDefaults) {
    TUnit unit;
    EXPECT_TRUE(unit.Document().FileName.isEmpty());
    EXPECT_FALSE(unit.Document().HasFile);
    EXPECT_FALSE(unit.Document().Modified);
    EXPECT_FALSE(unit.EnterPressed);
    // TabStops holds 25 stops. Code page 0 makes Scintilla treat the text as single bytes rather
    // than UTF-8, and the CRLF end-of-line mode makes new breaks CR LF.
    EXPECT_EQ(unit.TabStops.size(), 25u);
    EXPECT_EQ(unit.SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE), 0);
    EXPECT_EQ(unit.SendScintilla(QsciScintillaBase::SCI_GETEOLMODE),
              QsciScintillaBase::SC_EOL_CRLF);
    EXPECT_EQ(unit.wrapMode(), QsciScintilla::WrapNone);
    EXPECT_GT(unit.marginWidth(0), 0) << "line numbers are shown";
    EXPECT_TRUE(unit.marginLineNumbers(0));
}

// The editor names a fixed-pitch family that is installed, so the font shown
// is the one named: Courier New where it is there, else its stand-in.
TEST_F(TUnitTest, TheFontNamesAnInstalledFixedPitchFamily) {
    TUnit unit;
    const QFont font = unit.font();
    // QFontInfo reports the font actually used, so equal families mean the named family was found
    // rather than substituted.
    EXPECT_EQ(QFontInfo(font).family(), font.family());
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << font.family().toStdString();
    EXPECT_EQ(font.pointSize(), 10);
    if (QFontDatabase::families().contains(QStringLiteral("Courier New"))) {
        EXPECT_EQ(font.family(), QStringLiteral("Courier New"));
    }
}

TEST_F(TUnitTest, TypingGoesIntoTheText) {
    TUnit* unit = UnitWith("");
    QTest::keyClicks(unit, QStringLiteral("mov ax"));
    // Text returns the raw bytes, which is why they are compared with a QByteArray.
    EXPECT_EQ(unit->Text(), QByteArray("mov ax"));
    EXPECT_TRUE(unit->Document().Modified);
}

TEST_F(TUnitTest, TabMovesToTheNextStopWithBlanks) {
    const struct {
        int column;
        int stop;  // -1: nothing happens
    } cases[] = {{0, 2}, {19, 20}, {20, 24}, {79, 80}, {80, -1}, {85, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // The "x" line in front puts the tested line at offset 3, so columns must be counted from
        // the line start and not from the document start.
        const QByteArray before = "x\r\n" + QByteArray(c.column, 'a') + "bc";
        TUnit* unit = UnitWith(before);
        const qsizetype lineStart = 3;
        unit->SetSelection(lineStart + c.column, 0);
        Press(unit, Qt::Key_Tab);
        EXPECT_FALSE(unit->Text().contains('\t'));
        if (c.stop < 0) {
            EXPECT_EQ(unit->Text(), before);
            EXPECT_EQ(unit->SelStart(), lineStart + c.column);
            EXPECT_FALSE(unit->Document().Modified);
            continue;
        }
        EXPECT_EQ(unit->Text(),
                  "x\r\n" + QByteArray(c.column, 'a') + QByteArray(c.stop - c.column, ' ') + "bc");
        EXPECT_EQ(unit->SelStart(), lineStart + c.stop);
        EXPECT_EQ(unit->SelLength(), 0);
        EXPECT_TRUE(unit->Document().Modified);
        // The rewrite is one undo step.
        Press(unit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(unit->Text(), before);
    }
}

TEST_F(TUnitTest, TabDropsTheSelectionAndInsertsAtItsStart) {
    TUnit* unit = UnitWith("abcdef");
    // Start 1 with length 3 selects bcd. The selected text is kept, not replaced, and one blank
    // takes column 1 to the stop at 2.
    unit->SetSelection(1, 3);
    Press(unit, Qt::Key_Tab);
    EXPECT_EQ(unit->Text(), QByteArray("a bcdef"));
    EXPECT_EQ(unit->SelStart(), 2);
    EXPECT_EQ(unit->SelLength(), 0);
}

TEST_F(TUnitTest, ReturnIndentsLikeTheLineAbove) {
    // Leading blanks are copied after the break, so 12 + CRLF + 4 blanks puts the caret at 18. A
    // leading tab is not copied, so the caret ends at 9 + 2 = 11. In "  a  b" with the caret at 4,
    // two blanks are inserted and the remaining " b" follows them, with the caret at 4 + 2 + 2 =
    // 8.
    const struct {
        QByteArray line;
        qsizetype caret;
        QByteArray after;
        qsizetype caretAfter;
    } cases[] = {
        {"    mov ax,1", 12, "    mov ax,1\r\n    ", 18},
        {"\tmov ax,1", 9, "\tmov ax,1\r\n", 11},
        {"mov ax,1", 8, "mov ax,1\r\n", 10},
        // The text carried down keeps its own blanks behind the inserted ones.
        {"  ab", 3, "  a\r\n  b", 7},
        {"  a  b", 4, "  a \r\n   b", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        TUnit* unit = UnitWith(c.line);
        unit->SetSelection(c.caret, 0);
        Press(unit, Qt::Key_Return);
        EXPECT_EQ(unit->Text(), c.after);
        EXPECT_EQ(unit->SelStart(), c.caretAfter);
        EXPECT_TRUE(unit->Document().Modified);
        // The Return typed here does not leave EnterPressed set.
        EXPECT_FALSE(unit->EnterPressed);
        // Line break and indent go back together.
        Press(unit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(unit->Text(), c.line);
        Press(unit, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(unit->Text(), c.after);
    }
}

TEST_F(TUnitTest, StatusPanelShowsLineAndColumn) {
    TUnit* unit = UnitWith("first\r\nsecond\r\nthird line\r\n");
    // The caret is moved and the panel cleared first, so whatever the panel shows afterwards comes
    // from the click.
    unit->SetSelection(20, 0);
    status->clear();
    // A press just right of the line numbers, on the first line.
    int margins = 0;
    for (int m = 0; m < 5; ++m) margins += unit->marginWidth(m);
    QTest::mouseClick(unit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(margins + 1, 3));
    EXPECT_EQ(unit->SelStart(), 0);
    EXPECT_EQ(status->text(), QStringLiteral("1,1"));

    // Line 3 starts at 15; the caret goes from column 5 to before the seventh character.
    unit->SetSelection(15 + 5, 0);
    Press(unit, Qt::Key_Right);
    EXPECT_EQ(status->text(), QStringLiteral("3,7"));

    // Commands that move the caret leave the panel alone.
    unit->SelectLine(0);
    EXPECT_EQ(status->text(), QStringLiteral("3,7"));
}

TEST_F(TUnitTest, LoadFileMakesEveryLineBreakCrLf) {
    // A lone CR or a lone LF is one break, LF followed by CR also counts as a single break, and an
    // existing CRLF is kept as it is; each break becomes CRLF.
    const struct {
        QByteArray file;
        QByteArray text;
    } cases[] = {
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\n\rb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
    };
    for (const auto& c : cases) {
        const QString path = files.Write(QStringLiteral("in.asm"), c.file);
        TUnit* unit = UnitWith("old");
        // Modified is set beforehand so the load has to clear it and not merely leave it false.
        unit->Document().Modified = true;
        ASSERT_TRUE(unit->Document().Load(path));
        EXPECT_EQ(unit->Text(), c.text);
        EXPECT_EQ(unit->Document().FileName, path);
        EXPECT_TRUE(unit->Document().HasFile);
        EXPECT_FALSE(unit->Document().Modified);
        EXPECT_EQ(unit->SelStart(), 0);
        // Loading is not an edit the user can undo.
        Press(unit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(unit->Text(), c.text);
    }
}

// A load is no edit: it reports its change once, with the unit already
// unmodified, so a modified unit's button loses its mark.
TEST_F(TUnitTest, LoadFileReportsOneChangeWithTheUnitUnmodified) {
    const QString path = files.Write(QStringLiteral("in.asm"), "nop\r\n");
    TUnit* unit = UnitWith("");
    QTest::keyClicks(unit, QStringLiteral("mov ax"));
    ASSERT_TRUE(unit->Document().Modified);
    // The current unit's button carries an icon while the unit is modified.
    QAbstractButton* button = units->ButtonAt(units->CurrentUnit());
    ASSERT_FALSE(button->icon().isNull());
    QList<bool> modifiedAtReport;
    // Records the Modified flag at each UnitChanged, so the expected list {false} means exactly
    // one report, made after the flag was cleared.
    QObject::connect(unit, &TUnit::UnitChanged, unit,
                     [&] { modifiedAtReport << unit->Document().Modified; });
    ASSERT_TRUE(unit->Document().Load(path));
    EXPECT_EQ(modifiedAtReport, QList<bool>{false});
    EXPECT_TRUE(button->icon().isNull());
}

TEST_F(TUnitTest, EveryByteRoundTrips) {
    QByteArray bytes;
    // Every byte value but CR and LF, 254 of them, followed by one CRLF, makes 256 bytes.
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n') bytes.append(static_cast<char>(b));
    }
    bytes += "\r\n";
    ASSERT_EQ(bytes.size(), 256);
    const QString in = files.Write(QStringLiteral("all.asm"), bytes);
    TUnit* unit = UnitWith("");
    ASSERT_TRUE(unit->Document().Load(in));
    EXPECT_EQ(unit->Text(), bytes);
    // TextLength counts bytes, so nothing was widened or converted on loading.
    EXPECT_EQ(unit->TextLength(), 256);
    const QString out = files.File(QStringLiteral("copy.asm"));
    ASSERT_TRUE(unit->Document().SaveAs(out));
    EXPECT_EQ(TempDir::Read(out), bytes);
}

TEST_F(TUnitTest, SaveWritesCrLfAndNothingMore) {
    // The file has one LF break and no final break.
    const QString path = files.Write(QStringLiteral("lf.asm"), "mov ax,1\nret");
    TUnit* unit = UnitWith("");
    ASSERT_TRUE(unit->Document().Load(path));
    // Set by hand so that Save's clearing of the flag can be checked.
    unit->Document().Modified = true;
    ASSERT_TRUE(unit->Document().Save());
    EXPECT_FALSE(unit->Document().Modified);
    // The in-memory CRLF is written back to the file, and the last line stays without a break.
    EXPECT_EQ(TempDir::Read(path), QByteArray("mov ax,1\r\nret"));

    // An empty text saves an empty file, and the file stays in place with zero length.
    unit->SetText("");
    ASSERT_TRUE(unit->Document().Save());
    EXPECT_TRUE(TempDir::Read(path).isEmpty());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(TUnitTest, SaveOfAHardLinkedUnitKeepsTheLink) {
    const QString path = files.Write(QStringLiteral("unit.asm"), "old text\r\n");
    const QString other = files.File(QStringLiteral("shared.asm"));
    // link gives the same file a second name. A save that wrote a new file and renamed it over
    // path would leave other with the old text, so both names reading "new" shows the bytes went
    // into the existing file.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    TUnit* unit = UnitWith("");
    ASSERT_TRUE(unit->Document().Load(path));
    unit->SetText("new\r\n");
    ASSERT_TRUE(unit->Document().Save());
    EXPECT_EQ(TempDir::Read(path), QByteArray("new\r\n"));
    EXPECT_EQ(TempDir::Read(other), QByteArray("new\r\n")) << "the other name shares the file";
}

TEST_F(TUnitTest, SaveFileWithoutAFileFails) {
    // UnitWith gives an untitled unit named Unit1.asm with no file behind it.
    TUnit* unit = UnitWith("text");
    unit->Document().Modified = true;
    EXPECT_FALSE(unit->Document().Save());
    EXPECT_TRUE(unit->Document().Modified);
    // The failed save does not create a file under the untitled name.
    EXPECT_FALSE(QFile::exists(unit->Document().FileName));
}

TEST_F(TUnitTest, FailedLoadLeavesEverythingAsItWas) {
    for (const QString& path :
         {files.File(QStringLiteral("missing.asm")), files.MakeDir(QStringLiteral("dir"))}) {
        TUnit* unit = UnitWith("keep\r\n");
        unit->Document().Modified = true;
        EXPECT_FALSE(unit->Document().Load(path));
        EXPECT_EQ(unit->Document().FileName, QStringLiteral("Unit1.asm"));
        EXPECT_FALSE(unit->Document().HasFile);
        EXPECT_TRUE(unit->Document().Modified);
        EXPECT_EQ(unit->Text(), QByteArray("keep\r\n"));
        // Closing all units makes the next UnitWith give the name Unit1.asm again, which the check
        // above expects in both rounds.
        units->CloseAllUnits();
    }
}

TEST_F(TUnitTest, FailedSaveAsChangesNothing) {
    // plain is a regular file, so plain/a.asm cannot be created beneath it.
    files.Write(QStringLiteral("plain"), "x");
    TUnit* unit = UnitWith("text");
    unit->Document().Modified = true;
    EXPECT_FALSE(unit->Document().SaveAs(files.File(QStringLiteral("plain/a.asm"))));
    EXPECT_EQ(unit->Document().FileName, QStringLiteral("Unit1.asm"));
    EXPECT_FALSE(unit->Document().HasFile);
    EXPECT_TRUE(unit->Document().Modified);
}

TEST_F(TUnitTest, SelectLine) {
    TUnit* unit = UnitWith("mov ax,1\r\nint 21h\r\nret");
    const struct {
        int line;
        qsizetype start;
        qsizetype length;
    } cases[] = {{0, 0, 8}, {1, 10, 7}, {2, 19, 3}};
    for (const auto& c : cases) {
        unit->SelectLine(c.line);
        EXPECT_EQ(unit->SelStart(), c.start) << c.line;
        EXPECT_EQ(unit->SelLength(), c.length) << c.line;
    }
    // Indexes outside 0 to 2 leave an empty selection.
    for (int line : {-1, 3, 100}) {
        unit->SetSelection(2, 4);
        unit->SelectLine(line);
        EXPECT_EQ(unit->SelLength(), 0) << line;
    }
}

TEST_F(TUnitTest, InsertLinesGoAboveTheCaretLine) {
    const QByteArray before = "l1\r\nl2\r\nline3\r\nl4";
    TUnit* unit = UnitWith(before);
    unit->SetSelection(8 + 2, 0);  // the middle of line 3
    // The two lines go in at offset 8, the start of line3. The caret moves to that line's new
    // start, 8 + 6 = 14, not back to its old column, and the whole insertion is one undo step.
    unit->InsertLines({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(unit->Text(), QByteArray("l1\r\nl2\r\na\r\nb\r\nline3\r\nl4"));
    EXPECT_EQ(unit->SelStart(), 14);
    EXPECT_EQ(unit->LineFromPosition(unit->SelStart()), 4);
    EXPECT_TRUE(unit->Document().Modified);
    Press(unit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(unit->Text(), before);

    TUnit* empty = UnitWith("");
    // Each inserted line ends with CRLF even in an empty unit, and U+20AC is stored as the single
    // Windows-1252 byte 0x80, so the caret ends at 1 + 2 + 1 + 2 = 6.
    empty->InsertLines({QStringLiteral("a"), QString(QChar(0x20AC))});
    EXPECT_EQ(empty->Text(), QByteArray("a\r\n\x80\r\n"));
    EXPECT_EQ(empty->SelStart(), 6);
}

// Every shortcut of the command table reaches the window's action while the
// editor has the focus, and the editor does nothing with it.
TEST_F(TUnitTest, MenuShortcutsReachTheWindow) {
    const QKeySequence keys[] = {
        Qt::CTRL | Qt::Key_N,      Qt::CTRL | Qt::Key_O,     Qt::CTRL | Qt::Key_S,
        Qt::CTRL | Qt::Key_C,      Qt::CTRL | Qt::Key_X,     Qt::CTRL | Qt::Key_V,
        Qt::CTRL | Qt::Key_Delete, Qt::CTRL | Qt::Key_F,     Qt::CTRL | Qt::Key_R,
        Qt::CTRL | Qt::Key_G,      Qt::CTRL | Qt::Key_F9,    QKeySequence(Qt::Key_F9),
        Qt::CTRL | Qt::Key_F10,    QKeySequence(Qt::Key_F1),
    };
    const QByteArray text = "mov ax, bx\r\nint 21h";
    TUnit* unit = UnitWith(text);
    for (const QKeySequence& key : keys) {
        SCOPED_TRACE(key.toString().toStdString());
        // A fresh action on the window takes each key in turn while the key is sent to the editor,
        // so firing exactly once shows that the editor passed the key on.
        QAction action(&window);
        action.setShortcut(key);
        window.addAction(&action);
        int fired = 0;
        QObject::connect(&action, &QAction::triggered, [&fired] { ++fired; });
        // Selecting "ax" means any cut, paste or delete made by the editor itself would change the
        // text.
        unit->SetSelection(4, 2);
        ASSERT_EQ(QApplication::focusWidget(), unit);
        // key[0] is the sequence's only combination; it is split into key and modifiers for
        // keyClick.
        const QKeyCombination combination = key[0];
        QTest::keyClick(unit, combination.key(), combination.keyboardModifiers());
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(unit->Text(), text);
        window.removeAction(&action);
    }
}

// The editor's own key map would duplicate, cut or transpose lines, change
// case, delete words or toggle overtype; none of those keys edits here.
TEST_F(TUnitTest, UndescribedKeysDoNothing) {
    const QKeyCombination keys[] = {
        Qt::CTRL | Qt::Key_D,
        Qt::CTRL | Qt::Key_L,
        Qt::CTRL | Qt::Key_T,
        Qt::CTRL | Qt::Key_U,
        Qt::CTRL | Qt::SHIFT | Qt::Key_U,
        Qt::CTRL | Qt::SHIFT | Qt::Key_L,
        Qt::CTRL | Qt::Key_Backspace,
        Qt::CTRL | Qt::Key_Delete,
        Qt::SHIFT | Qt::Key_Delete,
        Qt::SHIFT | Qt::Key_Insert,
        Qt::CTRL | Qt::Key_Insert,
        Qt::ALT | Qt::Key_Backspace,
        Qt::ALT | Qt::Key_M,
        Qt::CTRL | Qt::Key_BracketLeft,
        Qt::CTRL | Qt::Key_Tab,
        Qt::CTRL | Qt::Key_Return,
    };
    const QByteArray text = "mov ax, bx\r\nint 21h";
    // The clipboard holds text so that a paste through Shift+Insert would change the document.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    TUnit* unit = UnitWith(text);
    for (QKeyCombination key : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        // "ax" is selected each time so that case changes, deletions and line edits would all
        // alter the text.
        unit->SetSelection(4, 2);
        QTest::keyClick(unit, key.key(), key.keyboardModifiers());
        EXPECT_EQ(unit->Text(), text);
    }
    // Insert does not switch to overtype: typing still inserts.
    unit->SetSelection(0, 0);
    Press(unit, Qt::Key_Insert);
    QTest::keyClicks(unit, QStringLiteral("x"));
    EXPECT_EQ(unit->Text(), "x" + text);
}

TEST_F(TUnitTest, ClipboardCarriesWindows1252Text) {
    TUnit* unit = UnitWith(
        "a\x80"
        "b");
    // Selects the single byte 0x80 between a and b, which reaches the clipboard as U+20AC.
    unit->SetSelection(1, 1);
    units->Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString(QChar(0x20AC)));

    // On paste the text is converted back, U+20AC to 0x80 and the LF to CRLF, and inserted at
    // offset 0 in front of the old text.
    QApplication::clipboard()->setText(QString(QChar(0x20AC)) + QStringLiteral("1\n2"));
    unit->SetSelection(0, 0);
    units->Paste();
    EXPECT_EQ(unit->Text(), QByteArray("\x80"
                                       "1\r\n2a\x80"
                                       "b"));
    EXPECT_TRUE(unit->Document().Modified);
}

TEST_F(TUnitTest, TypingAWindows1252Letter) {
    TUnit* unit = UnitWith("");
    // With Key_unknown, the typed character comes only from the event's text and is stored as byte
    // 0x80.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x20AC)));
    QApplication::sendEvent(unit, &press);
    EXPECT_EQ(unit->Text(), QByteArray("\x80"));
}

}  // namespace

namespace {

// Replace All hands the editor the whole new text at once: the text, the
// caret, the line index and the undo history must be as if each occurrence
// had been replaced in turn.
TEST_F(TUnitTest, ReplaceOccurrencesIsOneStepOverTheWholeText) {
    // The cases cover a replacement that adds breaks, an empty replacement, one that removes the
    // CRLFs so the text joins into one line, and a single whole-text match.
    const struct {
        const char* before;
        QList<qsizetype> offsets;
        qsizetype length;
        const char* with;
        const char* after;
    } cases[] = {
        {"ax\r\nbx ax\r\nax", {0, 7, 11}, 2, "eax\r\n", "eax\r\n\r\nbx eax\r\n\r\neax\r\n"},
        {"a\r\nb\r\na", {0, 6}, 1, "", "\r\nb\r\n"},
        {"x\r\n\r\nx", {1, 3}, 2, "-", "x--x"},
        {"only", {0}, 4, "all", "all"},
    };
    for (const auto& c : cases) {
        TUnit* unit = UnitWith(c.before);
        // Cleared first so that the replace has to set it.
        unit->Document().Modified = false;
        const QByteArray with(c.with);
        unit->ReplaceOccurrences(c.offsets, c.length, with);
        const QByteArray after(c.after);
        EXPECT_EQ(unit->Text(), after) << c.before;
        EXPECT_TRUE(unit->Document().Modified);
        // The caret stands after the last inserted text.
        const qsizetype shift = (c.offsets.size() - 1) * (with.size() - c.length);
        // In the first case the shift is (3 - 1) * (5 - 2) = 6, so the caret is at 11 + 6 + 5 =
        // 22, the end of the text. In the third case the shift is -1, giving 3 - 1 + 1 = 3, just
        // before the last x.
        EXPECT_EQ(unit->SelStart(), c.offsets.back() + shift + with.size()) << c.before;
        EXPECT_EQ(unit->SelLength(), 0);
        // LineCount must match the breaks in the new text, so the first case's 5 CRLFs give 6
        // lines.
        EXPECT_EQ(unit->LineCount(), after.count("\r\n") + 1) << c.before;
        // A single Ctrl+Z restores every occurrence at once.
        QTest::keyClick(unit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(unit->Text(), QByteArray(c.before)) << "one undo step";
        QTest::keyClick(unit, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(unit->Text(), after) << "redo";
    }
}

}  // namespace
