/*
 * Turns the rooms and take-off items of a drawing into tab-separated lines and writes them as one
 * data file. Gather_CalcFileOut settles the path first, then has Gather_CalcFileLines gather the
 * named groups layer by layer and match items to rooms by the second part of their group names.
 * Gather_SetHeaderLine and Gather_MakeItemLine read the stored record of one element and turn it
 * into one line. The whole text is encoded before the file is touched. The data folder and the
 * current drawing name come from ctx(); nothing is kept between calls.
 */
#include "takeoff/gather_file.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "cad/view/cad_control.h"
#include "data/io_records.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "platform/safe_write.h"
#include "platform/trace.h"
#include "platform/vb_number.h"
#include "rooms/area_outline.h"
#include "core/program_context.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {

constexpr int kSysFileName = 1576;  // the drawing's stored file name
constexpr int kGroupType = 16;
constexpr int kLineType = 2;

QString num(double v) { return vbStr(v); }

int layerNo(cad::CadDocument& view, const QString& name) {
  int n = -1;
  bool w = false, s = false, p = false;
  return view.GetLayerNameInfo(name, n, w, s, p) ? n : -1;
}

// Group elements of a layer with their own names, in list order.
std::vector<std::pair<QString, int32_t>> groupsOnLayer(cad::CadDocument& view, const QString& layer) {
  // A layer that is not found gives an empty list, so callers need no check of their own. Equal
  // names are all kept here; Gather_CalcFileLines removes the repeats.
  std::vector<std::pair<QString, int32_t>> out;
  const int n = layerNo(view, layer);
  if (n < 0) return out;
  const cad::ElementList list = view.LayerElements(n);
  for (int i = 0; i < list.Count(); ++i) {
    const cad::Element e = list.Item(i);
    if (!e || e.Type() != kGroupType) continue;
    const QString name = e.GetGroupData();
    if (name.isEmpty()) continue;
    out.emplace_back(name, e.ElmNo());
  }
  return out;
}

// "A_12_3" gives "12"; a name without an underscore gives an empty string. This part is what ties
// an item group to its room group.
QString secondPart(const QString& name) {
  const QStringList parts = name.split(QLatin1Char('_'));
  return parts.size() > 1 ? parts[1] : QString();
}

// Five characters are the least that leave a name after the cut: "a.vmp" gives "a", while ".vmp"
// or an empty name falls back to the name stored in the drawing. The cut takes any four last
// characters, whereas the stored name loses only a lower-case ".vmp".
QString drawingName(cad::CadDocument& view, const QString& file) {
  QString name;
  if (file.size() > 4) {
    name = file.left(file.size() - 4);
  } else {
    name = view.GetUserAreaStr(kSysFileName);
    if (name.endsWith(QLatin1String(".vmp"))) name.chop(4);
  }
  // Only the base name: a stored name must not lead out of the data folder.
  name = toNativeSlashes(name);
  const int slash = name.lastIndexOf(QLatin1Char('/'));
  if (slash >= 0) name = name.mid(slash + 1);
  return name;
}

}  // namespace

// TAB separates the fields and CR LF the lines, so one of these inside a room name or memo would
// shift the columns or split the record. Each is replaced one for one, so the text length stays
// the same.
QString Gather_FileField(const QString& text) {
  QString t = text;
  for (QChar& c : t) {
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
  }
  return t;
}

QString Gather_CalcFilePath(cad::CadDocument& view) { return Gather_CalcFilePath(view, ctx().g_cFileName); }

QString Gather_CalcFilePath(cad::CadDocument& view, const QString& cFileName) {
  const QString folder = withTrailingSlash(toNativeSlashes(ctx().g_cDataFolder));
  if (folder.isEmpty()) return QString();
  const QString name = QStringLiteral("ZABData") + drawingName(view, cFileName) + QStringLiteral(".dat");
  // The check runs on the complete file name, after the prefix and extension are joined on.
  // Gather_CalcFileOut takes the empty result as its sign to stop.
  if (!isSafeBaseName(name)) return QString();
  return folder + name;
}

