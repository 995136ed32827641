// Makes the README's pictures of the window: with its layers panel, (--track) with the else
// panel open on a figure rolled along a lobed track, (--explore) with the explore grid beside it,
// or (--wheel) turned to a lobed wheel. The real window, driven as a user drives it, on a display
// of its own (scripts/screenshot.sh runs it under Xvfb), captured from the screen. Writes the PNG
// named on the command line.
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/fonts.h"
#include "platform/widgets/application.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "ui/explore/explore_panel.h"
#include "ui/layers/layers_panel.h"
#include "ui/window/Unit1.h"

namespace {

void Retype(TSpinEdit* box, const QString& text) {
  box->Editor()->selectAll();
  QTest::keyClicks(box->Editor(), text);
}

void SetValue(QAbstractSpinBox* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
  // Enter leaves the value chosen; the picture wants it plain.
  box->findChild<QLineEdit*>()->deselect();
}

// The panel's + clicked and `color` chosen in the colour chooser it opens.
void AddColour(LayersPanel& panel, const QColor& color) {
  QTimer answer;
  answer.setInterval(0);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
      dialog->setCurrentColor(color);
      dialog->accept();
    }
  });
  answer.start();
  panel.AddColourButton->click();
}

bool Save(const QPixmap& shot, const char* file) {
  if (shot.isNull() || !shot.save(QString::fromLocal8Bit(file), "PNG")) {
    std::fprintf(stderr, "window_screenshot: cannot write %s\n", file);
    return false;
  }
  std::printf("%s\n", file);
  return true;
}

// The else panel open on a three-lobed track of 150 teeth, its sides arcs of a 400 circle and its
// corners of a 50 one, with a 32 wheel inside it.
bool TrackShot(TForm1& form, const char* file) {
  QTest::mouseClick(static_cast<QWidget*>(form.Panel3), Qt::LeftButton);
  form.TrackBox->setCurrentIndex(2);
  Retype(form.SidesEdit, QStringLiteral("3"));
  Retype(form.CornerEdit, QStringLiteral("50"));
  Retype(form.BulgeEdit, QStringLiteral("400"));
  Retype(form.SpinEdit1, QStringLiteral("150"));
  Retype(form.SpinEdit2, QStringLiteral("32"));
  Retype(form.SpinEdit3, QStringLiteral("9"));
  form.RadioGroup6->SetItemIndex(3);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  QTest::qWait(300);
  return Save(form.screen()->grabWindow(0, 0, 0, form.width(), form.height()), file);
}

// The grid around sample 10, the selection moved one cell right and one down.
bool ExploreShot(TForm1& form, const char* file) {
  Retype(form.SpinEdit5, QStringLiteral("10"));
  QTest::mouseClick(form.Button6, Qt::LeftButton);
  form.ExploreAction()->trigger();
  ExplorePanel& panel = *form.Explore();
  QTest::keyClick(panel.Grid, Qt::Key_Right);
  QTest::keyClick(panel.Grid, Qt::Key_Down);
  // Placed by hand: without a window manager the windows stand where they are put.
  panel.move(form.width() + 8, 0);
  for (int i = 0; i < 400 && !panel.Painted(); ++i)
    QTest::qWait(5);
  QTest::qWait(300);
  const QRect both = QRect(0, 0, form.width(), form.height()).united(panel.geometry());
  return Save(form.screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height()), file);
}

// The else panel turned to the wheel: a two-lobed wheel of 28 teeth (sides arcs of a 56 circle,
// corners of a 14 one) in a 90 ring, its hole turned 30 degrees.
bool WheelShot(TForm1& form, const char* file) {
  QTest::mouseClick(static_cast<QWidget*>(form.Panel3), Qt::LeftButton);
  QTest::mouseClick(form.WheelButton, Qt::LeftButton);
  form.WheelBox->setCurrentIndex(2);
  Retype(form.WheelSidesEdit, QStringLiteral("2"));
  Retype(form.WheelCornerEdit, QStringLiteral("14"));
  Retype(form.WheelBulgeEdit, QStringLiteral("56"));
  form.HoleAngleEdit->setValue(30);
  Retype(form.SpinEdit1, QStringLiteral("90"));
  Retype(form.SpinEdit2, QStringLiteral("28"));
  Retype(form.SpinEdit3, QStringLiteral("8"));
  form.RadioGroup6->SetItemIndex(3);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  QTest::qWait(300);
  return Save(form.screen()->grabWindow(0, 0, 0, form.width(), form.height()), file);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const bool track = argc == 3 && std::string_view(argv[1]) == "--track";
  const bool explore = argc == 3 && std::string_view(argv[1]) == "--explore";
  const bool wheel = argc == 3 && std::string_view(argv[1]) == "--wheel";
  if (argc != 2 && !track && !explore && !wheel) {
    std::fprintf(stderr, "usage: window_screenshot [--track | --explore | --wheel] FILE.png\n");
    return 2;
  }
  SetUpFonts();
  SetApplicationTitle(QStringLiteral("Gyrel"));
  TForm1 form;
  form.show();
  // The window centres itself when first shown; the picture wants it at the left edge.
  form.move(0, 0);
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  if (track) return TrackShot(form, argv[2]) ? 0 : 1;
  if (explore) return ExploreShot(form, argv[2]) ? 0 : 1;
  if (wheel) return WheelShot(form, argv[2]) ? 0 : 1;

  // A six-copy rosette of sample 4, then a second figure in two colours over it.
  Retype(form.SpinEdit5, QStringLiteral("4"));
  QTest::mouseClick(form.Button6, Qt::LeftButton);
  form.LayersAction()->trigger();
  LayersPanel& panel = *form.Layers();
  SetValue(panel.Copies, QStringLiteral("6"));
  SetValue(panel.Scale, QStringLiteral("90"));
  Retype(form.SpinEdit1, QStringLiteral("96"));
  Retype(form.SpinEdit2, QStringLiteral("30"));
  Retype(form.SpinEdit3, QStringLiteral("7"));
  form.AddToPictureAction()->trigger();
  AddColour(panel, QColor(0xff, 0xcc, 0x00));
  AddColour(panel, QColor(0xff, 0x33, 0x66));
  SetValue(panel.Scale, QStringLiteral("55"));
  SetValue(panel.Turn, QStringLiteral("15"));

  // Placed by hand: without a window manager the windows stand where they are put.
  const QRect panelPlace(form.width() + 8, 0, 340,
                         std::max(form.height(), panel.minimumSizeHint().height()));
  form.move(0, 0);
  panel.setGeometry(panelPlace);
  QTest::qWait(300);
  const QRect both = QRect(0, 0, form.width(), form.height()).united(panelPlace);
  const QPixmap shot =
      form.screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height());
  return Save(shot, argv[1]) ? 0 : 1;
}
