// User areas: flat little-endian byte buffers addressed by byte offset, on the
// drawing (the system area) and on every element.

#include "cad/document/cad_document.h"

#include "platform/cp932.h"

#include <cstring>

namespace qdmx::cad {

namespace {

// No caller's layout comes near this; it only stops a stray offset from
// allocating without bound.
constexpr int kMaxUserArea = 16 * 1024 * 1024;

// Bytes beyond the end read as zero, so a value straddling the end keeps the
// bytes that are there.
template <typename T>
T readLE(const QByteArray& a, int offset) {
    // An offset outside the area gives zero, so a value that was never written reads as its
    // default.
    if (offset < 0 || offset >= a.size()) return T{};
    unsigned char buf[sizeof(T)] = {};
    const int n = std::min<int>(static_cast<int>(sizeof(T)), static_cast<int>(a.size()) - offset);
    std::memcpy(buf, a.constData() + offset, static_cast<size_t>(n));
    // the host is little-endian like the layouts; keep it explicit anyway
    uint64_t bits = 0;
    // Starts at the most significant byte: for the bytes 34 12 it takes 0x12 first, then shifts
    // and adds 0x34, giving 0x1234.
    for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i) bits = (bits << 8) | buf[i];
    T v;
    if constexpr (sizeof(T) == 8) {
        std::memcpy(&v, &bits, 8);
    } else {
        using U = std::make_unsigned_t<T>;
        // Narrowing through the unsigned type and copying the bits keeps the sign: the bytes FF FF
        // become 65535 and then, as int16_t, -1.
        const U u = static_cast<U>(bits);
        std::memcpy(&v, &u, sizeof(T));
    }
    return v;
}

// The inverse of readLE. On the little-endian host the copy fills the low-order bytes of `bits`,
// which the loop then writes lowest first, so 0x1234 becomes 34 12.
template <typename T>
QByteArray bytesLE(T v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof(T));
    QByteArray out(static_cast<int>(sizeof(T)), '\0');
    for (size_t i = 0; i < sizeof(T); ++i) out[static_cast<int>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return out;
}

// The text ends at the first zero byte or at the end of the area, whichever comes first, so a
// missing terminator can't lead the search past the buffer.
QString readStr(const QByteArray& a, int offset) {
    if (offset < 0 || offset >= a.size()) return {};
    const char* p = a.constData() + offset;
    const int room = static_cast<int>(a.size()) - offset;
    const void* nul = std::memchr(p, 0, static_cast<size_t>(room));
    const int len = nul ? static_cast<int>(static_cast<const char*>(nul) - p) : room;
    return fromCp932(QByteArray(p, len));
}

// The text as CP932 plus its terminating zero; false for a character CP932 lacks.
bool strBytes(const QString& s, QByteArray& out) {
    // Built in a local buffer so that `out` keeps its old content when the conversion fails.
    QByteArray b;
    if (!toCp932(cp932PreMap(s), &b)) return false;
    b.append('\0');
    out = b;
    return true;
}

}  // namespace

