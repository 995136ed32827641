// Printing on a system with no print server: no default printer to select, whatever Qt would
// fall back to, and Print says so.
#include "output/print/printing.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "engine/error.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/test_support.h"
#include "ui/window/Unit1.h"

namespace {

// The same object is asked twice, so a failed lookup must leave nothing behind: the name stays
// empty and the second attempt reports the missing printer just as the first did.
TEST(PrinterWithoutServerTest, ReportsThatThereIsNoDefaultPrinterEveryTime) {
  Printer printer;
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_EQ(ErrorMessageOf([&] { printer.SetLandscape(); }), "デフォルト プリンタが存在しません")
        << "selected: " << printer.PrinterName();
    EXPECT_EQ(printer.PrinterName(), "");
    EXPECT_FALSE(printer.Printing());
  }
  // Starting a document after the failed selections throws as well, and must not leave the printer
  // marked as busy.
  EXPECT_THROW(printer.BeginDoc(), GyrelError);
  EXPECT_FALSE(printer.Printing());
}

TEST(PrintWithoutServerTest, OkGivesTheErrorBoxAndSlowComesBack) {
  TForm1 form;
  ASSERT_TRUE(ShowAndActivate(form));
  // 37 differs from the 1 that Print paints with, so a value left unrestored would show in the
  // check after each click.
  ReplaceText(form.SpinEdit4->Editor(), QStringLiteral("37"));
  ModalBoxCloser answerer({}, ModalBoxCloser::Ok);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    EXPECT_EQ(answerer.Confirmations().size(), attempt);
    // The list grows by one box per click, so attempt 2 reads index 1. value() yields an empty
    // string when the box is missing, which fails the comparison instead of reading past the end.
    EXPECT_EQ(answerer.OtherBoxes().value(attempt - 1),
              QStringLiteral("デフォルト プリンタが存在しません."));
    EXPECT_EQ(form.SpinEdit4->Text(), QStringLiteral("37"));
  }
  EXPECT_EQ(answerer.OtherBoxes().size(), 2);
  EXPECT_FALSE(ThePrinter().Printing());
}

}  // namespace
