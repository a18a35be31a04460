/*
 * Turns the bytes of a Jw_cad file into a Drawing; JWC bytes are handed to readJwc, JWW bytes are
 * parsed here as an MFC object archive. The parser goes front to back through the header, the list
 * of figures and the list of block definitions, because each part begins where the one before it
 * ended. Both lists share one class table, so their objects have to be read in file order. Errors
 * are recorded in the archive reader and passed up as false, and run() copies the text out once. A
 * JWW parse fills a local Drawing that replaces the caller's only on success.
 */
#include "cad/io/jww_reader.h"

#include "cad/io/jww_archive.h"

#include <QFile>

#include <cmath>
#include <cstring>

namespace qdmx::cad::jww {

namespace {

using detail::ArchiveReader;

// MFC class tags of an object stream.
constexpr std::uint16_t kNullTag = 0x0000;
// Followed in the stream by a schema word, a name length and the class name.
constexpr std::uint16_t kNewClassTag = 0xFFFF;
// The low 15 bits hold the table index of a class seen before.
constexpr std::uint16_t kClassTag = 0x8000;
// Announces a 32-bit tag for indices that do not fit in 15 bits.
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
// In the 32-bit tag this bit tells a class reference from an object reference.
constexpr std::uint32_t kBigClassTag = 0x80000000u;

// Object marks a table slot taken by an object instead of a class, so a class reference to it can
// be refused.
enum class Cls : std::int8_t { Object = -1, Sen, Enko, Ten, Moji, Sunpou, Solid, Block, List, Unknown };

// Unknown is a plain answer here, not an error: isRegistration() uses it to probe bytes that may
// be anything, while object() turns it into a failure.
Cls classOf(std::string_view name) {
  if (name == "CDataSen") return Cls::Sen;
  if (name == "CDataEnko") return Cls::Enko;
  if (name == "CDataTen") return Cls::Ten;
  if (name == "CDataMoji") return Cls::Moji;
  if (name == "CDataSunpou") return Cls::Sunpou;
  if (name == "CDataSolid") return Cls::Solid;
  if (name == "CDataBlock") return Cls::Block;
  if (name == "CDataList") return Cls::List;
  return Cls::Unknown;
}

// The smallest body an object can have: the CData part.
constexpr size_t kMinObjectBytes = 2 + 4 + 1 + 2 + 2 + 2 + 2;

// Parses one file, once. The target drawing is filled in place, so after a failed run() it holds
// whatever was read up to that point.
class JwwParser {
public:
  JwwParser(std::string_view bytes, Drawing& d, const std::function<bool(int)>& progress) : r_(bytes), d_(d) {
    // The reader gets a pointer to the caller's function, not a copy, so that function has to
    // outlive the parsing.
    r_.setProgress(&progress);
  }

  bool run(QString* error) {
    if (!header()) return fail(error);
    if (!atListStart()) {
      // Settings this reader does not know (a newer program's) moved the
      // figures: they start where the first figure class is registered.
      // Without one, the list is read where it stands and says what is wrong.
      const size_t found = findListStart(r_.pos());
      // 0 can stand for "not found" because the search begins behind the header, never at byte 0.
      if (found != 0) r_.seek(found);
    }
    if (!entityList(d_.entities, /*inBlock=*/false)) return fail(error);
    if (!blockList()) return fail(error);
    // What follows (the embedded images of version 7.00) is not needed.
    return true;
  }

private:
  // A list starts with its count and, unless empty, the registration of
  // the first object's class: FF FF, the schema, the name's length, "CData...".
  bool isRegistration(size_t at) const {
    const std::string_view b = r_.all();
    // Six bytes precede the name, and the shortest class name, such as "CDataSen", has 8 letters.
    // The longest figure class, "CDataSunpou", has 11, which gives the length limits below.
    if (at + 6 + 8 > b.size()) return false;
    if (static_cast<unsigned char>(b[at]) != 0xFF || static_cast<unsigned char>(b[at + 1]) != 0xFF) return false;
    const size_t len = static_cast<unsigned char>(b[at + 4]) | (static_cast<unsigned char>(b[at + 5]) << 8);
    if (len < 8 || len > 11 || at + 6 + len > b.size()) return false;
    const Cls c = classOf(b.substr(at + 6, len));
    // CDataList belongs to the block definition list, so it cannot mark the start of the figures.
    return c != Cls::Unknown && c != Cls::List;
  }

