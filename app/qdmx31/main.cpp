#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setObjectName("frmMain");
  w.setWindowTitle(QString::fromUtf8("仕上図面入力"));
  w.resize(1280, 800);
  w.show();
  return app.exec();
}
