#include "sample_drawing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "cad/document/cad_document.h"
#include "cad/io/dxf_io.h"
#include "data/io_records.h"
#include "platform/safe_write.h"
#include "cad/view/cad_control.h"
#include "core/com_attr.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "data/io_settings.h"
#include "platform/cp932.h"
#include "rooms/area_draw.h"
#include "support/rc_drawing.h"

namespace qdmx::driver {

namespace {

// A rectangular room outline on layer "Room", numbered along the outline,
// with its name centred as the room definition writes it.
bool addRoom(cad::CadControl& doc, const QString& group, double x, double y, double w, double h,
             RoomData room) {
  doc.PushAttr();
  Com_SetLayer(doc, QStringLiteral("Room"));
  Com_SetElmAttr(doc, kPartRoom);
  doc.SetCurrentGroup(group);
  const double xs[5] = {x, x + w, x + w, x, x};
  const double ys[5] = {y, y, y + h, y + h, y};
  std::vector<int32_t> lines;
  for (int i = 0; i < 4; ++i) {
    const int32_t e = doc.AddLine(xs[i], ys[i], xs[i + 1], ys[i + 1]);
    if (e == 0) return doc.PopAttr(), false;
    lines.push_back(e);
  }
  const std::vector<double> tx{x + w / 2}, ty{y + h / 2};
  const bool named = doc.AddString(1, tx, ty, room.cRoomName) != 0;
  doc.SetCurrentGroup(QString());
  doc.PopAttr();
  if (!named || !IO_SetLineElmData(doc, lines, 4)) return false;
  room.nElmNum = 4;
  return IO_SetRoomData(doc, doc.groupElementNo(group), room);
}

// A take-off item drawn as the take-off draws a range rectangle: outline and
// hatch in the part category's attributes, on layer "Area".
bool addAreaItem(cad::CadControl& doc, const QString& group, short category, double x, double y,
                 double w, double h, const GatherData& item) {
  doc.PushAttr();
  Com_SetLayer(doc, QStringLiteral("Area"));
  doc.SetCurrentGroup(group);
  std::vector<double> X{x, x + w}, Y{y, y + h};
  std::vector<int32_t> lines, hatch;
  std::vector<short> counts;
  const bool drawn = Area_DrawRectHatch(doc, X, Y, 1, category, lines, counts, hatch) && hatch[0] > 0;
  doc.SetCurrentGroup(QString());
  doc.PopAttr();
  return drawn && IO_SetGatherData(doc, doc.groupElementNo(group), item);
}

}  // namespace

bool makeSampleProject(const QString& dataFolder, const QString& masterSource, QString* error) {
  if (!QDir().mkpath(dataFolder)) {
    *error = QStringLiteral("cannot create ") + dataFolder;
    return false;
  }
  // A folder that already has its own master keeps it (the run script's copy
  // of the shipped sample project).
  const QString masterPath = QDir(dataFolder).filePath(QStringLiteral("ZABMst.Dat"));
  if (!QFile::exists(masterPath)) {
    QByteArray master;
    QFile src(masterSource);
    if (src.open(QIODevice::ReadOnly)) master = src.readAll();
    if (!safeWriteFile(masterPath, master, error)) return false;
  }

  // The drawing as the program sets one up: the settings of the program
  // folder's System.Ini, scale 1:100, the layer table.
  ScopedProgramContext scope;
  cad::CadControl doc;
  ctx().CBView = &doc;
  if (!IO_ReadIniFile(doc)) {
    *error = QStringLiteral("cannot read System.Ini of the program folder");
    return false;
  }
  Com_InitLayer(doc);
  // The folder's floor plan, when it has one, becomes the underlay.
  const QString plan = QDir(dataFolder).filePath(QStringLiteral("plan.dxf"));
  if (QFile::exists(plan)) {
    cad::SetDXFImportLayer(doc, {QStringLiteral("*")}, {QStringLiteral("Read")});
    if (!cad::LoadDXFFile(doc, plan, error)) return false;
    cad::ClearDXFImportLayer(doc);
    doc.SetLayerNoInfo(0, QStringLiteral("Read"), false, true, false);
  }
  doc.SetUserAreaInt(2744, 0);               // an area of the current layout
  doc.SetUserAreaDouble(VMP_SYSTEM_SCALE, 0.01);  // 1:100
  doc.SetUserAreaInt(VMP_SYSTEM_MODE, 0);    // plan drawing
  doc.SetUserAreaDouble(VMP_SYSTEM_ROOMHEIGHT, 2400);  // floor height: a new room's ceiling
  doc.SetUserAreaStr(1576, QStringLiteral("sample"));

  RoomData living;
  living.nRoomNo = 1;
  living.cStair = QStringLiteral("1F");
  living.nPartCount = 1;
  living.cRoomName = QStringLiteral("居間");
  living.dFloorArea = 12.0;
  living.dRoomLength = 14.0;
  living.dCeilingHeight = 2400;
  living.dWoodsHeight = 60;
  living.cFormulaArea = QStringLiteral("4.00*3.00");
  living.cFormulaLength = QStringLiteral("(4.00+3.00)*2");
  // The hall has no skirting height yet (a skirting take-off then takes 100).
  RoomData hall = living;
  hall.nRoomNo = 2;
  hall.cRoomName = QStringLiteral("廊下");
  hall.dWoodsHeight = 0;
  hall.dFloorArea = 3.0;
  hall.dRoomLength = 8.0;
  hall.cFormulaArea = QStringLiteral("3.00*1.00");
  hall.cFormulaLength = QStringLiteral("(3.00+1.00)*2");
  if (!addRoom(doc, QStringLiteral("_R1"), 0, 0, 4000, 3000, living) ||
      !addRoom(doc, QStringLiteral("_R2"), 4000, 0, 3000, 1000, hall)) {
    *error = QStringLiteral("cannot build the rooms");
    return false;
  }

  // The living room's floor, a finish of the master.
  GatherData item;
  item.nDetailNum = 1;
  item.cPartsCode = QStringLiteral("01");
  item.cFinishCode = QStringLiteral("0101");
  item.bRect = 1;
  item.dArea = 12.0;
  item.cAreaFormula = QStringLiteral("4.00*3.00");
  item.cMemo = QStringLiteral("床");
  if (!addAreaItem(doc, QStringLiteral("_R1_A1"), kPartFloor, 0, 0, 4000, 3000, item)) {
    *error = QStringLiteral("cannot store the take-off item");
    return false;
  }
  for (const char* layer : {"Room", "Area"}) doc.SetLayerNameInfo(QString::fromLatin1(layer), false, true, false);
  if (!doc.SaveFile(QDir(dataFolder).filePath(QStringLiteral("sample.VMP")))) {
    *error = QStringLiteral("cannot save sample.VMP");
    return false;
  }
  return true;
}

bool makeRcDrawing(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath())) {
    *error = QStringLiteral("cannot create ") + info.absolutePath();
    return false;
  }
  cad::CadControl rc;
  for (int n = 0; n < cad::kLayerCount; ++n) rc.SetLayerNoInfo(n, QString(), n == 0, true, true);
  test::rcWorkOn(rc, 1, QString());
  const char* labels[] = {"X1", "X2", "X3"};
  for (int i = 0; i < 3; ++i) {
    rc.AddLine(i * 3000.0, -1000, i * 3000.0, 5000);
    rc.AddString(1, i * 3000.0, -1400.0, QString::fromLatin1(labels[i]));
  }
  for (int i = 0; i < 2; ++i) {
    rc.AddLine(-1000, i * 4000.0, 7000, i * 4000.0);
    rc.AddString(1, -1500.0, i * 4000.0, QStringLiteral("Y%1").arg(i + 1));
  }
  bool ok = true;
  for (int floor = 1; floor <= 2; ++floor) {
    const int layer = 5 + floor * 2;
    test::rcWorkOn(rc, layer - 1, QString());
    rc.AddString(1, 0.0, -2000.0, QStringLiteral("%1階 平面図").arg(floor));
    test::rcWorkOn(rc, layer, QStringLiteral("%1F_壁").arg(floor));
    std::vector<test::RcWall> walls = test::rcRectangle(0, 0, 6000, 4000);
    if (floor == 1) {
      // the outer walls end where the inner wall meets them
      walls = {{0, 0, 3000, 0},       {3000, 0, 6000, 0},    {6000, 0, 6000, 4000}, {6000, 4000, 3000, 4000},
               {3000, 4000, 0, 4000}, {0, 4000, 0, 0},       {3000, 0, 3000, 4000}};
    }
    int i = 0;
    for (const test::RcWall& w : walls) ok = test::addRcWall(rc, QStringLiteral("8#%1-%2").arg(floor).arg(++i), w) && ok;
  }
  if (!ok || !rc.SaveFile(path)) {
    *error = QStringLiteral("cannot write ") + path;
    return false;
  }
  const QString table = QDir(info.absolutePath()).filePath(QStringLiteral("階情報.CSV"));
  if (!writeCp932Lines(table, {QStringLiteral("階名\t階\t備考"), QStringLiteral("1\t1F\t事務所"),
                               QStringLiteral("2\t2F\t-")})) {
    *error = QStringLiteral("cannot write ") + table;
    return false;
  }
  return true;
}

}  // namespace qdmx::driver
