#include "ui/window/Unit1.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QUndoStack>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <string_view>
#include <tuple>

#include "engine/design/figure_options.h"
#include "engine/design/sample_presets.h"
#include "engine/geometry/gear.h"
#include "engine/geometry/track.h"
#include "engine/geometry/wheel_shape.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/design_paint.h"
#include "engine/paint/figure.h"
#include "output/design/settings_table.h"
#include "platform/canvas/raster_canvas.h"
#include "platform/widgets/application.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "ui/layers/layers_panel.h"
#include "ui/play/animation_player.h"
#include "ui/window/background_paint.h"
#include "ui/window/logo.h"

namespace {

// The window's outer size in the form description, frame and title bar included; the centring
// works from it because the frame is not known before the window manager has mapped the window.
constexpr int kOuterWidth = 640;
constexpr int kOuterHeight = 480;
constexpr int kClientWidth = 632;
constexpr int kClientHeight = 453;
constexpr int kPanel1Width = 104;
constexpr int kPanel4Width = 120;
// G1's largest value: a ring's gear, and the teeth all round a track of another shape.
constexpr int32_t kMaxRingTeeth = 144;
constexpr int32_t kMaxTrackTeeth = 999;

const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kArial = QStringLiteral("Arial");

// Heights are character heights in pixels, without internal leading.
QFont DesignFont(const QString& face, int pixels) {
  QFont font(face);
  font.setPixelSize(pixels);
  return font;
}

TColor ToTColor(const QColor& color) {
  return static_cast<TColor>(color.blue()) << 16 | color.green() << 8 | color.red();
}

template <size_t N>
QStringList ItemTexts(const std::array<std::string_view, N>& texts) {
  QStringList items;
  for (const std::string_view text : texts)
    items.append(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  return items;
}

// Which control holds each field of the figure: a box for the numbers, a choice for the items.
template <typename Control>
using FigureControl = std::pair<int32_t Figure::*, Control * TForm1::*>;
constexpr FigureControl<TSpinEdit> kFigureBoxes[] = {
    {&Figure::g1, &TForm1::SpinEdit1},
    {&Figure::g2, &TForm1::SpinEdit2},
    {&Figure::hole, &TForm1::SpinEdit3},
    {&Figure::slow, &TForm1::SpinEdit4},
    {&Figure::sides, &TForm1::SidesEdit},
    {&Figure::corner, &TForm1::CornerEdit},
    {&Figure::bulge, &TForm1::BulgeEdit},
    {&Figure::wheelSides, &TForm1::WheelSidesEdit},
    {&Figure::wheelCorner, &TForm1::WheelCornerEdit},
    {&Figure::wheelBulge, &TForm1::WheelBulgeEdit}};
constexpr FigureControl<TRadioGroup> kFigureGroups[] = {
    {&Figure::colorStepIndex, &TForm1::RadioGroup6},
    {&Figure::side, &TForm1::RadioGroup3},
    {&Figure::movement, &TForm1::RadioGroup4}};
constexpr FigureControl<QComboBox> kFigureLists[] = {{&Figure::track, &TForm1::TrackBox},
                                                     {&Figure::wheel, &TForm1::WheelBox}};
// Degrees in the box, hundredths in the figure.
constexpr FigureControl<QDoubleSpinBox> kFigureAngles[] = {
    {&Figure::holeAngle, &TForm1::HoleAngleEdit}};

// The control of `field` among `controls`; nullptr when it is held by a control of another kind.
template <typename Control>
Control* ControlOf(std::span<const FigureControl<Control>> controls, const TForm1& form,
                   int32_t Figure::*field) {
  for (const auto& [f, control] : controls) {
    if (f == field) return form.*control;
  }
  return nullptr;
}

// Whether a shape (a track, or a wheel: 0 ring or round, 1 polygon, 2 lobed) uses a field of its
// own beyond the circle's: the sides and corners of a polygon or lobed one, the bulge of a lobed
// one's sides.
bool ShapeUses(int32_t shape, bool bulge) {
  if (bulge) return shape == static_cast<int32_t>(TrackKind::kLobed);
  return shape != static_cast<int32_t>(TrackKind::kRing);
}
bool TrackUses(int32_t track, int32_t Figure::*field) {
  return ShapeUses(track, field == &Figure::bulge);
}

// The hole's angle in degrees, with no more decimals than it has.
class AngleBox : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;
  QString textFromValue(double value) const override {
    return QString::number(value, 'f', decimals()).remove(QRegularExpression("\\.?0+$"));
  }
};

std::string SelectedText(const TRadioGroup* group) {
  const int index = group->ItemIndex();
  return index < 0 ? std::string() : group->ItemText(index).toStdString();
}

TSpinEdit* MakeSpinEdit(QWidget* parent, QRect place, int32_t min, int32_t max, int32_t step,
                        int32_t value, bool tabStop) {
  auto* box = new TSpinEdit(parent);
  box->setGeometry(place);
  box->SetMinValue(min);
  box->SetMaxValue(max);
  box->SetIncrement(step);
  box->SetValue(value);
  box->SetTabStop(tabStop);
  return box;
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, QPoint place) {
  auto* label = new QLabel(caption, parent);
  label->move(place);
  label->adjustSize();
  return label;
}

// A box and the caption above it, the caption in a smaller face.
TSpinEdit* MakeCaptionedBox(QWidget* parent, const QString& caption, QLabel*& label, QRect place,
                            int32_t min, int32_t max, int32_t value, const QFont& captionFont) {
  label = MakeLabel(parent, caption, place.topLeft() - QPoint(0, 13));
  label->setFont(captionFont);
  label->adjustSize();
  return MakeSpinEdit(parent, place, min, max, 1, value, true);
}

TButton* MakeButton(QWidget* parent, const QString& caption, QRect place) {
  auto* button = new TButton(caption, parent);
  button->setGeometry(place);
  return button;
}

TRadioGroup* MakeRadioGroup(QWidget* parent, const QString& caption, const QStringList& items,
                            int columns, QRect place, int selected) {
  auto* group = new TRadioGroup(caption, items, columns, parent);
  group->setGeometry(place);
  group->SetItemIndex(selected);
  return group;
}

TPanel* MakePanel(QWidget* parent, const QString& caption, QRect place, TPanel::Bevel inner,
                  TPanel::Bevel outer) {
  auto* panel = new TPanel(parent);
  panel->setGeometry(place);
  panel->SetBevelInner(inner);
  panel->SetBevelOuter(outer);
  panel->SetCaption(caption);
  return panel;
}

// The control calls its handler through the guard, which reports an error of ours and returns
// to Qt as if the handler had returned; binding adds no second guard, so the control sees the
// failure (a spin edit stops its auto-repeat on it).
std::function<void()> Bound(TForm1* form, void (TForm1::*handler)(QObject*), QObject* sender) {
  return [form, handler, sender] { (form->*handler)(sender); };
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Gyrel Graph"));
  setFont(DesignFont(kGothic, 12));
  // Every pixel of the client area comes from the kept picture.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A picture Gyrel wrote, dropped anywhere on the window, brings its settings back.
  setAcceptDrops(true);
  resize(kClientWidth, kClientHeight);
  picture_ = std::make_unique<RasterCanvas>(0, 0, WindowColor());
  FitPictureToClientArea();

  CreateControls();
  SetTabOrder();
  LayoutSidePanels();
  // Only now, with every default in place, so that setting them ran no handler.
  BindHandlers();
  CreateCommands();

  SpinEdit1->setFocus();
  SpinEdit1->Editor()->selectAll();
  Guarded([this] { FormCreate(this); });
}

TForm1::~TForm1() {
  // The children go only after this part of the window is gone: the undo stack, which signals
  // as it empties, and the panel must not reach the handlers any more; a painting going on
  // stops before the window it paints for goes.
  painting_.reset();
  delete layersPanel_;
  delete undoStack_;
  // A play stops with no picture to show.
  delete player_;
  player_ = nullptr;
}

void TForm1::CreateControls() {
  using Bevel = TPanel::Bevel;

  Panel1 = MakePanel(this, QStringLiteral("Panel1"), QRect(0, 0, kPanel1Width, kClientHeight),
                     Bevel::Raised, Bevel::Lowered);
  Panel1->setFont(DesignFont(kGothic, 16));
  Panel4 = MakePanel(this, QStringLiteral("Panel4"), QRect(408, 0, kPanel4Width, kClientHeight),
                     Bevel::Raised, Bevel::Lowered);
  Panel4->setFont(DesignFont(kArial, 16));

  // Panel1, top to bottom.
  Label5 = MakeLabel(Panel1, QStringLiteral("Slow"), {8, 12});
  SpinEdit4 = MakeSpinEdit(Panel1, {48, 8, 49, 26}, 1, 100, 10, 1, false);
  Label3 = MakeLabel(Panel1, QStringLiteral("Cycle"), {8, 40});
  Panel2 =
      MakePanel(Panel1, QStringLiteral("Panel2"), {48, 36, 49, 25}, Bevel::None, Bevel::Lowered);
  Label1 = MakeLabel(Panel1, QStringLiteral("G1"), {8, 68});
  SpinEdit1 = MakeSpinEdit(Panel1, {48, 64, 49, 26}, 10, 144, 2, 100, true);
  Label2 = MakeLabel(Panel1, QStringLiteral("G2"), {8, 96});
  SpinEdit2 = MakeSpinEdit(Panel1, {48, 92, 49, 26}, 10, 144, 1, 43, true);
  Label4 = MakeLabel(Panel1, QStringLiteral("Hole"), {8, 124});
  SpinEdit3 = MakeSpinEdit(Panel1, {48, 120, 49, 26}, 0, 10, 1, 10, false);

  const QFont small = DesignFont(kGothic, 13);
  RadioGroup6 = MakeRadioGroup(Panel1, QStringLiteral("1Colr/?Angl"), ItemTexts(kColorStepTexts), 2,
                               {8, 148, 89, 73}, 0);
  RadioGroup6->setFont(small);
  Button1 = MakeButton(Panel1, QStringLiteral("&Draw"), {56, 224, 41, 25});
  Button4 = MakeButton(Panel1, QStringLiteral("&Save"), {7, 252, 42, 25});
  Button3 = MakeButton(Panel1, QStringLiteral("&Print"), {56, 252, 40, 25});
  Panel3 =
      MakePanel(Panel1, QStringLiteral("else"), {8, 280, 41, 25}, Bevel::Raised, Bevel::Lowered);
  Button2 = MakeButton(Panel1, QStringLiteral("e&Xit"), {56, 280, 41, 25});
  Panel6 =
      MakePanel(Panel1, QStringLiteral("Panel6"), {8, 308, 89, 25}, Bevel::Raised, Bevel::Lowered);
  for (QWidget* w :
       std::initializer_list<QWidget*>{Button1, Button4, Button3, Panel3, Button2, Panel6}) {
    w->setFont(small);
  }

  // Panel4, top to bottom.
  const QFont arialSmall = DesignFont(kArial, 13);
  RadioGroup1 =
      MakeRadioGroup(Panel4, QStringLiteral("BG Color"),
                     {QStringLiteral("Blk"), QStringLiteral("Wh")}, 2, {8, 4, 105, 41}, 0);
  RadioGroup2 = MakeRadioGroup(Panel4, QStringLiteral("Size ofPix"),
                               {QStringLiteral("640*480"), QStringLiteral("800*600"),
                                QStringLiteral("1024*768"), QStringLiteral("1280*960")},
                               1, {8, 48, 105, 105}, 1);
  RadioGroup3 = MakeRadioGroup(Panel4, QStringLiteral("G2 side"), ItemTexts(kSideTexts), 2,
                               {8, 156, 105, 41}, 0);
  RadioGroup4 = MakeRadioGroup(Panel4, QStringLiteral("Movement"), ItemTexts(kMovementTexts), 1,
                               {8, 200, 105, 61}, 1);
  GroupBox1 = new QGroupBox(QStringLiteral("Sample No."), Panel4);
  GroupBox1->setGeometry(8, 264, 105, 49);
  for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup1, RadioGroup2, RadioGroup3,
                                                    RadioGroup4, GroupBox1}) {
    w->setFont(arialSmall);
  }
  SpinEdit5 = MakeSpinEdit(GroupBox1, {8, 18, 41, 26}, 0, 10, 1, 0, true);
  SpinEdit5->SetMaxLength(2);
  SpinEdit5->setFont(DesignFont(kArial, 16));
  Button6 = MakeButton(GroupBox1, QStringLiteral("se&T"), {56, 18, 41, 25});
  Button5 = MakeButton(Panel4, QStringLiteral("&Hide"), {64, 316, 49, 25});
  Button5->setFont(small);
  Panel5 = MakePanel(Panel4, QString(), {8, 348, 105, 25}, Bevel::Raised, Bevel::Lowered);
  // The legend takes its face from this font.
  Panel5->setFont(DesignFont(QStringLiteral("Century"), 21));
  Image1 = new QLabel(Panel5);
  Image1->setPixmap(TransparentPicture(LogoPicture()));
  Image1->setGeometry(14, 2, kLogoWidth, kLogoHeight);

  // Below the logo, in the panel's last strip: captions above their boxes, two to a row.
  const Figure defaults;
  const QFont caption = DesignFont(kArial, 11);
  TrackLabel = MakeLabel(Panel4, QStringLiteral("Track"), {8, 376});
  TrackLabel->setFont(caption);
  TrackLabel->adjustSize();
  TrackBox = new QComboBox(Panel4);
  TrackBox->addItems({QStringLiteral("ring"), QStringLiteral("polygon"), QStringLiteral("lobed")});
  TrackBox->setGeometry(8, 389, 71, 24);
  TrackBox->setFont(arialSmall);
  TrackBox->setCurrentIndex(defaults.track);
  SidesEdit = MakeCaptionedBox(Panel4, QStringLiteral("Sides"), SidesLabel, {81, 389, 32, 24}, 2,
                               12, defaults.sides, caption);
  CornerEdit = MakeCaptionedBox(Panel4, QStringLiteral("Corner"), CornerLabel, {8, 428, 50, 24}, 1,
                                999, defaults.corner, caption);
  BulgeEdit = MakeCaptionedBox(Panel4, QStringLiteral("Bulge"), BulgeLabel, {60, 428, 53, 24}, 1,
                               9999, defaults.bulge, caption);
  for (TSpinEdit* box : {SidesEdit, CornerEdit, BulgeEdit})
    box->setFont(arialSmall);
  TrackChange(this);

  // The wheel's controls take the same strip when WheelButton, beside Hide, is down.
  WheelButton = new QPushButton(QStringLiteral("&Wheel"), Panel4);
  WheelButton->setGeometry(8, 316, 53, 25);
  WheelButton->setFont(small);
  WheelButton->setCheckable(true);
  WheelButton->setFocusPolicy(Qt::NoFocus);
  WheelButton->setToolTip(QStringLiteral("The wheel's shape and the hole's angle, or the track"));
  WheelLabel = MakeLabel(Panel4, QStringLiteral("Wheel"), {8, 376});
  WheelLabel->setFont(caption);
  WheelLabel->adjustSize();
  WheelBox = new QComboBox(Panel4);
  WheelBox->addItems({QStringLiteral("round"), QStringLiteral("polygon"), QStringLiteral("lobed")});
  WheelBox->setGeometry(8, 389, 71, 24);
  WheelBox->setFont(arialSmall);
  WheelBox->setCurrentIndex(defaults.wheel);
  // Their ranges are the design text's.
  const auto range = [](int32_t Figure::*field) {
    const SettingEntry& entry = *FindFigureSetting(field);
    return std::pair{entry.lo, entry.hi};
  };
  const auto [sidesMin, sidesMax] = range(&Figure::wheelSides);
  WheelSidesEdit =
      MakeCaptionedBox(Panel4, QStringLiteral("Sides"), WheelSidesLabel, {81, 389, 32, 24},
                       sidesMin, sidesMax, defaults.wheelSides, caption);
  const auto [cornerMin, cornerMax] = range(&Figure::wheelCorner);
  WheelCornerEdit =
      MakeCaptionedBox(Panel4, QStringLiteral("Corner"), WheelCornerLabel, {8, 428, 36, 24},
                       cornerMin, cornerMax, defaults.wheelCorner, caption);
  const auto [bulgeMin, bulgeMax] = range(&Figure::wheelBulge);
  WheelBulgeEdit =
      MakeCaptionedBox(Panel4, QStringLiteral("Bulge"), WheelBulgeLabel, {46, 428, 38, 24},
                       bulgeMin, bulgeMax, defaults.wheelBulge, caption);
  for (TSpinEdit* box : {WheelSidesEdit, WheelCornerEdit, WheelBulgeEdit})
    box->setFont(arialSmall);
  const auto [angleMin, angleMax] = range(&Figure::holeAngle);
  HoleAngleLabel = MakeLabel(Panel4, QStringLiteral("Angle"), {86, 415});
  HoleAngleLabel->setFont(caption);
  HoleAngleLabel->adjustSize();
  HoleAngleEdit = new AngleBox(Panel4);
  HoleAngleEdit->setGeometry(86, 428, 27, 24);
  HoleAngleEdit->setFont(arialSmall);
  HoleAngleEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
  HoleAngleEdit->setDecimals(2);
  HoleAngleEdit->setRange(angleMin / 100.0, angleMax / 100.0);
  HoleAngleEdit->setValue(defaults.holeAngle / 100.0);
  HoleAngleEdit->setToolTip(
      QStringLiteral("Degrees the pen hole is turned about the wheel's centre (clockwise)"));
  WheelButtonClick(this);
  WheelChange(this);
}

