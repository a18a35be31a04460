#include <QApplication>
#include <QMainWindow>

#include "platform/ui_seam.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qdmx::SetMsgBoxAppTitle(QStringLiteral("QDMX32"));
  QMainWindow w;
  w.setObjectName("frmMain");
  w.resize(1024, 768);
  w.show();
  return app.exec();
}
