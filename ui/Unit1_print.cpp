// Print: the picture on one landscape page of the default printer.
#include "output/printing.h"
#include "platform/message_dialog.h"
#include "platform/spin_edit.h"
#include "ui/Unit1.h"

namespace {

// Puts a spin edit's value back when the command ends, however it ends.
class ValueRestorer {
 public:
  ValueRestorer(TSpinEdit* box, int32_t value) : box_(box), value_(value) {}
  ~ValueRestorer() { box_->SetValue(value_); }
  ValueRestorer(const ValueRestorer&) = delete;
  ValueRestorer& operator=(const ValueRestorer&) = delete;

 private:
  TSpinEdit* box_;
  int32_t value_;
};

}  // namespace

void TForm1::Button3Click(QObject* /*sender*/) {
  if (!ConfirmOk(QStringLiteral("Print OK?"))) return;

  // The page is painted with every point of the curve.
  const int32_t slow = SpinEdit4->Value();
  SpinEdit4->SetValue(1);
  const ValueRestorer restoreSlow(SpinEdit4, slow);

  Printer& printer = ThePrinter();
  printer.SetLandscape();
  printer.SetTitle(PictureFileName());
  printer.BeginDoc();
  try {
    PaintFigure(printer.Canvas(), printer.PageWidth(), printer.PageHeight(), 1);
  } catch (...) {
    // The printer must be free for the next Print.
    printer.AbortDoc();
    throw;
  }
  printer.EndDoc();
}
