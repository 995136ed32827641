// Save: the picture painted afresh into a bitmap of the chosen size and written as a BMP file
// named after the settings.
#include <charconv>

#include "engine/error.h"
#include "output/bmp_file.h"
#include "output/picture_file_name.h"
#include "output/split_part.h"
#include "platform/bitmap.h"
#include "platform/radio_group.h"
#include "platform/spin_edit.h"
#include "ui/Unit1.h"

namespace {

// The whole text as a decimal integer.
int32_t DecimalValue(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) {
    throw GyrelError("'" + text + "' は有効な整数値ではありません");
  }
  return value;
}

}  // namespace

std::string TForm1::PictureFileName() const {
  return MakePictureFileName(SpinEdit1->Value(), SpinEdit2->Value(), SpinEdit3->Value(),
                             RadioGroup6->ItemIndex(), RadioGroup3->ItemIndex(),
                             RadioGroup4->ItemIndex());
}

void TForm1::Button4Click(QObject* /*sender*/) {
  // Slow goes back however the save ends; being declared first, it goes back after the bitmap
  // has been released.
  const ScopedSpinEditValue slowOne(SpinEdit4, 1);

  const std::string item = RadioGroup2->ItemText(RadioGroup2->ItemIndex()).toStdString();
  TBitmap bitmap;
  bitmap.SetWidth(DecimalValue(SplitPart(item, "*", "-")));
  bitmap.SetHeight(DecimalValue(SplitPart(item, "*", "+")));
  PaintFigure(bitmap.Canvas(), bitmap.Width(), bitmap.Height(), RadioGroup1->ItemIndex());
  SaveBmpFile(PictureFileName(), bitmap.Pixels());
}
