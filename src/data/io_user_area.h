#pragma once
// Typed access to one user area, the drawing's own (the system area) or an
// element's, with texts kept inside their room. The control's string
// operations store CP932 and a terminating zero; a text that fills its room
// exactly would put that zero on the next field, so the writer here puts the
// next field's byte back, and the reader stops at the end of the room.
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qdmx::cad {
class CadDocument;
}

namespace qdmx {

// Room of a string that runs to the end of the area.
inline constexpr int kRoomToEnd = -1;

// The CP932 form of text when it fits in room bytes (any length for
// kRoomToEnd); false for a text too long or with a character CP932 lacks.
bool IO_TextFitsRoom(const QString& text, int room, QByteArray* bytes = nullptr);

// Text taken from outside (a file name, CSV, the master) brought into a room:
// cut on a character boundary, characters CP932 lacks replaced by "?".
QString IO_CutToRoom(const QString& text, int room);

class UserAreaRef {
 public:
  // elm 0 addresses the drawing's own area.
  UserAreaRef(cad::CadDocument& doc, int32_t elm = 0) : doc_(&doc), elm_(elm) {}
  // For reading only: the setters must not be called on it.
  static UserAreaRef reader(const cad::CadDocument& doc, int32_t elm = 0) {
    return UserAreaRef(const_cast<cad::CadDocument&>(doc), elm);
  }

  int16_t getInt(int offset) const;
  int32_t getLong(int offset) const;
  double getDouble(int offset) const;
  // Up to the first zero or the end of the room; bytes that are no CP932
  // character read as "?", so the text always fits its room again.
  QString getStr(int offset, int room) const;
  int size() const;

  bool setInt(int offset, int16_t v) const;
  bool setLong(int offset, int32_t v) const;
  bool setDouble(int offset, double v) const;
  // Refuses (writes nothing) a text that does not fit its room.
  bool setStr(int offset, int room, const QString& text) const;

  cad::CadDocument& document() const { return *doc_; }
  int32_t element() const { return elm_; }

 private:
  QByteArray bytes() const;
  cad::CadDocument* doc_;
  int32_t elm_;
};

}  // namespace qdmx