  // Looks ahead without moving the read position. A short count is followed directly by the
  // registration: 03 00 FF FF is three objects with the first class registered at byte 2.
  bool atListStart() const {
    const std::string_view b = r_.all();
    const size_t at = r_.pos();
    if (!r_.ok() || at + 2 > b.size()) return false;
    const size_t n = static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
    // An empty list has no registration to confirm it, so two zero bytes are accepted as they are.
    if (n == 0) return true;
    // The long count takes 6 bytes: the FFFF marker and a 32-bit number.
    if (n == 0xFFFF) return isRegistration(at + 6);
    return isRegistration(at + 2);
  }

  // The first place after `from` where a list of figures plausibly starts; 0 for none.
  size_t findListStart(size_t from) const {
    const std::string_view b = r_.all();
    for (size_t q = b.find("CData", from); q != std::string_view::npos; q = b.find("CData", q + 1)) {
      // The name needs 6 bytes of registration and at least 2 of count before it, all at or after
      // `from`. For a name at 1000 the registration is at 994, a short count at 992 and a long one
      // at 988.
      if (q < from + 8) continue;
      const size_t reg = q - 6;
      if (!isRegistration(reg)) continue;
      auto u16at = [&](size_t i) {
        return static_cast<size_t>(static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8));
      };
      // The long form is only plausible for a count of at least 0xFFFF, since smaller ones fit in
      // the short form. This keeps stray FF FF bytes from being taken for it.
      if (reg >= from + 6 && u16at(reg - 6) == 0xFFFF && (u16at(reg - 4) | (u16at(reg - 2) << 16)) >= 0xFFFF)
        return reg - 6;  // a long count: FF FF and 4 bytes
      // A count of 0 cannot come before a registered object, and 0xFFFF would be the marker of a
      // long count; in both cases the search goes on.
      const size_t n = u16at(reg - 2);
      if (n != 0 && n != 0xFFFF) return reg - 2;
    }
    return 0;
  }

  bool fail(QString* error) {
    if (error) *error = r_.errorText();
    return false;
  }

  // Reads the fields in stored order and steps over those the model does not keep. The version
  // tests decide which sections exist, so one wrong size shifts everything behind it. Apart from
  // the signature and version, success is tested once at the end.
  bool header() {
    if (!r_.expect("JwwData.", 8, "not a JWW file (no \"JwwData.\" signature)")) return false;
    d_.version = r_.u32();
    const std::uint32_t v = d_.version;
    // Testing ok() first keeps an earlier read error from being replaced by a version message.
    if (r_.ok() && (v < 200 || v > 9999)) return r_.failHere(QStringLiteral("unsupported JWW data version %1").arg(v));
    d_.memo = r_.cstring();
    d_.paperSize = static_cast<int>(r_.u32());
    // The mask keeps the number a valid index into the 16 groups; the write layer below is treated
    // the same way.
    d_.writeGroup = static_cast<int>(r_.u32() & 15);
    for (auto& g : d_.groups) {
      g.state = static_cast<int>(r_.u32());
      g.writeLayer = static_cast<int>(r_.u32() & 15);
      // Kept as stored, even if zero or damaged; scaleOf() substitutes 1 when it is used.
      g.scale = r_.f64();
      g.protect = static_cast<int>(r_.u32());
      for (auto& l : g.layers) {
        l.state = static_cast<int>(r_.u32());
        l.protect = static_cast<int>(r_.u32());
      }
    }
    r_.skip(14 * 4);                 // dummies
    r_.skip(5 * 4);                  // dimension settings
    r_.skip(4);                      // dummy
    // The cast restores the sign: stored FFFFFF9B becomes -101.
    d_.maxDrawWidth = static_cast<std::int32_t>(r_.u32());
    r_.skip(3 * 8 + 4);              // printer origin, scale, rotation
    r_.skip(4 + 8 + 2 * 8 + 2 * 8);  // grid mode, minimum, spacing, origin
    // Names are stored apart from the states above: first all 256 layer names, group by group,
    // then the 16 group names.
    for (auto& g : d_.groups)
      for (auto& l : g.layers) l.name = r_.cstring();
    for (auto& g : d_.groups) g.name = r_.cstring();
    r_.skip(8 + 8 + 4 + 8);          // shadow
    if (v >= 300) r_.skip(2 * 8);    // sky diagram
    r_.skip(4);                      // 2.5D unit
    r_.skip(3 * 8 + 3 * 8);          // view and remembered view
    r_.skip(v >= 300 ? 8 * (3 * 8 + 4) : 4 * (3 * 8));  // mark jumps
    if (v >= 300) r_.skip(3 * 8 + 4 + 2 * 8 + 8 + 4);   // text drawing state
    r_.skip(10 * 8 + 8);             // parallel line distances
    for (int n = 0; n < 10; ++n) {
      d_.penColor[static_cast<size_t>(n)] = r_.u32();
      r_.skip(4);                    // screen width
    }
    r_.skip(10 * (4 + 4 + 8));       // printer pens
    r_.skip(8 * 16 + 5 * 20 + 4 * 16);  // line types, random lines, long line types
    r_.skip(11 * 4);                 // drawing and printing switches
    if (v >= 223) r_.skip(4 + 4 + 3 * 4 + 2 * 8 + 2 * 8 + 8);  // drawing time, 2.5D eyes
    if (v >= 225) r_.skip(8 + 2 * 8 + 8);                      // last entered sizes
    if (v >= 230) r_.skip(2 * 4);                              // solid colour
    if (v >= 420) {
      // 257 entries go to slots 100..356, the last of which is the end of the table.
      for (int n = 0; n <= 256; ++n) {
        d_.penColor[static_cast<size_t>(kSxfColorBase + n)] = r_.u32();
        r_.skip(4);
      }
      for (int n = 0; n <= 256; ++n) {
        d_.penName[static_cast<size_t>(kSxfColorBase + n)] = r_.cstring();
        r_.skip(4 + 4 + 8);
      }
      r_.skip(33 * 16);
      for (int n = 0; n <= 32; ++n) {
        // The name is not kept, but its length varies, so it has to be read to find what follows.
        r_.cstring();
        r_.skip(4 + 10 * 8);
      }
    }
    r_.skip(10 * (3 * 8 + 4));       // text styles 1..10
    r_.skip(3 * 8 + 2 * 4);          // current text
    r_.skip(2 * 8 + 4 + 6 * 8);      // text arrangement and anchor offsets
    return r_.ok();
  }