void TForm1::SetTabOrder() {
  // Qt's focus chain in the form's tab order: Panel1's controls, then Panel4's. Hidden
  // controls and those that are no tab stop are passed over by Tab.
  // A spin edit stands for its editor, its focus proxy.
  std::vector<QWidget*> chain = {SpinEdit4, SpinEdit1, SpinEdit2, SpinEdit3};
  auto addItems = [&chain](TRadioGroup* group) {
    for (int i = 0; i < group->Count(); ++i)
      chain.push_back(group->Button(i));
  };
  addItems(RadioGroup6);
  chain.insert(chain.end(), {Button1, Button4, Button3, Button2});
  for (TRadioGroup* group : {RadioGroup1, RadioGroup2, RadioGroup3, RadioGroup4}) {
    addItems(group);
  }
  chain.insert(chain.end(),
               {SpinEdit5, Button6, Button5, TrackBox, SidesEdit, CornerEdit, BulgeEdit, WheelBox,
                WheelSidesEdit, WheelCornerEdit, WheelBulgeEdit, HoleAngleEdit});
  for (size_t i = 1; i < chain.size(); ++i)
    QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TForm1::BindHandlers() {
  SpinEdit1->OnChange = Bound(this, &TForm1::SpinEdit1Change, SpinEdit1);
  SpinEdit2->OnChange = Bound(this, &TForm1::SpinEdit2Change, SpinEdit2);
  Button1->OnClick = Bound(this, &TForm1::Button1Click, Button1);
  Button4->OnClick = Bound(this, &TForm1::Button4Click, Button4);
  Button3->OnClick = Bound(this, &TForm1::Button3Click, Button3);
  Panel3->OnClick = Bound(this, &TForm1::Panel3Click, Panel3);
  Button2->OnClick = Bound(this, &TForm1::Button2Click, Button2);
  Button6->OnClick = Bound(this, &TForm1::Button6Click, Button6);
  Button5->OnClick = Bound(this, &TForm1::Button5Click, Button5);
  connect(TrackBox, &QComboBox::currentIndexChanged, this,
          [this] { Guarded([this] { TrackChange(TrackBox); }); });
  connect(WheelBox, &QComboBox::currentIndexChanged, this,
          [this] { Guarded([this] { WheelChange(WheelBox); }); });
  connect(WheelButton, &QPushButton::toggled, this,
          [this] { Guarded([this] { WheelButtonClick(WheelButton); }); });
  // The hole and the wheel's sides count in a shaped wheel's cycles, not in a round one's.
  for (TSpinEdit* box : {SpinEdit3, WheelSidesEdit}) {
    connect(box->Editor(), &QLineEdit::textChanged, this, [this] {
      Guarded([this] {
        if (ShapedWheelChosen()) WheelCyclesChange();
      });
    });
  }
  // A panel shown or hidden from anywhere gets the side panels laid out again.
  Panel1->installEventFilter(this);
  Panel4->installEventFilter(this);
}

void TForm1::FormCreate(QObject* /*sender*/) {
  SpinEdit1Change(this);
  Panel1->SetCaption(QString());
  Panel4->SetCaption(QString());
  Panel4->hide();
  Panel6->SetCaption(QStringLiteral("v2010/1/17"));
}

void TForm1::SpinEdit1Change(QObject* /*sender*/) {
  const int32_t g2 = SpinEdit2->Value();
  const int32_t g1 = SpinEdit1->Value();
  // On a zero divisor this throws before the display is touched, so it keeps its number.
  const int32_t cycles = CycleCount(g1, g2);
  // A shaped wheel's symmetry can close the curve sooner, as the legend counts it.
  Panel2->SetCaption(QString::number(ShapedWheelChosen() ? FigureCycles(Snapshot()) : cycles));
}

bool TForm1::ShapedWheelChosen() const {
  return WheelBox->currentIndex() != static_cast<int32_t>(WheelKind::kRound);
}

void TForm1::WheelCyclesChange() {
  // A zero gear keeps the display, as its own box left it after its error.
  if (SpinEdit1->Value() >= 1 && SpinEdit2->Value() >= 1) SpinEdit1Change(this);
}

void TForm1::ShowWheelControlsIfUsed() {
  if (ShapedWheelChosen() || HoleAngleEdit->value() != 0) WheelButton->setChecked(true);
}

void TForm1::SpinEdit2Change(QObject* /*sender*/) {
  SpinEdit1Change(this);
}

void TForm1::TrackChange(QObject* /*sender*/) {
  const int32_t track = TrackBox->currentIndex();
  const bool ring = track == static_cast<int32_t>(TrackKind::kRing);
  SpinEdit1->SetMaxValue(ring ? kMaxRingTeeth : kMaxTrackTeeth);
  // Back on a ring, G1 is a gear again, clamped as an assignment clamps it.
  const int32_t g1 = SpinEdit1->Value();
  if (ring && g1 > kMaxRingTeeth) SpinEdit1->SetValue(g1);
  for (auto [box, label, field] : {std::tuple{SidesEdit, SidesLabel, &Figure::sides},
                                   std::tuple{CornerEdit, CornerLabel, &Figure::corner},
                                   std::tuple{BulgeEdit, BulgeLabel, &Figure::bulge}}) {
    box->setEnabled(TrackUses(track, field));
    label->setEnabled(TrackUses(track, field));
  }
}

void TForm1::WheelChange(QObject* /*sender*/) {
  const int32_t wheel = WheelBox->currentIndex();
  for (auto [box, label, bulge] : {std::tuple{WheelSidesEdit, WheelSidesLabel, false},
                                   std::tuple{WheelCornerEdit, WheelCornerLabel, false},
                                   std::tuple{WheelBulgeEdit, WheelBulgeLabel, true}}) {
    box->setEnabled(ShapeUses(wheel, bulge));
    label->setEnabled(ShapeUses(wheel, bulge));
  }
  WheelCyclesChange();
}

void TForm1::WheelButtonClick(QObject* /*sender*/) {
  const bool wheel = WheelButton->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{TrackLabel, TrackBox, SidesLabel, SidesEdit,
                                                    CornerLabel, CornerEdit, BulgeLabel, BulgeEdit})
    w->setVisible(!wheel);
  for (QWidget* w : std::initializer_list<QWidget*>{
           WheelLabel, WheelBox, WheelSidesLabel, WheelSidesEdit, WheelCornerLabel, WheelCornerEdit,
           WheelBulgeLabel, WheelBulgeEdit, HoleAngleLabel, HoleAngleEdit})
    w->setVisible(wheel);
}

