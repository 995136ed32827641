// The design commands: Add to picture, Undo and Redo, Open design… and Save design…; the steps
// they make and the window state each step puts back.
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <QUndoStack>
#include <cstring>
#include <iterator>
#include <tuple>
#include <utility>
#include <variant>

#include "engine/design/design_points.h"
#include "engine/error.h"
#include "engine/geometry/track.h"
#include "engine/geometry/wheel_shape.h"
#include "engine/paint/design_paint.h"
#include "output/output_kinds.h"
#include "output/read/design_file.h"
#include "platform/canvas/raster_canvas.h"
#include "platform/widgets/accelerators.h"
#include "platform/widgets/application.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "ui/dialogs/open_design_dialog.h"
#include "ui/window/Unit1.h"
#include "ui/window/background_paint.h"

namespace {

constexpr const char* kNothingToDrawMessage = "描画するレイヤーがありません";

// Reading refuses a design past its layer or point limit, so the window makes none: whatever it
// shows, Save design writes a file that Open design takes back.
void RefuseUnreadableDesign(const Design& design) {
  TForm1::RefuseUndrawableTracks(design);
  if (design.layers.size() > static_cast<size_t>(kMaxDesignLayers)) {
    throw GyrelError("デザインは大きすぎます: レイヤーは " + std::to_string(kMaxDesignLayers) +
                     " 枚まで");
  }
  if (DesignPointCount(design) > kMaxDesignPoints) {
    throw GyrelError("デザインは大きすぎます: 点は " + std::to_string(kMaxDesignPoints) +
                     " 個まで");
  }
}

// A design file refused, in the window's words, naming the file; one that cannot be read says
// why, as gyrel-render's --like does.
std::string OpenDesignMessage(const std::string& path, const DesignTextError& error) {
  if (error.tooLarge) return "ファイル " + path + " のデザインは大きすぎます";
  const std::string reason =
      error.errorNumber != 0 ? std::string(std::strerror(error.errorNumber)) : error.message;
  return "ファイル " + path + " を開けません" + (reason.empty() ? "" : ": " + reason);
}

}  // namespace

void TForm1::RefuseUndrawableTracks(const Design& design) {
  for (size_t i = 0; i < design.layers.size(); ++i) {
    const std::string layer =
        design.layers.size() > 1 ? "レイヤー " + std::to_string(i + 1) + " の" : "";
    // The wheel first: the track's refusal takes in the wheel's, which is said as the wheel's.
    if (const std::string reason = WheelRefusal(design.layers[i]); !reason.empty())
      throw GyrelError(layer + "ホイールは描けません: " + reason);
    if (const std::string reason = TrackRefusal(design.layers[i]); !reason.empty())
      throw GyrelError(layer + "トラックは描けません: " + reason);
  }
}

QAction* TForm1::WindowCommand(const char* text, const QList<QKeySequence>& keys,
                               void (TForm1::*handler)()) {
  auto* action = new QAction(QString::fromUtf8(text), this);
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  addAction(action);
  connect(action, &QAction::triggered, this,
          [this, handler] { Guarded([&] { (this->*handler)(); }); });
  return action;
}

