// Save: the design painted afresh into a bitmap of the chosen size and written as a BMP file
// named after its first layer; and the settings it paints with.
#include "engine/error.h"
#include "engine/paint/design_paint.h"
#include "output/design/setting_values.h"
#include "output/design/split_part.h"
#include "output/output_kinds.h"
#include "output/picture/bmp_file.h"
#include "output/picture/picture_export.h"
#include "output/picture/picture_file_name.h"
#include "platform/canvas/bitmap.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "ui/window/Unit1.h"

namespace {

constexpr const char* kBmpWithoutBackground = "BMP ファイルは背景なしでは保存できません";

// The whole text as a decimal integer.
int32_t DecimalValue(const std::string& text) {
  const WholeNumber number = ParseWholeNumber(text);
  if (number.kind != WholeNumber::Kind::kValue) {
    throw GyrelError("'" + text + "' は有効な整数値ではありません");
  }
  return number.value;
}

}  // namespace

std::string TForm1::PictureFileName() const {
  // The controls as they read, unclamped (an out-of-range edit still names the file), the track's
  // too.
  return MakePictureFileName(Snapshot());
}

QSize TForm1::ChosenPictureSize() const {
  const std::string item = RadioGroup2->ItemText(RadioGroup2->ItemIndex()).toStdString();
  return {DecimalValue(SplitPart(item, "*", "-")), DecimalValue(SplitPart(item, "*", "+"))};
}

PictureSettings TForm1::SaveSettings() const {
  PictureSettings s;
  static_cast<Figure&>(s) = Snapshot();
  s.slow = 1;  // Save always paints with Slow 1
  s.background = RadioGroup1->ItemIndex();
  const QSize size = ChosenPictureSize();
  s.width = size.width();
  s.height = size.height();
  return s;
}

void TForm1::Button4Click(QObject* /*sender*/) {
  FinishPlay();
  // Every layer is painted with Slow 1, which the box shows meanwhile. Slow goes back however the
  // save ends; being declared first, it goes back after the bitmap has been released.
  const ScopedSpinEditValue slowOne(SpinEdit4, 1);

  const Design design = PictureDesign();
  if (design.background.kind == BackgroundKind::kNone) throw GyrelError(kBmpWithoutBackground);
  TBitmap bitmap;
  bitmap.SetWidth(design.width);
  bitmap.SetHeight(design.height);
  PaintDesign(bitmap.Canvas(), design);
  SaveBmpFile(OutputFileName(design, PictureKind(PictureFormat::kBmp)), bitmap.Pixels());
}
