#include "output/print/printing.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include "engine/error.h"
#include "platform/canvas/painter_canvas.h"

namespace {

constexpr const char* kNoDefaultPrinterMessage = "デフォルト プリンタが存在しません";
constexpr const char* kPrintingMessage = "現在印刷中です";
constexpr const char* kInvalidPrinterMessage = "選択したプリンタは有効ではありません";

Printer* thePrinter = nullptr;

void ReleaseThePrinter() {
  delete thePrinter;
  thePrinter = nullptr;
}

}  // namespace

Printer::Printer() = default;

Printer::~Printer() {
  if (Printing()) AbortDoc();
}

void Printer::SetLandscape() {
  CheckNotPrinting();
  if (!printer_) {
    // Qt would quietly fall back to writing a PDF file when the system names no default
    // printer, so that case is caught here.
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) throw GyrelError(kNoDefaultPrinterMessage);
    printer_ = std::make_unique<QPrinter>(defaultPrinter, QPrinter::HighResolution);
  }
  printer_->setPageOrientation(QPageLayout::Landscape);
}

void Printer::SetTitle(const std::string& title) {
  title_ = title;
}

void Printer::BeginDoc() {
  CheckNotPrinting();
  QPrinter& printer = Selected();
  printer.setDocName(QString::fromStdString(title_));
  if (!painter_.begin(&printer)) throw GyrelError(kInvalidPrinterMessage);
  try {
    canvas_ = std::make_unique<PainterCanvas>(painter_);
  } catch (...) {
    // A document that never got its surface must not leave the printer busy.
    painter_.end();
    throw;
  }
}

int32_t Printer::PageWidth() const {
  return Selected().width();
}

int32_t Printer::PageHeight() const {
  return Selected().height();
}

TCanvas& Printer::Canvas() {
  if (!canvas_) throw GyrelError(kInvalidPrinterMessage);
  return *canvas_;
}

void Printer::EndDoc() {
  canvas_.reset();
  // A job the spooler refuses is not reported: nothing comes out.
  if (painter_.isActive()) painter_.end();
}

void Printer::AbortDoc() {
  canvas_.reset();
  if (!painter_.isActive()) return;
  // Qt's CUPS engine cannot abandon a job; ending it is then the only way to free the printer.
  printer_->abort();
  painter_.end();
}

bool Printer::Printing() const {
  return painter_.isActive();
}

std::string Printer::PrinterName() const {
  return printer_ ? printer_->printerName().toStdString() : std::string();
}

void Printer::CheckNotPrinting() const {
  if (Printing()) throw GyrelError(kPrintingMessage);
}

QPrinter& Printer::Selected() const {
  // Every use of the printer follows SetLandscape, which selects one or throws.
  if (!printer_) throw GyrelError(kNoDefaultPrinterMessage);
  return *printer_;
}

Printer& ThePrinter() {
  if (!thePrinter) {
    thePrinter = new Printer;
    // Released while the application object still exists, as the print plugin needs.
    qAddPostRoutine(ReleaseThePrinter);
  }
  return *thePrinter;
}
