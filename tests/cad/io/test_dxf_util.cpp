/*
 * Reduces a Drawing to a JSON summary and compares two such summaries without regard to item
 * order, so that what our code reads can be held against what ezdxf sees in the same file.
 * describe() builds our side and ezdxfDescribe() gets the other by running a python script and
 * parsing its output. expectSame() takes both and reports each difference as a gtest failure
 * without stopping the test. The interpreter search runs once per process, and callers need to
 * check that ezdxfPython() is not empty before they use ezdxfDescribe().
 */
#include "test_dxf_util.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>

namespace qdmx::cad::dxf::testutil {

QString fixturePath(const QString& name) {
  return QStringLiteral(QDMX_SOURCE_DIR "/tests/cad/io/dxf/") + name;
}

// A file that can't be opened gives the same empty array as an empty file.
QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

namespace {

// Rounds to four decimals, so 12.34567 becomes 12.3457. Differences below that step can vanish
// before expectSame() applies its tolerance.
double r4(double v) { return std::round(v * 1e4) / 1e4; }
QJsonArray nums(std::initializer_list<double> v) {
  QJsonArray a;
  for (double x : v) a.append(r4(x));
  return a;
}

// The object hands out its array by value, so the extended copy has to be inserted again. A
// missing key starts as an empty array.
void add(QJsonObject& o, const char* key, const QJsonValue& v) {
  QJsonArray a = o.value(QLatin1String(key)).toArray();
  a.append(v);
  o.insert(QLatin1String(key), a);
}

void bump(QJsonObject& o, const char* key) {
  o.insert(QLatin1String(key), o.value(QLatin1String(key)).toInt() + 1);
}

}  // namespace

QJsonObject describe(const Drawing& d) {
  QJsonObject o;
  for (const char* k : {"lines", "arcs", "circles", "texts", "ellipses", "points", "dimensions"})
    o.insert(QLatin1String(k), QJsonArray());
  for (const char* k : {"solids", "hatches", "curves"}) o.insert(QLatin1String(k), 0);
  QJsonArray layers;
  for (const Layer& l : d.layers) layers.append(l.name);
  o.insert(QStringLiteral("layers"), layers);
  for (const Entity& e : d.entities) {
    // Whatever its kind, an entity on this layer is only counted, and the continue keeps it out of
    // the lists below. e.layer must be a valid index into d.layers.
    if (d.layers[e.layer].name == QLatin1String("CURVE")) {
      bump(o, "curves");
      continue;
    }
    switch (e.kind) {
      case EntityKind::Line:
        add(o, "lines", nums({e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y}));
        break;
      case EntityKind::Polyline:
        // Written as i + 1 < size because size() - 1 would wrap around for an empty polyline. Five
        // points give four segments.
        for (size_t i = 0; i + 1 < e.points.size(); ++i)
          add(o, "lines", nums({e.points[i].x, e.points[i].y, e.points[i + 1].x, e.points[i + 1].y}));
        // With only two points the closing edge would just run back over the single segment.
        if (e.closed && e.points.size() > 2)
          add(o, "lines", nums({e.points.back().x, e.points.back().y, e.points[0].x, e.points[0].y}));
        break;
      case EntityKind::Arc:
        add(o, "arcs", nums({e.p[0].x, e.p[0].y, e.radius, e.startAngle, e.endAngle}));
        break;
      case EntityKind::Circle:
        add(o, "circles", nums({e.p[0].x, e.p[0].y, e.radius}));
        break;
      case EntityKind::Ellipse:
        // The start and end angles are left out, so a comparison doesn't notice a changed ellipse
        // sweep.
        add(o, "ellipses", nums({e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.ratio}));
        break;
      case EntityKind::Text: {
        QJsonArray t;
        t.append(e.text);
        t.append(r4(e.p[0].x));
        t.append(r4(e.p[0].y));
        t.append(r4(e.height));
        add(o, "texts", t);
        break;
      }
      case EntityKind::Point:
        add(o, "points", nums({e.p[0].x, e.p[0].y}));
        break;
      case EntityKind::Dimension:
        add(o, "dimensions", nums({e.p[2].x, e.p[2].y, e.p[3].x, e.p[3].y, e.measurement}));
        break;
      case EntityKind::Solid:
        bump(o, "solids");
        break;
      case EntityKind::Hatch:
        bump(o, "hatches");
        break;
    }
  }
  return o;
}

namespace {

bool close(const QJsonValue& a, const QJsonValue& b, double tol, bool angles) {
  // If only one side is a string, the other converts to an empty string, so a number never equals
  // a non-empty text.
  if (a.isString() || b.isString()) return a.toString() == b.toString();
  double x = a.toDouble(), y = b.toDouble();
  if (angles) {
    // Takes the shorter way round the circle: 359.9 against 0.1 gives dd = 359.8, and 360 - dd =
    // 0.2 is what counts. 0 and 360 are equal.
    double dd = std::fmod(std::fabs(x - y), 360.0);
    return std::min(dd, 360 - dd) <= tol;
  }
  // The allowance grows with the expected value: at y = 1000000 it is twice tol.
  return std::fabs(x - y) <= tol * std::max(1.0, std::fabs(y) * 1e-6 + 1);
}

bool sameItem(const QJsonArray& a, const QJsonArray& b, double tol, bool arcs) {
  if (a.size() != b.size()) return false;
  // An arc item is centre x, centre y, radius, start, end, so the angles begin at index 3.
  for (qsizetype i = 0; i < a.size(); ++i)
    if (!close(a[i], b[i], tol, arcs && i >= 3)) return false;
  return true;
}

}  // namespace

void expectSame(const QJsonObject& actual, const QJsonObject& expected, double tol, const QString& what) {
  for (const char* k : {"solids", "hatches", "curves"})
    EXPECT_EQ(actual.value(QLatin1String(k)).toInt(), expected.value(QLatin1String(k)).toInt())
        << what.toStdString() << ": " << k;
  for (const char* k : {"lines", "arcs", "circles", "texts", "ellipses", "points", "dimensions"}) {
    const QJsonArray a = actual.value(QLatin1String(k)).toArray();
    QJsonArray e = expected.value(QLatin1String(k)).toArray();
    EXPECT_EQ(a.size(), e.size()) << what.toStdString() << ": number of " << k;
    // Marks expected items that already have a partner, so two identical lines on one side need
    // two on the other.
    std::vector<bool> used(e.size(), false);
    for (const QJsonValue& item : a) {
      bool found = false;
      for (qsizetype j = 0; j < e.size() && !found; ++j) {
        if (used[j]) continue;
        if (sameItem(item.toArray(), e[j].toArray(), tol, std::string_view(k) == "arcs")) {
          used[j] = true;
          found = true;
        }
      }
      EXPECT_TRUE(found) << what.toStdString() << ": " << k << " item not in ezdxf's view: "
                         << QJsonDocument(item.toArray()).toJson(QJsonDocument::Compact).toStdString();
    }
  }
  // ezdxf adds DEFPOINTS to every drawing; every other layer it lists must be there.
  QStringList la;
  // Names are compared in upper case, and only in one direction: extra layers in 'actual' are
  // accepted.
  for (const QJsonValue& v : actual.value(QLatin1String("layers")).toArray()) la << v.toString().toUpper();
  for (const QJsonValue& v : expected.value(QLatin1String("layers")).toArray()) {
    const QString n = v.toString().toUpper();
    if (n != QLatin1String("DEFPOINTS")) {
      EXPECT_TRUE(la.contains(n)) << what.toStdString() << ": layer " << n.toStdString();
    }
  }
}

QString ezdxfPython() {
  // A static initialised by a lambda, so the slow import check runs once. An empty result is kept
  // too.
  static QString cached = [] {
    QStringList candidates{QStringLiteral("/usr/bin/python3")};
    QString inPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!inPath.isEmpty()) candidates << inPath;
    for (const QString& py : candidates) {
      if (!QFile::exists(py)) continue;
      QProcess p;
      p.start(py, {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
      // Finding python isn't enough: the import must end normally with code 0 within 30 seconds.
      if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return py;
    }
    return QString();
  }();
  return cached;
}

// *out is set only on success and *why only on failure.
bool ezdxfDescribe(const QString& dxfPath, QJsonObject* out, QString* why) {
  QProcess p;
  p.start(ezdxfPython(), {fixturePath(QStringLiteral("ezdxf_describe.py")), dxfPath});
  if (!p.waitForFinished(120000)) {
    *why = QStringLiteral("ezdxf did not finish");
    return false;
  }
  if (p.exitCode() != 0) {
    *why = QString::fromUtf8(p.readAllStandardError());
    return false;
  }
  QJsonParseError err;
  // The script's standard output must be pure JSON; anything else printed there makes the parse
  // fail.
  QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &err);
  if (err.error != QJsonParseError::NoError) {
    *why = err.errorString();
    return false;
  }
  *out = doc.object();
  return true;
}

}  // namespace qdmx::cad::dxf::testutil
