#pragma once
// Helpers of the DXF tests: the drawing in the shape ezdxf_describe.py gives,
// a tolerant comparison of the two, and the python that has ezdxf.
#include "cad/io/dxf_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace qdmx::cad::dxf::testutil {

QString fixturePath(const QString& name);  // tests/cad/io/dxf/<name>
QByteArray readAll(const QString& path);

// Lines (polylines as their segments), arcs, circles, texts, ellipses, points,
// dimensions, counts of solids, hatches, and entities on layer CURVE.
QJsonObject describe(const Drawing& d);

// Every list of 'expected' matches 'actual' as a multiset within 'tol'
// (angles in degrees compare modulo 360); failures are reported with context.
void expectSame(const QJsonObject& actual, const QJsonObject& expected, double tol, const QString& what);

// The python interpreter that can import ezdxf, or "" when there is none.
QString ezdxfPython();
// Runs ezdxf_describe.py on a file; false with the reason (audit errors...).
bool ezdxfDescribe(const QString& dxfPath, QJsonObject* out, QString* why);

}  // namespace qdmx::cad::dxf::testutil
