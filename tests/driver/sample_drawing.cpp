#include "sample_drawing.h"

#include <QDir>
#include <QFile>

#include "cad/document/cad_document.h"
#include "cad/io/dxf_io.h"
#include "data/io_records.h"
#include "platform/safe_write.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"

namespace qdmx::driver {

namespace {

constexpr int kLayerRoom = 100;
constexpr int kLayerArea = 101;

// A rectangular room outline on layer "Room", numbered along the outline.
bool addRoom(cad::CadDocument& doc, const QString& group, double x, double y, double w, double h,
             RoomData room) {
  doc.SetLayerNoInfo(kLayerRoom, QStringLiteral("Room"), true, true, true);
  doc.SetCurrentGroup(group);
  const double xs[5] = {x, x + w, x + w, x, x};
  const double ys[5] = {y, y, y + h, y + h, y};
  std::vector<int32_t> lines;
  for (int i = 0; i < 4; ++i) {
    const int32_t e = doc.AddLine(xs[i], ys[i], xs[i + 1], ys[i + 1]);
    if (e == 0) return false;
    lines.push_back(e);
  }
  doc.SetCurrentGroup(QString());
  if (!IO_SetLineElmData(doc, lines, 4)) return false;
  room.nElmNum = 4;
  return IO_SetRoomData(doc, doc.groupElementNo(group), room);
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

  cad::CadDocument doc;
  Com_InitLayer(doc);
  // The folder's floor plan, when it has one, becomes the underlay.
  const QString plan = QDir(dataFolder).filePath(QStringLiteral("plan.dxf"));
  if (QFile::exists(plan)) {
    cad::SetDXFImportLayer(doc, {QStringLiteral("*")}, {QStringLiteral("Read")});
    if (!cad::LoadDXFFile(doc, plan, error)) return false;
    doc.SetLayerNoInfo(0, QStringLiteral("Read"), false, true, false);
  }
  doc.SetUserAreaInt(2744, 0);         // an area of the current layout
  doc.SetUserAreaDouble(1432, 100.0);  // scale 1:100
  doc.SetUserAreaInt(1704, 0);         // plan drawing
  for (short key : {VMP_SYSTEM_DEC_AREA, VMP_SYSTEM_DEC_AREA_CALC, VMP_SYSTEM_DEC_LENG, VMP_SYSTEM_DEC_LENG_CALC})
    doc.SetUserAreaInt(key, 2);
  doc.SetUserAreaStr(1576, QStringLiteral("sample"));

  RoomData living;
  living.nRoomNo = 1;
  living.cStair = QStringLiteral("1F");
  living.nPartCount = 1;
  living.cRoomName = QStringLiteral("居間");
  living.dFloorArea = 12.0;
  living.dRoomLength = 14.0;
  living.dCeilingHeight = 2400;
  living.cFormulaArea = QStringLiteral("4.00*3.00");
  living.cFormulaLength = QStringLiteral("(4.00+3.00)*2");
  RoomData hall = living;
  hall.nRoomNo = 2;
  hall.cRoomName = QStringLiteral("廊下");
  hall.dFloorArea = 3.0;
  hall.dRoomLength = 8.0;
  hall.cFormulaArea = QStringLiteral("3.00*1.00");
  hall.cFormulaLength = QStringLiteral("(3.00+1.00)*2");
  if (!addRoom(doc, QStringLiteral("_R1"), 0, 0, 4000, 3000, living) ||
      !addRoom(doc, QStringLiteral("_R2"), 4000, 0, 3000, 1000, hall)) {
    *error = QStringLiteral("cannot build the rooms");
    return false;
  }

  // A floor item of the living room, its outline on layer "Area".
  doc.SetLayerNoInfo(kLayerArea, QStringLiteral("Area"), true, true, true);
  doc.SetCurrentGroup(QStringLiteral("_R1_A1"));
  std::vector<double> X{0, 4000, 4000, 0, 0}, Y{0, 0, 3000, 3000, 0};
  doc.AddPoly(5, X, Y);
  doc.SetCurrentGroup(QString());
  GatherData item;
  item.nDetailNum = 1;
  item.cPartsCode = QStringLiteral("01");
  item.cFinishCode = QStringLiteral("001");
  item.dArea = 12.0;
  item.cAreaFormula = QStringLiteral("4.00*3.00");
  item.cMemo = QStringLiteral("床");
  if (!IO_SetGatherData(doc, doc.groupElementNo(QStringLiteral("_R1_A1")), item)) {
    *error = QStringLiteral("cannot store the take-off item");
    return false;
  }
  doc.SetLayerNoInfo(kLayerRoom, QStringLiteral("Room"), false, true, false);
  doc.SetLayerNoInfo(kLayerArea, QStringLiteral("Area"), false, true, false);
  if (!doc.SaveFile(QDir(dataFolder).filePath(QStringLiteral("sample.VMP")))) {
    *error = QStringLiteral("cannot save sample.VMP");
    return false;
  }
  return true;
}

}  // namespace qdmx::driver
