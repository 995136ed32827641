// Play in the real window: F5 and the menu entry start it; the picture grows from Draw's
// background to Draw's picture with the gears on the screen only; Space pauses and resumes, + and
// - change the speed, and Escape or any command (a click on Draw, Add to picture, Save, se&T, F5
// again) ends it at once on the finished picture, with no timer left running. An animation
// dropped on the window gives the design it carries. On a polygon or lobed track the gears show
// the track's own outline, and a polygon or lobed wheel its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/animation/animation_timeline.h"
#include "engine/paint/design_paint.h"
#include "output/animation/animation_export.h"
#include "platform/canvas/raster_canvas.h"
#include "platform/qt_color.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/design_cases.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/outline_points.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/scoped_temporary_cwd.h"
#include "tests/support/track_outline.h"
#include "ui/play/animation_player.h"
#include "ui/window/Unit1.h"

namespace {

// What the engine paints for the window's design at the kept picture's size.
QImage EnginePicture(const TForm1& form) {
  Design design = *form.CurrentDesign();
  const QImage& picture = form.Picture();
  design.width = picture.width();
  design.height = picture.height();
  RasterCanvas canvas(design.width, design.height, DesignBackgroundColor(design.background));
  PaintDesign(canvas, design);
  return canvas.Image().convertToFormat(QImage::Format_RGB32);
}

class PlayWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    boxes_.emplace();
    ASSERT_TRUE(ShowAndActivate(form_));
  }

  void TearDown() override {
    EXPECT_EQ(boxes_->Texts(), QStringList());
    // However a test ends, no play and no timer are left behind.
    EXPECT_FALSE(form_.Player().Playing());
    EXPECT_FALSE(form_.Player().TimerActive());
  }

  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &form_;
    QTest::keyClick(target, key, modifiers);
  }
  void Draw() { QTest::mouseClick(form_.Button1, Qt::LeftButton); }
  void Retype(TSpinEdit* box, const QString& text) { ReplaceText(box->Editor(), text); }

  // The picture as it stands, apart from the window's own.
  QImage Picture() const { return form_.Picture().convertToFormat(QImage::Format_RGB32); }

  // The drawing area as the screen shows it: the picture and whatever lies over it.
  QImage Screen() {
    const int left = form_.Panel4->isVisible() ? form_.Panel4->x() : form_.Panel1->x();
    return form_.grab(QRect(0, 0, left, form_.height()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  QImage PictureUnderScreen() {
    const int left = form_.Panel4->isVisible() ? form_.Panel4->x() : form_.Panel1->x();
    return Picture().copy(0, 0, left, form_.height());
  }

  // Until the play has reached its end by itself, as fast as it goes.
  testing::AssertionResult PlaysToTheEnd() {
    for (int k = 0; k < 7; ++k)
      form_.Player().Faster();
    QElapsedTimer waited;
    waited.start();
    while (form_.Player().Playing() && waited.elapsed() < 20000)
      QTest::qWait(10);
    if (form_.Player().Playing()) return testing::AssertionFailure() << "still playing";
    return testing::AssertionSuccess();
  }

  ScopedTemporaryCwd cwd_;
  std::optional<ModalBoxCloser> boxes_;
  TForm1 form_;
};

TEST_F(PlayWindowTest, F5DrawsTheDesignWithGearsOnTheScreenAndEndsOnDrawsPicture) {
  EXPECT_EQ(form_.PlayAction()->text(), "Play");
  EXPECT_EQ(form_.PlayAction()->shortcut(), QKeySequence(Qt::Key_F5));
  Draw();
  const QImage drawn = Picture();
  ASSERT_TRUE(SameImage(drawn, EnginePicture(form_)));

  Press(Qt::Key_F5);
  ASSERT_TRUE(form_.Player().Playing());
  EXPECT_TRUE(form_.Player().TimerActive());
  // Started over from the background: a curve still to come.
  EXPECT_FALSE(Picture() == drawn);
  QTest::qWait(300);
  Press(Qt::Key_Space);
  ASSERT_TRUE(form_.Player().Paused());
  EXPECT_FALSE(form_.Player().TimerActive());
  // The gears are on the screen and not in the picture.
  EXPECT_FALSE(Screen() == PictureUnderScreen());
  Press(Qt::Key_Space);
  EXPECT_FALSE(form_.Player().Paused());

  ASSERT_TRUE(PlaysToTheEnd());
  EXPECT_TRUE(SameImage(Picture(), drawn));
  EXPECT_TRUE(Screen() == PictureUnderScreen());
}

TEST_F(PlayWindowTest, PauseHoldsThePictureAndResumeGoesOn) {
  Draw();
  Press(Qt::Key_F5);
  QTest::qWait(200);
  Press(Qt::Key_Space);
  const QImage paused = Picture();
  QTest::qWait(300);
  EXPECT_TRUE(Picture() == paused);
  Press(Qt::Key_Space);
  QTest::qWait(300);
  EXPECT_FALSE(Picture() == paused);
  Press(Qt::Key_Escape);
  EXPECT_TRUE(SameImage(Picture(), EnginePicture(form_)));
}

TEST_F(PlayWindowTest, PlusAndMinusDoubleAndHalveTheSpeed) {
  Draw();
  Press(Qt::Key_F5);
  struct Step {
    Qt::Key key;
    double speed;
  } const steps[] = {{Qt::Key_Plus, 2},
                     {Qt::Key_Plus, 4},
                     {Qt::Key_Minus, 2},
                     {Qt::Key_Minus, 1},
                     {Qt::Key_Minus, 0.5}};
  for (const Step& step : steps) {
    Press(step.key);
    EXPECT_EQ(form_.Player().Speed(), step.speed);
  }
  // Faster: a whole layer in well under its three seconds.
  for (int k = 0; k < 6; ++k)
    Press(Qt::Key_Plus);
  EXPECT_EQ(form_.Player().Speed(), 32);
  QElapsedTimer clock;
  clock.start();
  while (form_.Player().Playing() && clock.elapsed() < 3000)
    QTest::qWait(10);
  EXPECT_FALSE(form_.Player().Playing());
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_TRUE(SameImage(Picture(), EnginePicture(form_)));
}

TEST_F(PlayWindowTest, EscapeOrAnyCommandEndsAtOnceOnTheFinishedPicture) {
  struct Case {
    std::string name;
    std::function<void()> act;
    size_t layers;  // of the design shown afterwards
  } const cases[] = {
      {"Escape", [this] { Press(Qt::Key_Escape); }, 1},
      {"a click on Draw", [this] { Draw(); }, 1},
      {"Add to picture", [this] { Press(Qt::Key_D, Qt::ControlModifier); }, 2},
      {"Save", [this] { QTest::mouseClick(form_.Button4, Qt::LeftButton); }, 1},
      {"se&T", [this] { QTest::mouseClick(form_.Button6, Qt::LeftButton); }, 1},
      {"Undo", [this] { Press(Qt::Key_Z, Qt::ControlModifier); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Draw();
    // A second layer, so that Undo has a step to take back.
    if (c.name == "Undo") Press(Qt::Key_D, Qt::ControlModifier);
    Press(Qt::Key_F5);
    ASSERT_TRUE(form_.Player().Playing());
    QTest::qWait(100);
    c.act();
    EXPECT_FALSE(form_.Player().Playing());
    EXPECT_FALSE(form_.Player().TimerActive());
    ASSERT_TRUE(form_.CurrentDesign());
    EXPECT_EQ(form_.CurrentDesign()->layers.size(), c.layers);
    EXPECT_TRUE(SameImage(Picture(), EnginePicture(form_)));
    EXPECT_TRUE(Screen() == PictureUnderScreen());
  }
}

TEST_F(PlayWindowTest, PlayBeforeAnyDrawingDrawsFirstAndPlaysLayersBottomFirst) {
  ASSERT_FALSE(form_.CurrentDesign());
  form_.PlayAction()->trigger();
  ASSERT_TRUE(form_.CurrentDesign());
  ASSERT_TRUE(form_.Player().Playing());
  ASSERT_TRUE(PlaysToTheEnd());
  EXPECT_TRUE(SameImage(Picture(), EnginePicture(form_)));

  // Two layers: F5 again starts over, and ends on both.
  QTest::mouseClick(form_.Button6, Qt::LeftButton);
  Press(Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(form_.CurrentDesign()->layers.size(), 2u);
  Press(Qt::Key_F5);
  ASSERT_TRUE(PlaysToTheEnd());
  EXPECT_TRUE(SameImage(Picture(), EnginePicture(form_)));
}

TEST_F(PlayWindowTest, TheBottomLayerGrowsFirstAndTheTopOneOnlyAfterIt) {
  Draw();
  // Another figure over it, as the top layer.
  Retype(form_.SpinEdit2, QStringLiteral("30"));
  Press(Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(form_.CurrentDesign()->layers.size(), 2u);
  const QImage both = Picture();

  Press(Qt::Key_F5);
  QTest::qWait(700);  // well within the bottom layer's three seconds
  Press(Qt::Key_Space);
  const QImage early = Picture();
  // Exactly one of the bottom layer's frames, painted here in one go from the engine's pieces.
  Design shown = *form_.CurrentDesign();
  shown.width = early.width();
  shown.height = early.height();
  const AnimationTimeline timeline(shown, AnimationPlayer::kSecondsPerLayer, AnimationPlayer::kFps);
  const int64_t perLayer = AnimationPlayer::kSecondsPerLayer * AnimationPlayer::kFps;
  int64_t found = -1;
  for (int64_t k = 0; k < perLayer && found < 0; ++k) {
    RasterCanvas frame(shown.width, shown.height, DesignBackgroundColor(shown.background));
    PaintDesignBackground(frame, shown);
    PaintDesignLegend(frame, shown);
    PaintAnimationPoints(frame, shown, timeline, 0,
                         timeline.PointsAtFrameLayerByLayer(k, perLayer));
    if (frame.Image().convertToFormat(QImage::Format_RGB32) == early) found = k;
  }
  EXPECT_GT(found, 0) << "not a frame of the bottom layer alone";
  Press(Qt::Key_Escape);
  EXPECT_TRUE(SameImage(Picture(), both));
}

TEST_F(PlayWindowTest, ADroppedAnimationGivesItsDesign) {
  Design two;
  two.width = 64;
  two.height = 48;
  two.layers.resize(2);
  two.layers[0].g1 = 96;
  two.layers[0].g2 = 30;
  two.layers[0].copies = 3;
  two.layers[1].g1 = 120;
  two.layers[1].g2 = 41;
  two.layers[1].colors = {0x0088FF, 0xFF0000};
  const struct {
    const char* name;
    std::optional<VideoFormat> video;
  } files[] = {{"two.mp4", VideoFormat::kMp4},
               {"two.webm", VideoFormat::kWebm},
               {"two.gif", VideoFormat::kGif},
               {"two.webp", VideoFormat::kWebp}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    AnimationSettings settings;
    settings.seconds = 0.5;
    settings.fps = 2;
    settings.video = file.video;
    ASSERT_TRUE(WriteAnimation(file.name, two, settings, nullptr));
    Draw();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QDir::current().absoluteFilePath(file.name))});
    const QPoint at(200, 200);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form_, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form_, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_TRUE(form_.CurrentDesign());
    EXPECT_EQ(form_.CurrentDesign()->layers, two.layers);
    EXPECT_TRUE(SameImage(Picture(), EnginePicture(form_)));
  }
}

// Play's gears at its start (paused at once) over a blank screen, as the window paints them over
// its picture.
QImage GearsAtTheStart(const Design& design) {
  RasterCanvas picture(design.width, design.height, 0);
  AnimationPlayer player(nullptr, [] {});
  player.Start(picture, design);
  player.TogglePause();
  QImage screen(design.width, design.height, QImage::Format_RGB32);
  screen.fill(Qt::black);
  {
    QPainter painter(&screen);
    player.PaintGears(painter);
  }
  player.Finish();
  return screen;
}

TEST(PlayTrackTest, TheGearsOnTheScreenShowTheTracksOutline) {
  struct Case {
    const char* name;
    DesignLayer layer;
    bool farFromItsCircle;  // the sides' middles more than a few pixels in from g1's circle
  } const cases[] = {
      {"triangle, inside", TrackLayer(1, 105, 3, 40, 0, 30, 7, 0, 1), true},
      {"square, outside", TrackLayer(1, 120, 4, 24, 0, 52, 10, 1, 0), true},
      {"three lobes, inside", TrackLayer(2, 48, 3, 36, 64, 28, 5, 0, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Design design = OneLayerDesign(c.layer);
    const QImage screen = GearsAtTheStart(design);
    const QRgb ink = ToQColor(DesignInkColor(design.background)).rgb() & 0xFFFFFF;
    ASSERT_NE(ink, 0u);
    const TrackMarks marks = TrackOutlineMarks(design);
    ASSERT_EQ(marks.sideMiddles.size(), static_cast<size_t>(c.layer.sides));
    ExpectOutlineInk(screen, marks, ink, c.farFromItsCircle);
  }
}

// Play's gears on the screen show a shaped wheel's own outline where the rolling has it at the
// point the play has reached (its start, paused at once).
TEST(PlayWheelTest, TheGearsOnTheScreenShowTheWheelsOutline) {
  const DesignLayer layers[] = {
      WheelLayer(CurveLayer(90, 28, 8, 0, 1), 2, 2, 14, 56, 3000),
      WheelLayer(CurveLayer(96, 30, 7, 1, 1), 1, 4, 8, 80, 0),
  };
  for (const DesignLayer& layer : layers) {
    SCOPED_TRACE(layer.wheel);
    const Design design = OneLayerDesign(layer);
    const QImage screen = GearsAtTheStart(design);
    const QRgb ink = ToQColor(DesignInkColor(design.background)).rgb() & 0xFFFFFF;
    const GearPose pose = AnimationTimeline(design, 1, 30).PoseAt(0);
    ASSERT_FALSE(pose.movingOutline.empty());
    const std::vector<CurvePoint> outline = PointsAlong(pose.movingOutline, 400);
    for (size_t k = 0; k < outline.size(); k += 23)
      EXPECT_TRUE(InkNear(screen, outline[k], ink)) << outline[k].x << "," << outline[k].y;
  }
}

}  // namespace
