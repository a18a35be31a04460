#pragma once
// A small project for sessions: a data folder with a finish master and a
// plan drawing of two rooms, one with a floor take-off item.
#include <QString>

namespace qdmx::driver {

// Writes ZABMst.Dat and sample.VMP into dataFolder (created when missing).
bool makeSampleProject(const QString& dataFolder, const QString& masterSource, QString* error);

}  // namespace qdmx::driver
