// The one printer of the run: the system's default printer as it was at the first Print, and the
// landscape document printed on it.
#pragma once

#include <QPainter>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/paint/canvas.h"

class QPrinter;
class PainterCanvas;

class Printer {
 public:
  Printer();
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Documents begun from now on are landscape. The first call that finds a default printer
  // selects it for good. Throws GyrelError when there is no default printer or a document is
  // still open.
  void SetLandscape();
  // The name of the next document in the print queue.
  void SetTitle(const std::string& title);
  // Starts the document and its page. Throws GyrelError when a document is already open or the
  // printer cannot start one.
  void BeginDoc();
  // The printable area of the page in device pixels, in the document's orientation.
  int32_t PageWidth() const;
  int32_t PageHeight() const;
  // The page's surface while a document is open: device pixels, origin at the top left of the
  // printable area.
  TCanvas& Canvas();
  // Ends the page and the document and hands the job to the spooler.
  void EndDoc();
  // Gives up the open document after a failure, leaving the printer free for the next one. The
  // spooler may still receive what was painted when the print system cannot abandon a job.
  void AbortDoc();
  bool Printing() const;
  // The printer chosen at the first Print; empty before.
  std::string PrinterName() const;

 private:
  void CheckNotPrinting() const;
  QPrinter& Selected() const;

  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  std::unique_ptr<PainterCanvas> canvas_;
  std::string title_;
};

// The printer object of the run, made on first use and released with the application.
Printer& ThePrinter();
