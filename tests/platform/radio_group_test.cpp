/*
 * Checks how a TRadioGroup lays out its items, limits its index and answers mouse and keyboard.
 * The layout is judged by the geometry of the buttons, and the selection by ItemIndex() together
 * with the buttons' checked states. For the keyboard the group stands between two other widgets in
 * an active window, so that Tab can be seen to enter and leave it.
 */
#include "platform/widgets/radio_group.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <vector>

#include "tests/support/qt_test_support.h"

namespace {

struct LayoutCase {
  const char* name;
  QStringList items;
  int columns;
  QSize size;
  std::vector<std::pair<int, int>> cells;  // column, row of each item
};

TEST(RadioGroupTest, FillsColumnByColumn) {
  // The number of rows is the item count divided by the columns, rounded up. Five items in two
  // columns make three rows, so the second column holds only two.
  const LayoutCase cases[] = {
      {"colour step",
       {"1", "2", "3", "6", "9", "18"},
       2,
       {89, 73},
       {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
      {"background", {"Blk", "Wh"}, 2, {105, 41}, {{0, 0}, {1, 0}}},
      {"picture size",
       {"640*480", "800*600", "1024*768", "1280*960"},
       1,
       {105, 105},
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {"odd count",
       {"a", "b", "c", "d", "e"},
       2,
       {100, 80},
       {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRadioGroup group(QStringLiteral("Caption"), c.items, c.columns);
    group.resize(c.size);
    group.show();
    ASSERT_EQ(group.Count(), static_cast<int>(c.cells.size()));
    // -1 marks a column or row that has not been met; its first item sets the edge the others must
    // share. rowY has room for one row per item, and the entries left at -1 end the last loop.
    std::vector<int> columnX(c.columns, -1);
    std::vector<int> rowY(c.cells.size(), -1);
    for (int i = 0; i < group.Count(); ++i) {
      SCOPED_TRACE(i);
      const QRect r = group.Button(i)->geometry();
      const auto [column, row] = c.cells[i];
      EXPECT_EQ(group.ItemText(i), c.items[i]);
      // Same column, same left edge; same row, same top edge; every button inside the frame.
      if (columnX[column] < 0) columnX[column] = r.x();
      if (rowY[row] < 0) rowY[row] = r.y();
      EXPECT_EQ(r.x(), columnX[column]);
      EXPECT_EQ(r.y(), rowY[row]);
      EXPECT_TRUE(QRect(QPoint(), c.size).contains(r));
      EXPECT_GT(r.height(), 0);
    }
    // The next column must start at least one button width further right, so that the columns do
    // not overlap.
    for (int column = 1; column < c.columns; ++column)
      EXPECT_GE(columnX[column], columnX[column - 1] + group.Button(0)->width());
    for (size_t row = 1; row < rowY.size() && rowY[row] >= 0; ++row)
      EXPECT_GT(rowY[row], rowY[row - 1]);
  }
}

class RadioGroupIndexTest : public ::testing::Test {
 protected:
  RadioGroupIndexTest() : group_(QStringLiteral("G2 side"), {"in", "out", "both"}, 1) {}

  // Counts the checked buttons, so that a leftover second one is noticed, which ItemIndex() alone
  // would not show.
  int Checked() const {
    int checked = 0;
    for (int i = 0; i < group_.Count(); ++i)
      checked += group_.Button(i)->isChecked() ? 1 : 0;
    return checked;
  }

  TRadioGroup group_;
};

TEST_F(RadioGroupIndexTest, StartsWithTheFirstItemAndAssignmentIsLimitedToTheList) {
  EXPECT_EQ(group_.ItemIndex(), 0);
  // An index past the end becomes the last item, so 7 gives 2. Anything below zero becomes -1,
  // which leaves no button checked. The cases run on one group, so the last one also shows that a
  // selection can follow -1.
  const struct {
    int assigned;
    int index;
  } cases[] = {{2, 2}, {1, 1}, {7, 2}, {0, 0}, {-1, -1}, {-9, -1}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.assigned);
    group_.SetItemIndex(c.assigned);
    EXPECT_EQ(group_.ItemIndex(), c.index);
    EXPECT_EQ(Checked(), c.index < 0 ? 0 : 1);
  }
  // 3 is one past the last item: the text is empty, and a button outside the list is a null
  // pointer.
  EXPECT_EQ(group_.ItemText(3), QString());
  EXPECT_EQ(group_.Button(-1), nullptr);
}

TEST_F(RadioGroupIndexTest, AssigningTheCurrentIndexDoesNothing) {
  group_.SetItemIndex(1);
  // Watches item 1 only. Assigning 1 again is silent, 5 is limited to 2 and unchecks item 1, and 2
  // is then already current, which leaves one signal.
  QSignalSpy toggled(group_.Button(1), &QAbstractButton::toggled);
  group_.SetItemIndex(1);
  group_.SetItemIndex(5);
  group_.SetItemIndex(2);
  EXPECT_EQ(toggled.count(), 1);
}

TEST_F(RadioGroupIndexTest, ClickingAnItemSelectsOnlyIt) {
  group_.resize(105, 80);
  group_.show();
  QTest::mouseClick(group_.Button(2), Qt::LeftButton);
  EXPECT_EQ(group_.ItemIndex(), 2);
  // A second click on the selected item must not clear it.
  QTest::mouseClick(group_.Button(2), Qt::LeftButton);
  EXPECT_EQ(group_.ItemIndex(), 2);
  EXPECT_EQ(Checked(), 1);
}

// A line edit, a group and a push button, created in tab order or out of it and then put in order
// with QWidget::setTabOrder, item by item.
struct KeyboardWindow {
  explicit KeyboardWindow(bool createdInOrder) {
    if (createdInOrder) {
      before = new QLineEdit(&window);
      group = MakeGroup();
      after = new QPushButton(QStringLiteral("After"), &window);
    } else {
      after = new QPushButton(QStringLiteral("After"), &window);
      group = MakeGroup();
      before = new QLineEdit(&window);
      // Links the line edit, each radio button in turn and the push button. Every call puts its
      // second widget right after its first, so the chain is built from front to back.
      QWidget* previous = before;
      for (int i = 0; i < group->Count(); ++i) {
        QWidget::setTabOrder(previous, group->Button(i));
        previous = group->Button(i);
      }
      QWidget::setTabOrder(previous, after);
    }
    group->setGeometry(0, 30, 105, 105);
    after->move(0, 140);
    // Not the first item, so that Tab landing on the selected button can be told from Tab landing
    // on the first one.
    group->SetItemIndex(1);
  }

  TRadioGroup* MakeGroup() {
    return new TRadioGroup(QStringLiteral("Size ofPix"),
                           {"640*480", "800*600", "1024*768", "1280*960"}, 1, &window);
  }

  // Parent of the three widgets below, which are deleted with it.
  QWidget window;
  QLineEdit* before = nullptr;
  TRadioGroup* group = nullptr;
  QPushButton* after = nullptr;
};

TEST(RadioGroupKeyboardTest, TabReachesOnlyTheSelectedItem) {
  for (const bool createdInOrder : {true, false}) {
    SCOPED_TRACE(createdInOrder ? "created in order" : "ordered by setTabOrder");
    KeyboardWindow k(createdInOrder);
    k.window.show();
    k.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&k.window));
    k.before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(k.before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), k.group->Button(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), k.after);
    // Going backwards must also land on the selected item and not on the last one of the group.
    QTest::keyClick(k.after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), k.group->Button(1));
    // The arrow keys move the selection, and Tab follows it.
    QTest::keyClick(k.group->Button(1), Qt::Key_Down);
    EXPECT_EQ(k.group->ItemIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), k.group->Button(2));
    // Leaves the group and comes back, to show that the item picked with the arrow key is now the
    // one Tab stops at.
    QTest::keyClick(k.group->Button(2), Qt::Key_Tab);
    QTest::keyClick(k.after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), k.group->Button(2));
    // A click selects and focuses any item.
    QTest::mouseClick(k.group->Button(0), Qt::LeftButton);
    EXPECT_EQ(k.group->ItemIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), k.group->Button(0));
  }
}

}  // namespace
