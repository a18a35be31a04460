// Section and entity parsing of ASCII DXF into the raw model.
#include "cad/io/dxf_parallel.h"
#include "cad/io/dxf_raw.h"
#include "cad/io/dxf_tokenizer.h"
#include "cad/document/large_arrays.h"
#include "cad/document/native_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace qdmx::cad::dxf::detail {

// Looks a name up in three steps, cheapest first: the name of the last call, the spelling exactly
// as given, then the spelling with a-z folded to A-Z. "Walls" and then "WALLS" both answer 0, and
// names_ keeps the first spelling. The table stores views, not copies, so the bytes behind `name`
// must outlive it; the parser passes views into the file buffer.
int NameTable::index(std::string_view name) {
  // The test on last_ matters for an empty name on the first call: it equals the default lastName_
  // and would otherwise answer -1.
  if (last_ >= 0 && name == lastName_) return last_;
  auto it = exact_.find(name);
  int idx;
  if (it != exact_.end()) {
    idx = it->second;
  } else {
    std::string folded(name);
    for (char& c : folded)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    auto f = folded_.find(folded);
    if (f != folded_.end()) {
      idx = f->second;
    } else {
      // Indices are dense and start at 0, which lets layers, blocks and lineTypes be plain vectors
      // indexed by them.
      idx = static_cast<int>(names_.size());
      names_.push_back(name);
      folded_.emplace(std::move(folded), idx);
    }
    // A new spelling of a known name is entered too, so the next lookup of it needs no folded
    // copy.
    exact_.emplace(name, idx);
  }
  lastName_ = name;
  last_ = idx;
  return idx;
}

namespace {
// The fields a stored entity keeps of its raw one, copied either way.
template <class To, class From>
void copyKept(To& to, const From& from) {
  // A field added to StoredEntity has to be added here as well. Otherwise store() leaves it at its
  // default and expand() loses it without a message.
  to.type = from.type;
  to.line = from.line;
  to.layer = from.layer;
  to.aci = from.aci;
  to.rgb = from.rgb;
  to.lineType = from.lineType;
  to.lineWeight = from.lineWeight;
  to.flags = from.flags;
  to.p[0] = from.p[0];
  to.p[1] = from.p[1];
  to.r = from.r;
  to.a0 = from.a0;
  to.a1 = from.a1;
  to.vBegin = from.vBegin;
  to.vCount = from.vCount;
}
}  // namespace

// Packs an entity for keeping. The simple types fit in StoredEntity as they are; the rest also go
// whole into raw.extras, with their index in `extra`. The extrusion must be exactly (0, 0, 1) for
// the short form, because StoredEntity has no fields for it: a circle with ez = -1 takes the long
// way.
StoredEntity store(RawFile& raw, const RawEntity& e) {
  StoredEntity s;
  copyKept(s, e);
  const bool simple = (e.type == RawType::Line || e.type == RawType::Point || e.type == RawType::Circle ||
                       e.type == RawType::Arc || e.type == RawType::Poly) &&
                      e.ex == 0 && e.ey == 0 && e.ez == 1;
  if (!simple) {
    raw.extras.push_back(e);
    s.extra = static_cast<int>(raw.extras.size()) - 1;
  }
  return s;
}