  // One object of a list: its class tag, then its body.
  bool object(std::vector<Entity>& out, bool inBlock, int depth) {
    // Kept so that errors point at the object's tag, not at the place where reading stopped.
    const size_t at = r_.pos();
    const std::uint16_t tag = r_.u16();
    if (!r_.ok()) return false;
    Cls cls = Cls::Unknown;
    // A null object adds nothing and takes no number in the class table.
    if (tag == kNullTag) return true;
    if (tag == kNewClassTag) {
      r_.u16();  // schema: Jw_cad writes its data version; not checked
      const std::uint16_t len = r_.u16();
      const std::string_view name = r_.bytes(len);
      if (!r_.ok()) return false;
      cls = classOf(name);
      if (cls == Cls::Unknown)
        return r_.failAt(at, QStringLiteral("unknown object class \"%1\"").arg(QString::fromLatin1(name.data(), static_cast<int>(name.size()))));
      map_.push_back(cls);
    } else {
      std::uint32_t index = 0;
      if (tag == kBigObjectTag) {
        const std::uint32_t big = r_.u32();
        if (!r_.ok()) return false;
        if (!(big & kBigClassTag)) return r_.failAt(at, QStringLiteral("repeated object reference (not a Jw_cad list)"));
        index = big & ~kBigClassTag;
      } else if (tag & kClassTag) {
        index = tag & 0x7FFF;
      } else {
        return r_.failAt(at, QStringLiteral("repeated object reference (not a Jw_cad list)"));
      }
      // Indices count from 1, so 0 is invalid, as are numbers not yet given out and those that
      // belong to objects.
      if (index == 0 || index > map_.size() || map_[index - 1] == Cls::Object)
        return r_.failAt(at, QStringLiteral("class reference %1 to nothing known").arg(index));
      cls = map_[index - 1];
    }
    // The object is numbered before its body is read, because the figures inside a block
    // definition take the numbers after it. Numbering it later would shift their class references.
    map_.push_back(Cls::Object);
    if (map_.size() > 0x3FFFFFFEu) return r_.failAt(at, QStringLiteral("too many objects"));
    if (cls == Cls::List) {
      if (inBlock || depth > 0) return r_.failAt(at, QStringLiteral("block definition inside a list of figures"));
      // A definition goes to the drawing's blocks and leaves `out` untouched, which blockList()
      // relies on.
      return blockBody();
    }
    Entity e;
    if (!body(cls, e)) return false;
    // Covers the parts of a dimension too, since the check recurses.
    if (!isFiniteEntity(e)) return r_.failAt(at, QStringLiteral("a figure with a coordinate that is not a number"));
    out.push_back(std::move(e));
    return true;
  }


