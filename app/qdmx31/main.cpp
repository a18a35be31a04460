/*
 * Passes the arguments after the program name to qdmx::Main; no window means exit code 0 without
 * an event loop.
 */
#include <QApplication>

#include "shell/frm_main.h"
#include "shell/main_startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList words = QApplication::arguments();
  words.removeFirst();
  std::unique_ptr<qdmx::frmMain> w = qdmx::Main(words);
  if (!w) return 0;
  return app.exec();
}