void TForm1::CreateCommands() {
  undoStack_ = new QUndoStack(this);
  const auto command = [this](const char* text, const QList<QKeySequence>& keys,
                              void (TForm1::*handler)()) {
    return WindowCommand(text, keys, handler);
  };
  addAction_ =
      command("Add to picture", {QKeySequence(Qt::CTRL | Qt::Key_D)}, &TForm1::AddToPictureClick);
  undoAction_ = command("Undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, &TForm1::UndoClick);
  redoAction_ = command(
      "Redo", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
      &TForm1::RedoClick);
  openAction_ =
      command("Open design\u2026", {QKeySequence(Qt::CTRL | Qt::Key_O)}, &TForm1::OpenDesignClick);
  layersAction_ =
      command("Layers\u2026", {QKeySequence(Qt::CTRL | Qt::Key_L)}, &TForm1::LayersClick);
  exploreAction_ =
      command("Explore\u2026", {QKeySequence(Qt::CTRL | Qt::Key_E)}, &TForm1::ExploreClick);
  liveAction_ = new QAction(QStringLiteral("Live drawing"), this);
  liveAction_->setCheckable(true);
  liveTimer_ = new QTimer(this);
  liveTimer_->setSingleShot(true);
  // About one screen update.
  liveTimer_->setInterval(16);
  connect(liveTimer_, &QTimer::timeout, this, [this] { Guarded([this] { LiveRedraw(); }); });
  connect(liveAction_, &QAction::toggled, this, [this](bool on) {
    if (on) LiveChange();
  });
  const auto changed = [this] { LiveChange(); };
  for (TSpinEdit* box : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4, SidesEdit, CornerEdit,
                         BulgeEdit, WheelSidesEdit, WheelCornerEdit, WheelBulgeEdit})
    connect(box->Editor(), &QLineEdit::textChanged, this, changed);
  connect(HoleAngleEdit, &QDoubleSpinBox::textChanged, this, changed);
  connect(TrackBox, &QComboBox::currentIndexChanged, this, changed);
  connect(WheelBox, &QComboBox::currentIndexChanged, this, changed);
  for (TRadioGroup* group : {RadioGroup1, RadioGroup3, RadioGroup4, RadioGroup6}) {
    for (int i = 0; i < group->Count(); ++i)
      connect(group->Button(i), &QRadioButton::toggled, this, changed);
  }
  settled_ = CurrentState();
  // The progress bar of a painting off the window's thread, a few times a second.
  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(100);
  connect(progressTimer_, &QTimer::timeout, this, [this] { update(); });
  CreatePlayer();
  saveDesignAction_ = command("Save design\u2026", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                              &TForm1::SaveDesignClick);
  // Named after the step they take back or do again, and greyed when there is none.
  const auto rename = [this] {
    undoAction_->setEnabled(undoStack_->canUndo());
    undoAction_->setText(undoStack_->canUndo() ? QStringLiteral("Undo ") + undoStack_->undoText()
                                               : QStringLiteral("Undo"));
    redoAction_->setEnabled(undoStack_->canRedo());
    redoAction_->setText(undoStack_->canRedo() ? QStringLiteral("Redo ") + undoStack_->redoText()
                                               : QStringLiteral("Redo"));
  };
  connect(undoStack_, &QUndoStack::indexChanged, this, rename);
  rename();
  CreateFindCommands();
  CreateViewCommands();
  CreateCommandMenu();
  // Ctrl+Z, Ctrl+Y and Ctrl+D in a box being edited are the window's, not the box's.
  WindowShortcutsFirst::Install(this);
}

Design TForm1::DesignOrBlank() const {
  if (design_) return *design_;
  Design design;
  design.background = ChosenBackground();
  const QSize size = ChosenPictureSize();
  design.width = size.width();
  design.height = size.height();
  return design;
}

void TForm1::AddToPictureClick() {
  const WindowState before = CurrentState();
  FitPictureToClientArea();
  Design design = DesignOrBlank();
  design.layers.push_back(ControlsLayer());
  const size_t top = design.layers.size() - 1;
  const QString name = QStringLiteral("Add layer %1").arg(design.layers.size());
  PushStep(name, before, std::move(design), top);
}

void TForm1::UndoClick() {
  if (!undoStack_->canUndo()) return;
  undoStack_->undo();
  ShowCurrentDesign();
}

void TForm1::RedoClick() {
  if (!undoStack_->canRedo()) return;
  undoStack_->redo();
  ShowCurrentDesign();
}

void TForm1::LiveChange() {
  if (liveAction_->isChecked() && !restoring_ && !liveTimer_->isActive()) liveTimer_->start();
}