// Inverse of store(). Fields that StoredEntity lacks come from the extra, or from the RawEntity
// defaults when there is none.
RawEntity expand(const RawFile& raw, const StoredEntity& s) {
  RawEntity e;
  if (s.extra >= 0) e = raw.extras[static_cast<size_t>(s.extra)];
  // The kept fields go on top of the extra, not under it. For a POLYLINE with an extrusion the
  // extra was saved with vCount 0, and the VERTEX records that followed raised the count in the
  // stored entity alone.
  copyKept(e, s);
  return e;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// A file value as shown in a message, cut to 40 characters.
QString shown(std::string_view v) {
  return QString::fromLatin1(v.data(), std::min<qsizetype>(v.size(), 40));
}

// No offset in a buffer reaches this value, so a parser with this stop reads on to the terminator.
constexpr std::size_t kNoStop = std::numeric_limits<std::size_t>::max();

// Recursive-descent parser over one tokenizer. Section methods read the "0" group of a record,
// readRecord() gathers the groups after it into g_, and the entity methods then work from g_
// without touching the tokenizer. Failure travels as a false return up to run() or parseChunk(),
// with the message in error_. Modelled entities and their vertices, loops, knots and strings land
// in the tables of raw_.
class Parser {
 public:
  // The parser holds references to `raw` and `progress`, and the tokenizer reads from `buf`, so
  // all three must outlive it.
  Parser(std::string_view buf, RawFile& raw, const std::function<bool(int)>& progress, const Chunking& chunking = {})
      : buf_(buf), tk_(buf), raw_(raw), progress_(progress), chunking_(chunking) {}
  bool run(QString* error);
  // On a worker: the entities of one chunk into this parser's own tables.
  void parseChunk(Chunk& c, const std::atomic<bool>& stop);

 private:
  // Answers false so that callers can write "return fail(...)". The first message wins, since a
  // later one would be a consequence of the first.
  bool fail(std::uint32_t line, const QString& msg) {
    if (error_.isEmpty()) error_ = QStringLiteral("line %1: %2").arg(line).arg(msg);
    return false;
  }
  bool failToken() {
    if (error_.isEmpty()) error_ = tk_.error();
    return false;
  }
  // The pairs after a "0" group up to (not including) the next one.
  bool readRecord(const char* where);
  // For group values that must be numbers: a malformed one ends the parse with its line, value and
  // group code instead of being taken as 0.
  bool num(const Pair& p, double& v) {
    if (parseDouble(p.value, v)) return true;
    return fail(p.line, QStringLiteral("invalid number \"%1\" for group code %2")
                            .arg(shown(p.value))
                            .arg(p.code));
  }
  // Parsed as long long first, so a value such as 3000000000 is reported as invalid rather than
  // wrapped into an int. `v` is written on success alone, and a caller's default stays in place
  // otherwise.
  bool integer(const Pair& p, int& v) {
    long long l;
    if (parseInt(p.value, l) && l >= INT32_MIN && l <= INT32_MAX) {
      v = static_cast<int>(l);
      return true;
    }
    return fail(p.line, QStringLiteral("invalid integer \"%1\" for group code %2")
                            .arg(shown(p.value))
                            .arg(p.code));
  }
  int addString(std::string_view s) {
    raw_.strings.push_back(s);
    return static_cast<int>(raw_.strings.size()) - 1;
  }
  // Counts a record that has no counterpart in the raw model, by type and in total. Skipping is no
  // error, so the parse goes on.
  void skip(std::string_view type) {
    ++raw_.skipped[std::string(type)];
    ++raw_.skippedCount;
  }

  bool header();
  bool tables();
  bool blocks();
  bool skipSection();
  // Entities up to "0 <terminator>"; the terminator record is consumed. With
  // a stop offset, they end before the first record from there on that is
  // no part of a polyline or an insert's attributes (stoppedLine_ tells).
  bool entities(std::vector<StoredEntity>& into, std::string_view terminator);
  // The model space's ENTITIES, in chunks on several threads when large.
  bool modelEntities();
  // Fills 'e' from the pairs of the current record; false on a bad value.
  // 'keep' tells whether the entity is to be kept (model space, visible).
  bool entity(std::string_view type, RawEntity& e, bool& keep, bool& known);
  // Takes the groups that mean the same for the entity types read here. `handled` tells the caller
  // to leave the group alone; `keep` is cleared for a hidden or non-model-space entity and is not
  // set back to true.
  bool common(const Pair& p, RawEntity& e, bool& keep, bool& handled);
  bool hatch(RawEntity& e, bool& keep);
  bool spline(RawEntity& e, bool& keep);
  void addArcPoints(double cx, double cy, double r, double a0, double a1, bool ccw);
  void addEllipsePoints(double cx, double cy, double mx, double my, double ratio, double t0, double t1, bool ccw);

  // Tells the progress every few thousand records; false once it asked to
  // stop. A worker ends instead once its chunk is not wanted.
  bool report() {
    // Lets through one call in 4096, which keeps the callback and the atomic load out of the cost
    // of an ordinary record.
    if ((++records_ & 4095) != 0) return true;
    if (stop_) {
      // Relaxed order is enough: the flag only asks the worker to end, and no other data is read
      // on the strength of it.
      if (!stop_->load(std::memory_order_relaxed)) return true;
      error_ = QStringLiteral("not wanted");
      return false;
    }
    return tell(tk_.offset(buf_));
  }
  // The part of the buffer up to `done` is read.
  bool tell(std::size_t done) {
    if (!progress_) return true;
    // Share of the buffer in whole percent: 50 MB done of 200 MB gives 25. An empty buffer counts
    // as 100, which avoids a division by zero.
    const int p = buf_.empty() ? 100 : static_cast<int>(done * 100 / buf_.size());
    // The percentage told does not go back, even if the caller passes a smaller offset than
    // before.
    percent_ = std::max(percent_, p);
    if (progress_(percent_)) return true;
    error_ = native::cancelledMessage();
    return false;
  }

  std::string_view buf_;
  Tokenizer tk_;
  RawFile& raw_;
  const std::function<bool(int)>& progress_;
  const Chunking chunking_;
  std::uint32_t records_ = 0;
  int percent_ = 0;
  QString error_;
  // Offset at which entities() may end early; kNoStop outside chunked reading.
  std::size_t stopAt_ = kNoStop;
  std::uint32_t stoppedLine_ = 0;  // 0: not stopped
  int noLayer_ = 0;                // the layer of an entity without a layer group
  const std::atomic<bool>* stop_ = nullptr;  // on a worker: set once its chunk is not wanted
  // Groups of the current record, without its "0" group. The next readRecord() overwrites them.
  std::vector<Pair> g_;
  // Set once an ENTITIES section was read; run() needs it to accept a file without EOF.
  bool sawEntities_ = false;
};

bool is(std::string_view v, const char* s) {
  std::string_view t = trimmed(v);
  return t == s;
}

// Puts the next "0" group back for the caller's loop, so each record is read from its own start.
// The end of the buffer is an error here, because a complete record is followed by at least an
// ENDSEC, ENDBLK or similar.
bool Parser::readRecord(const char* where) {
  g_.clear();
  Pair p;
  while (tk_.next(p)) {
    if (p.code == 0) {
      tk_.unget();
      return true;
    }
    g_.push_back(p);
  }
  if (tk_.failed()) return failToken();
  return fail(tk_.line(), QStringLiteral("file ends inside %1 (truncated?)").arg(QLatin1String(where)));
}

// Top-level loop: SECTION, its name in a group 2, then the method for that section, which consumes
// everything through ENDSEC. Sections without a method of their own are passed over by
// skipSection(). The loop ends at EOF or at the first failure, and error_ alone decides the
// answer.
bool Parser::run(QString* error) {
  Pair p;
  // False while a section is being read. Together with sawEntities_ it separates a file that
  // merely lacks EOF from one cut off in the middle.
  bool closed = true;
  for (;;) {
    if (!tk_.next(p)) {
      if (tk_.failed()) {
        failToken();
        break;
      }
      // Some writers stop after the last ENDSEC; accept that only for a
      // drawing that has its entities.
      if (!(closed && sawEntities_)) fail(tk_.line(), QStringLiteral("file ends without EOF (truncated?)"));
      break;
    }
    if (p.code != 0) {
      fail(p.line, QStringLiteral("expected group code 0, found %1").arg(p.code));
      break;
    }
    if (is(p.value, "EOF")) break;
    if (!is(p.value, "SECTION")) {
      fail(p.line, QStringLiteral("expected SECTION, found \"%1\"")
                       .arg(shown(p.value)));
      break;
    }
    Pair name;
    if (!tk_.next(name) || name.code != 2) {
      if (tk_.failed()) failToken();
      else fail(tk_.line(), QStringLiteral("SECTION without a name"));
      break;
    }
    closed = false;
    bool ok;
    std::string_view n = trimmed(name.value);
    if (n == "HEADER") ok = header();
    else if (n == "TABLES") ok = tables();
    else if (n == "BLOCKS") ok = blocks();
    else if (n == "ENTITIES") {
      ok = modelEntities();
      sawEntities_ = true;
    } else ok = skipSection();
    if (!ok) break;
    closed = true;
  }
  if (!error_.isEmpty()) {
    if (error) *error = error_;
    return false;
  }
  return true;
}

// Reads pair by pair and looks at nothing but "0 ENDSEC", so records of unknown shape cannot fail
// here.
bool Parser::skipSection() {
  Pair p;
  while (tk_.next(p)) {
    if (p.code == 0 && is(p.value, "ENDSEC")) return true;
  }
  if (tk_.failed()) return failToken();
  return fail(tk_.line(), QStringLiteral("file ends inside a section (truncated?)"));
}

// A group 9 names a variable and the groups after it carry its value, so `var` is remembered
// across pairs. For example "9 $INSUNITS" followed by "70 4" sets insUnits to 4. Variables other
// than the three below are read past.
bool Parser::header() {
  Pair p;
  std::string_view var;
  while (tk_.next(p)) {
    if (p.code == 0) {
      if (is(p.value, "ENDSEC")) return true;
      return fail(p.line, QStringLiteral("unexpected \"%1\" in HEADER")
                              .arg(shown(p.value)));
    }
    if (p.code == 9) {
      var = trimmed(p.value);
      continue;
    }
    if (var == "$ACADVER" && p.code == 1) raw_.acadVer = trimmed(p.value);
    else if (var == "$DWGCODEPAGE" && p.code == 3) raw_.codePage = trimmed(p.value);
    else if (var == "$INSUNITS" && p.code == 70) {
      if (!integer(p, raw_.insUnits)) return false;
    }
  }
  if (tk_.failed()) return failToken();
  return fail(tk_.line(), QStringLiteral("file ends inside HEADER (truncated?)"));
}

// Reads the layer and line type entries of the tables; entries of other tables have their groups
// read and are then dropped. All tables share this one loop, since the type of a record alone
// tells what it is.
bool Parser::tables() {
  Pair p;
  for (;;) {
    if (!tk_.next(p)) {
      if (tk_.failed()) return failToken();
      return fail(tk_.line(), QStringLiteral("file ends inside TABLES (truncated?)"));
    }
    if (p.code != 0) continue;  // table headers carry their own groups
    std::string_view type = trimmed(p.value);
    if (type == "ENDSEC") return true;
    if (type == "TABLE" || type == "ENDTAB") {
      if (!readRecord("TABLES")) return false;
      continue;
    }
    // Kept from here because readRecord() moves the tokenizer on, and a message should name the
    // line where the record begins.
    const std::uint32_t line = p.line;
    if (!readRecord("TABLES")) return false;
    if (type == "LAYER") {
      RawLayer l;
      std::string_view name;
      bool haveName = false;
      for (const Pair& q : g_) {
        switch (q.code) {
          case 2: name = q.value; haveName = true; break;
          case 62: {
            int c;
            if (!integer(q, c)) return false;
            // The sign of a layer's colour is its on/off switch and the magnitude the colour: -3
            // means colour 3, switched off. Magnitudes outside 1 to 255, such as 0 or 256, become
            // 7.
            l.off = c < 0;
            l.aci = std::abs(c);
            if (l.aci < 1 || l.aci > 255) l.aci = 7;
            break;
          }
          case 420: {
            int c;
            if (!integer(q, c)) return false;
            // Masked to 24 bits, so the result is never negative and cannot be confused with -1,
            // which stands for no true colour.
            l.rgb = c & 0xFFFFFF;
            break;
          }
          // The name gets an index even if no LTYPE record defines it. Since lineTypes grows on
          // LTYPE records alone, such an index can lie past its end.
          case 6: l.lineType = raw_.lineTypeNames.index(trimmed(q.value)); break;
          case 370: if (!integer(q, l.lineWeight)) return false; break;
          case 70: {
            int f;
            if (!integer(q, f)) return false;
            // Bit 1 of the flags is the frozen state; the other bits are not kept.
            l.frozen = (f & 1) != 0;
            break;
          }
          default: break;
        }
      }
      if (!haveName) return fail(line, QStringLiteral("LAYER without a name"));
      int idx = raw_.layerNames.index(name);
      // Both vectors grow together. Entries filled in by the resize belong to names that were seen
      // without a table record, and layerInTable stays false for them.
      if (idx >= static_cast<int>(raw_.layers.size())) {
        raw_.layers.resize(idx + 1);
        raw_.layerInTable.resize(idx + 1, false);
      }
      l.name = addString(name);
      // A second record for the same name, in whatever case, replaces the first.
      raw_.layers[idx] = l;
      raw_.layerInTable[idx] = true;
    } else if (type == "LTYPE") {
      RawLineType t;
      std::string_view name;
      for (const Pair& q : g_) {
        if (q.code == 2) name = trimmed(q.value);
        else if (q.code == 3) t.description = addString(q.value);
        else if (q.code == 49) {
          double d;
          if (!num(q, d)) return false;
          t.pattern.push_back(d);
        }
      }
      // Unlike a LAYER, a line type without a name is passed over, not refused.
      if (name.empty()) continue;
      int idx = raw_.lineTypeNames.index(name);
      if (idx >= static_cast<int>(raw_.lineTypes.size())) raw_.lineTypes.resize(idx + 1);
      t.name = addString(name);
      raw_.lineTypes[idx] = std::move(t);
    }
  }
}

// Each BLOCK record gives name, base point and flags; its entities follow up to ENDBLK and are
// read by the same entities() as the model space. What is stored is the content of the block, not
// yet any placement of it.
bool Parser::blocks() {
  Pair p;
  for (;;) {
    if (!tk_.next(p)) {
      if (tk_.failed()) return failToken();
      return fail(tk_.line(), QStringLiteral("file ends inside BLOCKS (truncated?)"));
    }
    if (p.code != 0) return fail(p.line, QStringLiteral("expected group code 0 in BLOCKS, found %1").arg(p.code));
    std::string_view type = trimmed(p.value);
    if (type == "ENDSEC") return true;
    if (type != "BLOCK") {
      return fail(p.line, QStringLiteral("expected BLOCK, found \"%1\"")
                              .arg(shown(type)));
    }
    const std::uint32_t line = p.line;
    if (!readRecord("BLOCKS")) return false;
    std::string_view name;
    Point base;
    int flags = 0;
    for (const Pair& q : g_) {
      // Group 2 is the name and group 3 a fallback. The order in the file does not matter: a 2
      // overwrites an earlier 3, and a 3 is taken only while the name is empty.
      if (q.code == 2) name = q.value;
      else if (q.code == 3 && name.empty()) name = q.value;
      else if (q.code == 10) { if (!num(q, base.x)) return false; }
      else if (q.code == 20) { if (!num(q, base.y)) return false; }
      else if (q.code == 70) { if (!integer(q, flags)) return false; }
    }
    if (name.empty()) return fail(line, QStringLiteral("BLOCK without a name"));
    int idx = raw_.blockNames.index(name);
    // An INSERT can name a block before its BLOCK record comes, so the index may be old while the
    // slot is new. Slots made only by this resize keep `defined` false.
    if (idx >= static_cast<int>(raw_.blocks.size())) raw_.blocks.resize(idx + 1);
    RawBlock& b = raw_.blocks[idx];
    // A block defined twice keeps the later definition.
    b.entities.clear();
    b.base = base;
    b.xref = (flags & 4) != 0;
    b.defined = true;
    // The block may be re-seated by a nested parse; parse into a local list.
    std::vector<StoredEntity> list;
    if (!entities(list, "ENDBLK")) return false;
    raw_.blocks[idx].entities = std::move(list);
  }
}

bool Parser::common(const Pair& p, RawEntity& e, bool& keep, bool& handled) {
  handled = true;
  switch (p.code) {
    case 8: e.layer = raw_.layerNames.index(trimmed(p.value)); break;
    case 62: {
      int c;
      if (!integer(p, c)) return false;
      // Colour numbers outside 0 to 256 fall back to 256, which is BYLAYER: both -3 and 300 end up
      // there.
      e.aci = (c < 0 || c > 256) ? 256 : c;
      break;
    }
    case 420: {
      int c;
      if (!integer(p, c)) return false;
      // As for layers, the mask keeps -1 free to mean that no true colour was given.
      e.rgb = c & 0xFFFFFF;
      break;
    }
    case 6: {
      std::string_view n = trimmed(p.value);
      // Tested before index(), so that these words become the negative markers instead of taking a
      // place among the line type names.
      if (n.size() == 7 && (n == "BYLAYER" || n == "ByLayer" || n == "bylayer")) e.lineType = kByLayer;
      else if (n.size() == 7 && (n == "BYBLOCK" || n == "ByBlock" || n == "byblock")) e.lineType = kByBlock;
      else e.lineType = raw_.lineTypeNames.index(n);
      break;
    }
    case 370: if (!integer(p, e.lineWeight)) return false; break;
    case 67: {
      int s;
      if (!integer(p, s)) return false;
      // A non-zero 67 puts the entity in paper space. It is still parsed to its end, and merely
      // not stored.
      if (s != 0) keep = false;
      break;
    }
    case 60: {
      int v;
      if (!integer(p, v)) return false;
      if (v != 0) keep = false;
      break;
    }
    case 210: if (!num(p, e.ex)) return false; break;
    case 220: if (!num(p, e.ey)) return false; break;
    case 230: if (!num(p, e.ez)) return false; break;
    default: handled = false; break;
  }
  return true;
}

// Reads records until the terminator and holds two states between them: a POLYLINE collecting its
// VERTEX records, and an INSERT followed by ATTRIBs. Both end at SEQEND. While a polyline is open,
// no other entity is accepted, which is what keeps its vertices in one unbroken run of
// raw_.vertices.
bool Parser::entities(std::vector<StoredEntity>& into, std::string_view terminator) {
  Pair p;
  // Serves as a flag; the entity itself is reached through polyIndex.
  StoredEntity* openPoly = nullptr;  // POLYLINE waiting for its VERTEX records
  bool openPolyKeep = false;
  bool inAttribs = false;         // INSERT followed by ATTRIBs
  std::size_t polyIndex = 0;
  for (;;) {
    if (!tk_.next(p)) {
      if (tk_.failed()) return failToken();
      return fail(tk_.line(), QStringLiteral("file ends before %1 (truncated?)")
                                  .arg(QLatin1String(terminator.data(), terminator.size())));
    }
    if (p.code != 0) return fail(p.line, QStringLiteral("expected group code 0, found %1").arg(p.code));
    // The stop offset does not cut a polyline or an attribute list: with either open, reading goes
    // on past it to SEQEND. The chunk then ends later than the next one starts, which
    // modelEntities() detects by comparing offsets.
    if (tk_.pairStart(buf_) >= stopAt_ && !openPoly && !inAttribs) {
      // The record goes back unread, so pairStart() gives the offset where the following chunk has
      // to begin.
      tk_.unget();
      stoppedLine_ = p.line;
      return true;
    }
    std::string_view type = trimmed(p.value);
    const std::uint32_t line = p.line;
    // While a block is read, ENDSEC means that its ENDBLK is missing. Without this test it would
    // pass for an unknown entity and the next section would be read into the block.
    if (type == "ENDSEC" && terminator != "ENDSEC") return fail(line, QStringLiteral("ENDSEC before ENDBLK"));
    if (type == terminator) {
      if (openPoly) return fail(line, QStringLiteral("POLYLINE without SEQEND"));
      if (terminator == "ENDSEC") return true;  // ENDSEC carries no groups
      // ENDBLK has groups of its own, such as a layer; they are consumed here so that blocks()
      // finds a "0" group next.
      return readRecord("BLOCKS");
    }
    if (!readRecord("an entity")) return false;
    if (!report()) return false;
    if (type == "VERTEX") {
      if (!openPoly) continue;  // stray vertex
      double x = 0, y = 0, b = 0;
      int flags = 0;
      for (const Pair& q : g_) {
        if (q.code == 10) { if (!num(q, x)) return false; }
        else if (q.code == 20) { if (!num(q, y)) return false; }
        else if (q.code == 42) { if (!num(q, b)) return false; }
        else if (q.code == 70) { if (!integer(q, flags)) return false; }
      }
      if (flags & 16) continue;  // spline frame control point
      raw_.vertices.push_back({x, y, b});
      // The count is raised in the stored entity, since the raw one is gone by now. vBegin was
      // fixed when the POLYLINE was read.
      into[polyIndex].vCount++;
      continue;
    }
    if (type == "SEQEND") {
      if (openPoly) {
        // A polyline that is not wanted leaves the list here and not earlier, because its VERTEX
        // records need an open entity to be counted into. It is still the last element, as nothing
        // else is added before SEQEND. Its vertices stay in the table with nothing pointing at
        // them.
        if (!openPolyKeep) into.erase(into.begin() + static_cast<std::ptrdiff_t>(polyIndex));
        openPoly = nullptr;
      }
      inAttribs = false;
      continue;
    }
    // VERTEX and SEQEND were dealt with above, so another type at this point means the polyline
    // was not closed.
    if (openPoly) return fail(line, QStringLiteral("POLYLINE without SEQEND"));
    // Attributes count only after an INSERT that announced them.
    if (type == "ATTRIB" && !inAttribs) continue;
    RawEntity e;
    e.line = line;
    e.layer = noLayer_;
    bool keep = true, known = true;
    if (!entity(type, e, keep, known)) return false;
    // The record's groups have already been consumed, so the loop can simply go on with the next
    // record.
    if (!known) {
      skip(type);
      continue;
    }
    // Set even when the INSERT itself is not kept, so that its ATTRIBs and SEQEND are read as what
    // they are. A kept ATTRIB is stored as a text entity of its own.
    if (type == "INSERT" && e.flags == 1) inAttribs = true;  // 66 = 1: attributes follow
    if (type == "POLYLINE") {
      if (e.flags & (16 | 64)) {  // meshes: not a 2D figure
        skip("POLYLINE (mesh)");
        keep = false;
      }
      e.vBegin = static_cast<std::uint32_t>(raw_.vertices.size());
      e.vCount = 0;
      // Stored even when `keep` is false; the SEQEND branch removes it again.
      into.push_back(store(raw_, e));
      polyIndex = into.size() - 1;
      openPoly = &into.back();
      openPolyKeep = keep;
      continue;
    }
    if (keep) into.push_back(store(raw_, e));
  }
}

// Chunk 0 is parsed here into raw_ while workers parse the later ones into tables of their own,
// which are then appended in file order. A chunk is taken only if the one before ended exactly at
// its start. From the first that fails this or did not parse, the remainder is read on this
// thread, so the result and the messages follow the order of the file.
bool Parser::modelEntities() {
  const std::size_t from = tk_.offset(buf_);
  const int threads = readerThreads();
  const std::size_t rest = buf_.size() - from;
  // One pass on this thread when threads are switched off, the text is short, or there is just one
  // thread. A chunk size set by the caller lifts the last condition.
  if (!chunking_.threads || rest < chunking_.from || (threads < 2 && chunking_.bytes == 0)) return entities(raw_.entities, "ENDSEC");
  // Smaller chunks than this cost more in threads than they save.
  constexpr std::size_t kMinChunk = 256 * 1024;
  // An even share for each thread, but not below the minimum: 1 MB on 8 threads would give 128 KB,
  // so 256 KB is used.
  const std::size_t bytes = chunking_.bytes ? chunking_.bytes : std::max(rest / threads, kMinChunk);
  const std::vector<std::size_t> starts = chunkStarts(buf_, from, tk_.lineEnd(), bytes);
  if (starts.size() < 2) return entities(raw_.entities, "ENDSEC");

  std::vector<Chunk> chunks(starts.size());
  for (std::size_t k = 0; k < starts.size(); ++k) {
    chunks[k].begin = starts[k];
    // The last chunk has no stop and runs to ENDSEC.
    chunks[k].stop = k + 1 < starts.size() ? starts[k + 1] : kNoStop;
  }
  // Work starts at chunk 1, as chunk 0 belongs to this thread; that is also why one thread and one
  // chunk are subtracted. There are at least two chunks here, so the upper bound is not below 1.
  OrderedWork pool(chunks.size(), 1, std::clamp(threads - 1, 1, static_cast<int>(chunks.size()) - 1),
                   [this, &chunks](std::size_t k, const std::atomic<bool>& stop) {
                     // An empty callback: workers do not report progress. It must be a named
                     // object, since the parser keeps a reference to it.
                     const std::function<bool(int)> none;
                     Parser worker(buf_, chunks[k].raw, none);
                     try {
                       worker.parseChunk(chunks[k], stop);
                     } catch (...) {
                       chunks[k].ok = false;  // parsed again on this thread, which meets the same
                     }
                   });
  // Chunk 0 here, straight into the file's tables.
  const std::array<std::size_t, 6> before = {raw_.entities.size(), raw_.extras.size(), raw_.vertices.size(),
                                             raw_.loops.size(),    raw_.numbers.size(), raw_.strings.size()};
  stopAt_ = starts[1];
  stoppedLine_ = 0;
  const bool ok = entities(raw_.entities, "ENDSEC");
  // Reset at once: the fallback at the end calls entities() again and has to reach ENDSEC.
  stopAt_ = kNoStop;
  // stoppedLine_ of 0 with success means that ENDSEC came within the first pass, so the section is
  // complete and the workers' results are not needed.
  if (!ok || stoppedLine_ == 0) return ok;
  // Room for the whole section's tables, guessed from what the first chunk
  // added for its share of the text, taken once while the workers still
  // parse: the joins then write into it instead of moving the tables again
  // and again.
  const double rate = static_cast<double>(rest) / static_cast<double>(std::max<std::size_t>(starts[1] - from, 1));
  auto guess = [rate](auto& v, std::size_t had) {
    // With 40 MB of section and a first chunk of 10 MB, `rate` is 4. If that chunk added 1000
    // entities, room is taken for 1000 * 3 * 1.1 = 3300 more.
    const auto added = static_cast<double>(v.size() - had);
    reserveLarge(v, v.size() + static_cast<std::size_t>(added * (rate - 1) * 1.1));
  };
  guess(raw_.entities, before[0]);
  guess(raw_.extras, before[1]);
  guess(raw_.vertices, before[2]);
  guess(raw_.loops, before[3]);
  guess(raw_.numbers, before[4]);
  guess(raw_.strings, before[5]);
  // Each chunk in turn, as long as the one before ended where it begins.
  std::size_t at = tk_.pairStart(buf_);
  std::uint32_t line = stoppedLine_ - 1;
  const std::function<bool()> tick = [this, &at] { return tell(at); };
  // A mismatch means that the previous chunk ran past this start, for instance to finish a
  // polyline. This chunk then began inside something already read, and its result must not be
  // used.
  for (std::size_t k = 1; k < starts.size() && at == starts[k]; ++k) {
    if (!pool.wait(k, progress_ ? tick : std::function<bool()>())) return false;
    Chunk& c = chunks[k];
    if (!c.ok) break;  // parsed again below, for the message
    appendChunk(raw_, c, line);
    // Gives the chunk's tables back right after the join, so that they do not add up next to the
    // file's own.
    c.raw = RawFile();
    if (chunking_.taken) ++*chunking_.taken;
    if (c.finished) {
      // This chunk met ENDSEC. The tokenizer moves behind it, so that run() continues with the
      // next section and the right line number.
      tk_.seek(buf_, c.end, line + c.lines);
      return tell(c.end);
    }
    at = c.end;
    line += c.lines;
    if (!tell(at)) return false;
  }
  // The rest on this thread, from where the last chunk taken ended.
  pool.stop();
  tk_.seek(buf_, at, line);
  return entities(raw_.entities, "ENDSEC");
}

// Runs entities() on one piece of the buffer and notes where it ended and how many lines it
// covered. Lines count from 0, because the number of lines before the chunk is not known yet.
void Parser::parseChunk(Chunk& c, const std::atomic<bool>& stop) {
  stop_ = &stop;
  // Layer indices here refer to this worker's own name table, where 0 is whatever name the chunk
  // met first. An entity without a layer group therefore carries a marker until the join.
  noLayer_ = kNoLayer;
  tk_.seek(buf_, c.begin, 0);
  stopAt_ = c.stop;
  reserveLarge(raw_.entities, (std::min(c.stop, buf_.size()) - c.begin) / 128);
  c.ok = entities(raw_.entities, "ENDSEC");
  if (!c.ok) return;
  c.finished = stoppedLine_ == 0;
  if (c.finished) {
    c.end = tk_.offset(buf_);
    c.lines = tk_.line();
  } else {
    // Stopped before a record: the end is that record's start, and its line is not yet counted.
    c.end = tk_.pairStart(buf_);
    c.lines = stoppedLine_ - 1;
  }
}

// Translates the groups in g_ into the fields of `e`, by type. Each branch offers a group to
// common() first and handles the rest itself; codes that no branch knows are ignored. A field
// means what its type makes of it, so p[1] is the end of a line but the major axis of an ellipse.
bool Parser::entity(std::string_view type, RawEntity& e, bool& keep, bool& known) {
  bool handled;
  // Reads x from group `base` and y from `base` + 10: for base 11 these are 11 and 21. The z
  // groups are not read, as the model is flat.
  auto point = [&](const Pair& q, int base, int idx) -> bool {
    if (q.code == base) return num(q, e.p[idx].x);
    if (q.code == base + 10) return num(q, e.p[idx].y);
    return true;
  };
  if (type == "LINE" || type == "POINT" || type == "CIRCLE" || type == "ARC" || type == "SOLID" ||
      type == "TRACE" || type == "3DFACE") {
    if (type == "LINE") e.type = RawType::Line;
    else if (type == "POINT") e.type = RawType::Point;
    else if (type == "CIRCLE") e.type = RawType::Circle;
    else if (type == "ARC") e.type = RawType::Arc;
    else if (type == "3DFACE") e.type = RawType::Face;
    else e.type = RawType::Solid;
    bool have13 = false;
    for (const Pair& q : g_) {
      if (!common(q, e, keep, handled)) return false;
      if (handled) continue;
      switch (q.code) {
        case 10: case 20: if (!point(q, 10, 0)) return false; break;
        case 11: case 21: if (!point(q, 11, 1)) return false; break;
        case 12: case 22: if (!point(q, 12, 2)) return false; break;
        case 13: case 23: have13 = true; if (!point(q, 13, 3)) return false; break;
        case 40: if (!num(q, e.r)) return false; break;
        case 50: if (!num(q, e.a0)) return false; break;
        case 51: if (!num(q, e.a1)) return false; break;
        default: break;
      }
    }
    // With three corners given, the fourth repeats the third, so a triangle is a quadrilateral
    // with one side of length zero.
    if (!have13) e.p[3] = e.p[2];
    return true;
  }
  if (type == "ELLIPSE") {
    e.type = RawType::Ellipse;
    e.a0 = 0;
    // Ellipse parameters are in radians, so the defaults of 0 and 360 meant for arcs in degrees
    // are replaced by one full turn.
    e.a1 = 2 * kPi;
    for (const Pair& q : g_) {
      if (!common(q, e, keep, handled)) return false;
      if (handled) continue;
      switch (q.code) {
        case 10: case 20: if (!point(q, 10, 0)) return false; break;
        case 11: case 21: if (!point(q, 11, 1)) return false; break;
        case 40: if (!num(q, e.ratio)) return false; break;
        case 41: if (!num(q, e.a0)) return false; break;
        case 42: if (!num(q, e.a1)) return false; break;
        default: break;
      }
    }
    // Parameters into one turn and a sweep of (0, 2pi]: a crafted 1e300
    // must not reach the drawing.
    const double sweep = std::fmod(e.a1 - e.a0, 2 * kPi);
    e.a0 = std::fmod(e.a0, 2 * kPi);
    // From 5 to 1 the remainder is -4, which becomes a sweep of about 2.283 and an end of about
    // 7.283. From 0 to 2pi the remainder is 0, which becomes the full turn.
    e.a1 = e.a0 + (sweep > 0 && sweep <= 2 * kPi ? sweep : sweep + 2 * kPi);
    if (!std::isfinite(e.a1)) e.a1 = e.a0 + 2 * kPi;
    return true;
  }
  if (type == "LWPOLYLINE" || type == "POLYLINE") {
    e.type = RawType::Poly;
    // For an LWPOLYLINE the vertices follow in this very record; for a POLYLINE they come as
    // VERTEX records and the count stays 0 here.
    e.vBegin = static_cast<std::uint32_t>(raw_.vertices.size());
    const bool lw = type == "LWPOLYLINE";
    for (const Pair& q : g_) {
      if (!common(q, e, keep, handled)) return false;
      if (handled) continue;
      if (q.code == 70) {
        if (!integer(q, e.flags)) return false;
      } else if (lw && q.code == 10) {
        double x;
        if (!num(q, x)) return false;
        // Group 10 opens a vertex; the 20 and 42 after it fill in the latest one. A 20 or 42
        // before the first 10 is ignored, as the last vertex of the table would belong to another
        // entity.
        raw_.vertices.push_back({x, 0, 0});
        ++e.vCount;
      } else if (lw && q.code == 20 && e.vCount > 0) {
        if (!num(q, raw_.vertices.back().y)) return false;
      } else if (lw && q.code == 42 && e.vCount > 0) {
        if (!num(q, raw_.vertices.back().bulge)) return false;
      }
    }
    // Takes back the vertices of an entity that will not be stored. They are the last ones in the
    // table, so cutting it at vBegin removes just these.
    if (!keep && lw) raw_.vertices.resize(e.vBegin);
    return true;
  }
  if (type == "TEXT" || type == "ATTRIB") {
    e.type = RawType::Text;
    int attFlags = 0;
    int genFlags = 0;
    for (const Pair& q : g_) {
      if (!common(q, e, keep, handled)) return false;
      if (handled) continue;
      switch (q.code) {
        case 10: case 20: if (!point(q, 10, 0)) return false; break;
        case 11: case 21: e.hasP1 = true; if (!point(q, 11, 1)) return false; break;
        case 40: if (!num(q, e.height)) return false; break;
        case 41: if (!num(q, e.wfac)) return false; break;
        case 50: if (!num(q, e.rot)) return false; break;
        case 1: e.text = addString(q.value); break;
        case 70: if (!integer(q, attFlags)) return false; break;
        case 71: if (!integer(q, genFlags)) return false; break;
        case 72: if (!integer(q, e.halign)) return false; break;
        // The vertical alignment is group 73 in a TEXT but 74 in an ATTRIB, hence the two cases
        // guarded by type.
        case 73: if (type == "TEXT" && !integer(q, e.valign)) return false; break;
        case 74: if (type == "ATTRIB" && !integer(q, e.valign)) return false; break;
        default: break;
      }
    }
    // Bit 1 marks an invisible attribute.
    if (type == "ATTRIB" && (attFlags & 1)) keep = false;
    if (e.text < 0) keep = false;
    return true;
  }
  if (type == "MTEXT") {
    e.type = RawType::MText;
    std::string joined;
    std::string_view last;
    bool chunks = false;
    for (const Pair& q : g_) {
      if (q.code == 101) break;  // embedded objects reuse the point codes
      if (!common(q, e, keep, handled)) return false;
      if (handled) continue;
      switch (q.code) {
        case 10: case 20: if (!point(q, 10, 0)) return false; break;
        case 11: case 21: e.hasP1 = true; if (!point(q, 11, 1)) return false; break;
        case 40: if (!num(q, e.height)) return false; break;
        case 50: if (!num(q, e.rot)) return false; break;
        case 71: if (!integer(q, e.halign)) return false; break;
        // Long texts come as pieces in group 3 with the remainder in group 1. Group 1 is held
        // apart and joined last: 3 "AB", 3 "CD", 1 "E" gives "ABCDE".
        case 3: joined.append(q.value); chunks = true; break;
        case 1: last = q.value; break;
        default: break;
      }
    }
    if (chunks) {
      joined.append(last);
      raw_.ownedStrings.push_back(std::move(joined));
      // The view is taken from the list's copy after the move. One of `joined` would dangle once
      // this function returns.
      e.text = addString(raw_.ownedStrings.back());
    } else {
      // A text in one piece is a view into the buffer and costs no copy. Without a group 1 it is
      // an empty string, and the entity is still kept.
      e.text = addString(last);
    }
    return true;
  }
  // A table (ACAD_TABLE) draws as its anonymous "*T" block: its block
  // reference part reads as an insert; what follows its AcDbTable marker
  // (cells, styles) reuses the same codes for other things.
  const bool table = type == "ACAD_TABLE";
  if (type == "INSERT" || table) {
    e.type = RawType::Insert;
    e.flags = 0;
    for (const Pair& q : g_) {
      if (table && q.code == 100 && trimmed(q.value) == "AcDbTable") break;
      if (!common(q, e, keep, handled)) return false;
      if (handled) continue;
      switch (q.code) {
        case 2: e.block = raw_.blockNames.index(q.value); break;
        case 10: case 20: if (!point(q, 10, 0)) return false; break;
        case 41: if (!num(q, e.sx)) return false; break;
        case 42: if (!num(q, e.sy)) return false; break;
        case 50: if (!num(q, e.rot)) return false; break;
        case 44: if (!num(q, e.colsp)) return false; break;
        case 45: if (!num(q, e.rowsp)) return false; break;
        case 66: if (!integer(q, e.flags)) return false; break;
        case 70: if (!integer(q, e.cols)) return false; break;
        case 71: if (!integer(q, e.rows)) return false; break;
        default: break;
      }
    }
    // Without a block name there is nothing to insert.
    if (e.block < 0) keep = false;
    // Row and column counts below 1 become 1, so the insert stands for at least one copy.
    if (e.cols < 1) e.cols = 1;
    if (e.rows < 1) e.rows = 1;
    return true;
  }
  if (type == "DIMENSION") {
    e.type = RawType::Dimension;
    for (const Pair& q : g_) {
      if (!common(q, e, keep, handled)) return false;
      if (handled) continue;
      switch (q.code) {
        case 2: e.block = raw_.blockNames.index(q.value); break;
        case 10: case 20: if (!point(q, 10, 0)) return false; break;
        case 11: case 21: if (!point(q, 11, 1)) return false; break;
        // The point index does not follow the group code here: 13 goes to p[2] and 14 to p[3].
        case 13: case 23: if (!point(q, 13, 2)) return false; break;
        case 14: case 24: if (!point(q, 14, 3)) return false; break;
        case 1: e.text = addString(q.value); break;
        case 42: if (!num(q, e.measurement)) return false; break;
        case 50: if (!num(q, e.rot)) return false; break;
        case 70: if (!integer(q, e.dimType)) return false; break;
        default: break;
      }
    }
    return true;
  }
  if (type == "HATCH") return hatch(e, keep);
  if (type == "SPLINE") return spline(e, keep);
  known = false;
  return true;
}

void Parser::addArcPoints(double cx, double cy, double r, double a0, double a1, bool ccw) {
  addEllipsePoints(cx, cy, r, 0, 1, a0, a1, ccw);  // a circle is the ellipse of ratio 1
}

// Adds points along the arc at steps of at most 5 degrees. (mx, my) is the major axis from the
// centre; the minor axis is that vector turned by 90 degrees and scaled by `ratio`. The end point
// is left out, because the next edge of the loop starts there: radius 2 from 0 to 90 gives 18
// points, at 0, 5 and so on to 85.
void Parser::addEllipsePoints(double cx, double cy, double mx, double my, double ratio, double t0,
                              double t1, bool ccw) {
  // Angles in degrees, as hatch edges give them.
  if (!ccw) {
    // Clockwise edges have their angles mirrored and are then walked downwards: 0 to 90 becomes 0
    // to -90, with a sweep of 90.
    t0 = -t0;
    t1 = -t1;
  }
  // fmod, not a loop: a crafted angle of 1e300 must not take forever.
  t0 = std::fmod(t0, 360.0);
  double sweep = std::fmod(ccw ? t1 - t0 : t0 - t1, 360.0);
  // Also turns a negative remainder into the way round through 0: counter-clockwise from 270 to 90
  // gives -180, hence 180.
  if (!(sweep > 0)) sweep += 360;  // equal ends: the full turn
  if (!(sweep <= 360)) sweep = 360;  // not a number
  // The sweep is at most 360 by now, so n lies between 2 and 72 and the cast cannot overflow.
  int n = std::max(2, static_cast<int>(std::ceil(sweep / 5.0)));
  for (int i = 0; i < n; ++i) {
    double t = (t0 + (ccw ? 1 : -1) * sweep * i / n) * kPi / 180;
    double c = std::cos(t), s = std::sin(t);
    raw_.vertices.push_back({cx + mx * c - ratio * my * s, cy + my * c + ratio * mx * s, 0});
  }
}

// The meaning of a group in a hatch depends on its position, so g_ is walked with one index that
// moves forward through the three stages: general groups up to the path count in 91, then the
// paths, and inside a path its edges. What follows the last path is not read.
bool Parser::hatch(RawEntity& e, bool& keep) {
  e.type = RawType::Hatch;
  e.loopBegin = static_cast<std::uint32_t>(raw_.loops.size());
  std::size_t i = 0;
  const std::size_t n = g_.size();
  bool handled;
  int paths = 0;
  for (; i < n; ++i) {
    const Pair& q = g_[i];
    if (!common(q, e, keep, handled)) return false;
    if (handled) continue;
    if (q.code == 2) e.text = addString(q.value);
    else if (q.code == 91) {
      if (!integer(q, paths)) return false;
      ++i;
      break;
    }
  }
  // The count from the file is a bound, not a promise: the loop also ends with the groups, so an
  // overlarge number does no work.
  for (int path = 0; path < paths && i < n; ++path) {
    while (i < n && g_[i].code != 92) ++i;
    if (i >= n) break;
    int pflags;
    if (!integer(g_[i], pflags)) return false;
    ++i;
    Loop loop;
    loop.vBegin = static_cast<std::uint32_t>(raw_.vertices.size());
    // Bit 2 of the path flags marks a polyline, whose vertices are listed directly. Other paths
    // are made of separate edges.
    if (pflags & 2) {
      // Polyline path: 72 has-bulge, 73 closed, 93 count, then 10/20[/42].
      for (; i < n && g_[i].code != 97 && g_[i].code != 92; ++i) {
        const Pair& q = g_[i];
        if (q.code == 10) {
          double x;
          if (!num(q, x)) return false;
          raw_.vertices.push_back({x, 0, 0});
        } else if (q.code == 20 && raw_.vertices.size() > loop.vBegin) {
          if (!num(q, raw_.vertices.back().y)) return false;
        } else if (q.code == 42 && raw_.vertices.size() > loop.vBegin) {
          if (!num(q, raw_.vertices.back().bulge)) return false;
        }
      }
    } else {
      // Edge path: 93 count, then edges each starting with 72.
      while (i < n && g_[i].code != 72 && g_[i].code != 97 && g_[i].code != 92) ++i;
      // One turn per edge. The inner loop stops at the next 72, or at the 97 or 92 that ends the
      // path.
      while (i < n && g_[i].code == 72) {
        int edge;
        if (!integer(g_[i], edge)) return false;
        ++i;
        double v[16] = {0};  // 10,20,11,21,40,50,51
        int ccw = 1;
        std::size_t ctrlBegin = raw_.vertices.size();
        bool ctrl = false;
        for (; i < n && g_[i].code != 72 && g_[i].code != 97 && g_[i].code != 92; ++i) {
          const Pair& q = g_[i];
          double d = 0;
          switch (q.code) {
            case 10: case 20: case 11: case 21: case 40: case 50: case 51:
              if (!num(q, d)) return false;
              break;
            // `continue` inside the switch goes on with the surrounding for loop, so neither this
            // group nor an unlisted one reaches the code below.
            case 73: if (!integer(q, ccw)) return false; continue;
            default: continue;
          }
          if (edge == 4) {
            // Spline edge: its control points stand for it.
            if (q.code == 10) {
              raw_.vertices.push_back({d, 0, 0});
              // Until this edge has its first 10, a 20 must not change the last vertex, which may
              // belong to the edge before.
              ctrl = true;
            } else if (q.code == 20 && ctrl) {
              raw_.vertices.back().y = d;
            }
            continue;
          }
          switch (q.code) {
            case 10: v[0] = d; break;
            case 20: v[1] = d; break;
            case 11: v[2] = d; break;
            case 21: v[3] = d; break;
            case 40: v[4] = d; break;
            case 50: v[5] = d; break;
            case 51: v[6] = d; break;
          }
        }
        (void)ctrlBegin;
        if (edge == 1) {
          // A line edge gives its start point only. Its end is the start of the next edge, and the
          // loop is closed anyway: a square of four edges makes four vertices.
          raw_.vertices.push_back({v[0], v[1], 0});
        } else if (edge == 2) {
          addArcPoints(v[0], v[1], v[4], v[5], v[6], ccw != 0);
        } else if (edge == 3) {
          addEllipsePoints(v[0], v[1], v[2], v[3], v[4], v[5], v[6], ccw != 0);
        }
      }
    }
    loop.vCount = static_cast<std::uint32_t>(raw_.vertices.size()) - loop.vBegin;
    // Two vertices are enough, since with bulges they can enclose an area, such as a circle made
    // of two half arcs. With fewer the loop is dropped.
    if (loop.vCount >= 2) {
      raw_.loops.push_back(loop);
      ++e.loopCount;
    }
  }
  return true;
}

// Collects the groups in local lists first, because controls, fit points, knots and weights may
// come mixed while the shared tables need each spline's data in one run.
bool Parser::spline(RawEntity& e, bool& keep) {
  e.type = RawType::Spline;
  bool handled;
  std::vector<Vertex> ctrl, fit;
  std::vector<double> knots, weights;
  for (const Pair& q : g_) {
    if (!common(q, e, keep, handled)) return false;
    if (handled) continue;
    double d;
    switch (q.code) {
      case 70: if (!integer(q, e.flags)) return false; break;
      case 71: if (!integer(q, e.degree)) return false; break;
      case 40: if (!num(q, d)) return false; knots.push_back(d); break;
      case 41: if (!num(q, d)) return false; weights.push_back(d); break;
      // For a control point the third field of Vertex holds its weight, 1 unless weights are
      // given.
      case 10: if (!num(q, d)) return false; ctrl.push_back({d, 0, 1}); break;
      case 20: if (!num(q, d)) return false; if (!ctrl.empty()) ctrl.back().y = d; break;
      case 11: if (!num(q, d)) return false; fit.push_back({d, 0, 0}); break;
      case 21: if (!num(q, d)) return false; if (!fit.empty()) fit.back().y = d; break;
      default: break;
    }
  }
  // Weights are used if there is exactly one per control point; otherwise all of them stay at 1.
  if (weights.size() == ctrl.size())
    for (size_t k = 0; k < ctrl.size(); ++k) ctrl[k].bulge = weights[k];
  // Controls with knots are evaluated later; fit points alone stand as the curve.
  const std::vector<Vertex>& pts = ctrl.size() >= 2 ? ctrl : fit;
  if (pts.size() < 2) {
    keep = false;
    return true;
  }
  e.vBegin = static_cast<std::uint32_t>(raw_.vertices.size());
  e.vCount = static_cast<std::uint32_t>(pts.size());
  raw_.vertices.insert(raw_.vertices.end(), pts.begin(), pts.end());
  // The knots count only if they fit the curve: controls + degree + 1, so 4 controls of degree 3
  // need 8 knots. A negative degree would wrap in the cast, and the test for degree >= 1 rules it
  // out.
  if (&pts == &ctrl && knots.size() == ctrl.size() + static_cast<size_t>(e.degree) + 1 && e.degree >= 1 &&
      e.degree <= 10) {
    e.knotBegin = static_cast<std::uint32_t>(raw_.numbers.size());
    e.knotCount = static_cast<std::uint32_t>(knots.size());
    raw_.numbers.insert(raw_.numbers.end(), knots.begin(), knots.end());
  } else {
    e.knotCount = 0;  // drawn as the polygon through its points
  }
  return true;
}

}  // namespace

// On failure `raw` keeps what was read up to that point, so a caller has to discard it. The
// strings in it are mostly views into `buffer`, which must stay alive as long as they are used.
bool parseRaw(std::string_view buffer, RawFile& raw, QString* error, const std::function<bool(int)>& progress,
              const Chunking& chunking) {
  // A model-space entity takes some 100 bytes of file at the least.
  reserveLarge(raw.entities, buffer.size() / 128);
  Parser p(buffer, raw, progress, chunking);
  return p.run(error);
}

}  // namespace qdmx::cad::dxf::detail
