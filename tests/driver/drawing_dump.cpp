/*
 * Builds one JSON object from a drawing, with layers, elements, groups, the drawing's system area
 * and the decoded group records as its five keys. dumpDrawing fills them in that order. Element
 * shapes go through geometry(), which picks the fields by variant alternative, and group records
 * go through a helper chosen by the letter that kindLetter() finds in the group's name. The
 * helpers keep no state between calls. Byte areas become hex text, because JSON has no binary
 * type.
 */
#include "drawing_dump.h"

#include <QJsonArray>

#include <type_traits>
#include <variant>

#include "cad/document/cad_document.h"
#include "cad/view/cad_control.h"
#include "data/io_records.h"

namespace qdmx::driver {

namespace {

using namespace qdmx::cad;

// The returned pointers are string literals, so they stay valid without an owner. The switch has
// no default: a value outside the listed enumerators falls through to "?" instead of stopping the
// dump.
const char* typeName(ElmType t) {
  switch (t) {
    case ElmType::Point: return "Point";
    case ElmType::Line: return "Line";
    case ElmType::Circle: return "Circle";
    case ElmType::Arc: return "Arc";
    case ElmType::Poly: return "Poly";
    case ElmType::Ellipse: return "Ellipse";
    case ElmType::EllipseArc: return "EllipseArc";
    case ElmType::Bezier: return "Bezier";
    case ElmType::Dimension: return "Dimension";
    case ElmType::Text: return "Text";
    case ElmType::String: return "String";
    case ElmType::Part: return "Part";
    case ElmType::PartDef: return "PartDef";
    case ElmType::Bitmap: return "Bitmap";
    case ElmType::Hatch: return "Hatch";
    case ElmType::Group: return "Group";
    case ElmType::Paint: return "Paint";
    case ElmType::Spline: return "Spline";
    case ElmType::Meta: return "Meta";
  }
  return "?";
}

QJsonArray points(const std::vector<Pt>& pts) {
  QJsonArray a;
  for (const Pt& p : pts) a.append(QJsonArray{p.x, p.y});
  return a;
}

// Keeps the order of loops and of edges within a loop. The key tells the two edge kinds apart: an
// arc holds centre, radius, sa and ea plus its "reversed" flag, while a line holds only its two
// end points, such as {"line":[0,0,6000,0]}.
QJsonArray loops(const std::vector<Loop>& ls) {
  QJsonArray out;
  for (const Loop& l : ls) {
    // A new array for each loop. A loop without edges still appears as [], so positions in the
    // output match positions in the vector.
    QJsonArray edges;
    for (const Edge& e : l) {
      if (e.isArc)
        edges.append(QJsonObject{{"arc", QJsonArray{e.arc.cx, e.arc.cy, e.arc.r, e.arc.sa, e.arc.ea}},
                                 {"reversed", e.reversed}});
      else
        edges.append(QJsonObject{{"line", QJsonArray{e.line.x1, e.line.y1, e.line.x2, e.line.y2}}});
    }
    out.append(edges);
  }
  return out;
}

// Point lists of Poly, Bezier and Spline come out in the same form, so a reader needs the
// element's "type" beside the geometry to tell them apart.
QJsonObject geometry(const Geometry& g) {
  // The visitor is instantiated once per alternative of the variant. Its return type is spelled
  // out because the braced lists below have no type that could be deduced.
  return std::visit(
      [](const auto& v) -> QJsonObject {
        using T = std::decay_t<decltype(v)>;
        // if constexpr drops the branches that don't match T, so each branch may name fields that
        // exist in its own type only. An alternative without a branch ends in the last else and
        // gives an empty object. Byte data and part shapes are given as counts, not contents.
        if constexpr (std::is_same_v<T, PointGeom>) return {{"x", v.x}, {"y", v.y}};
        else if constexpr (std::is_same_v<T, LineGeom>)
          return {{"x1", v.x1}, {"y1", v.y1}, {"x2", v.x2}, {"y2", v.y2}};
        else if constexpr (std::is_same_v<T, CircleGeom>) return {{"cx", v.cx}, {"cy", v.cy}, {"r", v.r}};
        else if constexpr (std::is_same_v<T, ArcGeom>)
          return {{"cx", v.cx}, {"cy", v.cy}, {"r", v.r}, {"sa", v.sa}, {"ea", v.ea}};
        else if constexpr (std::is_same_v<T, PolyGeom> || std::is_same_v<T, BezierGeom> ||
                           std::is_same_v<T, SplineGeom>)
          return {{"points", points(v.pts)}};
        else if constexpr (std::is_same_v<T, EllipseGeom>)
          return {{"cx", v.cx}, {"cy", v.cy}, {"rx", v.rx}, {"ry", v.ry}, {"angle", v.angle}};
        else if constexpr (std::is_same_v<T, EllipseArcGeom>)
          return {{"cx", v.cx}, {"cy", v.cy}, {"rx", v.rx}, {"ry", v.ry},
                  {"angle", v.angle}, {"sa", v.sa}, {"ea", v.ea}};
        else if constexpr (std::is_same_v<T, StringGeom>)
          return {{"points", points(v.pts)}, {"text", v.text}, {"height", v.attr.height},
                  {"width", v.attr.width}, {"angle", v.attr.angle}};
        else if constexpr (std::is_same_v<T, TextGeom>)
          return {{"x", v.x}, {"y", v.y}, {"text", v.text}};
        else if constexpr (std::is_same_v<T, DimensionGeom>)
          return {{"kind", v.kind}, {"a", points(v.ptsA)}, {"b", points(v.ptsB)}, {"text", v.text}};
        else if constexpr (std::is_same_v<T, PartGeom>)
          return {{"name", v.name}, {"x", v.x}, {"y", v.y}, {"angle", v.angle}};
        else if constexpr (std::is_same_v<T, PartDefGeom>)
          return {{"name", v.name}, {"shapes", static_cast<int>(v.shapes.size())}};
        else if constexpr (std::is_same_v<T, BitmapGeom>)
          return {{"pixelWidth", v.pixelWidth}, {"pixelHeight", v.pixelHeight},
                  {"origin", QJsonArray{v.ox, v.oy}}, {"u", QJsonArray{v.ux, v.uy}},
                  {"v", QJsonArray{v.vx, v.vy}}, {"bytes", static_cast<int>(v.data.size())}};
        else if constexpr (std::is_same_v<T, HatchGeom>)
          return {{"loops", loops(v.loops)}, {"ref", QJsonArray{v.refX, v.refY}},
                  {"pattern", v.setting.name}, {"angle", v.setting.angle}, {"scale", v.setting.scale}};
        else if constexpr (std::is_same_v<T, GroupGeom>) return {{"name", v.name}};
        else if constexpr (std::is_same_v<T, PaintGeom>)
          return {{"loops", loops(v.loops)}, {"rgb", static_cast<qint64>(v.rgb)}};
        else if constexpr (std::is_same_v<T, MetaGeom>)
          return {{"box", QJsonArray{v.x1, v.y1, v.x2, v.y2}}, {"bytes", static_cast<int>(v.data.size())}};
        else
          return {};
      },
      g);
}

// A value that is not finite is kept here but becomes null when the JSON is written as text.
QJsonArray doubles(const std::vector<double>& v) {
  QJsonArray a;
  for (double d : v) a.append(d);
  return a;
}

// The keys repeat the field names exactly, so a check can look a field up by its name in the code.
// QJsonObject sorts its keys, so the order of this list has no effect on the output.
QJsonObject roomJson(const RoomData& r) {
  return {{"nFinishClassCode", r.nFinishClassCode}, {"cStair", r.cStair}, {"nRoomNo", r.nRoomNo},
          {"cRoomName", r.cRoomName}, {"cPlaceName", r.cPlaceName}, {"nPartCount", r.nPartCount},
          {"dFloorArea", r.dFloorArea}, {"dRoomLength", r.dRoomLength},
          {"dCeilingHeight", r.dCeilingHeight}, {"dWoodsHeight", r.dWoodsHeight},
          {"nRoomType", r.nRoomType}, {"cFormulaArea", r.cFormulaArea},
          {"cFormulaLength", r.cFormulaLength}, {"nElmNum", r.nElmNum},
          {"bRoomFixed", r.bRoomFixed}, {"nRoomColor", static_cast<qint64>(r.nRoomColor)}};
}

// dPolyX and dPolyY are written whole, not cut to nPCnt, so a count that disagrees with the lists
// stays visible in the dump.
QJsonObject gatherJson(const GatherData& g) {
  return {{"nDetailNum", g.nDetailNum}, {"cPartsCode", g.cPartsCode}, {"cFinishCode", g.cFinishCode},
          {"bRect", g.bRect}, {"nCount", g.nCount}, {"dArea", g.dArea}, {"dLeng", g.dLeng},
          {"cAreaFormula", g.cAreaFormula}, {"cLengFormula", g.cLengFormula}, {"nElmNum", g.nElmNum},
          {"nPCnt", g.nPCnt}, {"dPolyX", doubles(g.dPolyX)}, {"dPolyY", doubles(g.dPolyY)},
          {"cMemo", g.cMemo}};
}

QJsonObject fitsJson(const FitsData& f) {
  return {{"nFitsFlag", f.nFitsFlag}, {"dArea", f.dArea}, {"cMark", f.cMark},
          {"nWallDetailNum", f.nWallDetailNum}, {"cLabel", f.cLabel}, {"nPCnt", f.nPCnt},
          {"dPolyX", doubles(f.dPolyX)}, {"dPolyY", doubles(f.dPolyY)}};
}

QJsonObject depthJson(const DepthData& d) {
  return {{"nDepthFlag", d.nDepthFlag}, {"nWallDetailNum", d.nWallDetailNum}, {"dLeng", d.dLeng},
          {"dDepth", d.dDepth}, {"bRect", d.bRect}, {"cFormula", d.cFormula}};
}

// The record kind of a group from the letter of its last "_" part.
QChar kindLetter(const QString& name) {
  // "_R1" splits into "", "R1" and gives 'R'; "_R1_A1" splits into "", "R1", "A1" and gives 'A'.
  // Only the last part counts, so an item inside a room group is not taken for a room.
  const QStringList parts = name.split(u'_');
  // A name without "_" gives one part, and a name ending in "_" gives an empty last part on which
  // at(0) would be out of range. Both return the null QChar, which matches no record kind.
  if (parts.size() < 2 || parts.last().isEmpty()) return QChar();
  return parts.last().at(0).toUpper();
}

}  // namespace

// All five keys are present even for an empty drawing; they then hold empty arrays, objects or
// text, so a reader need not test for a missing key.
QJsonObject dumpDrawing(CadDocument& doc) {
  QJsonArray layers;
  for (int n = 0; n < doc.GetLayerCount(); ++n) {
    QString name;
    bool working = false, shown = false, pickable = false;
    doc.GetLayerNoInfo(n, name, working, shown, pickable);
    // An unnamed layer with all three flags off is left out. The "number" field keeps the real
    // index, so the array position is not the layer number: if only layers 0 and 7 are in use, the
    // array has two entries, numbered 0 and 7.
    if (name.isEmpty() && !shown && !working && !pickable) continue;
    layers.append(QJsonObject{{"number", n}, {"name", name}, {"working", working},
                              {"shown", shown}, {"pickable", pickable}});
  }

  QJsonArray elements;
  // a display look (highlight, candidate mark) is the control's, not the document's
  const auto* control = qobject_cast<const CadControl*>(&doc);
  // The callback runs within this call, so capturing the local array by reference is sound.
  // control is null when the document is not a CadControl, and "highlighted" is then false for
  // each element.
  doc.forEachRecord([&elements, control](const ElementRecord& r) {
    const bool highlighted = control && (control->displayOverride(r.elmNo) || control->isCandidate(r.elmNo));
    elements.append(QJsonObject{{"number", static_cast<qint64>(r.elmNo)},
                                {"type", QString::fromLatin1(typeName(r.type()))},
                                {"layer", r.layer},
                                {"group", r.group},
                                {"colour", r.color},
                                {"visible", r.visible},
                                {"highlighted", highlighted},
                                {"geometry", geometry(r.geom)},
                                {"userArea", QString::fromLatin1(r.userArea.toHex())}});
  });

  QJsonArray groups;
  QJsonObject records;
  for (const QString& name : doc.groupNames()) {
    // The group's own element number is the key for reading its record below; the name serves only
    // to pick the record kind.
    const int32_t ge = doc.groupElementNo(name);
    QJsonArray members;
    const ElementList list = doc.GroupElements(name);
    for (int i = 0; i < list.Count(); ++i) members.append(static_cast<qint64>(list.ElmNo(i)));
    groups.append(QJsonObject{{"name", name}, {"groupElement", static_cast<qint64>(ge)},
                              {"members", members}});
    // Stays empty when the letter is not a known one or when the read fails.
    QJsonObject rec;
    // switch needs an integer, hence unicode(); the null QChar gives 0 and lands in default.
    switch (kindLetter(name).unicode()) {
      // Three letters share one record type. The wrapper key "RoomData" tells the reader which
      // fields to expect, as the group name alone would not.
      case 'R':
      case 'O':
      case 'C': {
        RoomData d;
        if (IO_GetRoomData(doc, ge, d)) rec = QJsonObject{{"RoomData", roomJson(d)}};
        break;
      }
      // The braces in each case give its record variable a scope of its own; without them the
      // later labels would jump past its initialisation and the code would not compile.
      case 'A':
      case 'L':
      case 'P': {
        GatherData d;
        if (IO_GetGatherData(doc, ge, d)) rec = QJsonObject{{"GatherData", gatherJson(d)}};
        break;
      }
      case 'F': {
        FitsData d;
        if (IO_GetFitsData(doc, ge, d)) rec = QJsonObject{{"FitsData", fitsJson(d)}};
        break;
      }
      case 'D': {
        DepthData d;
        if (IO_GetDepthData(doc, ge, d)) rec = QJsonObject{{"DepthData", depthJson(d)}};
        break;
      }
      default: break;
    }
    // Groups without a readable record still appear in "groups" but have no entry here, so a
    // missing name means that nothing was decoded.
    if (!rec.isEmpty()) records.insert(name, rec);
  }

  return {{"layers", layers},
          {"elements", elements},
          {"groups", groups},
          {"systemArea", QString::fromLatin1(doc.systemArea().toHex())},
          {"records", records}};
}

}  // namespace qdmx::driver