void TForm1::LiveRedraw() {
  if (!liveAction_->isChecked()) return;
  try {
    if (!design_ || design_->layers.empty()) {
      DrawStep(QStringLiteral("Draw"), settled_);
      return;
    }
    Design design = *design_;
    const size_t selected = std::min(selectedLayer_, design.layers.size() - 1);
    ReadControlsInto(design.layers[selected]);
    if (design.background.kind == BackgroundKind::kBlack ||
        design.background.kind == BackgroundKind::kWhite) {
      design.background = ChosenBackground();
    }
    if (design == *design_) return;
    FitPictureToClientArea();
    // One id for every live step, so that a run of them is undone at once.
    PushStep(QStringLiteral("Live change to layer %1").arg(selected + 1), settled_,
             std::move(design), selected, kLiveStepId);
  } catch (const GyrelError&) {
  }
}

void TForm1::OpenDesignClick() {
  OpenDesignDialog dialog(this, QStringLiteral("Open design"), QDir::currentPath(),
                          QStringLiteral("Gyrel designs and pictures (*.gyrel *.png *.svg *.pdf "
                                         "*.bmp);;All files (*)"));
  if (dialog.exec() != QDialog::Accepted) return;
  const QString file = dialog.ChosenFile();
  if (file.isEmpty()) return;
  OpenDesign(QFile::encodeName(file).toStdString(),
             QStringLiteral("Open design %1").arg(QFileInfo(file).fileName()));
}

void TForm1::SaveDesignClick() {
  FinishPlay();
  SaveDesignAs();
}