// Works in two passes: the first collects the end points and the bounding box of exactly four
// lines, the second tests the opposite sides. The size is then that of the bounding box, which
// equals the room only because the test has passed.
bool Gather_GetRectSize(cad::CadDocument& view, const QString& cGroupName, double& dWidth,
                        double& dDepth) {
  std::vector<int32_t> elms;
  short count = 0;
  if (!Area_GetLineElm(view, cGroupName, elms, count) || count != 4) return false;
  double xs[4], ys[4], xe[4], ye[4];
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    const cad::Element e = view.DrawElement(elms[i]);
    if (!e || e.Type() != kLineType) return false;
    if (!e.GetLineData(xs[i], ys[i], xe[i], ye[i])) return false;
    // The box starts from a real point. Starting from 0 would pull the origin into it, and a room
    // from x 5000 to 9000 would come out 9000 wide instead of 4000.
    if (i == 0) {
      minX = maxX = xs[0];
      minY = maxY = ys[0];
    }
    minX = std::min({minX, xs[i], xe[i]});
    maxX = std::max({maxX, xs[i], xe[i]});
    minY = std::min({minY, ys[i], ye[i]});
    maxY = std::max({maxY, ys[i], ye[i]});
  }
  for (int a = 0; a < 2; ++a) {
    const int b = a + 2;
    const double d1 = std::abs(xs[b] - xs[a]) + std::abs(xe[b] - xe[a]);
    const double d2 = std::abs(xs[b] - xe[a]) + std::abs(xe[b] - xs[a]);
    const double d3 = std::abs(ys[b] - ys[a]) + std::abs(ye[b] - ye[a]);
    const double d4 = std::abs(ys[b] - ye[a]) + std::abs(ye[b] - ys[a]);
    if (d1 > 0.1 && d2 > 0.1 && d3 > 0.1 && d4 > 0.1) return false;
  }
  dWidth = maxX - minX;
  dDepth = maxY - minY;
  return true;
}

QString Gather_SetHeaderLine(VertViewIf* /*Form*/, cad::CadDocument& view, int32_t nElm) {
  if (!view.DrawElement(nElm)) {
    Com_TraceError(QStringLiteral("Gather_SetHeaderLine  DrawElement(nElm) IsNothing"));
    return QString();
  }
  // The record is read from the view given, plan or elevation alike.
  RoomData room;
  if (!IO_GetRoomData(view, nElm, room)) {
    Com_TraceError(QStringLiteral("Gather_SetHeaderLine IO_GetRoomData FuncFail"));
    return QString();
  }
  // A room that is no plain rectangle is handed over as a strip 1000 deep with the same area: a
  // floor area of 12.5 gives 12500 by 1000. The real width and depth replace both values when the
  // outline allows it.
  double x = room.dFloorArea * 1000.0;
  double y = 1000.0;
  double w = 0, d = 0;
  if (Gather_GetRectSize(view, view.GetGroupData(nElm), w, d)) {
    x = w;
    y = d;
  }
  const QStringList f = {QStringLiteral("H"),
                         QString::number(room.nFinishClassCode),
                         Gather_FileField(room.cStair),
                         QString::number(room.nRoomNo),
                         Gather_FileField(room.cRoomName),
                         Gather_FileField(room.cPlaceName),
                         QString::number(room.nPartCount),
                         num(x),
                         num(y),
                         num(room.dCeilingHeight),
                         num(room.dWoodsHeight)};
  return f.join(QLatin1Char('\t'));
}

