#include "widgets/text_box.h"

#include <QFocusEvent>
#include <QValidator>

#include "platform/cp932.h"
#include "platform/ui_seam.h"

namespace qdmx {

namespace {

class TextBoxValidator : public QValidator {
 public:
  explicit TextBoxValidator(TextBox* box) : QValidator(box), box_(box) {}
  State validate(QString& input, int& pos) const override {
    // A character the stored text cannot hold is refused where it is typed.
    const bool refused = box_->cp932Only() && !isCp932Encodable(cp932PreMap(input));
    input = box_->filtered(input, &pos);
    if (refused) Beep();
    return Acceptable;
  }

 private:
  TextBox* box_;
};

// Removes the character (one or two UTF-16 units) that ends at end.
int unitsBefore(const QString& s, int end) {
  if (end >= 2 && s[end - 1].isLowSurrogate() && s[end - 2].isHighSurrogate()) return 2;
  return 1;
}

}  // namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) { init(); }

TextBox::TextBox(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
  setObjectName(objectName);
  init();
}

void TextBox::init() { setValidator(new TextBoxValidator(this)); }

// A changed rule applies to the text already there.
void TextBox::refilter() {
  int pos = int(text().size());
  const QString t = filtered(text(), &pos);
  if (t != text()) setText(t);
}

void TextBox::setMaxBytes(int bytes) {
  maxBytes_ = bytes < 0 ? 0 : bytes;
  refilter();
}

void TextBox::setRefuseTabAndLineBreaks(bool refuse) {
  refuseControls_ = refuse;
  refilter();
}

void TextBox::setCp932Only(bool only) {
  cp932Only_ = only;
  refilter();
}

int TextBox::byteLength() const { return cp932Length(text()); }

QString TextBox::filtered(const QString& input, int* pos) const {
  QString s = input;
  int p = pos ? *pos : int(s.size());
  auto removeAt = [&](int i, int n) {
    s.remove(i, n);
    if (p > i) p = p - n < i ? i : p - n;
  };
  if (refuseControls_) {
    for (int i = int(s.size()) - 1; i >= 0; --i) {
      const char16_t c = s[i].unicode();
      if (c == u'\t' || c == u'\r' || c == u'\n') removeAt(i, 1);
    }
  }
  if (cp932Only_) {
    s = cp932PreMap(s);
    if (!isCp932Encodable(s)) {
      for (int i = int(s.size()) - 1; i >= 0; --i) {
        int n = 1;
        if (s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate()) {
          --i;
          n = 2;
        }
        if (!isCp932Encodable(s.mid(i, n))) removeAt(i, n);
      }
    }
  }
  if (maxBytes_ > 0) {
    // What was just typed sits before the cursor: drop it first, keep the rest.
    while (cp932Length(s) > maxBytes_) {
      if (p > 0) {
        const int n = unitsBefore(s, p);
        removeAt(p - n, n);
      } else {
        const int n = unitsBefore(s, int(s.size()));
        removeAt(int(s.size()) - n, n);
      }
    }
  }
  if (pos) *pos = p > s.size() ? int(s.size()) : p;
  return s;
}

void TextBox::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (!selectAllOnFocus_) return;
  if (e->reason() == Qt::MouseFocusReason)
    selectOnPress_ = true;  // the press that follows would drop a selection made now
  else
    selectAll();
}

void TextBox::mousePressEvent(QMouseEvent* e) {
  QLineEdit::mousePressEvent(e);
  if (selectOnPress_) {
    selectOnPress_ = false;
    selectAll();
  }
}

}  // namespace qdmx
