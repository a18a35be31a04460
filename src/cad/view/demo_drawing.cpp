/*
 * Builds a small sample floor plan in a control, replacing what it held. The control works with
 * current settings: layer, colours, line type and text sizes are set first and apply to the Add
 * calls after them, so moving a call can change its look or layer. Everything is added under the
 * draw lock, which is released before the final fit and redraw.
 */
#include "cad/view/demo_drawing.h"

#include "cad/view/cad_control.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace qdmx::cad {

void buildDemoDrawing(CadControl& c, const QString& hatchFile) {
    c.Clear();
    const uint32_t palette[] = {0x00000000, 0x0000FFFF, 0x00FFFFFF, 0x00FFFF00, 0x00FF00FF, 0x000000FF,
                                0x0000FF00, 0x00FF8000, 0x0080FF80, 0x00FFFFFF, 0x00C0C0C0};
    // The bound must match the 11 palette entries. Colours 20 and 31, used below for text and the
    // grid, are set on their own.
    for (int i = 0; i < 11; ++i) c.SetColorPallet(i, palette[i]);
    c.SetColorPallet(20, 0x00FFFFFF);
    c.SetColorPallet(31, 0x00C8C8C8);
    c.SetLayerNoInfo(0, "Read", false, true, true);
    c.SetLayerNoInfo(100, "Room", false, true, true);
    c.SetLayerNoInfo(101, "Area", false, true, true);
    c.SetLayerNoInfo(106, "String", false, true, true);
    c.SetDrawArea(0, 0, 84100, 59400, 0.01);
    // The part file is looked for in the folder of the hatch file, and is loaded before AddPart
    // asks for "Check".
    c.LoadPartFile(QFileInfo(hatchFile).dir().filePath(QStringLiteral("Check.Prt")));

    c.SetDrawLock(true);
    // the underlay: a grid of grey axis lines
    c.SetLayerNameInfo("Read", true, true, true);
    c.SetLineColor(31);
    c.SetLineType(3);
    for (int i = 0; i <= 4; ++i) {
        c.AddLine(5000 + i * 4000, 3000, 5000 + i * 4000, 25000);
        c.AddLine(3000, 5000 + i * 4000, 23000, 5000 + i * 4000);
    }
    c.SetLineType(0);
    // two rooms
    c.SetLayerNameInfo("Room", true, true, true);
    c.SetLineColor(5);
    c.SetLineWidth(2);
    c.AddPaintPoly(5, {5000, 13000, 13000, 5000, 5000}, {5000, 5000, 13000, 13000, 5000}, 0x00403020);
    for (auto [x1, y1, x2, y2] : {std::array<double, 4>{5000, 5000, 13000, 5000}, {13000, 5000, 13000, 13000},
                                  {13000, 13000, 5000, 13000}, {5000, 13000, 5000, 5000}})
        c.AddLine(x1, y1, x2, y2);
    c.AddLine(13000, 5000, 21000, 5000);
    c.AddLine(21000, 5000, 21000, 9000);
    // The quarter circle runs from (21000,9000), where the line before it ends, to (25000,13000),
    // where the next one starts, so the room's outline stays joined.
    c.AddArc2(21000, 13000, 4000, 270, 360);
    c.AddLine(25000, 13000, 13000, 13000);
    c.SetTextColor(20);
    c.SetTextHeightD(600);
    c.SetTextWidthD(600);
    c.SetTextPosition(4);
    c.SetTextFrameType(4);
    c.SetTextFrameColor(5);
    c.AddString(1, 9000, 9000, QString::fromUtf8("居間"));
    // The frame is meant for the first label only and would otherwise carry over to the next.
    c.SetTextFrameType(0);
    c.AddString(1, 17500, 9000, QString::fromUtf8("和室 6帖"));
    // an area take-off hatch
    c.SetLayerNameInfo("Area", true, true, true);
    c.SetLineColor(7);
    c.SetLineWidth(0);
    c.SetHatchInfo(hatchFile, QString::fromUtf8("斜線"), 0, 0.3 / 0.01);
    c.AddHatchPoly(5, {5500, 9000, 9000, 5500, 5500}, {5500, 5500, 8000, 8000, 5500});
    // a dimension, a comment and a count mark
    c.SetDimTextHeight(400);
    c.SetDimTextWidth(400);
    c.SetDimTextColor(20);
    c.SetDimSlineColor(6);
    c.SetDimArrowColor(6);
    // Coordinates are passed as a list of x values and then one of y values. The points are
    // (5000,5000) and (13000,5000), 8000 apart; the text is a fixed string and has to be changed
    // along with them.
    c.AddLenDim(1, 2, {5000, 13000}, {5000, 5000}, 1, {9000}, {3500}, "8000");
    c.SetLayerNameInfo("String", true, true, true);
    c.SetTextHeightD(400);
    c.SetTextWidthD(400);
    c.SetTextPosition(0);
    c.SetTextColor(1);
    c.SetTextArrowColor(1);
    c.AddString(2, {11000, 14500}, {11000, 15500}, QString::fromUtf8("コメント"));
    c.SetLineColor(4);
    c.AddPart("Check", 19000, 7000, 0, 0, 100, false);
    c.SetDrawLock(false);
    c.ZoomFit();
    c.ReDraw();
}

}  // namespace qdmx::cad
