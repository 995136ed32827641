// The main window TForm1: every control with its place, font and default, the handlers bound
// to their events, and the picture the window keeps of its last Draw.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/canvas.h"
#include "engine/figure_settings.h"
#include "output/picture_export.h"
#include "output/picture_settings.h"

class QGroupBox;
class QImage;
class QLabel;
class RasterCanvas;
class TButton;
class TPanel;
class TRadioGroup;
class TSpinEdit;
struct SamplePreset;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  TPanel* Panel1;
  TPanel* Panel2;
  TPanel* Panel3;
  TPanel* Panel4;
  TPanel* Panel5;
  TPanel* Panel6;
  TSpinEdit* SpinEdit1;
  TSpinEdit* SpinEdit2;
  TSpinEdit* SpinEdit3;
  TSpinEdit* SpinEdit4;
  TSpinEdit* SpinEdit5;
  TRadioGroup* RadioGroup1;
  TRadioGroup* RadioGroup2;
  TRadioGroup* RadioGroup3;
  TRadioGroup* RadioGroup4;
  TRadioGroup* RadioGroup6;
  TButton* Button1;
  TButton* Button2;
  TButton* Button3;
  TButton* Button4;
  TButton* Button5;
  TButton* Button6;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QGroupBox* GroupBox1;
  QLabel* Image1;

  void FormCreate(QObject* sender);
  void SpinEdit1Change(QObject* sender);
  void SpinEdit2Change(QObject* sender);
  void Button1Click(QObject* sender);
  void Action1Execute(QObject* sender);
  void Panel3Click(QObject* sender);
  void Button5Click(QObject* sender);
  void Button2Click(QObject* sender);
  void Button6Click(QObject* sender);
  void Button4Click(QObject* sender);
  void Button3Click(QObject* sender);
  // Export PNG/SVG/PDF from the drawing area's menu: the picture Save makes, in that format,
  // under the name the user picks in a save dialog.
  void ExportPictureClick(PictureFormat format);
  // A picture file dropped on the window: the settings it carries go into the controls, then
  // Draw.
  void PictureDrop(const CarriedSettings& carried);

  // The settings the painter reads, taken from the controls now.
  FigureSettings Snapshot() const;
  // Paints the figure for the current settings on any surface of width x height pixels.
  void PaintFigure(TCanvas& canvas, int32_t width, int32_t height, int32_t background);
  std::string PictureFileName() const;
  // What Save paints: the controls as they read now, Slow 1, the chosen background and size.
  PictureSettings SaveSettings() const;

  // The kept picture of the client area in device pixels: what the window shows beneath its
  // panels.
  const QImage& Picture() const;
  // Device pixels per logical pixel of the kept picture.
  qreal PictureRatio() const { return pictureRatio_; }
  // The colour of the client area where nothing has been drawn (the window's face colour).
  TColor WindowColor() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void setVisible(bool visible) override;

 private:
  void CreateControls();
  void SetTabOrder();
  void BindHandlers();
  void ApplySample(const SamplePreset& sample);
  // The size chosen under "Size ofPix", read from the item's text as Save reads it.
  QSize ChosenPictureSize() const;
  // The client area where no panel lies, which shows the picture.
  bool InDrawingArea(QPoint point) const;
  // Panel1 at the right edge, Panel4 (when shown) directly left of it, both full height.
  void LayoutSidePanels();
  // Makes the kept picture the size of the client area in the screen's device pixels, keeping
  // its top-left part.
  void FitPictureToClientArea();

  std::unique_ptr<RasterCanvas> picture_;
  qreal pictureRatio_ = 1;
  bool placed_ = false;
};
