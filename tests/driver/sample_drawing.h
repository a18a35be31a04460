#pragma once
// A small project for sessions: a data folder with a finish master and a
// plan drawing of two rooms, one with a floor take-off item.
#include <QString>

namespace qdmx::driver {

// Writes ZABMst.Dat and sample.VMP into dataFolder (created when missing).
bool makeSampleProject(const QString& dataFolder, const QString& masterSource, QString* error);

// Writes a structural (RC) drawing in the program's own format to path and
// the floor table 階情報.CSV beside it: grid lines and their labels on
// layer 1, floor 1F (layers 6 and 7, "1F_壁": the walls of two rooms
// 2800 x 3800 between the faces of 200-wide walls on the centre lines
// (0,0)-(6000,4000) split at x = 3000) and floor 2F (layers 8 and 9,
// "2F_壁": one room on the same outer walls); the table names 1F "1"
// and 2F "2".
bool makeRcDrawing(const QString& path, QString* error);

}  // namespace qdmx::driver
