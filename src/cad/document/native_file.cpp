// The native drawing file: writing the SQLite image of a drawing, reading and
// checking it, and CadDocument::LoadFile / SaveFile.
//
// Both directions go through an in-memory database (sqlite3_serialize and
// sqlite3_deserialize): the bytes are written with the safe-write helper, so
// the target is only ever replaced by a complete file, and a load reads a
// file into a new document that replaces the drawing only when every part
// of it has passed the checks.

#include "cad/document/native_file.h"

#include "cad/document/cad_document.h"
#include "platform/safe_write.h"

#include <QFile>
#include <new>
#include <QVariant>
#include <QtEndian>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace qdmx::cad {

namespace {

// Written to the meta table's "format" row and compared exactly by readDrawing. Changing it makes
// files already saved be refused as not being drawings of this system.
constexpr char kFormatName[] = "QDMX drawing";
// Name of the dynamic property that carries the last error on the document itself.
// setLastFileError writes it, an empty string after a successful load or save, and LastFileError
// reads it back.
constexpr char kErrorProperty[] = "qdmxLastFileError";
// 1 GiB. LoadFile compares the size on disk with this before it reads the whole file into memory;
// a file of exactly 1,073,741,824 bytes still passes.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
// On load the limit applies to two columns: the drawing's system_area and the user_area of each
// element row.
constexpr int kMaxUserAreaBytes = 16 * 1024 * 1024;  // what the document accepts
constexpr int kMaxLineWidth = 255;
// Inclusive: a stored degree of 64 is read, 65 fails the blob.
constexpr int kMaxSplineDegree = 64;
// Far beyond any drawing (a million kilometres in millimetres), and small
// enough that no box or length computed from it overflows.
constexpr double kMaxMagnitude = 1e15;

// ---- little-endian blobs ----------------------------------------------------

class BlobOut {
public:
    QByteArray b;
    // Stays false until the owner resets it, because f64 only ever ands into it. The bytes are
    // appended all the same, so a caller has to test this after the last put and before it stores
    // b.
    bool finite = true;  // false once a number was written that no file may hold

    // Appends sizeof(T) bytes in little-endian order whatever the host is, so the argument's type
    // fixes the width in the file. A uint32_t 1 becomes 01 00 00 00; passing a wider type by
    // accident would shift everything after it.
    template <class T>
    void raw(T v) {
        const T le = qToLittleEndian(v);
        b.append(reinterpret_cast<const char*>(&le), sizeof le);
    }
    void u8(uint8_t v) { b.append(static_cast<char>(v)); }
    void i32(int32_t v) { raw(v); }
    void u32(uint32_t v) { raw(v); }
    void f64(double v) {
        // The bound is inclusive, as in BlobIn::f64, so a number accepted here is accepted on
        // reading too. NaN and infinities are caught by isfinite.
        finite = finite && std::isfinite(v) && std::abs(v) <= kMaxMagnitude;
        // The double is moved into an integer of the same size so that the byte swap works on its
        // bit pattern; each value comes back bit for bit, negative zero included.
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        raw(u);
    }
    void flag(bool v) { u8(v ? 1 : 0); }
    void str(const QString& s) {
        // The count is in UTF-16 code units, not bytes or characters: "ab" takes 4 bytes of count
        // and 4 of text. Units are written unchanged, so an unpaired surrogate survives the round
        // trip, which a conversion to UTF-8 would not give.
        u32(static_cast<uint32_t>(s.size()));
        for (QChar c : s) raw<uint16_t>(c.unicode());
    }
    void bytes(const QByteArray& d) {
        u32(static_cast<uint32_t>(d.size()));
        b.append(d);
    }
    void pt(Pt p) {
        f64(p.x);
        f64(p.y);
    }
    void pts(const std::vector<Pt>& v) {
        u32(static_cast<uint32_t>(v.size()));
        for (const Pt& p : v) pt(p);
    }
};

// Reads what BlobOut wrote. Every read is bounds-checked; the first failure
// sticks and later reads give zeros.
class BlobIn {
public:
    // Keeps only a view, so the memory must outlive the reader. A null pointer counts as length 0,
    // which lets a NULL column reach the decoders and fail there as cut-off data.
    BlobIn(const void* p, size_t n) : p_(static_cast<const char*>(p)), n_(p ? n : 0) {}

    bool ok() const { return why_ == nullptr; }
    const char* why() const { return why_; }
    // False after a failure even when the position is at the end, so callers that report left-over
    // bytes test ok() first.
    bool atEnd() const { return ok() && pos_ == n_; }
    size_t left() const { return n_ - pos_; }
    void fail(const char* why) {
        // Only the first reason is kept, since later failures usually follow from it. The pointer
        // is stored, not the text, so pass string literals.
        if (!why_) why_ = why;
    }

