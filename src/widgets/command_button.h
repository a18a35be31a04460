#pragma once
// A graphical-style command button of the programs' toolbars.
#include <QAbstractButton>
#include <QColor>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace qdmx {

// A graphical-style command button: its back colour, a raised frame, the
// caption broken over two lines when one does not hold it. Index is the
// button's number in its toolbar.
class CommandButton : public QAbstractButton {
  Q_OBJECT
 public:
  CommandButton(int index, const QString& caption, const QColor& back, QWidget* parent);
  int index() const { return index_; }
  QColor backColor() const { return back_; }
  QSize sizeHint() const override { return size(); }
  // The lines the caption is shown in on a button of that inner width.
  static QStringList captionLines(const QString& caption, const QFontMetrics& fm, int width);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  int index_;
  QColor back_;
};


}  // namespace qdmx
