// The confirmation box: what it shows, and which answers let a command go on.
#include "platform/widgets/message_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/support/qt_test_support.h"

namespace {

// Opens the box as a command does and answers it from inside its event loop.
bool AnswerConfirmation(const std::function<void(MessageDialog&)>& answer) {
  bool answered = false;
  // ConfirmOk does not return until the box is answered, so the answer is queued beforehand; the
  // zero timer fires once the box's event loop runs. Capturing locals by reference works because
  // they live until ConfirmOk is back.
  QTimer::singleShot(0, [&] {
    // The cast gives null when no modal window is up or when it is of another type, and answered
    // then stays false.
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

// A style whose dialogs order their buttons as one desktop does.
class ButtonLayoutStyle : public QProxyStyle {
 public:
  // QProxyStyle takes ownership of the Fusion style created here.
  explicit ButtonLayoutStyle(QDialogButtonBox::ButtonLayout layout)
      : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), layout_(layout) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Other hints go to the base style, so the button order is the one thing that differs between
    // the layouts.
    if (hint == SH_DialogButtonLayout) return layout_;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  QDialogButtonBox::ButtonLayout layout_;
};

TEST(MessageDialogTest, ShowsTheQuestionWithOkThenCancelOnEveryDesktop) {
  // setStyle deletes the style it replaces, so the name is kept and the style is made anew from it
  // at the end. Without that, later tests in the same process would run with the last button
  // layout.
  const QString originalStyle = QApplication::style()->name();
  for (const auto layout : {QDialogButtonBox::WinLayout, QDialogButtonBox::MacLayout,
                            QDialogButtonBox::KdeLayout, QDialogButtonBox::GnomeLayout}) {
    SCOPED_TRACE(testing::Message() << "button layout " << layout);
    QApplication::setStyle(new ButtonLayoutStyle(layout));
    AnswerConfirmation([](MessageDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("確認"));
      EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
      EXPECT_EQ(dialog.text(), QStringLiteral("Print OK?"));
      EXPECT_EQ(dialog.icon(), QMessageBox::Question);
      EXPECT_EQ(dialog.iconPixmap().deviceIndependentSize().toSize(), QSize(32, 32));
      ASSERT_EQ(dialog.buttons().size(), 2);
      EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("OK"));
      EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("キャンセル"));
      // Side by side, OK first, centred in the box.
      const QRect ok = dialog.OkButton()->geometry().translated(
          dialog.OkButton()->parentWidget()->mapTo(&dialog, QPoint(0, 0)));
      // geometry() counts from the button's parent, so both rectangles are moved into the dialog's
      // coordinates before they are compared.
      const QRect cancel = dialog.CancelButton()->geometry().translated(
          dialog.CancelButton()->parentWidget()->mapTo(&dialog, QPoint(0, 0)));
      EXPECT_LT(ok.right(), cancel.left());
      EXPECT_EQ(ok.top(), cancel.top());
      // The midpoint of the two buttons taken as one block. right() is the last column inside a
      // button, half a pixel short of its edge, which is part of what the tolerance of 3 takes up.
      EXPECT_NEAR((ok.left() + cancel.right()) / 2.0, dialog.width() / 2.0, 3);
      EXPECT_TRUE(dialog.OkButton()->isDefault());
      EXPECT_EQ(QApplication::focusWidget(), dialog.OkButton());
      // Closes the box, so that ConfirmOk returns and the next layout can be tried.
      dialog.reject();
    });
  }
  QApplication::setStyle(originalStyle);
}

TEST(MessageDialogTest, OnlyOkLetsTheCommandGoOn) {
  struct Case {
    const char* name;
    std::function<void(MessageDialog&)> answer;
    bool ok;
  };
  // Each case gets a box of its own. The name goes into the failure trace, and ok is what
  // ConfirmOk has to return for that answer.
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
         // The box opens with the focus on OK, so one Tab reaches the other button. The focus
         // widget is asked for again because the focus has moved by then; Enter must count for the
         // focused button and not for OK, the default at the start.
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnswerConfirmation(c.answer), c.ok);
  }
}

}  // namespace
