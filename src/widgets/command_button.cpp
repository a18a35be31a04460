#include "widgets/command_button.h"

#include <QPainter>
#include <QRegularExpression>

namespace qdmx {

// The caption in the lines a graphical button shows. A blank (also the
// ideographic one) is a line break; otherwise Japanese compounds are kept in
// pairs of characters (部屋/一覧, 内部部屋/定義), a line taking as many pairs
// as fit.
QStringList CommandButton::captionLines(const QString& caption, const QFontMetrics& fm, int width) {
  QStringList lines;
  static const QRegularExpression blanks(QStringLiteral("[ \u3000]+"));
  for (const QString& word : caption.split(blanks, Qt::SkipEmptyParts)) {
    QString line;
    for (qsizetype i = 0; i < word.size(); i += 2) {
      const QString pair = word.mid(i, 2);
      if (!line.isEmpty() && fm.horizontalAdvance(line + pair) > width) {
        lines << line;
        line.clear();
      }
      line += pair;
    }
    if (!line.isEmpty()) lines << line;
  }
  return lines;
}

// ---- CommandButton ------------------------------------------------------------------

CommandButton::CommandButton(int index, const QString& caption, const QColor& back,
                             QWidget* parent)
    : QAbstractButton(parent), index_(index), back_(back) {
  setObjectName(QStringLiteral("cmdButton"));
  setProperty("Index", index);
  setText(caption);
  setFocusPolicy(Qt::NoFocus);
}

void CommandButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect().adjusted(0, 0, -1, -1);
  p.fillRect(rect(), isEnabled() ? back_ : back_.lighter(110));
  const bool down = isDown();
  p.setPen(down ? QColor(64, 64, 64) : Qt::white);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(down ? Qt::white : QColor(64, 64, 64));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  p.setPen(isEnabled() ? Qt::black : QColor(128, 128, 128));
  p.setFont(font());
  const QStringList lines = CommandButton::captionLines(text(), fontMetrics(), width() - 4);
  QRect textRect = rect().adjusted(2, 2, -2, -2);
  if (down) textRect.translate(1, 1);
  p.drawText(textRect, Qt::AlignCenter, lines.join(u'\n'));
}

}  // namespace qdmx
