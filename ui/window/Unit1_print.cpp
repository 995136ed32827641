// Print: the picture on one landscape page of the default printer.
#include "engine/paint/design_paint.h"
#include "output/output_kinds.h"
#include "output/picture/picture_export.h"
#include "output/print/printing.h"
#include "platform/widgets/message_dialog.h"
#include "platform/widgets/spin_edit.h"
#include "ui/window/Unit1.h"

void TForm1::Button3Click(QObject* /*sender*/) {
  FinishPlay();
  // Nothing to draw is said before the question; the design is read as Save reads it, Slow 1.
  Design design = PictureDesign();
  if (!ConfirmOk(QStringLiteral("Print OK?"))) return;

  // Every layer is painted with every point of its curve (Slow 1); the box shows it meanwhile and
  // then gets back what it reported, as it always has.
  const ScopedSpinEditValue slowOne(SpinEdit4, 1);
  // Paper is white whatever the screen's choice; a colour of the design's own stays.
  if (design.background.kind == BackgroundKind::kBlack)
    design.background.kind = BackgroundKind::kWhite;

  Printer& printer = ThePrinter();
  printer.SetLandscape();
  printer.SetTitle(OutputFileName(design, PictureKind(PictureFormat::kBmp)));
  printer.BeginDoc();
  try {
    design.width = printer.PageWidth();
    design.height = printer.PageHeight();
    PaintDesign(printer.Canvas(), design);
  } catch (...) {
    // The printer must be free for the next Print.
    printer.AbortDoc();
    throw;
  }
  printer.EndDoc();
}
