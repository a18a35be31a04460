/*
 * Gives qdmx::measure::Main the arguments after the program name, then runs the event loop while w
 * owns the window.
 */
#include <QApplication>

#include "measure/frm_main.h"
#include "measure/measure_startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList words = QApplication::arguments();
  words.removeFirst();
  std::unique_ptr<qdmx::measure::frmMain> w = qdmx::measure::Main(words);
  if (!w) return 0;
  return app.exec();
}