void TForm1::Button1Click(QObject* /*sender*/) {
  DrawStep(QStringLiteral("Draw"), CurrentState());
}

void TForm1::DrawStep(const QString& name, const WindowState& before) {
  Design design;
  design.background = ChosenBackground();
  if (design_) design.legend = design_->legend;
  const QSize size = ChosenPictureSize();
  design.width = size.width();
  design.height = size.height();
  design.layers.push_back(ControlsLayer());
  // A track that cannot be drawn leaves the picture as it was; any other failure of the painting
  // leaves it cleared.
  RefuseUndrawableTracks(design);
  Action1Execute(this);
  PushStep(name, before, std::move(design), 0);
}

void TForm1::Action1Execute(QObject* /*sender*/) {
  FitPictureToClientArea();
  const TColor color = DesignBackgroundColor(ChosenBackground());
  picture_->SetPenColor(color);
  picture_->SetBrushColor(color);
  picture_->Rectangle(0, 0, picture_->Width(), picture_->Height());
  // Shown even when the painting that follows fails.
  update();
}

void TForm1::Panel3Click(QObject* /*sender*/) {
  Panel4->setVisible(Panel4->isHidden());
}

void TForm1::Button5Click(QObject* /*sender*/) {
  Panel3Click(this);
}

void TForm1::Button2Click(QObject* /*sender*/) {
  close();
}

