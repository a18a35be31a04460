#pragma once
// The number box of every dialog: a value as double, an empty state where the
// caller allows one, a range, a number of decimals that may be typed, an
// integer-only mode, and strict numerals (digits, one ".", a leading "-" only
// when the range reaches below zero). Full-width digits typed through the
// input method are taken as their ASCII forms. Input that cannot become a
// valid number is refused as it is typed (with a beep); a value outside the
// range is brought into it when the box is left or Enter is pressed.
#include <QLineEdit>

namespace qdmx {

class NumberBox : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
 public:
  explicit NumberBox(QWidget* parent = nullptr);
  explicit NumberBox(const QString& objectName, QWidget* parent = nullptr);

  // The value shown; 0 while empty.
  double value() const;
  // Puts the value in range, rounds it to the decimals and shows it.
  void setValue(double v);
  // No value: the text is empty. Only when allowEmpty, else the box shows
  // the value nearest 0 in range.
  bool isEmpty() const;
  void setEmpty();
  void setAllowEmpty(bool allow);
  bool allowEmpty() const { return allowEmpty_; }

  void setRange(double minimum, double maximum);
  double minimum() const { return min_; }
  double maximum() const { return max_; }
  // Places after the point that may be typed (0..10).
  void setDecimals(int decimals);
  int decimals() const { return decimals_; }
  void setIntegerOnly(bool on) { setDecimals(on ? 0 : (decimals_ ? decimals_ : 6)); }
  bool integerOnly() const { return decimals_ == 0; }
  // Show every decimal place ("3.50") instead of the shortest form ("3.5").
  void setFixedDecimals(bool fixed);
  void setSelectAllOnFocus(bool on) { selectAllOnFocus_ = on; }

  // The text a value is shown as, with this box's decimals.
  QString formatValue(double v) const;
  // Brings the text into its final form: empty, or a value in range.
  void normalize();

 signals:
  void valueChanged(double value);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  friend class NumberBoxValidator;
  void init();
  double clamp(double v) const;
  double min_ = -1e12;
  double max_ = 1e12;
  int decimals_ = 6;
  bool allowEmpty_ = false;
  bool fixedDecimals_ = false;
  bool selectAllOnFocus_ = true;
  bool selectOnPress_ = false;
};

}  // namespace qdmx