  bool base(Attr& a) {
    a.curve = r_.u32();
    a.penStyle = r_.u8();
    a.penColor = r_.u16();
    // Data before version 351 has no width field; reading one would misplace the rest of the
    // object.
    a.penWidth = d_.version >= 351 ? r_.u16() : 0;
    // With both numbers cut to 0..15, layerNo() stays within 0..255.
    a.layer = r_.u16() & 15;
    a.group = r_.u16() & 15;
    a.flags = r_.u16();
    return r_.ok();
  }

  Point point() {
    Point p;
    p.x = r_.f64();
    p.y = r_.f64();
    return p;
  }

  bool sen(Entity& e) {
    e.kind = Kind::Line;
    if (!base(e.attr)) return false;
    e.p[0] = point();
    e.p[1] = point();
    return r_.ok();
  }

  bool ten(Entity& e) {
    e.kind = Kind::Point;
    if (!base(e.attr)) return false;
    e.p[0] = point();
    e.temporary = r_.u32() != 0;
    // The symbol fields are present only under these conditions; other points keep code 0 and
    // scale 1.
    if (e.attr.penStyle == 100 && d_.version >= 252) {
      e.code = static_cast<int>(r_.u32());
      e.symbolAngle = r_.f64();
      e.symbolScale = r_.f64();
    }
    return r_.ok();
  }

  bool moji(Entity& e) {
    e.kind = Kind::Text;
    if (!base(e.attr)) return false;
    e.p[0] = point();
    e.p[1] = point();
    e.textType = static_cast<int>(r_.u32());
    e.sizeX = r_.f64();
    e.sizeY = r_.f64();
    e.spacing = r_.f64();
    e.angleDeg = r_.f64();
    e.font = r_.cstring();
    e.text = r_.cstring();
    return r_.ok();
  }

  bool body(Cls cls, Entity& e) {
    switch (cls) {
      case Cls::Sen:
        return sen(e);
      case Cls::Enko:
        e.kind = Kind::Arc;
        if (!base(e.attr)) return false;
        e.p[0] = point();
        e.radius = r_.f64();
        e.startAngle = r_.f64();
        e.arcAngle = r_.f64();
        e.tilt = r_.f64();
        e.flatness = r_.f64();
        e.fullCircle = r_.u32() != 0;
        return r_.ok();
      case Cls::Ten:
        return ten(e);
      case Cls::Moji:
        return moji(e);
      case Cls::Sunpou: {
        e.kind = Kind::Dimension;
        if (!base(e.attr)) return false;
        // The members of a dimension are stored inline, without class tags. They are therefore
        // read with sen(), moji() and ten() directly and take no numbers in the class table.
        Entity line, text;
        if (!sen(line) || !moji(text)) return false;
        e.parts.push_back(std::move(line));
        e.parts.push_back(std::move(text));
        // From version 420 on a dimension has 8 parts, before that 2, so code that uses parts has
        // to check the size.
        if (d_.version >= 420) {
          e.sxfMode = r_.u16();
          for (int i = 0; i < 2; ++i) {
            Entity aux;
            if (!sen(aux)) return false;
            e.parts.push_back(std::move(aux));
          }
          for (int i = 0; i < 4; ++i) {
            Entity pt;
            if (!ten(pt)) return false;
            e.parts.push_back(std::move(pt));
          }
        }
        return r_.ok();
      }
      case Cls::Solid:
        e.kind = Kind::Solid;
        if (!base(e.attr)) return false;
        for (auto& p : e.p) p = point();
        // All four corners are read first because both forms take the same eight numbers. For a
        // circle solid p[0] stays the centre, and a second corner of (5, 1) means radius 5 and
        // flatness 1.
        if (e.attr.penStyle >= 101) {
          // A circle solid keeps its arc in the corner fields.
          e.radius = e.p[1].x;
          e.flatness = e.p[1].y;
          e.tilt = e.p[2].x;
          e.startAngle = e.p[2].y;
          e.arcAngle = e.p[3].x;
          e.solidKind = e.p[3].y;
          // Cleared so that the arc values are not taken for coordinates later.
          e.p[1] = e.p[2] = e.p[3] = Point{};
        }
        if (e.attr.penColor == kCustomSolidPen) e.rgb = r_.u32();
        return r_.ok();
      case Cls::Block:
        e.kind = Kind::Block;
        if (!base(e.attr)) return false;
        e.p[0] = point();
        e.scaleX = r_.f64();
        e.scaleY = r_.f64();
        e.rotation = r_.f64();
        // The number can't be resolved yet, as the definitions come after the figures.
        e.blockNo = r_.u32();
        return r_.ok();
      default:
        return r_.failHere(QStringLiteral("unexpected object class"));
    }
  }