void TForm1::Button6Click(QObject* /*sender*/) {
  const WindowState before = CurrentState();
  const int32_t number = SpinEdit5->Value();
  if (const SamplePreset* sample = FindSamplePreset(number)) SetFigureControls(*sample);
  DrawStep(QStringLiteral("Sample %1").arg(number), before);
}

void TForm1::SetFigureControls(const FigureOverrides& figure) {
  // The track first: it sets how far G1 goes, which G1's own setter clamps to.
  if (figure.track) TrackBox->setCurrentIndex(*figure.track);
  ForEachFigureField([&](const char*, auto field, auto given) {
    const std::optional<int32_t>& value = figure.*given;
    if (!value) return;
    if (QComboBox* list = ControlOf<QComboBox>(kFigureLists, *this, field))
      list->setCurrentIndex(*value);
    if (TSpinEdit* box = ControlOf<TSpinEdit>(kFigureBoxes, *this, field)) box->SetValue(*value);
    if (TRadioGroup* group = ControlOf<TRadioGroup>(kFigureGroups, *this, field))
      group->SetItemIndex(*value);
    if (QDoubleSpinBox* angle = ControlOf<QDoubleSpinBox>(kFigureAngles, *this, field))
      angle->setValue(*value / 100.0);
  });
  ShowWheelControlsIfUsed();
}