// Grows the area as needed and fills the gap with zeros: two bytes written at offset 10 into an
// area of 4 make it 12 long, with bytes 4 to 9 zero. It doesn't shrink the area, and a refused
// write leaves it as it was.
bool CadDocument::userAreaWrite(QByteArray& area, int offset, const QByteArray& bytes) {
    // Subtracting on the limit's side avoids the overflow that adding the length to a very large
    // offset could cause.
    if (offset < 0 || offset > kMaxUserArea - bytes.size()) return false;
    const int end = offset + static_cast<int>(bytes.size());
    if (end > area.size()) area.append(QByteArray(end - static_cast<int>(area.size()), '\0'));
    std::memcpy(area.data() + offset, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

// ---- the drawing's own area --------------------------------------------------

int16_t CadDocument::GetUserAreaInt(int offset) const { return readLE<int16_t>(systemArea_, offset); }
int32_t CadDocument::GetUserAreaLong(int offset) const { return readLE<int32_t>(systemArea_, offset); }
double CadDocument::GetUserAreaDouble(int offset) const { return readLE<double>(systemArea_, offset); }
QString CadDocument::GetUserAreaStr(int offset) const { return readStr(systemArea_, offset); }
// Reads past this size give zero or an empty text, just as stored zeros do; the size tells the two
// apart.
int CadDocument::GetUserAreaSize() const { return static_cast<int>(systemArea_.size()); }

bool CadDocument::SetUserAreaInt(int offset, int16_t v) {
    // The touch must precede the write so that the step gets the old bytes. If the write is
    // refused, takeOpenStep finds the area unchanged and drops the entry.
    touchSystemArea();
    return userAreaWrite(systemArea_, offset, bytesLE(v));
}
bool CadDocument::SetUserAreaLong(int offset, int32_t v) {
    touchSystemArea();
    return userAreaWrite(systemArea_, offset, bytesLE(v));
}
bool CadDocument::SetUserAreaDouble(int offset, double v) {
    touchSystemArea();
    return userAreaWrite(systemArea_, offset, bytesLE(v));
}
bool CadDocument::SetUserAreaStr(int offset, const QString& s) {
    QByteArray b;
    // Converted before the touch, so a text that CP932 can't hold opens no step.
    if (!strBytes(s, b)) return false;
    touchSystemArea();
    // A shorter text leaves the tail of a longer one behind its zero: AB over WXYZ gives A, B, 0,
    // Z, 0, and readStr stops at the first zero.
    return userAreaWrite(systemArea_, offset, b);
}

// Replaces the area whole, so it can also shrink it. Oversized input is ignored without notice and
// the old content stays.
void CadDocument::setSystemArea(const QByteArray& bytes) {
    if (bytes.size() > kMaxUserArea) return;
    touchSystemArea();
    systemArea_ = bytes;
}

// ---- element areas ------------------------------------------------------------

int16_t CadDocument::GetElmUserAreaInt(int32_t elm, int offset) const {
    // An unknown element reads as zero, the same as a value that was never set.
    const ElementRecord* r = record(elm);
    return r ? readLE<int16_t>(r->userArea, offset) : 0;
}
int32_t CadDocument::GetElmUserAreaLong(int32_t elm, int offset) const {
    const ElementRecord* r = record(elm);
    return r ? readLE<int32_t>(r->userArea, offset) : 0;
}
double CadDocument::GetElmUserAreaDouble(int32_t elm, int offset) const {
    const ElementRecord* r = record(elm);
    return r ? readLE<double>(r->userArea, offset) : 0.0;
}
QString CadDocument::GetElmUserAreaStr(int32_t elm, int offset) const {
    const ElementRecord* r = record(elm);
    return r ? readStr(r->userArea, offset) : QString();
}
int CadDocument::GetElmUserAreaSize(int32_t elm) const {
    const ElementRecord* r = record(elm);
    return r ? static_cast<int>(r->userArea.size()) : 0;
}

bool CadDocument::SetElmUserAreaInt(int32_t elm, int offset, int16_t v) {
    ElementRecord* r = mutableRecord(elm);
    // Checked ahead of touchElement so that an unknown number opens no step.
    if (!r) return false;
    touchElement(elm);
    return userAreaWrite(r->userArea, offset, bytesLE(v));
}
bool CadDocument::SetElmUserAreaLong(int32_t elm, int offset, int32_t v) {
    ElementRecord* r = mutableRecord(elm);
    if (!r) return false;
    // touchElement copies the record into the step and leaves the document's own in place, so `r`
    // can still be written through afterwards.
    touchElement(elm);
    return userAreaWrite(r->userArea, offset, bytesLE(v));
}
bool CadDocument::SetElmUserAreaDouble(int32_t elm, int offset, double v) {
    ElementRecord* r = mutableRecord(elm);
    if (!r) return false;
    touchElement(elm);
    return userAreaWrite(r->userArea, offset, bytesLE(v));
}
bool CadDocument::SetElmUserAreaStr(int32_t elm, int offset, const QString& s) {
    ElementRecord* r = mutableRecord(elm);
    if (!r) return false;
    QByteArray b;
    // Both refusals, for an unknown element and for unsuitable text, come before anything is
    // recorded or written.
    if (!strBytes(s, b)) return false;
    touchElement(elm);
    return userAreaWrite(r->userArea, offset, b);
}

}  // namespace qdmx::cad
