// TRadioGroup: a captioned frame of option buttons laid out in columns, filled column by column,
// with exactly one item selected.
#pragma once

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>

class QRadioButton;

class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  TRadioGroup(const QString& caption, const QStringList& items, int columns,
              QWidget* parent = nullptr);

  // The selected item's position from 0; -1 when none is selected.
  int ItemIndex() const;
  // Limited to -1..Count()-1; assigning the current index does nothing.
  void SetItemIndex(int index);
  QString ItemText(int index) const;
  int Count() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* Button(int index) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FixTabStop();
  void ArrangeButtons();

  int columns_;
  QList<QRadioButton*> buttons_;
};