FigureSettings TForm1::Snapshot() const {
  FigureSettings s;
  ForEachFigureField([&](const char*, auto field, auto) {
    if (const TSpinEdit* box = ControlOf<TSpinEdit>(kFigureBoxes, *this, field))
      s.*field = box->Value();
    if (const TRadioGroup* group = ControlOf<TRadioGroup>(kFigureGroups, *this, field))
      s.*field = group->ItemIndex();
    if (const QComboBox* list = ControlOf<QComboBox>(kFigureLists, *this, field))
      s.*field = list->currentIndex();
    if (const QDoubleSpinBox* angle = ControlOf<QDoubleSpinBox>(kFigureAngles, *this, field))
      s.*field = static_cast<int32_t>(std::lround(angle->value() * 100));
  });
  // What the track or the wheel does not use is the default, greyed boxes whatever they hold: a
  // ring's layer is the ring it always was, a round wheel's the round one.
  const Figure defaults;
  for (int32_t Figure::*field : {&Figure::sides, &Figure::corner, &Figure::bulge}) {
    if (!TrackUses(s.track, field)) s.*field = defaults.*field;
  }
  for (auto [field, bulge] :
       {std::pair{&Figure::wheelSides, false}, std::pair{&Figure::wheelCorner, false},
        std::pair{&Figure::wheelBulge, true}}) {
    if (!ShapeUses(s.wheel, bulge)) s.*field = defaults.*field;
  }
  s.colorStepText = SelectedText(RadioGroup6);
  s.colorStep = QString::fromStdString(s.colorStepText).toInt();
  s.sideText = SelectedText(RadioGroup3);
  s.movementText = SelectedText(RadioGroup4);
  const QFont font = Panel5->font();
  s.legendFont.name = font.family().toStdString();
  s.legendFont.charset = 128;  // every font of the window is a Shift-JIS one
  s.legendFont.bold = font.bold();
  s.legendFont.italic = font.italic();
  s.legendFont.underline = font.underline();
  s.legendFont.strikeOut = font.strikeOut();
  s.legendFont.pitch = 0;
  s.legendFont.height = -font.pixelSize();
  s.legendFont.color = ToTColor(Panel5->palette().color(QPalette::WindowText));
  return s;
}

