#pragma once
// The text box of every dialog: whole text selected when it gets the focus,
// an optional limit in CP932 bytes (what the records and host files can hold)
// and optional refusal of tabs and line breaks. Input beyond the limit is cut
// at the point of typing, on a character boundary, so earlier text survives.
#include <QLineEdit>

namespace qdmx {

class TextBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit TextBox(QWidget* parent = nullptr);
  explicit TextBox(const QString& objectName, QWidget* parent = nullptr);

  // 0 = no limit.
  void setMaxBytes(int bytes);
  int maxBytes() const { return maxBytes_; }
  // Refuses TAB, CR and LF (typed or pasted); they are dropped from the input.
  void setRefuseTabAndLineBreaks(bool refuse);
  bool refusesTabAndLineBreaks() const { return refuseControls_; }
  // Refuses characters CP932 cannot store (after the usual Linux-input mapping).
  void setCp932Only(bool only);
  bool cp932Only() const { return cp932Only_; }
  void setSelectAllOnFocus(bool on) { selectAllOnFocus_ = on; }

  // Byte length of the current text in CP932.
  int byteLength() const;

  // What the rules above make of text typed at pos into the current text;
  // used by the validator and by tests.
  QString filtered(const QString& text, int* pos) const;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void init();
  void refilter();
  int maxBytes_ = 0;
  bool refuseControls_ = false;
  bool cp932Only_ = false;
  bool selectAllOnFocus_ = true;
  bool selectOnPress_ = false;
};

}  // namespace qdmx
