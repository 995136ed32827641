// TPanel: a plain panel with an inner and an outer bevel and a centred caption. It can carry other
// controls, serve as a read-only display, or act as a button that answers the mouse only.
#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class TPanel : public QFrame {
  Q_OBJECT
 public:
  enum class Bevel { None, Lowered, Raised };

  explicit TPanel(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  // An equal text changes nothing.
  void SetCaption(const QString& caption);
  Bevel BevelInner() const { return bevelInner_; }
  Bevel BevelOuter() const { return bevelOuter_; }
  void SetBevelInner(Bevel bevel);
  void SetBevelOuter(Bevel bevel);
  // Pixels taken by the bevels on each side.
  int BevelWidth() const;

  // Fired through the guard by a left click: pressed and released over the panel.
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString caption_;
  Bevel bevelInner_ = Bevel::None;
  Bevel bevelOuter_ = Bevel::Raised;
  bool pressed_ = false;
};
