// Makes the README's picture of the window and its layers panel: the real window, driven as a
// user drives it, on a display of its own (scripts/screenshot.sh runs it under Xvfb), captured
// from the screen. Writes the PNG named on the command line.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "platform/fonts.h"
#include "platform/widgets/application.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/spin_edit.h"
#include "ui/layers/layers_panel.h"
#include "ui/window/Unit1.h"

namespace {

void Retype(TSpinEdit* box, const QString& text) {
  box->Editor()->selectAll();
  QTest::keyClicks(box->Editor(), text);
}

void SetField(LayersPanel& panel, const char* name, const QString& text) {
  QLineEdit* field = panel.Field(name);
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Return);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_screenshot FILE.png\n");
    return 2;
  }
  SetUpFonts();
  SetApplicationTitle(QStringLiteral("Gyrel"));
  TForm1 form;
  form.show();
  // The window centres itself when first shown; the picture wants it at the left edge.
  form.move(0, 0);
  if (!QTest::qWaitForWindowExposed(&form)) return 1;

  // A six-copy rosette of sample 4, then a second figure in two colours over it.
  Retype(form.SpinEdit5, QStringLiteral("4"));
  QTest::mouseClick(form.Button6, Qt::LeftButton);
  form.LayersAction()->trigger();
  LayersPanel& panel = *form.Layers();
  SetField(panel, "copies", QStringLiteral("6"));
  SetField(panel, "scale", QStringLiteral("90"));
  Retype(form.SpinEdit1, QStringLiteral("96"));
  Retype(form.SpinEdit2, QStringLiteral("30"));
  Retype(form.SpinEdit3, QStringLiteral("7"));
  form.AddToPictureAction()->trigger();
  SetField(panel, "colours", QStringLiteral("#ffcc00,#ff3366"));
  SetField(panel, "scale", QStringLiteral("55"));
  SetField(panel, "turn", QStringLiteral("15"));

  // Placed by hand: without a window manager the windows stand where they are put.
  const QRect panelPlace(form.width() + 8, 0, 340, form.height());
  form.move(0, 0);
  panel.setGeometry(panelPlace);
  QTest::qWait(300);
  const QRect both = QRect(0, 0, form.width(), form.height()).united(panelPlace);
  const QPixmap shot =
      form.screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height());
  if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "window_screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s\n", argv[1]);
  return 0;
}