    template <class T>
    T raw() {
        // A short read does not move the position; the failure recorded here makes every later
        // read return zero, so decoders can run through their fields without a test after each
        // one.
        if (!ok() || left() < sizeof(T)) {
            fail("a value is cut off");
            return T{};
        }
        // Copied rather than read through a cast pointer, because values lie unaligned: an edge,
        // for instance, starts with a single byte before its doubles.
        T v;
        std::memcpy(&v, p_ + pos_, sizeof v);
        pos_ += sizeof v;
        return qFromLittleEndian(v);
    }
    uint8_t u8() { return raw<uint8_t>(); }
    int32_t i32() { return raw<int32_t>(); }
    uint32_t u32() { return raw<uint32_t>(); }
    double f64() {
        const uint64_t u = raw<uint64_t>();
        double d;
        std::memcpy(&d, &u, sizeof d);
        if (!std::isfinite(d)) {
            fail("a number is not finite");
            return 0;
        }
        if (std::abs(d) > kMaxMagnitude) {
            fail("a number is out of range");
            return 0;
        }
        return d;
    }
    bool flag() {
        const uint8_t v = u8();
        if (v > 1) fail("a flag is neither 0 nor 1");
        return v == 1;
    }
    int colour() {
        const int32_t v = i32();
        // On failure the result is 0, a valid palette index, so the value alone does not show the
        // error; the caller has to look at ok().
        if (v < 0 || v >= kPaletteSize) {
            fail("a colour index is out of range");
            return 0;
        }
        return v;
    }
    int nonNegative() {
        const int32_t v = i32();
        if (v < 0) {
            fail("a value is negative");
            return 0;
        }
        return v;
    }
    // A count of items of at least `itemBytes` each: never more than the
    // blob still holds.
    uint32_t count(size_t itemBytes) {
        const uint32_t c = u32();
        // The division keeps the test free of overflow, where c * itemBytes could wrap. With 40
        // bytes left and 16 per item, 2 passes and 3 fails. Because of this a damaged count cannot
        // make the callers reserve more items than the blob has room for.
        if (ok() && c > left() / itemBytes) {
            fail("a count exceeds the data that follows");
            return 0;
        }
        return ok() ? c : 0;
    }
    QString str() {
        const uint32_t n = count(2);
        QString s;
        if (!ok()) return s;
        // The count has already been checked against two bytes per unit, so the resize is bounded
        // by the blob and the reads in the loop cannot run out.
        s.resize(static_cast<qsizetype>(n));
        for (uint32_t i = 0; i < n; ++i) s[static_cast<qsizetype>(i)] = QChar(raw<uint16_t>());
        return s;
    }
    QByteArray bytes() {
        const uint32_t n = count(1);
        if (!ok()) return {};
        // This constructor copies, so the result stays valid after the statement steps on and the
        // row's memory is gone.
        QByteArray d(p_ + pos_, static_cast<qsizetype>(n));
        pos_ += n;
        return d;
    }
    Pt pt() {
        const double x = f64();
        const double y = f64();
        return {x, y};
    }
    std::vector<Pt> pts() {
        // Two doubles per point make 16 bytes. The loop ends at the first bad number, so the list
        // may be shorter than announced; it may be used only if ok() still holds.
        const uint32_t n = count(16);
        std::vector<Pt> v;
        v.reserve(n);
        for (uint32_t i = 0; i < n && ok(); ++i) v.push_back(pt());
        return v;
    }

private:
    const char* p_;
    size_t n_;
    size_t pos_ = 0;
    const char* why_ = nullptr;
};

// ---- geometry ------------------------------------------------------------------

void put(BlobOut& o, const TextAttr& a) {
    // Nothing in a blob names or tags its fields: the order and widths in each put are the file
    // format, and the matching get must read the same sequence. Adding, dropping or swapping a
    // field changes the format for files already written.
    o.str(a.font);
    o.f64(a.height);
    o.f64(a.width);
    o.f64(a.angle);
    o.i32(a.position);
    o.i32(a.frameType);
    o.i32(a.frameColor);
    o.i32(a.arrowColor);
}
void get(BlobIn& in, TextAttr& a) {
    a.font = in.str();
    a.height = in.f64();
    a.width = in.f64();
    a.angle = in.f64();
    // Position and frame type are taken as any 32-bit value, while the two colours below must be
    // palette indices.
    a.position = in.i32();
    a.frameType = in.i32();
    a.frameColor = in.colour();
    a.arrowColor = in.colour();
}

// 73 bytes: the flag byte and nine doubles. It must follow any change to the Edge put and get,
// since getEdges uses it to judge the count; a value above the real size would refuse good files.
constexpr size_t kEdgeBytes = 1 + 9 * 8;

// Both the line and the arc part are kept: records compare whole.
void put(BlobOut& o, const Edge& e) {
    // Bit 0 marks an arc and bit 1 a reversed edge, so a reversed arc is stored as 3 and a plain
    // forward line as 0.
    o.u8(static_cast<uint8_t>((e.isArc ? 1 : 0) | (e.reversed ? 2 : 0)));
    o.f64(e.line.x1);
    o.f64(e.line.y1);
    o.f64(e.line.x2);
    o.f64(e.line.y2);
    o.f64(e.arc.cx);
    o.f64(e.arc.cy);
    o.f64(e.arc.r);
    o.f64(e.arc.sa);
    o.f64(e.arc.ea);
}
void get(BlobIn& in, Edge& e) {
    const uint8_t f = in.u8();
    // Only the two known bits may be set. Reading goes on after the failure, but the remaining
    // fields then come back as zeros.
    if (f > 3) in.fail("an edge kind is unknown");
    e.isArc = (f & 1) != 0;
    e.reversed = (f & 2) != 0;
    e.line.x1 = in.f64();
    e.line.y1 = in.f64();
    e.line.x2 = in.f64();
    e.line.y2 = in.f64();
    e.arc.cx = in.f64();
    e.arc.cy = in.f64();
    e.arc.r = in.f64();
    e.arc.sa = in.f64();
    e.arc.ea = in.f64();
}
void putEdges(BlobOut& o, const std::vector<Edge>& v) {
    o.u32(static_cast<uint32_t>(v.size()));
    for (const Edge& e : v) put(o, e);
}
std::vector<Edge> getEdges(BlobIn& in) {
    const uint32_t n = in.count(kEdgeBytes);
    // The whole vector is created up front, which count has bounded: 1,000 edges are believed only
    // if 73,000 bytes follow. After a failure the vector keeps its full length with zeroed edges,
    // so the caller must check the reader.
    std::vector<Edge> v(n);
    for (Edge& e : v) get(in, e);
    return v;
}
void putLoops(BlobOut& o, const std::vector<Loop>& loops) {
    o.u32(static_cast<uint32_t>(loops.size()));
    for (const Loop& l : loops) putEdges(o, l);
}
std::vector<Loop> getLoops(BlobIn& in) {
    // The smallest loop is an empty one, which is just its own 4-byte edge count. A larger figure
    // here would wrongly refuse a list of empty loops.
    const uint32_t n = in.count(4);
    std::vector<Loop> v;
    v.reserve(n);
    for (uint32_t i = 0; i < n && in.ok(); ++i) v.push_back(getEdges(in));
    return v;
}
void put(BlobOut& o, const HatchSetting& h) {
    o.str(h.patternFile);
    o.str(h.name);
    o.f64(h.angle);
    o.f64(h.scale);
}
void get(BlobIn& in, HatchSetting& h) {
    // The record receives the result of patternFileBaseName, not the stored string, so the two may
    // differ when the file holds something that function alters.
    h.patternFile = patternFileBaseName(in.str());
    h.name = in.str();
    h.angle = in.f64();
    h.scale = in.f64();
}

void put(BlobOut& o, const PointGeom& g) { o.pt({g.x, g.y}); }
void get(BlobIn& in, PointGeom& g) {
    g.x = in.f64();
    g.y = in.f64();
}
void put(BlobOut& o, const LineGeom& g) {
    o.f64(g.x1);
    o.f64(g.y1);
    o.f64(g.x2);
    o.f64(g.y2);
}
void get(BlobIn& in, LineGeom& g) {
    g.x1 = in.f64();
    g.y1 = in.f64();
    g.x2 = in.f64();
    g.y2 = in.f64();
}
void put(BlobOut& o, const CircleGeom& g) {
    o.f64(g.cx);
    o.f64(g.cy);
    o.f64(g.r);
}
void get(BlobIn& in, CircleGeom& g) {
    g.cx = in.f64();
    g.cy = in.f64();
    g.r = in.f64();
}
void put(BlobOut& o, const ArcGeom& g) {
    o.f64(g.cx);
    o.f64(g.cy);
    o.f64(g.r);
    o.f64(g.sa);
    o.f64(g.ea);
}
void get(BlobIn& in, ArcGeom& g) {
    g.cx = in.f64();
    g.cy = in.f64();
    g.r = in.f64();
    g.sa = in.f64();
    g.ea = in.f64();
}
void put(BlobOut& o, const PolyGeom& g) { o.pts(g.pts); }
void get(BlobIn& in, PolyGeom& g) { g.pts = in.pts(); }
void put(BlobOut& o, const EllipseGeom& g) {
    o.f64(g.cx);
    o.f64(g.cy);
    o.f64(g.rx);
    o.f64(g.ry);
    o.f64(g.angle);
}
void get(BlobIn& in, EllipseGeom& g) {
    g.cx = in.f64();
    g.cy = in.f64();
    g.rx = in.f64();
    g.ry = in.f64();
    g.angle = in.f64();
}
void put(BlobOut& o, const EllipseArcGeom& g) {
    o.f64(g.cx);
    o.f64(g.cy);
    o.f64(g.rx);
    o.f64(g.ry);
    o.f64(g.angle);
    o.f64(g.sa);
    o.f64(g.ea);
}
void get(BlobIn& in, EllipseArcGeom& g) {
    g.cx = in.f64();
    g.cy = in.f64();
    g.rx = in.f64();
    g.ry = in.f64();
    g.angle = in.f64();
    g.sa = in.f64();
    g.ea = in.f64();
}
void put(BlobOut& o, const BezierGeom& g) { o.pts(g.pts); }
void get(BlobIn& in, BezierGeom& g) { g.pts = in.pts(); }
void put(BlobOut& o, const SplineGeom& g) {
    o.pts(g.pts);
    o.i32(g.degree);
}
void get(BlobIn& in, SplineGeom& g) {
    g.pts = in.pts();
    g.degree = in.i32();
    // Checked only against the fixed range 0 to 64; the number of control points plays no part
    // here.
    if (g.degree < 0 || g.degree > kMaxSplineDegree) in.fail("a spline degree is out of range");
}
void put(BlobOut& o, const DimensionGeom& g) {
    o.i32(g.kind);
    o.pts(g.ptsA);
    o.pts(g.ptsB);
    o.str(g.text);
    o.f64(g.textWidth);
    o.f64(g.textHeight);
    o.i32(g.textColor);
    o.i32(g.slineColor);
    o.i32(g.arrowColor);
}
void get(BlobIn& in, DimensionGeom& g) {
    g.kind = in.i32();
    g.ptsA = in.pts();
    g.ptsB = in.pts();
    g.text = in.str();
    g.textWidth = in.f64();
    g.textHeight = in.f64();
    g.textColor = in.colour();
    g.slineColor = in.colour();
    g.arrowColor = in.colour();
}
void put(BlobOut& o, const TextGeom& g) {
    o.f64(g.x);
    o.f64(g.y);
    o.str(g.text);
    put(o, g.attr);
}
void get(BlobIn& in, TextGeom& g) {
    g.x = in.f64();
    g.y = in.f64();
    g.text = in.str();
    get(in, g.attr);
}
void put(BlobOut& o, const StringGeom& g) {
    o.pts(g.pts);
    o.str(g.text);
    put(o, g.attr);
}
void get(BlobIn& in, StringGeom& g) {
    g.pts = in.pts();
    g.text = in.str();
    get(in, g.attr);
}
void put(BlobOut& o, const PartGeom& g) {
    o.str(g.name);
    o.f64(g.x);
    o.f64(g.y);
    o.f64(g.angle);
    o.f64(g.param);
    o.f64(g.scaleX);
    o.f64(g.scaleY);
    o.flag(g.flag);
}
void get(BlobIn& in, PartGeom& g) {
    g.name = in.str();
    g.x = in.f64();
    g.y = in.f64();
    g.angle = in.f64();
    g.param = in.f64();
    g.scaleX = in.f64();
    g.scaleY = in.f64();
    g.flag = in.flag();
}
void put(BlobOut& o, const PartDefGeom& g) {
    // The name is stored inside the blob as well as in the row's name column, and readDrawing
    // requires the two to agree.
    o.str(g.name);
    putEdges(o, g.shapes);
}
void get(BlobIn& in, PartDefGeom& g) {
    g.name = in.str();
    g.shapes = getEdges(in);
}
void put(BlobOut& o, const BitmapGeom& g) {
    o.bytes(g.data);
    o.str(g.format);
    o.i32(g.pixelWidth);
    o.i32(g.pixelHeight);
    o.f64(g.ox);
    o.f64(g.oy);
    o.f64(g.ux);
    o.f64(g.uy);
    o.f64(g.vx);
    o.f64(g.vy);
}
void get(BlobIn& in, BitmapGeom& g) {
    g.data = in.bytes();
    g.format = in.str();
    // Negative pixel sizes fail the blob; zero is accepted, and neither size is compared with the
    // length of the data.
    g.pixelWidth = in.nonNegative();
    g.pixelHeight = in.nonNegative();
    g.ox = in.f64();
    g.oy = in.f64();
    g.ux = in.f64();
    g.uy = in.f64();
    g.vx = in.f64();
    g.vy = in.f64();
}
void put(BlobOut& o, const HatchGeom& g) {
    putLoops(o, g.loops);
    put(o, g.setting);
    o.f64(g.refX);
    o.f64(g.refY);
}
void get(BlobIn& in, HatchGeom& g) {
    g.loops = getLoops(in);
    get(in, g.setting);
    g.refX = in.f64();
    g.refY = in.f64();
}
void put(BlobOut& o, const GroupGeom& g) { o.str(g.name); }
void get(BlobIn& in, GroupGeom& g) {
    g.name = in.str();
    // An empty name means "in no group" to groupNameOf and to the group counts, so a group element
    // without a name could not be matched with anything.
    if (in.ok() && g.name.isEmpty()) in.fail("a group element has no name");
}
void put(BlobOut& o, const PaintGeom& g) {
    putLoops(o, g.loops);
    o.u32(g.rgb);
}
void get(BlobIn& in, PaintGeom& g) {
    g.loops = getLoops(in);
    g.rgb = in.u32();
}
void put(BlobOut& o, const MetaGeom& g) {
    o.bytes(g.data);
    o.f64(g.x1);
    o.f64(g.y1);
    o.f64(g.x2);
    o.f64(g.y2);
}
void get(BlobIn& in, MetaGeom& g) {
    g.data = in.bytes();
    g.x1 = in.f64();
    g.y1 = in.f64();
    g.x2 = in.f64();
    g.y2 = in.f64();
}

void putGeometry(BlobOut& o, const Geometry& g) {
    // The overload is picked by the alternative the variant holds, and no type code goes into the
    // blob: the row's type column carries it. A new alternative needs its own put and get,
    // otherwise the two visits do not compile.
    std::visit([&o](const auto& alt) { put(o, alt); }, g);
}

// `g` already holds the default geometry of the row's type.
void getGeometry(BlobIn& in, Geometry& g) {
    std::visit([&in](auto& alt) { get(in, alt); }, g);
    // Catches a blob stored under the wrong type when it is longer than that type needs. A line is
    // 32 bytes and a circle 24, so a line read as a circle leaves 8 over; the reverse case fails
    // as cut off.
    if (in.ok() && !in.atEnd()) in.fail("the geometry has bytes left over");
}

// The current attributes except the working layer (the layer table holds it).
void put(BlobOut& o, const CurrentAttr& a) {
    o.i32(a.lineColor);
    o.i32(a.lineType);
    o.i32(a.lineWidth);
    o.i32(a.textColor);
    put(o, a.text);
    o.f64(a.dimTextWidth);
    o.f64(a.dimTextHeight);
    o.i32(a.dimTextColor);
    o.i32(a.dimSlineColor);
    o.i32(a.dimArrowColor);
    put(o, a.hatch);
    o.str(a.currentGroup);
}
void get(BlobIn& in, CurrentAttr& a) {
    a.lineColor = in.colour();
    a.lineType = in.nonNegative();
    a.lineWidth = in.nonNegative();
    // The same limit as for the line_width column of an element row, so a current width that loads
    // is also one an element may carry.
    if (a.lineWidth > kMaxLineWidth) in.fail("a line width is out of range");
    a.textColor = in.colour();
    get(in, a.text);
    a.dimTextWidth = in.f64();
    a.dimTextHeight = in.f64();
    a.dimTextColor = in.colour();
    a.dimSlineColor = in.colour();
    a.dimArrowColor = in.colour();
    get(in, a.hatch);
    a.currentGroup = in.str();
    // This get closes the blob, so it can only be used where the attributes are the last thing
    // stored in it.
    if (in.ok() && !in.atEnd()) in.fail("the attributes have bytes left over");
}

// ---- SQLite helpers ------------------------------------------------------------

struct DbClose {
    // sqlite3_close refuses to close while statements are still open, so each Stmt must be gone
    // before its Db. The functions below get this by declaring the Db first and the statements in
    // inner blocks.
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;

struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// Returns an empty Stmt on failure and leaves the reason on the connection, where dbError picks it
// up; the caller should fetch it before making further calls on that connection. Only the first
// statement of the text is compiled.
Stmt prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return {};
    }
    return Stmt(s);
}

