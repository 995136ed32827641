/*
 * Gives the window its title and its starting size.
 */
#include "ui/Unit1.h"

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Gyrel Graph"));
  resize(632, 453);
}