void TForm1::PaintFigure(TCanvas& canvas, int32_t width, int32_t height, int32_t background) {
  ::PaintFigure(canvas, width, height, background, Snapshot());
}

const QImage& TForm1::Picture() const {
  return picture_->Image();
}

TColor TForm1::WindowColor() const {
  return ToTColor(palette().color(QPalette::Window));
}

std::optional<double> TForm1::PaintProgress() const {
  if (!painting_) return std::nullopt;
  return painting_->Progress();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Panel1 || watched == Panel4) &&
      (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
    LayoutSidePanels();
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::paintEvent(QPaintEvent* /*event*/) {
  // A view of the same pixels that carries the picture's ratio, so Qt shows it one to one (the
  // canvas's own image stays at ratio 1: its text is drawn in device pixels). The painter is
  // clipped to the region being repainted.
  const QImage& image = picture_->Image();
  QImage shown(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
               image.format());
  shown.setDevicePixelRatio(pictureRatio_);
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), shown);
  // Play's gears lie over the picture on the screen only.
  if (player_ && player_->Playing()) {
    painter.scale(1 / pictureRatio_, 1 / pictureRatio_);
    player_->PaintGears(painter);
  }
  PaintZoomReadout(painter);
  // A painting going on: a bar along the foot of the drawing area grows with it, on the screen
  // only.
  if (const std::optional<double> progress = PaintProgress()) {
    painter.resetTransform();
    int right = width();
    for (const TPanel* panel : {Panel1, Panel4}) {
      if (!panel->isHidden()) right = std::min(right, panel->x());
    }
    constexpr int kBarHeight = 4;
    const QRect bar(0, height() - kBarHeight, right, kBarHeight);
    painter.fillRect(bar, palette().color(QPalette::Mid));
    painter.fillRect(bar.adjusted(0, 0, -static_cast<int>(bar.width() * (1 - *progress)), 0),
                     palette().color(QPalette::Highlight));
  }
}

