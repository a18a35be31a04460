/*
 * Serialises a Drawing into JWW bytes in one forward pass: a settings header, the counted entity
 * list, then the counted block definitions. Header fields carry no names, so the order, width and
 * number of the writes are the format itself, and a value added or dropped shifts what follows.
 * Entities and block definitions are preceded by a class tag numbered as MFC's CArchive does, with
 * one counter shared by both lists. The data version settled in the constructor decides which
 * optional parts appear.
 */
#include "cad/io/jww_writer.h"

#include "cad/io/jww_archive.h"

#include <algorithm>
#include <string_view>

namespace qdmx::cad::jww {

namespace {

using detail::ArchiveWriter;

constexpr int kClassCount = 8;
// Indexed by ClassId, so the two must keep the same order. The names go into the file as they
// stand and identify the record types there.
constexpr const char* kClassNames[kClassCount] = {"CDataSen",    "CDataEnko",  "CDataTen",   "CDataMoji",
                                                  "CDataSunpou", "CDataSolid", "CDataBlock", "CDataList"};
enum ClassId { kSen, kEnko, kTen, kMoji, kSunpou, kSolid, kBlock, kList };

class JwwEmitter {
public:
  // A version below 351 is raised to it, so 300 is written as 351. The layout tests below go by
  // v_, not by d_.version.
  explicit JwwEmitter(const Drawing& d) : d_(d), v_(std::max<std::uint32_t>(d.version, 351)) {}

  // Good for one call per emitter: the buffer is moved out at the end, and the class table and
  // counter would carry on from the first run.
  QByteArray run() {
    w_.reserve(64 * 1024 + d_.entities.size() * 80);
    header();
    list(d_.entities);
    // Definitions are tagged objects as well and continue the numbering begun by the entity list,
    // so both lists have to go through the same emitter, in this order.
    w_.count(d_.blocks.size());
    for (const auto& b : d_.blocks) blockDef(b);
    if (v_ >= 700) w_.u32(0);  // no embedded images
    return std::move(w_.bytes());
  }

private:
  void header() {
    w_.raw("JwwData.", 8);
    w_.u32(v_);
    w_.cstring(d_.memo);
    w_.u32(static_cast<std::uint32_t>(d_.paperSize));
    // The mask keeps the number in 0..15; 16 would wrap to 0.
    w_.u32(static_cast<std::uint32_t>(d_.writeGroup & 15));
    for (const auto& g : d_.groups) {
      w_.u32(static_cast<std::uint32_t>(g.state));
      w_.u32(static_cast<std::uint32_t>(g.writeLayer & 15));
      // Zero, negative and NaN scales all fail the test and become 1.
      w_.f64(g.scale > 0 ? g.scale : 1.0);
      w_.u32(static_cast<std::uint32_t>(g.protect));
      for (const auto& l : g.layers) {
        w_.u32(static_cast<std::uint32_t>(l.state));
        w_.u32(static_cast<std::uint32_t>(l.protect));
      }
    }
    w_.zeros(14 * 4);
    for (int i = 0; i < 5; ++i) w_.u32(0);  // dimension settings: the program's own
    w_.u32(0);
    w_.i32(d_.maxDrawWidth);
    w_.f64(0);
    w_.f64(0);
    w_.f64(1);  // printer origin and scale
    w_.u32(0);
    w_.u32(0);   // grid off
    w_.f64(0);
    w_.f64(0);
    w_.f64(0);
    w_.f64(0);
    w_.f64(0);
    // Names come in two passes, first the layer names group by group, then the group names, well
    // apart from the states written above.
    for (const auto& g : d_.groups)
      for (const auto& l : g.layers) w_.cstring(l.name);
    for (const auto& g : d_.groups) w_.cstring(g.name);
    w_.f64(0);
    w_.f64(36);
    w_.u32(0);
    w_.f64(0);  // shadow
    w_.f64(0);
    w_.f64(0);  // sky diagram
    w_.u32(1);
    for (int i = 0; i < 2; ++i) {  // view and remembered view
      w_.f64(1);
      w_.f64(0);
      w_.f64(0);
    }
    for (int n = 1; n <= 8; ++n) {
      w_.f64(1);
      w_.f64(0);
      w_.f64(0);
      w_.u32(0);
    }
    for (int i = 0; i < 3; ++i) w_.f64(0);
    w_.u32(0);
    for (int i = 0; i < 3; ++i) w_.f64(0);
    w_.u32(0);
    for (int n = 0; n < 10; ++n) w_.f64(0);  // parallel line distances
    w_.f64(0);
    for (int n = 0; n < 10; ++n) {
      w_.u32(d_.penColor[static_cast<size_t>(n)]);
      w_.u32(1);
    }
    for (int n = 0; n < 10; ++n) {
      w_.u32(d_.penColor[static_cast<size_t>(n)]);
      w_.u32(n == 0 ? 1 : 25);
      w_.f64(0.3);
    }
    // Line types 2..9, random lines 11..15, long line types 16..19.
    static constexpr std::uint32_t kPatterns[8] = {0xFFFF00FF, 0xF0F0F0F0, 0xCCCCCCCC, 0xFFF0FF00,
                                                   0xFF18FF18, 0xFF24FF24, 0xFF22FF88, 0x88888888};
    for (std::uint32_t p : kPatterns) {
      w_.u32(p);
      w_.u32(32);
      w_.u32(1);
      w_.u32(1);
    }
    for (int n = 11; n <= 15; ++n) {
      w_.u32(0xFFFFFFFF);
      w_.u32(5);
      w_.u32(50);
      w_.u32(5);
      w_.u32(50);
    }
    // Reuses the patterns of line types 4 to 7: n = 16 takes index 2 (0xCCCCCCCC), n = 19 takes
    // index 5 (0xFF24FF24).
    for (int n = 16; n <= 19; ++n) {
      w_.u32(kPatterns[n - 14]);
      w_.u32(64);
      w_.u32(2);
      w_.u32(2);
    }
    w_.zeros(11 * 4);
    w_.u32(0);  // drawing time
    w_.u32(0);
    w_.zeros(3 * 4);
    w_.zeros(5 * 8);
    w_.zeros(4 * 8);  // last entered sizes
    w_.u32(0);
    w_.u32(0);  // solid colour
    // The loops include their upper bound: 257 colours, 257 colour names, 33 line types and 33
    // line type names. Below 420 the text styles follow directly.
    if (v_ >= 420) {
      for (int n = 0; n <= 256; ++n) {
        w_.u32(d_.penColor[static_cast<size_t>(kSxfColorBase + n)]);
        w_.u32(1);
      }
      for (int n = 0; n <= 256; ++n) {
        w_.cstring(d_.penName[static_cast<size_t>(kSxfColorBase + n)]);
        w_.u32(d_.penColor[static_cast<size_t>(kSxfColorBase + n)]);
        w_.u32(25);
        w_.f64(0.3);
      }
      for (int n = 0; n <= 32; ++n) {
        w_.u32(0xFFFFFFFF);
        w_.u32(32);
        w_.u32(1);
        w_.u32(1);
      }
      for (int n = 0; n <= 32; ++n) {
        w_.cstring(QString());
        w_.u32(0);
        w_.zeros(10 * 8);
      }
    }
    for (int i = 1; i <= 10; ++i) {  // text styles: 2 mm .. 10 mm
      // Styles 1 to 5 give 2, 2.5, 3, 3.5 and 4; styles 6 to 10 give 6, 7, 8, 9 and 10.
      const double h = i <= 5 ? 2.0 + 0.5 * (i - 1) : 5.0 + (i - 5);
      w_.f64(h);
      w_.f64(h);
      w_.f64(0);
      w_.u32(2);
    }
    w_.f64(3);
    w_.f64(3);
    w_.f64(0);
    w_.u32(2);
    w_.u32(1);
    w_.f64(1);
    w_.f64(20);
    w_.u32(0);
    w_.zeros(6 * 8);
  }

