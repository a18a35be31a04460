#include "widgets/number_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

#include <cmath>

#include "platform/ui_seam.h"
#include "platform/vb_number.h"

namespace qdmx {

namespace {

QString asciiDigits(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u >= 0xFF10 && u <= 0xFF19)
      c = QChar(char16_t(u'0' + (u - 0xFF10)));
    else if (u == 0xFF0E)
      c = u'.';
    else if (u == 0xFF0D || u == 0x2212)
      c = u'-';
  }
  return out;
}

// Digits with at most one point and at most `decimals` places, a leading sign
// when allowed. Partial forms ("", "-", ".") pass as partial.
enum class Shape { Bad, Partial, Number };
Shape shapeOf(const QString& s, bool allowSign, int decimals) {
  int i = 0, digits = 0, places = 0;
  bool point = false;
  if (i < s.size() && s[i] == u'-') {
    if (!allowSign) return Shape::Bad;
    ++i;
  }
  for (; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'.') {
      if (point || decimals == 0) return Shape::Bad;
      point = true;
    } else if (c >= u'0' && c <= u'9') {
      ++digits;
      if (point && ++places > decimals) return Shape::Bad;
    } else {
      return Shape::Bad;
    }
  }
  return digits ? Shape::Number : Shape::Partial;
}

double roundTo(double v, int decimals) {
  if (!std::isfinite(v)) return 0.0;
  const double r = roundHalfAway(v, decimals);
  return r == 0 ? 0.0 : r;  // no "-0"
}

}  // namespace

class NumberBoxValidator : public QValidator {
 public:
  explicit NumberBoxValidator(NumberBox* box) : QValidator(box), box_(box) {}

  State validate(QString& input, int& /*pos*/) const override {
    input = asciiDigits(input);
    switch (shapeOf(input, box_->min_ < 0, box_->decimals_)) {
      case Shape::Bad: return Invalid;
      case Shape::Partial: return input.isEmpty() && box_->allowEmpty_ ? Acceptable : Intermediate;
      case Shape::Number: break;
    }
    const double v = input.toDouble();
    // More digits only move the value further from zero: past the bound
    // on its side of zero, nothing typed later can bring it back.
    if ((v > box_->max_ && v > 0) || (v < box_->min_ && v < 0)) return Invalid;
    return v < box_->min_ || v > box_->max_ ? Intermediate : Acceptable;
  }

  void fixup(QString& input) const override {
    input = asciiDigits(input);
    const Shape shape = shapeOf(input, box_->min_ < 0, box_->decimals_);
    if (shape != Shape::Number && box_->allowEmpty_) {
      input.clear();
      return;
    }
    const double v = shape == Shape::Number ? input.toDouble() : 0.0;
    input = box_->formatValue(box_->clamp(v));
  }

 private:
  NumberBox* box_;
};

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent) { init(); }

NumberBox::NumberBox(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
  setObjectName(objectName);
  init();
}

void NumberBox::init() {
  setValidator(new NumberBoxValidator(this));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  connect(this, &QLineEdit::textChanged, this, [this] { emit valueChanged(value()); });
  setText(formatValue(clamp(0)));
}

double NumberBox::clamp(double v) const {
  if (std::isnan(v)) v = 0;
  if (v < min_) v = min_;
  if (v > max_) v = max_;
  return roundTo(v, decimals_);
}

QString NumberBox::formatValue(double v) const {
  QString s = QString::number(roundTo(v, decimals_), 'f', decimals_);
  if (!fixedDecimals_ && s.contains(u'.')) {
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
  }
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

double NumberBox::value() const {
  bool ok = false;
  const double v = asciiDigits(text()).toDouble(&ok);
  return ok ? v : 0.0;
}

void NumberBox::setValue(double v) { setText(formatValue(clamp(v))); }

bool NumberBox::isEmpty() const {
  return shapeOf(asciiDigits(text()), true, 99) != Shape::Number;
}

void NumberBox::setEmpty() {
  if (allowEmpty_)
    setText(QString());
  else
    setValue(0);
}

void NumberBox::setAllowEmpty(bool allow) {
  allowEmpty_ = allow;
  normalize();
}

void NumberBox::setRange(double minimum, double maximum) {
  if (minimum > maximum) std::swap(minimum, maximum);
  min_ = minimum;
  max_ = maximum;
  if (!isEmpty()) setValue(value());
  else normalize();
}

void NumberBox::setDecimals(int decimals) {
  decimals_ = decimals < 0 ? 0 : decimals > 10 ? 10 : decimals;
  if (!isEmpty()) setValue(value());
}

void NumberBox::setFixedDecimals(bool fixed) {
  fixedDecimals_ = fixed;
  if (!isEmpty()) setValue(value());
}

void NumberBox::normalize() {
  QString t = text();
  validator()->fixup(t);
  if (t != text()) setText(t);
}

void NumberBox::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (!selectAllOnFocus_) return;
  if (e->reason() == Qt::MouseFocusReason)
    selectOnPress_ = true;
  else
    selectAll();
}

void NumberBox::focusOutEvent(QFocusEvent* e) {
  if (e->reason() != Qt::PopupFocusReason) normalize();
  QLineEdit::focusOutEvent(e);
}

void NumberBox::mousePressEvent(QMouseEvent* e) {
  QLineEdit::mousePressEvent(e);
  if (selectOnPress_) {
    selectOnPress_ = false;
    selectAll();
  }
}

void NumberBox::keyPressEvent(QKeyEvent* e) {
  const QString before = text();
  const bool hadSelection = hasSelectedText();
  const bool typed = !e->text().isEmpty() && e->text()[0].isPrint() && !(e->modifiers() & Qt::ControlModifier);
  QLineEdit::keyPressEvent(e);
  if (typed && !hadSelection && text() == before) Beep();  // the character was refused
}

}  // namespace qdmx
