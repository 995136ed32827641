// Dropping a picture Gyrel wrote, or a .gyrel file, on the window: the design it carries replaces
// the window's, its first layer's settings go back into the controls, and the design is drawn.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <optional>
#include <utility>
#include <variant>

#include "output/design/picture_settings.h"
#include "output/read/design_file.h"
#include "platform/widgets/application.h"
#include "platform/widgets/beep.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "ui/window/Unit1.h"

namespace {

// The one local file a drag brings; nothing for any other drag: text, several files, a remote
// address, a folder, a missing file. The file is only read, so only a copying drop is taken (a
// move would have the source delete it).
std::optional<std::string> DroppedFile(const QDropEvent& event) {
  const QMimeData* data = event.mimeData();
  if (!(event.possibleActions() & Qt::CopyAction) || data == nullptr || !data->hasUrls()) {
    return std::nullopt;
  }
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
  const QString path = urls.front().toLocalFile();
  // A name alone carries settings, but a folder or a missing file is no picture.
  if (!QFileInfo(path).isFile()) return std::nullopt;
  return QFile::encodeName(path).toStdString();
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Files and text are let through to the drop, where anything that carries nothing of Gyrel is
  // refused with a beep; only a copy is ever taken, so a move-only drag is refused here.
  const QMimeData* data = event->mimeData();
  if ((event->possibleActions() & Qt::CopyAction) && data != nullptr &&
      (data->hasUrls() || data->hasText())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  // Accepted or not as on entering; a held Shift proposing a move still gets a copy.
  if (event->isAccepted()) event->setDropAction(Qt::CopyAction);
}

void TForm1::dropEvent(QDropEvent* event) {
  // Read here, once: the file may have changed since the drag entered.
  const std::optional<std::string> path = DroppedFile(*event);
  std::optional<std::variant<DesignFileRead, DesignTextError>> read;
  if (path) read = ReadDesignAndSettings(*path);
  // A file that carries nothing of Gyrel is no drop of ours; a .gyrel file is one whatever it
  // holds, and a design that is there but cannot be read is refused with the reason, as Open
  // design refuses it. Only a design taken takes the drop.
  const auto* error = read ? std::get_if<DesignTextError>(&*read) : nullptr;
  if (!read || (error && error->carriesNothing && !IsDesignFileName(*path))) {
    event->ignore();
    Beep();
    return;
  }
  if (error) {
    event->ignore();
  } else {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  }
  const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(*path))).fileName();
  Guarded([&] { OpenDesign(*path, std::move(*read), QStringLiteral("Drop %1").arg(name)); });
}

void TForm1::PictureDrop(const CarriedSettings& carried) {
  SetControls(carried);
  Button1Click(this);
}

void TForm1::SetControls(const CarriedSettings& carried) {
  // Each through the control's own setter, as the samples are set, so that the gear boxes'
  // change handlers run; what the file does not carry stays as it is.
  SetFigureControls(carried);
  if (carried.background) RadioGroup1->SetItemIndex(*carried.background);
  if (carried.width && carried.height) {
    // A size that is none of the choices leaves the choice alone.
    const QString item = QStringLiteral("%1*%2").arg(*carried.width).arg(*carried.height);
    for (int i = 0; i < RadioGroup2->Count(); ++i) {
      if (RadioGroup2->ItemText(i) == item) RadioGroup2->SetItemIndex(i);
    }
  }
}