  // Reads a list's length: 16 bits, or 32 bits after the marker 0xFFFF. Each object needs at least
  // its 2-byte tag, so with 600 bytes left a count of 500 is refused, the limit being 300.
  bool count(size_t& n) {
    const size_t at = r_.pos();
    n = r_.u16();
    if (n == 0xFFFF) n = r_.u32();
    if (!r_.ok()) return false;
    if (n > r_.remaining() / 2)
      return r_.failAt(at, QStringLiteral("list of %1 objects is longer than the file").arg(n));
    return true;
  }

  bool entityList(std::vector<Entity>& out, bool inBlock) {
    size_t n = 0;
    if (!count(n)) return false;
    // Memory is set aside only if the remaining bytes could hold that many real objects. A count
    // that passes only because null tags are so short is still read, with the vector growing as
    // needed.
    if (n <= r_.remaining() / kMinObjectBytes) out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i)
      if (!object(out, inBlock, 0) || !r_.tick()) return false;
    return true;
  }

  // The figures are a nested list in the same stream and use the same class table. The block is
  // stored only after all of them have been read.
  bool blockBody() {
    BlockDef b;
    if (!base(b.attr)) return false;
    b.number = r_.u32();
    b.referenced = r_.u32() != 0;
    b.time = r_.u32();
    // Some writers store the time in 8 bytes: a real date's lower half and a
    // zero upper half, where a 4-byte time is followed by the name's length
    // and a list, which are not all zero but for an empty, unnamed block.
    if (b.time != 0 && r_.remaining() >= 4 && r_.peekU32() == 0) r_.skip(4);
    b.name = r_.cstring();
    if (!r_.ok()) return false;
    if (!entityList(b.entities, /*inBlock=*/true)) return false;
    d_.blocks.push_back(std::move(b));
    return true;
  }

  bool blockList() {
    if (r_.remaining() == 0) return true;  // a file cut after its figures: no blocks
    size_t n = 0;
    if (!count(n)) return false;
    for (size_t i = 0; i < n; ++i) {
      std::vector<Entity> none;
      // Each entry must add exactly one block and no figure. Comparing the sizes catches a null
      // tag, which object() accepts without adding anything.
      const size_t before = d_.blocks.size();
      if (!object(none, false, 0)) return false;
      if (!none.empty() || d_.blocks.size() != before + 1)
        return r_.failHere(QStringLiteral("the block definition list holds something else"));
    }
    return true;
  }

  ArchiveReader r_;
  Drawing& d_;
  // Entry n - 1 describes archive number n. The table runs on from the figures into the block list
  // and must not be cleared between them, because blocks refer to classes registered earlier.
  std::vector<Cls> map_;
};

}  // namespace

// Input shorter than a signature simply fails to match and counts as Unknown.
FileKind detectKind(std::string_view bytes) {
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), "JwwData.", 8) == 0) return FileKind::Jww;
  if (bytes.size() >= 13 && std::memcmp(bytes.data(), "jw_cad(c)data", 13) == 0) return FileKind::Jwc;
  return FileKind::Unknown;
}

bool readJww(std::string_view bytes, Drawing& out, QString* error, const std::function<bool(int)>& progress) {
  Drawing d;
  // Drops the constructor's default colours so that the table holds only what the file gives.
  // Below version 420 the SXF slots stay 0, which penRgb() returns as black.
  d.penColor = {};
  JwwParser p(bytes, d, progress);
  if (!p.run(error)) return false;
  out = std::move(d);
  return true;
}

bool readJwAny(std::string_view bytes, Drawing& out, QString* error, const std::function<bool(int)>& progress) {
  switch (detectKind(bytes)) {
    case FileKind::Jww:
      return readJww(bytes, out, error, progress);
    case FileKind::Jwc:
      return readJwc(bytes, out, error, progress);
    default:
      if (error)
        *error = bytes.empty() ? QStringLiteral("the file is empty")
                               : QStringLiteral("not a Jw_cad drawing (no JWW or JWC signature at byte 0)");
      return false;
  }
}

bool readJwFile(const QString& path, Drawing& out, QString* error, const std::function<bool(int)>& progress) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
    return false;
  }
  const QByteArray bytes = f.readAll();
  // readAll() reports no failure itself; without this test a read error could pass for an empty or
  // shortened file.
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
    return false;
  }
  // The view points into `bytes`, which lives until the call returns.
  return readJwAny(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), out, error, progress);
}

}  // namespace qdmx::cad::jww