QString dbError(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

bool exec(sqlite3* db, const char* sql, QString& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    error = QString::fromUtf8(msg ? msg : "unknown database error");
    sqlite3_free(msg);
    return false;
}

Db openMemory() {
    sqlite3* raw = nullptr;
    // one connection per read or write, used by one thread: no locking
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    // Takes ownership before the result is tested, because SQLite usually hands out a handle even
    // when opening failed, and that handle must be closed too.
    Db db(raw);
    if (rc != SQLITE_OK) return {};
    return db;
}

void bindText(sqlite3_stmt* s, int i, const QString& t) {
    const QByteArray u = t.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the UTF-8 bytes are a local
    // that ends with this function.
    sqlite3_bind_text(s, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

// A zero-length blob stays a blob (a null pointer would bind NULL).
void bindBlob(sqlite3_stmt* s, int i, const QByteArray& b) {
    // Unlike bindText, the other branch binds without copying: the caller must keep the array
    // alive and unchanged until the statement has been stepped and its bindings cleared.
    if (b.isEmpty()) sqlite3_bind_zeroblob(s, i, 0);
    else sqlite3_bind_blob(s, i, b.constData(), static_cast<int>(b.size()), SQLITE_STATIC);
}

// Column readers that refuse a stored value of the wrong kind.
bool colInt(sqlite3_stmt* s, int i, int64_t& v) {
    if (sqlite3_column_type(s, i) != SQLITE_INTEGER) return false;
    v = sqlite3_column_int64(s, i);
    return true;
}
bool colIntIn(sqlite3_stmt* s, int i, int64_t lo, int64_t hi, int& v) {
    int64_t x = 0;
    // The range, inclusive at both ends, is tested in 64 bits before narrowing, so a stored
    // 4294967296 is refused instead of turning into 0. The bounds given must themselves fit an
    // int.
    if (!colInt(s, i, x) || x < lo || x > hi) return false;
    v = static_cast<int>(x);
    return true;
}
bool colReal(sqlite3_stmt* s, int i, double& v) {
    const int t = sqlite3_column_type(s, i);
    // Whole numbers are accepted as reals. SQLite stores a NaN as NULL, which fails here; an
    // infinity can be stored and is caught by the last test.
    if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) return false;
    v = sqlite3_column_double(s, i);
    return std::isfinite(v);
}
bool colText(sqlite3_stmt* s, int i, QString& v) {
    const int t = sqlite3_column_type(s, i);
    // NULL reads as an empty string and counts as success, so a caller that needs a name has to
    // test for empty itself.
    if (t == SQLITE_NULL) {
        v.clear();
        return true;
    }
    if (t != SQLITE_TEXT) return false;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    v = QString::fromUtf8(p, sqlite3_column_bytes(s, i));
    return true;
}
// As colText, for a column whose text repeats from row to row: the same
// bytes as the last row give the last row's string, without decoding.
bool colTextRepeat(sqlite3_stmt* s, int i, QByteArray& lastBytes, QString& v) {
    const int t = sqlite3_column_type(s, i);
    if (t == SQLITE_NULL) {
        // Bytes and string are cleared together because they must stay a pair: the comparison
        // below trusts that v is the decoding of lastBytes. Callers pass the same two variables
        // for each row and change neither in between.
        lastBytes.clear();
        v.clear();
        return true;
    }
    if (t != SQLITE_TEXT) return false;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    const QByteArrayView now(p, sqlite3_column_bytes(s, i));
    if (now != lastBytes) {
        lastBytes = now.toByteArray();
        v = QString::fromUtf8(now);
    }
    return true;
}
// A blob column as a view into the row (valid until the next step).
bool colBlob(sqlite3_stmt* s, int i, const void*& p, size_t& n) {
    const int t = sqlite3_column_type(s, i);
    // NULL and a zero-length blob both end up as length 0, so the callers treat them alike.
    if (t == SQLITE_NULL) {
        p = nullptr;
        n = 0;
        return true;
    }
    if (t != SQLITE_BLOB) return false;
    p = sqlite3_column_blob(s, i);
    n = static_cast<size_t>(sqlite3_column_bytes(s, i));
    return true;
}

// Raises percent values only when they change.
class Progress {
public:
    // Holds a reference, so the function object must live as long as this one.
    explicit Progress(const native::ProgressFn& f) : f_(f) {}
    // False once the handler asked to stop.
    bool at(int64_t done, int64_t total, int from, int to) {
        // Without a handler the answer is always to go on. After a stop the handler is not called
        // again and each further call returns false.
        if (!f_ || stopped_) return !stopped_;
        // The product is formed in 64 bits and the division truncates: row 500 of 1,000 in the
        // range 10 to 95 gives 10 + 85 * 500 / 1000 = 52. A total of 0 jumps to the end of the
        // range, which also avoids dividing by zero.
        const int p = total <= 0 ? to : from + static_cast<int>((to - from) * done / total);
        if (p == last_) return true;
        last_ = p;
        stopped_ = !f_(p);
        return !stopped_;
    }

private:
    const native::ProgressFn& f_;
    int last_ = -1;
    bool stopped_ = false;
};

// meta.value has no declared type on purpose of the reader: integers keep their integer kind
// there, which colInt insists on, while a TEXT column would turn them into strings. Each statement
// must begin with CREATE TABLE, since readDrawing compares those words with the stored definition.
constexpr const char* kSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY NOT NULL, value);"
    "CREATE TABLE drawing(id INTEGER PRIMARY KEY, system_area BLOB, x1 REAL, y1 REAL, x2 REAL,"
    " y2 REAL, scale REAL, attrs BLOB);"
    "CREATE TABLE palette(idx INTEGER PRIMARY KEY, rgb INTEGER);"
    "CREATE TABLE layers(no INTEGER PRIMARY KEY, name TEXT, working INTEGER, shown INTEGER,"
    " pickable INTEGER);"
    "CREATE TABLE groups(name TEXT PRIMARY KEY NOT NULL, has_element INTEGER, members INTEGER);"
    "CREATE TABLE part_defs(name TEXT PRIMARY KEY NOT NULL, geom BLOB);"
    "CREATE TABLE elements(seq INTEGER PRIMARY KEY, type INTEGER, layer INTEGER, grp TEXT,"
    " color INTEGER, line_type INTEGER, line_width INTEGER, attr_real REAL, flags INTEGER,"
    " z INTEGER, geom BLOB, user_area BLOB);";

// The reader demands each of these tables, so the list must stay in step with the schema above. A
// table added here is then also demanded of files written before it existed.
constexpr const char* kTables[] = {"meta", "drawing", "palette", "layers", "groups", "part_defs", "elements"};

// Bits of the flags column; a visible element with elmFlag1 set is stored as 3. Renumbering them
// would change the meaning of saved files, and the reader refuses values outside 0 to 3.
enum ElmFlags { kVisible = 1, kFlag1 = 2 };

// How many group elements carry a name and how many other elements belong to it. Writer and reader
// both count this from the element rows, and the reader compares its counts with the stored table.
struct GroupCount {
    int elements = 0;
    int64_t members = 0;
    friend bool operator==(const GroupCount&, const GroupCount&) = default;
};

QString groupNameOf(const ElementRecord& r) {
    // A group element belongs to the group it names itself; any other element uses the group of
    // its record. The result is empty for an element in no group, which is then not counted.
    if (const auto* g = std::get_if<GroupGeom>(&r.geom)) return g->name;
    return r.group;
}

}  // namespace

