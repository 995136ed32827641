// The confirmation box: what it shows, and which answers let a command go on.
#include "platform/message_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Opens the box as a command does and answers it from inside its event loop.
bool AnswerConfirmation(const std::function<void(MessageDialog&)>& answer) {
  // Stays false if the callback finds no box, so a confirmation that never became modal is
  // reported rather than taken for a plain "no".
  bool answered = false;
  // ConfirmOk blocks until the box is answered, so the answer is queued before the call. The zero
  // timer fires once an event loop runs, which here is the box's own, and the captured locals are
  // still alive then.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<MessageDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    answered = true;
    // Keys go to the active window, as they would for a user.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    answer(*dialog);
  });
  const bool ok = ConfirmOk(QStringLiteral("Print OK?"));
  EXPECT_TRUE(answered) << "the box was not the active modal window";
  return ok;
}

TEST(MessageDialogTest, ShowsTheQuestionWithOkThenCancel) {
  AnswerConfirmation([](MessageDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("確認"));
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog.TextLabel()->text(), QStringLiteral("Print OK?"));
    EXPECT_FALSE(dialog.IconLabel()->pixmap().isNull());
    EXPECT_EQ(dialog.IconLabel()->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
    // The icon stands left of the text; OK left of キャンセル, both below the text.
    EXPECT_LT(dialog.IconLabel()->geometry().right(), dialog.TextLabel()->geometry().left());
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("キャンセル"));
    EXPECT_LT(dialog.OkButton()->geometry().right(), dialog.CancelButton()->geometry().left());
    EXPECT_GT(dialog.OkButton()->geometry().top(), dialog.TextLabel()->geometry().bottom());
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), dialog.OkButton());
    dialog.reject();
  });
}

TEST(MessageDialogTest, OnlyOkLetsTheCommandGoOn) {
  struct Case {
    const char* name;
    std::function<void(MessageDialog&)> answer;
    bool ok;
  };
  const Case cases[] = {
      {"Enter on the default button", [](MessageDialog& d) { QTest::keyClick(&d, Qt::Key_Return); },
       true},
      {"click on OK", [](MessageDialog& d) { QTest::mouseClick(d.OkButton(), Qt::LeftButton); },
       true},
      {"Space on OK", [](MessageDialog& d) { QTest::keyClick(d.OkButton(), Qt::Key_Space); }, true},
      {"click on キャンセル",
       [](MessageDialog& d) { QTest::mouseClick(d.CancelButton(), Qt::LeftButton); }, false},
      {"Escape", [](MessageDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
      {"close box", [](MessageDialog& d) { d.close(); }, false},
      {"Tab to キャンセル and Enter",
       [](MessageDialog&) {
         // OK has the focus at first, so Tab moves it on. The focus widget is asked for again on
         // the next line, so Return goes to the newly focused button.
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens a box of its own, so no focus or answer carries over.
    EXPECT_EQ(AnswerConfirmation(c.answer), c.ok);
  }
}

}  // namespace
