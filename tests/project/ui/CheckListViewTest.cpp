// The check list model and its view: filling in one go, replacing every
// entry, and the marks going both ways.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "project/ui/OptionControls.h"
#include "store/CheckList.h"

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

QStringList Texts(const QListWidget& view) {
    QStringList out;
    for (int i = 0; i < view.count(); ++i) out << view.item(i)->text();
    return out;
}

QList<bool> Marks(const QListWidget& view) {
    QList<bool> out;
    for (int i = 0; i < view.count(); ++i) out << (view.item(i)->checkState() == Qt::Checked);
    return out;
}

TEST(CheckListView, AppendAllAddsEveryEntryWithOneRebuild) {
    CheckList list;
    CheckListView view(list);
    list.Append(L("first.lib"), true);
    QSignalSpy rebuilt(&list, &CheckList::EntriesChanged);
    list.AppendAll({L("a.lib"), L("b.obj"), L("c.lib")});
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(Texts(view), QStringList({L("first.lib"), L("a.lib"), L("b.obj"), L("c.lib")}));
    // The earlier mark stays, the new entries come unchecked.
    EXPECT_EQ(Marks(view), QList<bool>({true, false, false, false}));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_FALSE(list.At(3).checked);

    // Nothing to add changes nothing and rebuilds nothing.
    list.AppendAll({});
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(view.count(), 4);
}

TEST(CheckListView, AssignReplacesEntriesAndMarks) {
    CheckList list;
    CheckListView view(list);
    list.AppendAll({L("x.lib"), L("y.lib")});
    list.Assign({{L("p.obj"), false}, {L("q.obj"), true}, {L("r.res"), true}});
    EXPECT_EQ(Texts(view), QStringList({L("p.obj"), L("q.obj"), L("r.res")}));
    EXPECT_EQ(Marks(view), QList<bool>({false, true, true}));
    EXPECT_EQ(list.CheckedTexts(), QStringList({L("q.obj"), L("r.res")}));
}

// After a rebuild the rows still write their marks to the model and follow it.
TEST(CheckListView, MarksGoBothWaysAfterARebuild) {
    CheckList list;
    CheckListView view(list);
    QStringList names;
    for (int i = 0; i < 2000; ++i) names << QStringLiteral("m%1.lib").arg(i);
    list.AppendAll(names);
    ASSERT_EQ(view.count(), 2000);
    view.item(1999)->setCheckState(Qt::Checked);
    EXPECT_TRUE(list.At(1999).checked);
    list.SetChecked(1000, true);
    EXPECT_EQ(view.item(1000)->checkState(), Qt::Checked);
    list.UncheckAll();
    EXPECT_EQ(view.item(1999)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(list.CheckedTexts().isEmpty());
}

}  // namespace