  // Writes the mark in front of an object. The first use of a class spells out 0xFFFF, version and
  // name; later uses refer to its number. Classes and objects draw on one counter: line, line, arc
  // gives class 1 with objects 2 and 3, then class 4 with object 5, and the second line is marked
  // 0x8001.
  void tag(int cls) {
    const size_t c = static_cast<size_t>(cls);
    if (classIndex_[c] == 0) {
      w_.u16(0xFFFF);
      w_.u16(static_cast<std::uint16_t>(v_));
      const std::string_view name(kClassNames[c]);
      w_.u16(static_cast<std::uint16_t>(name.size()));
      w_.raw(name.data(), name.size());
      classIndex_[c] = next_++;
    } else if (classIndex_[c] < 0x7FFF) {
      w_.u16(static_cast<std::uint16_t>(0x8000 | classIndex_[c]));
    } else {
      // 0x7FFF is the escape to the 32-bit form, which is why the short form above stops one below
      // it.
      w_.u16(0x7FFF);
      w_.u32(0x80000000u | classIndex_[c]);
    }
    // Needed although this number is not written: CArchive counts objects on loading too, and a
    // missed step would make later class references point at the wrong entry.
    ++next_;  // the object's own number
  }

  // The common start of each record. Style and width are parameters because ten() puts its own
  // style in place of the one in `a`.
  void base(const Attr& a, int penStyle, int penWidth) {
    w_.u32(a.curve);
    w_.u8(static_cast<std::uint8_t>(penStyle));
    w_.u16(static_cast<std::uint16_t>(a.penColor));
    w_.u16(static_cast<std::uint16_t>(penWidth));
    w_.u16(static_cast<std::uint16_t>(a.layer & 15));
    w_.u16(static_cast<std::uint16_t>(a.group & 15));
    w_.u16(a.flags);
  }
  void point(const Point& p) {
    w_.f64(p.x);
    w_.f64(p.y);
  }
  void sen(const Entity& e) {
    base(e.attr, e.attr.penStyle, e.attr.penWidth);
    point(e.p[0]);
    point(e.p[1]);
  }
  void ten(const Entity& e) {
    // Derived from the code, not from the entity's pen style: 100 announces the three symbol
    // fields at the end, 1 means the record stops after the temporary flag.
    const int style = e.code != 0 ? 100 : 1;
    base(e.attr, style, e.attr.penWidth);
    point(e.p[0]);
    w_.u32(e.temporary ? 1 : 0);
    if (style == 100) {
      w_.u32(static_cast<std::uint32_t>(e.code));
      w_.f64(e.symbolAngle);
      w_.f64(e.symbolScale);
    }
  }
  void moji(const Entity& e) {
    base(e.attr, e.attr.penStyle, e.attr.penWidth);
    point(e.p[0]);
    point(e.p[1]);
    w_.u32(static_cast<std::uint32_t>(e.textType));
    w_.f64(e.sizeX);
    w_.f64(e.sizeY);
    w_.f64(e.spacing);
    w_.f64(e.angleDeg);
    w_.cstring(e.font);
    w_.cstring(e.text);
  }