void TForm1::resizeEvent(QResizeEvent* event) {
  // A picture too large to allocate must not take the program down with it.
  Guarded([this] { FitPictureToClientArea(); });
  LayoutSidePanels();
  QWidget::resizeEvent(event);
}

void TForm1::setVisible(bool visible) {
  if (visible && !placed_ && isWindow()) {
    placed_ = true;
    if (const QScreen* screen = this->screen()) {
      const QRect desktop = screen->virtualGeometry();
      move(desktop.x() + std::max(0, (desktop.width() - kOuterWidth) / 2),
           desktop.y() + std::max(0, (desktop.height() - kOuterHeight) / 2));
    }
  }
  QWidget::setVisible(visible);
}

void TForm1::LayoutSidePanels() {
  int right = width();
  for (TPanel* panel : {Panel1, Panel4}) {
    if (panel->isHidden()) continue;
    right -= panel->width();
    panel->setGeometry(right, 0, panel->width(), height());
  }
}

void TForm1::FitPictureToClientArea() {
  const qreal ratio = devicePixelRatio();
  // The size Qt gives the window's backing store.
  const QSize size = this->size() * ratio;
  if (picture_->Width() == size.width() && picture_->Height() == size.height() &&
      pictureRatio_ == ratio) {
    return;
  }
  // Play paints at the old size: it ends first, on its picture shown again at the new size.
  if (player_ && player_->Playing()) {
    FinishPlay();
    return;
  }
  // Grown strips take the window colour; on shrinking the part beyond the new edges is dropped.
  auto fitted = std::make_unique<RasterCanvas>(size.width(), size.height(), WindowColor());
  // A client area of no pixels has no image to paint on.
  if (!fitted->Image().isNull() && !picture_->Image().isNull()) {
    QPainter painter(&fitted->Image());
    // A picture kept at another ratio keeps its size on screen.
    if (ratio != pictureRatio_) painter.scale(ratio / pictureRatio_, ratio / pictureRatio_);
    painter.drawImage(0, 0, picture_->Image());
  }
  picture_ = std::move(fitted);
  pictureRatio_ = ratio;
}
