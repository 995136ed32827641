// Save: the picture as a BMP file named after the settings.
#include "ui/Unit1.h"

// Placeholder bodies so that the program links until Save is in.
void TForm1::Button4Click(QObject* /*sender*/) {}

std::string TForm1::PictureFileName() const {
  return {};
}