  void entity(const Entity& e) {
    switch (e.kind) {
      case Kind::Line:
        tag(kSen);
        sen(e);
        break;
      case Kind::Arc:
        tag(kEnko);
        base(e.attr, e.attr.penStyle, e.attr.penWidth);
        point(e.p[0]);
        w_.f64(e.radius);
        w_.f64(e.startAngle);
        w_.f64(e.arcAngle);
        w_.f64(e.tilt);
        w_.f64(e.flatness);
        w_.u32(e.fullCircle ? 1 : 0);
        break;
      case Kind::Point:
        tag(kTen);
        ten(e);
        break;
      case Kind::Text:
        tag(kMoji);
        moji(e);
        break;
      case Kind::Dimension: {
        tag(kSunpou);
        base(e.attr, e.attr.penStyle, e.attr.penWidth);
        // Parts are written bare, without tag(), so they take no archive number. Their places are
        // fixed: line at 0, text at 1, lines at 2 and 3, points at 4 to 7. The record holds no
        // part count, so a default entity fills each missing place.
        Entity line, text;
        line.kind = Kind::Line;
        text.kind = Kind::Text;
        sen(e.parts.size() > 0 ? e.parts[0] : line);
        moji(e.parts.size() > 1 ? e.parts[1] : text);
        if (v_ >= 420) {
          w_.u16(static_cast<std::uint16_t>(e.sxfMode));
          for (size_t i = 2; i < 4; ++i) sen(i < e.parts.size() ? e.parts[i] : line);
          Entity pt;
          pt.kind = Kind::Point;
          pt.temporary = true;
          for (size_t i = 4; i < 8; ++i) ten(i < e.parts.size() ? e.parts[i] : pt);
        }
        break;
      }
      case Kind::Solid: {
        tag(kSolid);
        base(e.attr, e.attr.penStyle, e.attr.penWidth);
        // These styles fill the same coordinate pairs with arc data. The pairing is the storage
        // order, not geometry: radius goes with flatness, tilt with the start angle.
        if (e.attr.penStyle >= 101) {
          point(e.p[0]);
          point({e.radius, e.flatness});
          point({e.tilt, e.startAngle});
          point({e.arcAngle, e.solidKind});
        } else {
          for (const auto& p : e.p) point(p);
        }
        // The colour is present for this pen alone; writing it for others would shift the next
        // record.
        if (e.attr.penColor == kCustomSolidPen) w_.u32(e.rgb);
        break;
      }
      case Kind::Block:
        tag(kBlock);
        base(e.attr, e.attr.penStyle, e.attr.penWidth);
        point(e.p[0]);
        w_.f64(e.scaleX);
        w_.f64(e.scaleY);
        w_.f64(e.rotation);
        // Just the number goes here; block contents are in the definitions that run() writes after
        // the entities.
        w_.u32(e.blockNo);
        break;
    }
  }

  void list(const std::vector<Entity>& es) {
    w_.count(es.size());
    for (const auto& e : es) entity(e);
  }

  void blockDef(const BlockDef& b) {
    tag(kList);
    base(b.attr, b.attr.penStyle, b.attr.penWidth);
    w_.u32(b.number);
    w_.u32(b.referenced ? 1 : 0);
    w_.u32(b.time);
    w_.cstring(b.name);
    // The nested entities share the class numbers and the counter of the main list.
    list(b.entities);
  }

  const Drawing& d_;
  std::uint32_t v_;
  ArchiveWriter w_;
  // 0 means the class has not been written yet, so next_ has to start at 1.
  std::uint32_t classIndex_[kClassCount] = {};
  std::uint32_t next_ = 1;
};

}  // namespace

QByteArray writeJww(const Drawing& drawing) { return JwwEmitter(drawing).run(); }

}  // namespace qdmx::cad::jww
