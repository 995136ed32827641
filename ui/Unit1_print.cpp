// Print: the picture on one landscape page of the default printer.
#include "output/printing.h"
#include "platform/message_dialog.h"
#include "platform/spin_edit.h"
#include "ui/Unit1.h"

void TForm1::Button3Click(QObject* /*sender*/) {
  if (!ConfirmOk(QStringLiteral("Print OK?"))) return;

  // The page is painted with every point of the curve.
  const ScopedSpinEditValue slowOne(SpinEdit4, 1);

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
