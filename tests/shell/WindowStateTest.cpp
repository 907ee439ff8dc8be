// Where the main window opens, and what it keeps of itself in Velmora.ini.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTest>

#include "project/ui/ProjectManager.h"
#include "shell/WindowState.h"
#include "support/WindowFixture.h"

// Lets gtest print QString and QRect values readably in failure messages.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
static void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

namespace {

using namespace WindowState;

QString Q(const char* text) { return QString::fromLatin1(text); }

// The margins a frame adds around the window: 8 on the left, right and bottom, and 32 at the top.
// A fitted window plus this frame must lie inside the available area.
const QMargins kFrame(8, 32, 8, 8);

TEST(WindowPlacement, FitsInsideTheAvailableArea) {
    const struct {
        QRect wanted;
        QRect available;
        QRect fitted;
    } cases[] = {
        // The first-run place on a big screen stays as it is.
        {{196, 109, 739, 555}, {0, 0, 1920, 1040}, {196, 109, 739, 555}},
        // 1280x900 at 150 %: 853x600 logical pixels, a panel of 24 at the top.
        {{196, 109, 739, 555}, {0, 24, 853, 576}, {106, 56, 739, 536}},
        // A small screen: as big as it allows, at its top left.
        {{196, 109, 739, 555}, {0, 0, 640, 480}, {8, 32, 624, 440}},
        // Off the left and top of a second screen to its right.
        {{-300, -50, 600, 400}, {1920, 0, 1280, 1024}, {1928, 32, 600, 400}},
    };
    for (const auto& c : cases) {
        // FitToArea shrinks the window to fit and then moves it just far enough inside. In the
        // second case the height becomes 576 - 32 - 8 = 536, x moves from 196 to 853 - 8 - 739 =
        // 106, and y lands at 24 + 32 = 56. In the third case the size becomes 640 - 16 by 480 -
        // 40, at 8,32.
        const QRect fitted = FitToArea(c.wanted, c.available, kFrame);
        EXPECT_EQ(fitted, c.fitted);
        EXPECT_TRUE(c.available.contains(fitted.marginsAdded(kFrame)));
    }
}

// A placement is stored as the text "x,y,width,height,flag". Parsing rejects the whole value when
// the field count is not five, any field is not a number, the width is zero, or the flag is
// anything other than 0 or 1.
TEST(WindowPlacement, StoredValuesRoundTripAndDamageIsIgnored) {
    const Placement p{QRect(-10, 20, 700, 500), true};
    EXPECT_EQ(FormatPlacement(p), QByteArray("-10,20,700,500,1"));
    EXPECT_EQ(ParsePlacement(FormatPlacement(p)), p);
    for (const char* bad : {"", "1,2,3,4", "1,2,0,4,0", "a,2,3,4,0", "1,2,3,4,2", "1,2,3,4,0,9"})
        EXPECT_EQ(ParsePlacement(bad), std::nullopt) << bad;
    // Heights must be non-negative numbers.
    EXPECT_EQ(ParseHeight("120"), 120);
    EXPECT_EQ(ParseHeight("-3"), std::nullopt);
    EXPECT_EQ(ParseHeight("x"), std::nullopt);
}

TEST(RecentProjects, NewestFirstNoDuplicatesAtMostEight) {
    QStringList recent;
    // Ten adds keep only the newest eight, from 10 down to 3.
    for (int i = 1; i <= 10; ++i) recent = AddRecent(recent, Q("/p/%1.vpj").arg(i));
    ASSERT_EQ(recent.size(), 8);
    EXPECT_EQ(recent.first(), Q("/p/10.vpj"));
    EXPECT_EQ(recent.last(), Q("/p/3.vpj"));
    // Adding an entry already in the list moves it to the front without growing the list.
    recent = AddRecent(recent, Q("/p/5.vpj"));
    EXPECT_EQ(recent.size(), 8);
    EXPECT_EQ(recent.first(), Q("/p/5.vpj"));
    EXPECT_EQ(recent.count(Q("/p/5.vpj")), 1);
    // Any Linux file name survives the store, bytes that are not UTF-8 included.
    const QStringList odd{QFile::decodeName("/p/caf\xe9 & co.vpj"), Q("/p/a b.vpj")};
    EXPECT_EQ(ParseRecent(FormatRecent(odd)), odd);
}

TEST_F(WindowTest, OpensInsideSmallAndScaledScreens) {
    Start();
    for (const QRect& available : {QRect(0, 0, 640, 480), QRect(0, 24, 853, 576)}) {
        form->PlaceOnScreen(available);
        EXPECT_TRUE(available.contains(form->geometry().marginsAdded(kFrame)))
            << form->geometry().x() << "," << form->geometry().y() << " " << form->width() << "x"
            << form->height();
    }
    form->PlaceOnScreen(QRect(0, 0, 1920, 1040));
    // On a large screen the window opens at the same first-run place FitToArea leaves unchanged.
    EXPECT_EQ(form->geometry(), QRect(196, 109, 739, 555));
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, ComesBackWhereAndAsItWasClosedWithItsMessageListHeight) {
    Start();
    form->setGeometry(40, 60, 600, 450);
    form->ShowMessagePanel();
    auto* splitter = Find<QSplitter>("MessageSplitter");
    // The new splitter sizes reach the list only after layout, so the check waits until the height
    // becomes 130.
    splitter->setSizes({130, splitter->height() - 130});
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return Find<QListWidget>("MessageList")->height() == 130; }));
    ASSERT_TRUE(CloseWith(MsgAnswer::No));
    const QByteArray ini = TempDir::Read(exe.File(Q("Velmora.ini")));
    // The last field of the stored placement is 0 here.
    EXPECT_TRUE(ini.contains("40,60,600,450,0"));

    form.reset();
    Start();
    EXPECT_EQ(form->geometry(), QRect(40, 60, 600, 450));
    // The message list starts hidden after a restart, and the stored height returns when it is
    // shown.
    EXPECT_FALSE(Find<QListWidget>("MessageList")->isVisible());
    form->ShowMessagePanel();
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return Find<QListWidget>("MessageList")->height() == 130;
    })) << Find<QListWidget>("MessageList")->height();
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, ReopenOffersTheLastProjectsAndOpensThem) {
    TempDir projects;
    Start();
    auto* reopen = Find<QMenu>("Reopen1");
    ASSERT_NE(reopen, nullptr);
    // The Reopen menu stays disabled while the list is empty.
    EXPECT_FALSE(reopen->isEnabled());
    for (const char* name : {"one.vpj", "two.vpj"}) {
        dialogs.Save(projects.File(Q(name)));
        Trigger("SaveProjectAs1");
    }
    EXPECT_EQ(form->RecentProjects(),
              (QStringList{projects.File(Q("two.vpj")), projects.File(Q("one.vpj"))}));
    EXPECT_TRUE(reopen->isEnabled());
    ASSERT_EQ(reopen->actions().size(), 2);
    // Each entry is numbered with a mnemonic ampersand, and the oldest entry comes last.
    EXPECT_EQ(reopen->actions()[1]->text(), Q("&2 ") + projects.File(Q("one.vpj")));

    // The answer to the save prompt is queued before triggering the entry, since the prompt is
    // shown during the trigger.
    dialogs.Box(MsgAnswer::No, Q("Save changes to project?"));
    reopen->actions()[1]->trigger();
    EXPECT_EQ(form->windowTitle(), Q("Velmora - one"));
    EXPECT_EQ(form->RecentProjects().first(), projects.File(Q("one.vpj")));

    // The list outlives the run; a file gone since leaves it when chosen.
    ASSERT_TRUE(CloseWith(MsgAnswer::No));
    form.reset();
    ASSERT_TRUE(QFile::remove(projects.File(Q("two.vpj"))));
    Start();
    reopen = Find<QMenu>("Reopen1");
    ASSERT_EQ(reopen->actions().size(), 2);
    dialogs.Box(MsgAnswer::No, Q("Save changes to project?"));
    // Choosing the deleted file raises an error that is answered with Ok. The file then leaves the
    // list, and the window stays untitled.
    dialogs.Box(MsgAnswer::Ok, projects.File(Q("two.vpj")) + Q(" is not a valid project file."));
    reopen->actions()[1]->trigger();
    EXPECT_EQ(form->RecentProjects(), QStringList{projects.File(Q("one.vpj"))});
    EXPECT_EQ(form->windowTitle(), Q("Velmora - Untitled"));
    CloseWith(MsgAnswer::No);
}

}  // namespace