QString Gather_MakeItemLine(cad::CadDocument& view, int32_t nElm) {
  GatherData data;
  if (!IO_GetGatherData(view, nElm, data)) return QString();
  QString text;
  double value = 0;
  int count = 0;
  Gather_GetQtyText(data, text, value, count);
  if (Gather_GetQtyTextKind(data.cPartsCode, data.cFinishCode) == 0) {
    // The finish has left the master: hand over what the item holds.
    if (!data.cAreaFormula.isEmpty()) text = data.cAreaFormula;
    else if (!data.cLengFormula.isEmpty()) text = data.cLengFormula;
    else text = QString::number(data.nCount);
  }
  // The two empty strings hold the fourth and fifth columns open, so the quantity stays in the
  // sixth and the memo in the seventh.
  const QStringList f = {QStringLiteral("D"), Gather_FileField(data.cPartsCode),
                         Gather_FileField(data.cFinishCode), QString(), QString(),
                         Gather_FileField(text), Gather_FileField(data.cMemo)};
  return f.join(QLatin1Char('\t'));
}

QStringList Gather_CalcFileLines(cad::CadDocument& view) {
  QStringList lines;
  std::vector<std::pair<QString, int32_t>> rooms;
  QSet<QString> seen;
  for (const auto& g : groupsOnLayer(view, QStringLiteral("Room"))) {
    // The first group element with a name stands for the room, and later ones with exactly the
    // same name are passed over, so a room gets one header line.
    if (seen.contains(g.first)) continue;
    seen.insert(g.first);
    rooms.push_back(g);
  }
  std::vector<std::pair<QString, int32_t>> items;
  for (const char* layer : {"Area", "Leng", "Part"}) {
    const auto l = groupsOnLayer(view, QString::fromLatin1(layer));
    items.insert(items.end(), l.begin(), l.end());
  }
  for (const auto& room : rooms) {
    const QString header = Gather_SetHeaderLine(nullptr, view, room.second);
    if (header.isEmpty()) continue;  // not a room record: nothing to hand over
    lines << header;
    const QString key = secondPart(room.first);
    QSet<QString> taken;
    QStringList keys, rows;
    for (const auto& item : items) {
      if (secondPart(item.first).compare(key, Qt::CaseInsensitive) != 0) continue;
      if (taken.contains(item.first)) continue;
      taken.insert(item.first);
      GatherData data;
      // The record is read here as well as in Gather_MakeItemLine, because the codes are needed
      // for the sort key and unreadable or codeless items must add no row.
      if (!IO_GetGatherData(view, item.second, data)) continue;
      if (data.cPartsCode.isEmpty() && data.cFinishCode.isEmpty()) continue;
      rows << Gather_MakeItemLine(view, item.second);
      keys << data.cPartsCode + data.cFinishCode;
    }
    // The order the host has always received: this exchange sort by key.
    for (int i = 0; i < keys.size(); ++i) {
      for (int k = 0; k < keys.size(); ++k) {
        if (keys[k] > keys[i]) {
          keys.swapItemsAt(i, k);
          rows.swapItemsAt(i, k);
        }
      }
    }
    lines << rows;
  }
  return lines;
}

bool Gather_CalcFileOut(VertViewIf* Form, cad::CadControl& view) {
  return Gather_CalcFileOut(Form, view, ctx().g_cFileName);
}

bool Gather_CalcFileOut(VertViewIf* /*Form*/, cad::CadControl& view, const QString& cFileName) {
  const QString path = Gather_CalcFilePath(view, cFileName);
  if (path.isEmpty()) {
    Com_TraceError(QStringLiteral("Gather_CalcFileOut CalcFile ArgFail"));
    return false;
  }
  QString text;
  for (const QString& line : Gather_CalcFileLines(view)) text += line + QStringLiteral("\r\n");
  bool ok = false;
  // The text is converted as a whole before any writing, so one character that CP932 lacks stops
  // the output with nothing written.
  const QByteArray bytes = cp932Bytes(text, &ok);
  if (!ok) {
    Com_TraceError(QStringLiteral("Gather_CalcFileOut cp932Bytes FuncFail"));
    return false;
  }
  QString error;
  if (!safeWriteFile(path, bytes, &error)) {
    Com_TraceError(QStringLiteral("Gather_CalcFileOut safeWriteFile FuncFail ") + error);
    return false;
  }
  return true;
}

}  // namespace qdmx