// ---- writing ----------------------------------------------------------------------

namespace native {

QString cancelledMessage() { return QStringLiteral("the load was cancelled"); }

void setLastFileError(CadDocument& doc, const QString& error) {
    doc.setProperty(kErrorProperty, error);
}

bool writeDrawing(const CadDocument& doc, QByteArray& out, QString& error, const MetaMap& extra,
                  const ProgressFn& progress) {
    Progress prog(progress);
    // The result is ignored here and in the element loop: a write reports progress but cannot be
    // stopped through it.
    prog.at(0, 1, 0, 100);
    Db db = openMemory();
    if (!db) {
        error = QStringLiteral("cannot create the database in memory");
        return false;
    }
    sqlite3* d = db.get();
    // SQLite keeps these two values in the file header, where readDrawing finds them at offsets 68
    // and 60 before it opens the database.
    const QByteArray pragmas = QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2;")
                                   .arg(kNativeApplicationId)
                                   .arg(kNativeFormatVersion)
                                   .toUtf8();
    // One transaction spans all inserts, up to the COMMIT before the image is taken. On an early
    // return the connection is simply closed and the memory database vanishes with it.
    if (!exec(d, pragmas.constData(), error) || !exec(d, kSchema, error) || !exec(d, "BEGIN", error))
        return false;

    auto stepDone = [&](sqlite3_stmt* s) {
        const bool ok = sqlite3_step(s) == SQLITE_DONE;
        // The message is fetched before the reset. Clearing the bindings matters because a reset
        // alone keeps them, and some point at buffers that the next row overwrites.
        if (!ok) error = dbError(d);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return ok;
    };

    // meta
    {
        Stmt s = prepare(d, "INSERT INTO meta(key, value) VALUES(?, ?)");
        // The comma expression stores the message first and then returns false; the same form is
        // used after each prepare in this function.
        if (!s) return error = dbError(d), false;
        auto putText = [&](const QString& k, const QString& v) {
            bindText(s.get(), 1, k);
            bindText(s.get(), 2, v);
            return stepDone(s.get());
        };
        auto putInt = [&](const QString& k, int64_t v) {
            bindText(s.get(), 1, k);
            sqlite3_bind_int64(s.get(), 2, v);
            return stepDone(s.get());
        };
        if (!putText(QStringLiteral("format"), QString::fromLatin1(kFormatName)) ||
            !putInt(QStringLiteral("format_version"), kNativeFormatVersion) ||
            !putInt(QStringLiteral("element_count"), doc.elementCount()))
            return false;
        for (const auto& [k, v] : extra) {
            // The three keys written above cannot be replaced through extra; they are skipped
            // without an error. Inserting them again would break the primary key and fail the
            // save.
            if (k == QLatin1String("format") || k == QLatin1String("format_version") ||
                k == QLatin1String("element_count"))
                continue;
            if (!putText(k, v)) return false;
        }
    }

    // drawing: system area, drawing area, current attributes
    {
        Stmt s = prepare(d, "INSERT INTO drawing(id, system_area, x1, y1, x2, y2, scale, attrs)"
                            " VALUES(1, ?, ?, ?, ?, ?, ?, ?)");
        if (!s) return error = dbError(d), false;
        const DrawArea& a = doc.drawArea();
        BlobOut attrs;
        put(attrs, doc.currentAttr());
        // The flag covers every number of the attributes at once, so it is tested after the
        // complete put and before anything is bound.
        if (!attrs.finite) {
            error = QStringLiteral("a current attribute is not finite or out of range");
            return false;
        }
        bindBlob(s.get(), 1, doc.systemArea());
        sqlite3_bind_double(s.get(), 2, a.x1);
        sqlite3_bind_double(s.get(), 3, a.y1);
        sqlite3_bind_double(s.get(), 4, a.x2);
        sqlite3_bind_double(s.get(), 5, a.y2);
        sqlite3_bind_double(s.get(), 6, a.scale);
        bindBlob(s.get(), 7, attrs.b);
        if (!stepDone(s.get())) return false;
    }

    // palette and layers
    {
        Stmt s = prepare(d, "INSERT INTO palette(idx, rgb) VALUES(?, ?)");
        if (!s) return error = dbError(d), false;
        // Rows are written for each index without gaps, which the reader requires: it refuses a
        // palette with a missing or repeated index.
        for (int i = 0; i < kPaletteSize; ++i) {
            sqlite3_bind_int(s.get(), 1, i);
            sqlite3_bind_int64(s.get(), 2, doc.ColorPallet(i));
            if (!stepDone(s.get())) return false;
        }
        Stmt l = prepare(d, "INSERT INTO layers(no, name, working, shown, pickable) VALUES(?, ?, ?, ?, ?)");
        if (!l) return error = dbError(d), false;
        const int working = doc.currentAttr().layer;
        for (int i = 0; i < kLayerCount; ++i) {
            const LayerInfo& info = doc.layers()[static_cast<size_t>(i)];
            sqlite3_bind_int(l.get(), 1, i);
            bindText(l.get(), 2, info.name);
            // The working layer is kept only as a 1 in its own row, as the attribute blob leaves
            // it out. The reader expects exactly one such row.
            sqlite3_bind_int(l.get(), 3, i == working ? 1 : 0);
            sqlite3_bind_int(l.get(), 4, info.shown ? 1 : 0);
            sqlite3_bind_int(l.get(), 5, info.pickable ? 1 : 0);
            if (!stepDone(l.get())) return false;
        }
    }

    // part definitions
    {
        Stmt s = prepare(d, "INSERT INTO part_defs(name, geom) VALUES(?, ?)");
        if (!s) return error = dbError(d), false;
        for (const auto& [name, def] : doc.partDefinitions()) {
            // Bound without a copy below, so this buffer has to last until stepDone has cleared
            // the bindings.
            BlobOut g;
            put(g, def);
            if (!g.finite) {
                error = QStringLiteral("the part definition \"%1\" holds a number that is not finite or out of range").arg(name);
                return false;
            }
            bindText(s.get(), 1, name);
            bindBlob(s.get(), 2, g.b);
            if (!stepDone(s.get())) return false;
        }
    }

    // elements, in number order, and the group counts for the cross-check
    std::map<QString, GroupCount> groups;
    {
        Stmt s = prepare(d, "INSERT INTO elements(seq, type, layer, grp, color, line_type, line_width,"
                            " attr_real, flags, z, geom, user_area) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        if (!s) return error = dbError(d), false;
        const int64_t total = doc.elementCount();
        // Rows are numbered 1, 2, 3 and so on in the order the records arrive. The element's own
        // number is not stored, so a load restores the order and not the numbers.
        int64_t seq = 0;
        bool ok = true;
        BlobOut g;
        QString lastGroup;
        QByteArray lastGroupUtf8;
        GroupCount* lastCount = nullptr;
        QString lastCountName;
        doc.forEachRecord([&](const ElementRecord& r) {
            // The callback has no return value to end the iteration with, so after a failure the
            // remaining records are passed over here, and the first error message stays as it is.
            if (!ok) return;
            ++seq;
            // One buffer serves each row in turn. The flag has to be set back along with the
            // bytes, since it never returns to true by itself.
            g.b.truncate(0);
            g.finite = true;
            putGeometry(g, r.geom);
            if (!g.finite || !std::isfinite(r.attrReal)) {
                error = QStringLiteral("element %1 holds a number that is not finite or out of range").arg(r.elmNo);
                ok = false;
                return;
            }
            const QString gname = groupNameOf(r);
            if (!gname.isEmpty()) {
                // members of a group mostly follow one another
                if (!lastCount || gname != lastCountName) {
                    // The pointer stays valid while further groups are added because std::map does
                    // not move its nodes; a container that shifts its entries would leave it
                    // dangling.
                    lastCount = &groups[gname];
                    lastCountName = gname;
                }
                if (r.type() == ElmType::Group) ++lastCount->elements;
                else ++lastCount->members;
            }
            // The name is encoded again only when it changes. Replacing the bytes is possible here
            // because stepDone has already released the previous row's binding, which refers to
            // them without a copy.
            if (r.group != lastGroup) {
                lastGroup = r.group;
                lastGroupUtf8 = r.group.toUtf8();
            }
            sqlite3_stmt* st = s.get();
            sqlite3_bind_int64(st, 1, seq);
            sqlite3_bind_int(st, 2, r.typeCode());
            sqlite3_bind_int(st, 3, r.layer);
            // The column takes the record's group, not the name from groupNameOf. For a group
            // element the reader requires the two to be equal.
            sqlite3_bind_text(st, 4, lastGroupUtf8.constData(), static_cast<int>(lastGroupUtf8.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int(st, 5, r.color);
            sqlite3_bind_int(st, 6, r.lineType);
            sqlite3_bind_int(st, 7, r.lineWidth);
            sqlite3_bind_double(st, 8, r.attrReal);
            sqlite3_bind_int(st, 9, (r.visible ? kVisible : 0) | (r.elmFlag1 ? kFlag1 : 0));
            sqlite3_bind_int64(st, 10, r.zOrder);
            bindBlob(st, 11, g.b);
            bindBlob(st, 12, r.userArea);
            ok = stepDone(st);
            prog.at(seq, total, 0, 90);
        });
        if (!ok) return false;
    }
    {
        Stmt s = prepare(d, "INSERT INTO groups(name, has_element, members) VALUES(?, ?, ?)");
        if (!s) return error = dbError(d), false;
        // A name can be listed with no group element, only members; its row then has has_element
        // 0. For a group element and three members the row is 1 and 3.
        for (const auto& [name, c] : groups) {
            bindText(s.get(), 1, name);
            sqlite3_bind_int(s.get(), 2, c.elements);
            sqlite3_bind_int64(s.get(), 3, c.members);
            if (!stepDone(s.get())) return false;
        }
    }
    if (!exec(d, "COMMIT", error)) return false;

    sqlite3_int64 size = 0;
    // With flags 0 SQLite returns a separate copy of the database, which belongs to the caller. It
    // is copied once more into the byte array, so for a moment the image exists twice besides the
    // database itself.
    unsigned char* image = sqlite3_serialize(d, "main", &size, 0);
    if (!image) {
        error = QStringLiteral("cannot serialise the database");
        return false;
    }
    // The only place that assigns out: on any failure above, the caller's array is as it was.
    out = QByteArray(reinterpret_cast<const char*>(image), static_cast<qsizetype>(size));
    sqlite3_free(image);
    prog.at(1, 1, 0, 95);
    return true;
}

// ---- reading ----------------------------------------------------------------------

bool readDrawing(const QByteArray& bytes, CadDocument& into, QString& error, MetaMap* extra,
                 const ProgressFn& progress) {
    Progress prog(progress);
    if (!prog.at(0, 1, 0, 100)) {
        error = cancelledMessage();
        return false;
    }
    auto fail = [&error](const QString& why) {
        error = why;
        return false;
    };
    auto damaged = [&error](const QString& what) {
        error = QStringLiteral("the file is damaged: %1").arg(what);
        return false;
    };

    // The header tells a foreign or newer file apart before SQLite reads it.
    static const char kSqliteMagic[] = "SQLite format 3";  // with its zero, 16 bytes
    // 100 bytes is the size of the SQLite header. The length is tested first, so the comparison
    // and the header reads below stay within the data.
    if (bytes.size() < 100 || std::memcmp(bytes.constData(), kSqliteMagic, 16) != 0)
        return fail(QStringLiteral("not a drawing file of this system (not an SQLite database)"));
    const auto* hdr = reinterpret_cast<const uchar*>(bytes.constData());
    // Header fields are big-endian, unlike the blobs of this format. The application id is judged
    // before the version, because the version number of another program's database says nothing
    // here.
    const auto appId = qFromBigEndian<int32_t>(hdr + 68);
    const auto version = qFromBigEndian<int32_t>(hdr + 60);
    if (appId != kNativeApplicationId)
        return fail(QStringLiteral("not a drawing file of this system (an SQLite database of another application)"));
    if (version > kNativeFormatVersion)
        return fail(QStringLiteral("written by a newer version of the program (file format %1, this program reads up to %2)")
                        .arg(version)
                        .arg(kNativeFormatVersion));
    if (version < 1) return damaged(QStringLiteral("unknown format version %1").arg(version));
    // The writer leaves whole pages, as many as the header counts: anything
    // else is a cut-off or padded copy, even when the missing part is free space.
    const uint32_t pageSize = qFromBigEndian<uint16_t>(hdr + 16) == 1 ? 65536u : qFromBigEndian<uint16_t>(hdr + 16);
    const auto pageCount = qFromBigEndian<uint32_t>(hdr + 28);
    // A power of two has a single bit set, so 4096 & 4095 is 0 while 5000 & 4999 is not. A header
    // value of 1 was turned into 65536 above, a size that does not fit its 16-bit field.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return damaged(QStringLiteral("bad page size"));
    // Multiplied in 64 bits, as large pages times a large count would wrap in 32. Twelve pages of
    // 4096 must give exactly 49,152 bytes.
    if (static_cast<qint64>(pageSize) * pageCount != bytes.size())
        return damaged(QStringLiteral("the file holds %1 bytes where its header counts %2 pages of %3")
                           .arg(bytes.size())
                           .arg(pageCount)
                           .arg(pageSize));

    // a load is no undo step, and the new document is thrown away on failure
    into.setUndoRecording(false);

    Db db = openMemory();
    if (!db) return fail(QStringLiteral("cannot open a database in memory"));
    sqlite3* d = db.get();
    // the file is data, not code: no triggers, views or functions from it
    sqlite3_db_config(d, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(d, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(d, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(d, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // read-only: SQLite reads the caller's bytes in place and never writes them
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()));
    // No flag hands the memory over, so it remains the caller's and has to outlive the connection;
    // bytes does, being a parameter. The same length is given as size and as capacity, leaving no
    // room to grow.
    if (sqlite3_deserialize(d, "main", data, bytes.size(), bytes.size(), SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
        return damaged(dbError(d));

    {
        Stmt s = prepare(d, "PRAGMA quick_check(1)");
        if (!s) return damaged(dbError(d));
        // The check answers with a row in either case: the text "ok", or the first problem found,
        // as the argument 1 ends it there. A damaged page thus shows up before any table is read.
        if (sqlite3_step(s.get()) != SQLITE_ROW) return damaged(dbError(d));
        const auto* r = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        if (!r || std::strcmp(r, "ok") != 0) return damaged(QString::fromUtf8(r ? r : "integrity check failed"));
    }
    // Raises 10 percent, the point from which the element loop continues.
    if (!prog.at(1, 10, 0, 100)) return fail(cancelledMessage());

    // every table must be there, as a plain table
    {
        Stmt s = prepare(d, "SELECT type, sql FROM sqlite_schema WHERE name = ?");
        if (!s) return damaged(dbError(d));
        for (const char* t : kTables) {
            sqlite3_bind_text(s.get(), 1, t, -1, SQLITE_STATIC);
            const int rc = sqlite3_step(s.get());
            if (rc != SQLITE_ROW) {
                // SQLITE_DONE means the query found no such name; any other result is a database
                // error and is reported as such.
                if (rc == SQLITE_DONE) return damaged(QStringLiteral("the table \"%1\" is missing").arg(QLatin1String(t)));
                return damaged(dbError(d));
            }
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
            const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
            // The definition text is needed beside the type: a virtual table is also listed as
            // "table", but its text starts with CREATE VIRTUAL TABLE.
            if (!type || std::strcmp(type, "table") != 0 || !sql ||
                sqlite3_strnicmp(sql, "CREATE TABLE", 12) != 0)
                return damaged(QStringLiteral("\"%1\" is not a plain table").arg(QLatin1String(t)));
            // Needed before the statement can take the next name and run again; the new binding
            // replaces the old one.
            sqlite3_reset(s.get());
        }
    }
    auto select = [&](const char* sql, Stmt& s) {
        s = prepare(d, sql);
        // Sets the error itself, so a caller only has to return false.
        if (!s) error = QStringLiteral("the file is damaged: %1").arg(dbError(d));
        return static_cast<bool>(s);
    };
    // Despite its name it returns true when the rows ended normally, and false, with the error
    // set, when the loop stopped for another reason. It belongs after each row loop, as a read
    // error would otherwise look like the end of the table.
    auto stepError = [&](int rc) { return rc == SQLITE_DONE ? true : damaged(dbError(d)); };

    // meta
    int64_t elementCount = -1;
    {
        Stmt s;
        if (!select("SELECT key, value FROM meta", s)) return false;
        QString format;
        int64_t fileVersion = -1;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            QString key;
            if (!colText(s.get(), 0, key)) return damaged(QStringLiteral("a meta key is not text"));
            if (key == QLatin1String("format")) {
                if (!colText(s.get(), 1, format)) return damaged(QStringLiteral("the format name is not text"));
            } else if (key == QLatin1String("format_version")) {
                if (!colInt(s.get(), 1, fileVersion)) return damaged(QStringLiteral("the format version is not a number"));
            } else if (key == QLatin1String("element_count")) {
                if (!colInt(s.get(), 1, elementCount)) return damaged(QStringLiteral("the element count is not a number"));
            } else if (extra) {
                // Further keys are read as text whatever their stored kind, so a number arrives as
                // its digits and NULL as an empty string.
                const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
                (*extra)[key] = QString::fromUtf8(v ? v : "");
            }
        }
        if (!stepError(rc)) return false;
        if (format != QLatin1String(kFormatName))
            return fail(QStringLiteral("not a drawing file of this system (format \"%1\")").arg(format));
        // A missing format_version row leaves -1 here, which differs from any header version that
        // got this far, so it is refused as well.
        if (fileVersion != version) return damaged(QStringLiteral("the format versions disagree"));
        // no element row is smaller than a few bytes of the file
        if (elementCount < 0 || elementCount > bytes.size() / 8)
            return damaged(QStringLiteral("the element count %1 exceeds what the file can hold").arg(elementCount));
    }

    // drawing
    CurrentAttr attr;
    {
        Stmt s;
        if (!select("SELECT id, system_area, x1, y1, x2, y2, scale, attrs FROM drawing", s)) return false;
        int rows = 0;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            if (++rows > 1) return damaged(QStringLiteral("more than one drawing record"));
            const void* p = nullptr;
            size_t n = 0;
            if (!colBlob(s.get(), 1, p, n) || n > static_cast<size_t>(kMaxUserAreaBytes))
                return damaged(QStringLiteral("the drawing user area"));
            into.setSystemArea(QByteArray(static_cast<const char*>(p), static_cast<qsizetype>(n)));
            double v[5];
            for (int i = 0; i < 5; ++i)
                if (!colReal(s.get(), 2 + i, v[i])) return damaged(QStringLiteral("the drawing area"));
            // The document has a say as well: values it refuses count as damage, even when each is
            // a finite number.
            if (!into.SetDrawArea(v[0], v[1], v[2], v[3], v[4])) return damaged(QStringLiteral("the drawing area"));
            if (!colBlob(s.get(), 7, p, n)) return damaged(QStringLiteral("the current attributes"));
            // Reads straight from the row's memory, so the decoding has to finish before the next
            // step.
            BlobIn in(p, n);
            get(in, attr);
            if (!in.ok())
                return damaged(QStringLiteral("the current attributes: %1").arg(QLatin1String(in.why())));
        }
        if (!stepError(rc)) return false;
        // Only zero rows can reach this with a wrong count, as a second row has already been
        // refused in the loop.
        if (rows != 1) return damaged(QStringLiteral("the drawing record is missing"));
    }

    // palette
    {
        Stmt s;
        if (!select("SELECT idx, rgb FROM palette ORDER BY idx", s)) return false;
        int i = 0;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            int idx = -1, rgb = 0;
            // Giving i as both bounds demands that the index equals the row's position, which
            // rules out gaps, duplicates and negative indices in one test. The count is tested
            // first, so no row past the palette is applied.
            if (i >= kPaletteSize || !colIntIn(s.get(), 0, i, i, idx) || !colIntIn(s.get(), 1, 0, 0xFFFFFF, rgb))
                return damaged(QStringLiteral("the palette"));
            into.SetColorPallet(i, static_cast<uint32_t>(rgb));
            ++i;
        }
        if (!stepError(rc)) return false;
        if (i != kPaletteSize) return damaged(QStringLiteral("the palette is incomplete"));
    }

    // layers
    {
        Stmt s;
        if (!select("SELECT no, name, working, shown, pickable FROM layers ORDER BY no", s)) return false;
        int i = 0, working = -1;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            int no = -1, w = 0, sh = 0, pk = 0;
            LayerInfo info;
            // Layer numbers must run 0, 1, 2 and so on, checked in the same way as the palette
            // indices. The three switches must be exactly 0 or 1.
            if (i >= kLayerCount || !colIntIn(s.get(), 0, i, i, no) || !colText(s.get(), 1, info.name) ||
                !colIntIn(s.get(), 2, 0, 1, w) || !colIntIn(s.get(), 3, 0, 1, sh) || !colIntIn(s.get(), 4, 0, 1, pk))
                return damaged(QStringLiteral("the layer table at layer %1").arg(i));
            if (w) {
                if (working >= 0) return damaged(QStringLiteral("two working layers"));
                working = i;
            }
            info.shown = sh != 0;
            info.pickable = pk != 0;
            into.setLayer(i, info);
            ++i;
        }
        if (!stepError(rc)) return false;
        if (i != kLayerCount) return damaged(QStringLiteral("the layer table is incomplete"));
        if (working < 0) return damaged(QStringLiteral("no working layer"));
        // Completes the attributes read from the drawing record, whose blob does not hold the
        // working layer.
        attr.layer = working;
    }

    // part definitions
    {
        Stmt s;
        if (!select("SELECT name, geom FROM part_defs", s)) return false;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            QString name;
            const void* p = nullptr;
            size_t n = 0;
            if (!colText(s.get(), 0, name) || name.isEmpty() || !colBlob(s.get(), 1, p, n))
                return damaged(QStringLiteral("a part definition"));
            BlobIn in(p, n);
            PartDefGeom def;
            get(in, def);
            if (in.ok() && !in.atEnd()) in.fail("bytes left over");
            // The decoding error is tested first; a blob that reads well but names another part is
            // refused too.
            if (!in.ok() || def.name != name)
                return damaged(QStringLiteral("the part definition \"%1\"").arg(name));
            into.setPartDefinition(def);
        }
        if (!stepError(rc)) return false;
    }

    // elements
    std::map<QString, GroupCount> groups;
    // Runs only after the count has been checked against the file size.
    into.reserveElements(static_cast<size_t>(elementCount));
    {
        Stmt s;
        if (!select("SELECT seq, type, layer, grp, color, line_type, line_width, attr_real, flags, z, geom,"
                    " user_area FROM elements ORDER BY seq",
                    s))
            return false;
        int64_t rows = 0;
        int rc;
        QString lastGroup;
        QByteArray lastGroupBytes;
        GroupCount* lastCount = nullptr;
        QString lastCountName;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            sqlite3_stmt* st = s.get();
            ++rows;
            if (rows > elementCount) return damaged(QStringLiteral("more elements than the file announces"));
            // the message prefix is only made for a failure
            const auto where = [&rows] { return QStringLiteral("element %1: ").arg(rows); };
            int64_t seq = 0, z = 0;
            int type = 0, flags = 0;
            ElementRecord rec;
            if (!colInt(st, 0, seq)) return damaged(where() + QStringLiteral("its position"));
            // defaultGeometry does two jobs: it rejects unknown type codes and puts the right
            // alternative into rec.geom. getGeometry decodes into whatever is held there, so this
            // has to come first.
            if (!colIntIn(st, 1, 1, 1000, type) || !defaultGeometry(type, rec.geom))
                return damaged(where() + QStringLiteral("unknown element type"));
            if (!colIntIn(st, 2, 0, kLayerCount - 1, rec.layer)) return damaged(where() + QStringLiteral("layer out of range"));
            // names repeat from row to row: keep one shared copy
            if (!colTextRepeat(st, 3, lastGroupBytes, lastGroup))
                return damaged(where() + QStringLiteral("its group name"));
            // QString shares its data, so a run of elements in one group holds a single copy of
            // the name.
            rec.group = lastGroup;
            if (!colIntIn(st, 4, 0, kPaletteSize - 1, rec.color)) return damaged(where() + QStringLiteral("colour out of range"));
            if (!colIntIn(st, 5, 0, INT32_MAX, rec.lineType)) return damaged(where() + QStringLiteral("line type out of range"));
            if (!colIntIn(st, 6, 0, kMaxLineWidth, rec.lineWidth))
                return damaged(where() + QStringLiteral("line width out of range"));
            if (!colReal(st, 7, rec.attrReal)) return damaged(where() + QStringLiteral("its attribute value"));
            if (!colIntIn(st, 8, 0, kVisible | kFlag1, flags)) return damaged(where() + QStringLiteral("its flags"));
            rec.visible = (flags & kVisible) != 0;
            rec.elmFlag1 = (flags & kFlag1) != 0;
            if (!colInt(st, 9, z)) return damaged(where() + QStringLiteral("its drawing order"));
            // Any 64-bit value is accepted; only the kind of the column is checked.
            rec.zOrder = z;
            const void* p = nullptr;
            size_t n = 0;
            if (!colBlob(st, 10, p, n)) return damaged(where() + QStringLiteral("its geometry is not a blob"));
            BlobIn in(p, n);
            getGeometry(in, rec.geom);
            if (!in.ok()) return damaged(where() + QStringLiteral("its geometry: %1").arg(QLatin1String(in.why())));
            if (!colBlob(st, 11, p, n) || n > static_cast<size_t>(kMaxUserAreaBytes))
                return damaged(where() + QStringLiteral("its user area"));
            rec.userArea = QByteArray(static_cast<const char*>(p), static_cast<qsizetype>(n));
            if (const auto* g = std::get_if<GroupGeom>(&rec.geom)) {
                // The group column and the geometry both name the group of a group element. If
                // they differed, the element would be counted under one name and stored under
                // another.
                if (rec.group != g->name) return damaged(where() + QStringLiteral("a group element outside its group"));
            }
            // Name and kind are taken out now because the record is moved into the document below
            // and may not be read afterwards.
            const QString gname = groupNameOf(rec);
            const bool isGroup = rec.type() == ElmType::Group;
            if (!into.insertRecord(std::move(rec))) {
                // For a group element a refusal is reported as a duplicate of its group; for the
                // other kinds only the refusal itself is known.
                if (isGroup) return damaged(where() + QStringLiteral("a second group element of \"%1\"").arg(gname));
                return damaged(where() + QStringLiteral("refused by the drawing"));
            }
            if (!gname.isEmpty()) {
                if (!lastCount || gname != lastCountName) {
                    lastCount = &groups[gname];
                    lastCountName = gname;
                }
                if (isGroup) ++lastCount->elements;
                else ++lastCount->members;
            }
            if (!prog.at(rows, elementCount, 10, 95)) return fail(cancelledMessage());
        }
        if (!stepError(rc)) return false;
        // Too many rows were refused inside the loop, so this finds the case of too few.
        if (rows != elementCount)
            return damaged(QStringLiteral("%1 of %2 elements present").arg(rows).arg(elementCount));
    }

    // the group table must tell the same as the element rows
    {
        Stmt s;
        if (!select("SELECT name, has_element, members FROM groups", s)) return false;
        std::map<QString, GroupCount> listed;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            QString name;
            GroupCount c;
            // A listed group may have one group element at most, while the number of members has
            // no bound of its own; the comparison below settles it.
            if (!colText(s.get(), 0, name) || !colIntIn(s.get(), 1, 0, 1, c.elements) || !colInt(s.get(), 2, c.members))
                return damaged(QStringLiteral("the group table"));
            listed[name] = c;
        }
        if (!stepError(rc)) return false;
        // Compares names and both counts in one go, so a group that is missing, surplus or
        // miscounted is refused. A group with its element and three members has to be listed as 1
        // and 3.
        if (listed != groups) return damaged(QStringLiteral("the group table does not match the elements"));
    }

    // Applied last, when both sources are in: the blob of the drawing record and the working layer
    // from the layer table.
    into.setCurrentAttr(attr);
    // After a drawing with elements the loop has already raised 95, so the handler is not asked
    // again. For an empty drawing this is the last point at which the load can be stopped.
    if (!prog.at(1, 1, 0, 95)) return fail(cancelledMessage());
    return true;
}

}  // namespace native

