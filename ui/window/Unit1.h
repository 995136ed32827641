// The main window TForm1: every control with its place, font and default, the handlers bound
// to their events, and the picture the window keeps of its last Draw.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/design/design.h"
#include "engine/design/figure_settings.h"
#include "engine/paint/canvas.h"
#include "engine/paint/picture_view.h"
#include "output/design/picture_settings.h"
#include "output/picture/picture_export.h"
#include "output/read/design_file.h"
#include "ui/window/design_history.h"
#include "ui/window/design_picture.h"

class AnimationPlayer;
class BackgroundPaint;
class FindShapeDialog;
struct ShapeMatch;
class QAction;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QImage;
class QLabel;
class QMenu;
class QMouseEvent;
class QPainter;
class QWheelEvent;
class QPushButton;
class RasterCanvas;
class LayersPanel;
class ExplorePanel;
class TButton;
class TPanel;
class TRadioGroup;
class TSpinEdit;
class QTimer;
class QUndoStack;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls, each with its caption and where its handler lives.
  TPanel* Panel1;        // right-hand panel of the settings and buttons; laid out in Unit1.cpp
  TPanel* Panel2;        // "Cycle": the cycle count, set by SpinEdit1Change (Unit1.cpp)
  TPanel* Panel3;        // "else": shows or hides Panel4, Panel3Click (Unit1.cpp)
  TPanel* Panel4;        // else panel: BG Color, Size ofPix, G2 side, Movement, Sample No., Track
  TPanel* Panel5;        // the logo; its font is the legend's (Snapshot, Unit1.cpp)
  TPanel* Panel6;        // "v2010/1/17", the version caption set in FormCreate (Unit1.cpp)
  TSpinEdit* SpinEdit1;  // "G1": fixed gear's teeth, SpinEdit1Change (Unit1.cpp)
  TSpinEdit* SpinEdit2;  // "G2": moving gear's teeth, SpinEdit2Change (Unit1.cpp)
  TSpinEdit* SpinEdit3;  // "Hole": pen hole in tenths; read by Snapshot (Unit1.cpp)
  TSpinEdit* SpinEdit4;  // "Slow": points per degree; Save and Print use 1 (Unit1_save.cpp)
  TSpinEdit* SpinEdit5;  // "Sample No.": the preset se&T applies, Button6Click (Unit1.cpp)
  TRadioGroup* RadioGroup1;  // "BG Color": Blk, Wh; ChosenBackground (Unit1_commands.cpp)
  TRadioGroup* RadioGroup2;  // "Size ofPix": Save's size, ChosenPictureSize (Unit1_save.cpp)
  TRadioGroup* RadioGroup3;  // "G2 side": in, out; read by Snapshot (Unit1.cpp)
  TRadioGroup* RadioGroup4;  // "Movement": Slipping, Real; read by Snapshot (Unit1.cpp)
  TRadioGroup* RadioGroup6;  // "1Colr/?Angl": degrees per colour; read by Snapshot (Unit1.cpp)
  TButton* Button1;          // "&Draw": Button1Click (Unit1.cpp)
  TButton* Button2;  // "e&Xit": Button2Click (Unit1.cpp); the close question in Unit1_commands.cpp
  TButton* Button3;  // "&Print": Button3Click (Unit1_print.cpp)
  TButton* Button4;  // "&Save": Button4Click (Unit1_save.cpp)
  TButton* Button5;  // "&Hide": hides Panel4, Button5Click (Unit1.cpp)
  TButton* Button6;  // "se&T": applies the sample and draws, Button6Click (Unit1.cpp)
  QLabel* Label1;    // "G1", beside SpinEdit1
  QLabel* Label2;    // "G2", beside SpinEdit2
  QLabel* Label3;    // "Cycle", beside Panel2
  QLabel* Label4;    // "Hole", beside SpinEdit3
  QLabel* Label5;    // "Slow", beside SpinEdit4
  QGroupBox* GroupBox1;  // "Sample No.": holds SpinEdit5 and Button6
  QLabel* Image1;        // the logo picture on Panel5 (ui/window/logo.cpp)
  // Not of the seed: "Menu", below Panel6, opens the drawing area's menu (Unit1_export.cpp).
  QPushButton* MenuButton = nullptr;
  // Not of the seed: the track the moving gear rolls along, below the logo on Panel4. A ring is
  // G1's circle as it always was; a polygon or lobed track is G1 teeth all round (G1 then goes
  // up to 999), of `sides` sides whose corners are arcs of a Corner circle and, lobed, whose
  // sides are arcs of a Bulge circle. TrackChange (Unit1.cpp) greys what the track does not use.
  QComboBox* TrackBox = nullptr;
  TSpinEdit* SidesEdit = nullptr;
  TSpinEdit* CornerEdit = nullptr;
  TSpinEdit* BulgeEdit = nullptr;
  QLabel* TrackLabel = nullptr;
  QLabel* SidesLabel = nullptr;
  QLabel* CornerLabel = nullptr;
  QLabel* BulgeLabel = nullptr;
  // Not of the seed: the wheel that rolls, in the same strip, which WheelButton (beside Hide)
  // turns from the track's controls to the wheel's and back. A round wheel is G2's circle as it
  // always was; a polygon or lobed wheel is G2 teeth all round, of its own sides, corners and
  // bulge. HoleAngleEdit turns the pen hole about the wheel's centre, in degrees. WheelChange
  // (Unit1.cpp) greys what the wheel does not use.
  QPushButton* WheelButton = nullptr;
  QComboBox* WheelBox = nullptr;
  TSpinEdit* WheelSidesEdit = nullptr;
  TSpinEdit* WheelCornerEdit = nullptr;
  TSpinEdit* WheelBulgeEdit = nullptr;
  QDoubleSpinBox* HoleAngleEdit = nullptr;
  QLabel* WheelLabel = nullptr;
  QLabel* WheelSidesLabel = nullptr;
  QLabel* WheelCornerLabel = nullptr;
  QLabel* WheelBulgeLabel = nullptr;
  QLabel* HoleAngleLabel = nullptr;

  void FormCreate(QObject* sender);
  void SpinEdit1Change(QObject* sender);
  void SpinEdit2Change(QObject* sender);
  void TrackChange(QObject* sender);
  void WheelChange(QObject* sender);
  // Whether the wheel chosen is a shaped one, whose cycles the hole and its sides change too.
  bool ShapedWheelChosen() const;
  // The Cycle display again after a change of the wheel, the hole or the wheel's sides.
  void WheelCyclesChange();
  // The strip shows the wheel's controls when the controls hold a shaped wheel or a turned hole;
  // otherwise it stays as the person left it.
  void ShowWheelControlsIfUsed();
  // Shows the wheel's controls in the strip below the logo in place of the track's, or back.
  void WheelButtonClick(QObject* sender);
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
  // Export for plotter…: the picture Save makes as a plot, with the choices of a dialog, under a
  // name picked in the same save dialog.
  void ExportForPlotterClick();
  // A picture file dropped on the window: the settings it carries go into the controls, then
  // Draw.
  void PictureDrop(const CarriedSettings& carried);
  // Sets the controls a picture's settings carry, each through its own setter as the samples are
  // set; what is not carried stays as it is.
  void SetControls(const CarriedSettings& carried);

  // The design commands, in ui/window/Unit1_commands.cpp. Add to picture: the controls as a new top
  // layer, painted over the picture.
  void AddToPictureClick();
  void UndoClick();
  void RedoClick();
  // Open design…: a .gyrel file or a picture that carries a design replaces the design.
  void OpenDesignClick();
  // Save design…: the design's text in a .gyrel file.
  void SaveDesignClick();
  // Layers… (Ctrl+L), in ui/window/Unit1_layers.cpp: opens the layers panel beside the window.
  void LayersClick();
  // Places a panel that opens beside the window.
  void PlacePanel(QWidget* panel);
  // The panel's requests: a layer chosen (its settings go into the controls), a changed design
  // made a step, and the controls written into the selected layer (whether that changed it; no
  // step when not). Steps of one `mergeId` (other than -1) that follow each other are one.
  void SelectLayer(size_t index);
  void ChangeLayers(const Design& design, const QString& stepName, size_t selected,
                    int mergeId = -1);
  bool TakeControlsIntoLayer();
  // The panel while it exists; nullptr before the first Layers….
  LayersPanel* Layers() const { return layersPanel_; }
  QAction* LayersAction() const { return layersAction_; }
  // Explore… (Ctrl+E), in ui/window/Unit1_explore.cpp: opens the grid of the figures around the
  // top layer beside the window; a figure adopted from it replaces the top layer as one step.
  void ExploreClick();
  void AdoptExplored(const DesignLayer& figure);
  // The panel while it exists; nullptr before the first Explore….
  ExplorePanel* Explore() const { return explorePanel_; }
  QAction* ExploreAction() const { return exploreAction_; }
  // Live drawing, a checkable entry of the drawing area's menu; off at start.
  QAction* LiveDrawingAction() const { return liveAction_; }
  // Play (F5), in ui/window/Unit1_play.cpp: the design drawing itself, the gears rolling over it
  // (ui/animation_player); it ends on Draw's picture. Drawn from the controls first when the
  // window has no design yet.
  void PlayClick();
  QAction* PlayAction() const { return playAction_; }
  AnimationPlayer& Player() const { return *player_; }

  // Surprise me (Ctrl+R), in ui/window/Unit1_find.cpp: the design of a new seed as one step, the
  // controls showing its top layer and the caption its seed, which the design keeps.
  void SurpriseClick();
  // Where Surprise me takes its seeds: the system's random source unless set otherwise.
  void SetSurpriseSeeds(std::function<uint64_t()> seeds);
  QAction* SurpriseAction() const { return surpriseAction_; }
  // Find… (Ctrl+F): the dialog of the figures of a shape; the match picked is drawn.
  void FindClick();
  QAction* FindAction() const { return findAction_; }
  // The dialog while it exists; nullptr before the first Find….
  FindShapeDialog* FindDialog() const { return findDialog_; }
  // The controls take the match's gears, side and track, the others kept; then Draw, as one step.
  void DrawShapeMatch(const ShapeMatch& match);

  // Replaces the design by the one `path` holds, as one step; the controls take its first layer
  // as a dropped picture's settings are taken.
  void OpenDesign(const std::string& path, const QString& stepName);
  // The same with the file already read: a refusal raises GyrelError naming `path`.
  void OpenDesign(const std::string& path, std::variant<DesignFileRead, DesignTextError> read,
                  const QString& stepName);

  // The design the window shows; none before the first drawing.
  const std::optional<Design>& CurrentDesign() const { return design_; }
  // The design as Save design writes it: the design with the controls as they read now standing
  // for a design's only layer (so that one layer is today's figure), at the chosen size and
  // background. Throws GyrelError when there is no layer left to draw.
  Design DesignNow() const;
  // What Save, Print and Export paint: DesignNow with Slow 1 in every layer.
  Design PictureDesign() const;
  QUndoStack& UndoStack() const { return *undoStack_; }
  // Throws GyrelError, in the window's words and naming the layer and field, for the first layer
  // whose track or wheel cannot be drawn.
  static void RefuseUndrawableTracks(const Design& design);
  // The window's commands with their shortcuts: Add to picture, Undo, Redo, Open design…, Save
  // design….
  QAction* AddToPictureAction() const { return addAction_; }
  QAction* UndoAction() const { return undoAction_; }
  QAction* RedoAction() const { return redoAction_; }
  QAction* OpenDesignAction() const { return openAction_; }
  QAction* SaveDesignAction() const { return saveDesignAction_; }

  // The view of the drawing area, in ui/window/Unit1_view.cpp: the wheel zooms by kZoomStep a
  // notch about the point under the cursor, Ctrl++ and Ctrl+- about the middle, a drag with the
  // middle button (or the left one with Space held) pans, Ctrl+0 shows the whole picture again.
  // The view is in the kept picture's device pixels; Draw, Add, a sample and Undo keep it.
  static constexpr double kZoomStep = 1.25;
  const PictureView& View() const { return view_; }
  // Zooms by `factor` about `point` (logical pixels of the window) and shows the view.
  void ZoomAbout(double factor, QPointF point);
  void ZoomInClick();
  void ZoomOutClick();
  void WholePictureClick();
  // The readout of the zoom shown in the drawing area's corner; empty for the whole picture.
  QString ZoomReadout() const;
  // Export view…: what the view shows, as PNG (the drawing area's size, or two or four times it)
  // or SVG, under a name picked in a save dialog.
  void ExportViewClick();
  QAction* WholePictureAction() const { return wholeAction_; }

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
  // While a design too large to paint at once is painted off the window's thread (the picture
  // shows the one before it meanwhile): the share painted so far, 0 to 1. Nullopt otherwise.
  std::optional<double> PaintProgress() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // With unsaved changes to a design of several layers, asks whether to save it first.
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void setVisible(bool visible) override;

 private:
  void CreateControls();
  void SetTabOrder();
  void BindHandlers();
  // Sets the controls of the fields `figure` gives, each through the control's own setter in the
  // fields' order, so that the gear boxes' change handlers run as the user's edits would; an error
  // in one is shown and the rest still set.
  void SetFigureControls(const FigureOverrides& figure);
  // The size chosen under "Size ofPix", read from the item's text as Save reads it.
  QSize ChosenPictureSize() const;
  // The client area where no panel lies, which shows the picture.
  bool InDrawingArea(QPoint point) const;
  // Panel1 at the right edge, Panel4 (when shown) directly left of it, both full height.
  void LayoutSidePanels();
  // Makes the kept picture the size of the client area in the screen's device pixels, keeping
  // its top-left part.
  void FitPictureToClientArea();

  void CreateCommands();
  void CreateFindCommands();
  // The caption names the seed of the design shown, if it has one.
  void ShowSurpriseSeed();
  // A command of the window with its shortcuts, run through the error guard.
  QAction* WindowCommand(const char* text, const QList<QKeySequence>& keys,
                         void (TForm1::*handler)());
  // The drawing area's menu of Export and the design commands, and the button that opens it.
  void CreateCommandMenu();
  // Save design…'s dialog and file; whether the design was written.
  bool SaveDesignAs();
  // The controls now, and the window as it stands.
  ControlsState Controls() const;
  WindowState CurrentState() const;
  // Puts a state back without painting: the controls (their change handlers silent, the cycle
  // count as it was shown) and the design.
  void RestoreState(const WindowState& state);
  // The background Draw clears to: the design's own colour or none, else the BG Color choice.
  DesignBackground ChosenBackground() const;
  // One layer from the controls as Draw reads them, and the controls' figure settings into a
  // layer whose placement and colours stay.
  DesignLayer ControlsLayer() const;
  // The window's design, or before the first drawing one of no layers at the chosen size and
  // background, as Add to picture and Explore build on it.
  Design DesignOrBlank() const;
  void ReadControlsInto(DesignLayer& layer) const;
  // The panel shows the design as it now is.
  void RefreshLayersPanel();
  // The explore panel, when shown, centred on the figure as it now is.
  void RefreshExplorePanel();
  // Play's end at once, with the finished picture: before anything else touches the picture.
  void FinishPlay();
  void CreatePlayer();
  // Paints `design` at the kept picture's size and shows it: at once when that costs little,
  // else off the window's thread, in place of any painting still going on. Throws what the
  // painter throws, leaving the picture and any painting going on as they were.
  void ShowDesign(const Design& design);
  // Drops the painting going on off the window's thread, if any.
  void StopPainting();
  // The zoom keys and the watch on Space (ui/window/Unit1_view.cpp).
  void CreateViewCommands();
  // `design` (of the kept picture's size) as the view shows it, painted at once.
  void ShowView(const Design& design);
  // Makes `view` the window's and shows the design through it.
  void SetView(const PictureView& view);
  // The middle of the client area left of the panels, in logical pixels.
  QPointF DrawingAreaCentre() const;
  // The readout over the drawing area's lower left corner, on the screen only.
  void PaintZoomReadout(QPainter& painter);
  // A painting off the window's thread has ended: its picture is shown if it is still the one
  // wanted.
  void PaintingDone(uint64_t serial);
  // Shows the current design, or the blank client area before the first drawing.
  void ShowCurrentDesign();
  // Shows `design` and makes it the window's design, with layer `selected` standing for the
  // controls, as a step named `name` that undo takes back to `before`. Throws what the painter
  // throws, or GyrelError for a design past the layers or points that reading takes, and then
  // changes nothing.
  void PushStep(const QString& name, WindowState before, Design design, size_t selected,
                int mergeId = -1);
  // Live drawing: a change to a box or an option asks for a redraw, and the redraws asked for
  // within one screen update are one.
  void LiveChange();
  // The selected layer (or the only one) replaced by the controls, as one step with the live
  // changes before it. A figure that cannot be painted yet (a gear typed half-way) is left out
  // without a word, as Draw would report it.
  void LiveRedraw();
  // Draw's step: a one-layer design from the controls, painted over the cleared picture.
  void DrawStep(const QString& name, const WindowState& before);

  std::unique_ptr<RasterCanvas> picture_;
  std::optional<Design> design_;
  size_t selectedLayer_ = 0;
  DesignPicture designPicture_;
  std::unique_ptr<BackgroundPaint> painting_;
  uint64_t paintingSerial_ = 0;
  QTimer* progressTimer_ = nullptr;  // redraws the progress bar while painting_ runs
  QUndoStack* undoStack_ = nullptr;
  QAction* addAction_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* saveDesignAction_ = nullptr;
  QAction* layersAction_ = nullptr;
  QAction* exploreAction_ = nullptr;
  QAction* liveAction_ = nullptr;
  QAction* playAction_ = nullptr;
  QAction* surpriseAction_ = nullptr;
  QAction* findAction_ = nullptr;
  FindShapeDialog* findDialog_ = nullptr;
  std::function<uint64_t()> surpriseSeeds_;
  QString plainTitle_;
  QMenu* commandMenu_ = nullptr;
  AnimationPlayer* player_ = nullptr;
  QTimer* liveTimer_ = nullptr;
  // The window as the last step, undo or redo left it: what a live change goes back to.
  WindowState settled_;
  bool restoring_ = false;  // RestoreState is setting the controls: no live change
  LayersPanel* layersPanel_ = nullptr;
  ExplorePanel* explorePanel_ = nullptr;
  int panelRunId_ = kFirstPanelRunId;  // the merge id of the panel's last run of changes
  qreal pictureRatio_ = 1;
  PictureView view_;
  int wheelAngle_ = 0;              // wheel turned towards the next notch, in eighths of a degree
  std::optional<QPointF> panFrom_;  // where a pan's drag was last, in logical pixels
  QObject* spaceWatch_ = nullptr;   // knows whether Space is held
  QAction* zoomInAction_ = nullptr;
  QAction* zoomOutAction_ = nullptr;
  QAction* wholeAction_ = nullptr;
  bool placed_ = false;
};
