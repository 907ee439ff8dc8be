/*
 * Tests BuildMessageList on its own, over two units with file names and a bare list widget. The
 * hooks record whether Show displayed or hid the panel, and report whether the units page is
 * active. Each test fills the list with Add or SetLines and calls Show. It then reads the rows,
 * the lines marked in each unit, and the unit and line that the next, previous and Enter moves
 * select.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QListWidget>

#include "toolchain/ui/BuildMessageList.h"
#include "units/ui/UnitHost.h"

namespace {

QString Q(const char* text) { return QString::fromLatin1(text); }

// A message list over two units, without the main window around it.
class BuildMessageListTest : public UnitHostTest {
protected:
    BuildMessageListTest() {
        hello = UnitWith("a\r\nb\r\nc\r\nd\r\n");
        // Messages find a unit by the file name in this path, so util.asm(2) lands in util and not
        // in hello.
        hello->Document().FileName = Q("/w/hello_world.asm");
        util = UnitWith("a\r\nb\r\nc\r\n");
        util->Document().FileName = Q("/w/util.asm");
        list = new QListWidget(&window);
        MessageListHooks hooks;
        hooks.showPanel = [this] { panel = Q("shown"); };
        hooks.hidePanel = [this] { panel = Q("hidden"); };
        // The lambda reads the flag at each call, so a test can turn it off after the list is
        // built.
        hooks.unitsPageActive = [this] { return unitsPageActive; };
        messages = std::make_unique<BuildMessageList>(*units, list, hooks);
    }

    // The unit now current, and the first line of its selection (from 0).
    std::pair<TUnit*, int> Where() const {
        TUnit* unit = units->Current();
        int lineFrom = -1;
        int indexFrom = -1;
        int lineTo = -1;
        int indexTo = -1;
        unit->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        return {unit, lineFrom};
    }

    TUnit* hello = nullptr;
    TUnit* util = nullptr;
    QListWidget* list = nullptr;
    QString panel;
    bool unitsPageActive = true;
    std::unique_ptr<BuildMessageList> messages;
};

TEST_F(BuildMessageListTest, ShowsTheKeptLinesAndMarksTheLinesTheyName) {
    messages->Add({Q("**Error** util.asm(2) Bad")});
    messages->Add({Q("Fatal: no position"), Q("*Warning* HELLO_~1.ASM(3) Careful")});
    messages->SetAliases({{Q("HELLO_~1.ASM"), Q("/w/hello_world.asm")}});
    messages->Show();
    EXPECT_EQ(messages->Count(), 3);
    EXPECT_EQ(list->item(2)->text(), Q("*Warning* HELLO_~1.ASM(3) Careful"));
    EXPECT_EQ(panel, Q("shown"));
    EXPECT_EQ(util->MessageMarkedLines(), QList<int>{1});
    EXPECT_EQ(hello->MessageMarkedLines(), QList<int>{2});

    // The next build's lines replace them, marks included.
    messages->Clear();
    messages->SetAliases({});
    messages->Show();
    EXPECT_EQ(messages->Count(), 0);
    // Show with no lines hides the panel through the hook.
    EXPECT_EQ(panel, Q("hidden"));
    EXPECT_TRUE(hello->MessageMarkedLines().isEmpty());
    EXPECT_TRUE(util->MessageMarkedLines().isEmpty());
}

TEST_F(BuildMessageListTest, NextAndPreviousGoToTheLinesThatNamePositions) {
    messages->SetLines({Q("**Error** util.asm(2) Bad"), Q("Fatal: no position"),
                        Q("*Warning* hello_world.asm(4) Careful")});
    messages->Show();
    const std::pair<TUnit*, int> utilLine{util, 1};
    const std::pair<TUnit*, int> helloLine{hello, 3};

    messages->GoToNextMessage();
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(Where(), utilLine);
    messages->GoToNextMessage();
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(Where(), helloLine);
    // Past the last one nothing moves.
    messages->GoToNextMessage();
    EXPECT_EQ(list->currentRow(), 2);
    messages->GoToPreviousMessage();
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(Where(), utilLine);

    // Enter on a line goes to it, as a double-click does.
    list->setCurrentRow(2);
    // sendEvent delivers the key at once, so the selection can be checked on the next line.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    EXPECT_EQ(Where(), helloLine);
}

TEST_F(BuildMessageListTest, NothingMovesWhileTheUnitsPageIsNotShown) {
    messages->SetLines({Q("**Error** util.asm(2) Bad")});
    messages->Show();
    unitsPageActive = false;
    messages->GoToNextMessage();
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_EQ(units->Current(), util);  // the unit made last, untouched
    EXPECT_FALSE(util->hasSelectedText());
}

}  // namespace
