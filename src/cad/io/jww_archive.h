#pragma once
// Little-endian readers and writers of MFC archive values (the layer JWW is
// written in). The reader checks every read against the bytes left and keeps
// the first failure with its byte offset; later reads give zeros, so callers
// test ok() where it matters instead of after every value.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

namespace qdmx::cad::jww::detail {

class ArchiveReader {
public:
  explicit ArchiveReader(std::string_view bytes) : b_(bytes) {}

  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  size_t remaining() const { return ok_ ? b_.size() - pos_ : 0; }
  size_t size() const { return b_.size(); }
  std::string_view all() const { return b_; }
  void seek(size_t at) {
    if (ok_ && at <= b_.size()) pos_ = at;
  }

  std::uint8_t u8() {
    if (!need(1)) return 0;
    return static_cast<std::uint8_t>(b_[pos_++]);
  }
  std::uint16_t u16() {
    if (!need(2)) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b_.data() + pos_);
    pos_ += 2;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
  }
  std::uint32_t u32() {
    if (!need(4)) return 0;
    const std::uint32_t v = load32(pos_);
    pos_ += 4;
    return v;
  }
  std::uint32_t peekU32() const { return (ok_ && b_.size() - pos_ >= 4) ? load32(pos_) : 0; }
  float f32() {
    const std::uint32_t v = u32();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  double f64() {
    if (!need(8)) return 0;
    std::uint64_t v;
    std::memcpy(&v, b_.data() + pos_, 8);  // little-endian hosts only, as the build targets
    pos_ += 8;
    double d;
    std::memcpy(&d, &v, 8);
    return d;
  }
  std::string_view bytes(size_t n) {
    if (!need(n)) return {};
    const std::string_view s = b_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  void skip(size_t n) { bytes(n); }
  bool expect(const char* what, size_t n, const char* message) {
    if (b_.size() - pos_ < n || std::memcmp(b_.data() + pos_, what, n) != 0)
      return failHere(QString::fromLatin1(message));
    pos_ += n;
    return true;
  }

  // An MFC CString: a length of 1, 3 or 7 bytes (0xFF escapes), with the
  // marker FF FE FF before it for UTF-16LE text; otherwise CP932 bytes.
  QString cstring();

  // Tells `progress` (when set) the percent read, every few thousand calls;
  // false, as a failure, once it asked to stop.
  void setProgress(const std::function<bool(int)>* progress) { progress_ = progress; }
  bool tick() {
    if (!progress_ || !*progress_ || (++ticks_ & 4095) != 0) return ok_;
    if ((*progress_)(static_cast<int>(pos_ * 100 / (b_.empty() ? 1 : b_.size())))) return ok_;
    return failHere(QStringLiteral("the load was cancelled"));
  }

  bool failHere(const QString& why) { return failAt(pos_, why); }
  bool failAt(size_t at, const QString& why) {
    if (ok_) {
      ok_ = false;
      failPos_ = at;
      why_ = why;
    }
    return false;
  }
  QString errorText() const;

private:
  const std::function<bool(int)>* progress_ = nullptr;
  std::uint32_t ticks_ = 0;
  bool need(size_t n) {
    if (!ok_) return false;
    if (b_.size() - pos_ < n) {
      failAt(pos_, QStringLiteral("the file ends early (%1 more bytes needed)").arg(n));
      return false;
    }
    return true;
  }
  std::uint32_t load32(size_t at) const {
    const auto* p = reinterpret_cast<const unsigned char*>(b_.data() + at);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }

  std::string_view b_;
  size_t pos_ = 0;
  bool ok_ = true;
  size_t failPos_ = 0;
  QString why_;
};

class ArchiveWriter {
public:
  void u8(std::uint8_t v) { out_.append(static_cast<char>(v)); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f32(float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    u32(v);
  }
  void f64(double d) {
    char b[8];
    std::memcpy(b, &d, 8);
    out_.append(b, 8);
  }
  void raw(const char* p, size_t n) { out_.append(p, static_cast<qsizetype>(n)); }
  void raw(const QByteArray& b) { out_.append(b); }
  void zeros(size_t n) { out_.append(static_cast<qsizetype>(n), '\0'); }
  // A CString in CP932; characters CP932 lacks become '?'.
  void cstring(const QString& s);
  // MFC's WriteCount: 2 bytes, or FF FF and 4 bytes.
  void count(size_t n) {
    if (n < 0xFFFF) {
      u16(static_cast<std::uint16_t>(n));
    } else {
      u16(0xFFFF);
      u32(static_cast<std::uint32_t>(n));
    }
  }
  size_t size() const { return static_cast<size_t>(out_.size()); }
  QByteArray& bytes() { return out_; }
  void reserve(size_t n) { out_.reserve(static_cast<qsizetype>(n)); }

private:
  QByteArray out_;
};

// CP932 bytes of a text; characters CP932 lacks become '?'.
QByteArray cp932Lossy(const QString& s);

}  // namespace qdmx::cad::jww::detail