bool TForm1::SaveDesignAs() {
  // Read before the dialog opens, so that the name offered and the design written agree.
  const Design design = DesignNow();
  const OutputKind& kind = DesignTextKind();
  const QString suffix = QString::fromUtf8(kind.extensions.front());
  QFileDialog dialog(this, QStringLiteral("Save design"), QDir::currentPath(),
                     QStringLiteral("%1 (*.%2)").arg(QString::fromUtf8(kind.label), suffix));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  dialog.selectFile(QString::fromStdString(OutputFileName(design, kind)));
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return false;
  WriteDesignFile(QFile::encodeName(files.front()).toStdString(), design);
  undoStack_->setClean();
  return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  FinishPlay();
  // Only a design of several layers is worth a question; one layer is today's picture, which
  // Save keeps.
  if (!design_ || design_->layers.size() < 2 || undoStack_->isClean()) {
    event->accept();
    return;
  }
  QMessageBox box(QMessageBox::Question, windowTitle(), QStringLiteral("Save the design?"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  bool close = false;
  switch (box.exec()) {
    case QMessageBox::Save:
      // A save cancelled or failed keeps the window open, and the design with it.
      Guarded([&] { close = SaveDesignAs(); });
      break;
    case QMessageBox::Discard:
      close = true;
      break;
    default:
      break;
  }
  event->setAccepted(close);
}

void TForm1::OpenDesign(const std::string& path, const QString& stepName) {
  OpenDesign(path, ReadDesignAndSettings(path), stepName);
}

void TForm1::OpenDesign(const std::string& path, std::variant<DesignFileRead, DesignTextError> read,
                        const QString& stepName) {
  const WindowState before = CurrentState();
  if (const auto* error = std::get_if<DesignTextError>(&read))
    throw GyrelError(OpenDesignMessage(path, *error));
  Design design = std::move(std::get<DesignFileRead>(read).design);
  // The controls take the first layer as a dropped picture's settings are taken: a picture's
  // own, else what its name says.
  const std::optional<CarriedSettings> carried = std::get<DesignFileRead>(read).carried;
  SetControls(carried ? *carried : FirstLineSettings(FormatDesign(design)));
  // Then the first layer is what Draw reads from them.
  ReadControlsInto(design.layers.front());
  if (design.background.kind == BackgroundKind::kBlack ||
      design.background.kind == BackgroundKind::kWhite) {
    design.background.kind =
        RadioGroup1->ItemIndex() == 1 ? BackgroundKind::kWhite : BackgroundKind::kBlack;
  }
  PushStep(stepName, before, std::move(design), 0);
  // What was opened is saved as it stands.
  undoStack_->setClean();
}

Design TForm1::DesignNow() const {
  Design design;
  if (design_) design = *design_;
  if (!design_) {
    design.layers.push_back(ControlsLayer());
  } else if (design.layers.size() == 1) {
    // One layer stands for the controls as they read now, as Save has always painted them.
    ReadControlsInto(design.layers.front());
  }
  if (design.layers.empty()) throw GyrelError(kNothingToDrawMessage);
  RefuseUndrawableTracks(design);
  design.background = ChosenBackground();
  const QSize size = ChosenPictureSize();
  design.width = size.width();
  design.height = size.height();
  return design;
}

Design TForm1::PictureDesign() const {
  Design design = DesignNow();
  for (DesignLayer& layer : design.layers)
    layer.slow = 1;
  return design;
}

ControlsState TForm1::Controls() const {
  ControlsState controls;
  const TSpinEdit* boxes[] = {SpinEdit1,      SpinEdit2,       SpinEdit3,     SpinEdit4,
                              SpinEdit5,      SidesEdit,       CornerEdit,    BulgeEdit,
                              WheelSidesEdit, WheelCornerEdit, WheelBulgeEdit};
  const TRadioGroup* groups[] = {RadioGroup1, RadioGroup2, RadioGroup3, RadioGroup4, RadioGroup6};
  static_assert(std::size(boxes) + 1 == std::tuple_size_v<decltype(controls.texts)>);
  static_assert(std::size(groups) + 2 == std::tuple_size_v<decltype(controls.items)>);
  for (size_t i = 0; i < std::size(boxes); ++i)
    controls.texts[i] = boxes[i]->Text();
  controls.texts.back() = HoleAngleEdit->text();
  for (size_t i = 0; i < std::size(groups); ++i)
    controls.items[i] = groups[i]->ItemIndex();
  controls.items[std::size(groups)] = TrackBox->currentIndex();
  controls.items.back() = WheelBox->currentIndex();
  controls.cycles = Panel2->Caption();
  return controls;
}

WindowState TForm1::CurrentState() const {
  return {design_, selectedLayer_, Controls()};
}

void TForm1::RestoreState(const WindowState& state) {
  const bool wasRestoring = std::exchange(restoring_, true);
  // The cycle count is put back as it was shown, so the gear boxes' handlers stay silent.
  std::function<void()> change1 = std::exchange(SpinEdit1->OnChange, nullptr);
  std::function<void()> change2 = std::exchange(SpinEdit2->OnChange, nullptr);
  TSpinEdit* boxes[] = {SpinEdit1,      SpinEdit2,       SpinEdit3,     SpinEdit4,
                        SpinEdit5,      SidesEdit,       CornerEdit,    BulgeEdit,
                        WheelSidesEdit, WheelCornerEdit, WheelBulgeEdit};
  TRadioGroup* groups[] = {RadioGroup1, RadioGroup2, RadioGroup3, RadioGroup4, RadioGroup6};
  // The track first, as its change sets G1's range; the texts then go back as they were typed.
  TrackBox->setCurrentIndex(state.controls.items[std::size(groups)]);
  WheelBox->setCurrentIndex(state.controls.items.back());
  for (size_t i = 0; i < std::size(boxes); ++i)
    boxes[i]->SetText(state.controls.texts[i]);
  HoleAngleEdit->setValue(HoleAngleEdit->valueFromText(state.controls.texts.back()));
  for (size_t i = 0; i < std::size(groups); ++i)
    groups[i]->SetItemIndex(state.controls.items[i]);
  Panel2->SetCaption(state.controls.cycles);
  ShowWheelControlsIfUsed();
  SpinEdit1->OnChange = std::move(change1);
  SpinEdit2->OnChange = std::move(change2);
  design_ = state.design;
  selectedLayer_ = state.selectedLayer;
  settled_ = state;
  restoring_ = wasRestoring;
  ShowSurpriseSeed();
}

DesignBackground TForm1::ChosenBackground() const {
  if (design_ && (design_->background.kind == BackgroundKind::kColor ||
                  design_->background.kind == BackgroundKind::kNone)) {
    return design_->background;
  }
  return {RadioGroup1->ItemIndex() == 1 ? BackgroundKind::kWhite : BackgroundKind::kBlack, 0};
}

DesignLayer TForm1::ControlsLayer() const {
  DesignLayer layer;
  ReadControlsInto(layer);
  return layer;
}

void TForm1::ReadControlsInto(DesignLayer& layer) const {
  static_cast<Figure&>(layer) = Snapshot();
}

void TForm1::ShowDesign(const Design& design) {
  FinishPlay();
  Design shown = design;
  shown.width = picture_->Width();
  shown.height = picture_->Height();
  // A client area of no pixels shows nothing.
  if (picture_->Image().isNull()) {
    StopPainting();
    update();
    return;
  }
  // A zoomed view is painted afresh from the curve; the kept pictures are of the whole one.
  if (!view_.Whole()) {
    ShowView(shown);
    StopPainting();
    update();
    return;
  }
  DesignPicture::Job job = designPicture_.Plan(shown);
  if (job.Cost() <= kPaintAtOnceCost) {
    job.Run();
    designPicture_.Finish(std::move(job), *picture_);
    StopPainting();
  } else {
    // The older painting stops first: the two would only share the processor.
    StopPainting();
    const uint64_t serial = ++paintingSerial_;
    painting_ = std::make_unique<BackgroundPaint>(
        std::move(job), this, [this, serial] { Guarded([&] { PaintingDone(serial); }); });
    setCursor(Qt::BusyCursor);
    progressTimer_->start();
  }
  update();
}

void TForm1::StopPainting() {
  if (!painting_) return;
  painting_.reset();
  progressTimer_->stop();
  unsetCursor();
  update();
}

void TForm1::PaintingDone(uint64_t serial) {
  if (!painting_ || serial != paintingSerial_) return;
  std::unique_ptr<BackgroundPaint> painting = std::move(painting_);
  progressTimer_->stop();
  unsetCursor();
  update();
  DesignPicture::Job job = painting->Take();
  const Design& painted = job.PaintedDesign();
  if (painted.width != picture_->Width() || painted.height != picture_->Height()) {
    // The window changed size meanwhile: painted again at the size it has now.
    ShowCurrentDesign();
    return;
  }
  designPicture_.Finish(std::move(job), *picture_);
}

void TForm1::ShowCurrentDesign() {
  FinishPlay();
  FitPictureToClientArea();
  RefreshLayersPanel();
  RefreshExplorePanel();
  if (design_) {
    ShowDesign(*design_);
  } else {
    StopPainting();
    picture_ = std::make_unique<RasterCanvas>(picture_->Width(), picture_->Height(), WindowColor());
    update();
  }
}

void TForm1::PushStep(const QString& name, WindowState before, Design design, size_t selected,
                      int mergeId) {
  RefuseUnreadableDesign(design);
  ShowDesign(design);
  design_ = std::move(design);
  selectedLayer_ = selected;
  settled_ = CurrentState();
  undoStack_->push(new DesignStep(
      name, before, settled_, [this]() -> const std::optional<Design>& { return design_; },
      [this](const WindowState& state) { RestoreState(state); }, mergeId));
  RefreshLayersPanel();
  ShowSurpriseSeed();
  RefreshExplorePanel();
}