// Empty after a successful load or save, and also when the property was never set.
QString LastFileError(const CadDocument& doc) { return doc.property(kErrorProperty).toString(); }

// ---- the document's file operations -------------------------------------------------

bool CadDocument::SaveFile(const QString& path) {
    auto fail = [this](const QString& why) {
        native::setLastFileError(*this, why);
        return false;
    };
    if (path.isEmpty()) return fail(QStringLiteral("no file name given"));
    QByteArray bytes;
    QString error;
    if (!native::writeDrawing(*this, bytes, error, {}, [this](int p) {
            // Scales the writer's 0 to 95 down to 0 to 85, leaving the rest for the file write;
            // 100 is reported only once that has succeeded.
            reportProgress(p * 9 / 10);
            return true;  // a save runs to its end
        }))
        return fail(QStringLiteral("%1: %2").arg(path, error));
    if (!qdmx::safeWriteFile(path, bytes, &error)) return fail(error);
    reportProgress(100);
    native::setLastFileError(*this, QString());
    return true;
}

bool CadDocument::LoadFile(const QString& path) {
    auto fail = [this, &path](const QString& why) {
        // Puts the path before the reason, except where there is no path to show.
        native::setLastFileError(*this, path.isEmpty() ? why : QStringLiteral("%1: %2").arg(path, why));
        return false;
    };
    if (path.isEmpty()) return fail(QStringLiteral("no file name given"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot open: %1").arg(f.errorString()));
    if (f.size() > kMaxFileBytes) return fail(QStringLiteral("the file is too large for a drawing"));
    // Covers both the raw read and the building of the new document. If memory runs out, the
    // half-filled document is destroyed on the way to the handler.
    try {
        const QByteArray bytes = f.readAll();
        // readAll returns what it could get even when it failed, so the error state has to be
        // asked for separately; otherwise a partial read would be reported as a damaged file.
        if (f.error() != QFileDevice::NoError) return fail(QStringLiteral("cannot read: %1").arg(f.errorString()));
        f.close();

        CadDocument fresh;
        fresh.setUndoRecording(false);  // the swap drops the history anyway
        fresh.numberAfter(*this);
        QString error;
        // a cancel stops the read at once; the drawing is untouched until the swap
        auto progress = [this](int p) { return reportProgress(p * 9 / 10); };
        // On failure fresh may be partly filled; it is dropped unused, and only the error property
        // of this document changes.
        if (!native::readDrawing(bytes, fresh, error, nullptr, progress)) return fail(error);
        replaceContent(fresh);
    } catch (const std::bad_alloc&) {
        // the drawing is untouched until the swap
        return fail(QStringLiteral("not enough memory to read the file"));
    }
    // The answer is ignored because the content has already been replaced, and a request to stop
    // comes too late.
    reportProgress(100);
    native::setLastFileError(*this, QString());
    return true;
}

}  // namespace qdmx::cad
