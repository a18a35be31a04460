/*
 * Reads and writes numbers and texts at byte offsets of a user area, sending each access to the
 * drawing-wide document call when the element number is 0 and to the per-element call otherwise.
 * Texts are measured in CP932 bytes, not characters. setStr asks IO_TextFitsRoom before it touches
 * the area, and getStr reads back within the same room.
 */
#include "data/io_user_area.h"

#include "cad/document/cad_document.h"
#include "platform/cp932.h"

#include <cstring>

namespace qdmx {

bool IO_TextFitsRoom(const QString& text, int room, QByteArray* bytes) {
  QByteArray b;
  if (!toCp932(cp932PreMap(text), &b)) return false;
  // The room counts text bytes without the terminating zero, so a 4-byte text fits a room of 4.
  // The caller's bytes are filled only once both checks pass.
  if (room != kRoomToEnd && b.size() > room) return false;
  if (bytes) *bytes = b;
  return true;
}

QString IO_CutToRoom(const QString& text, int room) {
  QString mapped = cp932PreMap(text);
  QString clean;
  clean.reserve(mapped.size());
  // Walk by code point so a surrogate pair becomes one "?".
  for (int i = 0; i < mapped.size();) {
    const int n = (mapped[i].isHighSurrogate() && i + 1 < mapped.size()) ? 2 : 1;
    const QString ch = mapped.mid(i, n);
    clean += isCp932Encodable(ch) ? ch : QStringLiteral("?");
    i += n;
  }
  if (room == kRoomToEnd) return clean;
  return cp932Left(clean, room);
}

QByteArray UserAreaRef::bytes() const {
  if (elm_ == 0) return doc_->systemArea();
  const cad::ElementRecord* r = doc_->record(elm_);
  // An element without a record yields no bytes, so getStr returns an empty text for it.
  return r ? r->userArea : QByteArray();
}

int16_t UserAreaRef::getInt(int offset) const {
  return elm_ == 0 ? doc_->GetUserAreaInt(offset) : doc_->GetElmUserAreaInt(elm_, offset);
}
int32_t UserAreaRef::getLong(int offset) const {
  return elm_ == 0 ? doc_->GetUserAreaLong(offset) : doc_->GetElmUserAreaLong(elm_, offset);
}
double UserAreaRef::getDouble(int offset) const {
  return elm_ == 0 ? doc_->GetUserAreaDouble(offset) : doc_->GetElmUserAreaDouble(elm_, offset);
}
int UserAreaRef::size() const {
  return elm_ == 0 ? doc_->GetUserAreaSize() : doc_->GetElmUserAreaSize(elm_);
}

QString UserAreaRef::getStr(int offset, int room) const {
  const QByteArray a = bytes();
  if (offset < 0 || offset >= a.size()) return {};
  int len = static_cast<int>(a.size()) - offset;
  if (room != kRoomToEnd && room < len) len = room;
  const char* p = a.constData() + offset;
  // The search stays within len because a text that fills its room has no zero of its own there.
  const void* nul = std::memchr(p, 0, static_cast<size_t>(len));
  if (nul) len = static_cast<int>(static_cast<const char*>(nul) - p);
  // Damaged bytes read as "?", and never half a character at the room's end,
  // so whatever is read fits its room again.
  QString text = fromCp932(cp932LeftBytes(QByteArray(p, len), len));
  text.replace(QChar(0xFFFD), QLatin1Char('?'));
  return text;
}

bool UserAreaRef::setInt(int offset, int16_t v) const {
  return elm_ == 0 ? doc_->SetUserAreaInt(offset, v) : doc_->SetElmUserAreaInt(elm_, offset, v);
}
bool UserAreaRef::setLong(int offset, int32_t v) const {
  return elm_ == 0 ? doc_->SetUserAreaLong(offset, v) : doc_->SetElmUserAreaLong(elm_, offset, v);
}
bool UserAreaRef::setDouble(int offset, double v) const {
  return elm_ == 0 ? doc_->SetUserAreaDouble(offset, v) : doc_->SetElmUserAreaDouble(elm_, offset, v);
}

bool UserAreaRef::setStr(int offset, int room, const QString& text) const {
  QByteArray b;
  if (offset < 0 || !IO_TextFitsRoom(text, room, &b)) return false;
  const int end = offset + static_cast<int>(b.size());  // where the zero lands
  // Taken before the write, since the terminating zero overwrites the byte that has to be put
  // back.
  const QByteArray before = bytes();
  // A 4-byte text at offset 10 in a room of 4 gives end 14, so its zero lands on the first byte
  // after the room. If the area had no byte there, nothing needs keeping.
  const bool full = room != kRoomToEnd && b.size() == room && room > 0;
  const bool keepNext = full && end < before.size();
  const auto nextByte = keepNext ? static_cast<unsigned char>(before[end]) : 0;
  const bool ok = elm_ == 0 ? doc_->SetUserAreaStr(offset, text) : doc_->SetElmUserAreaStr(elm_, offset, text);
  if (!ok) return false;
  if (keepNext) {
    // The last text byte and the next field's byte as one word, so the area does not grow.
    const auto last = static_cast<unsigned char>(b[b.size() - 1]);
    // Last byte 0x41 and next byte 0x05 make 0x0541; with the low byte stored first, 0x41 returns
    // to end - 1 and 0x05 to end.
    const auto word = static_cast<uint16_t>(last | (nextByte << 8));
    int16_t v;
    std::memcpy(&v, &word, 2);
    return setInt(end - 1, v);
  }
  return true;
}

}  // namespace qdmx
