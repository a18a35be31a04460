// bench-links: qdmx_data
// Printing a plan of 100,000 elements and 200 rooms at 1:100 to a PDF
// printer through command 6 (which prints a copy of the plan made for the
// print, with white boxes under the room names), against PrintOut of the
// plan itself on the same printer. The ratio is what the copy costs.
#include "bench_common.h"

#include "cad/view/cad_control.h"
#include "core/cmd_command.h"
#include "core/program_context.h"
#include "data/commands/clscmdPrintOut.h"
#include "platform/ui_script_host.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>

using qdmx::bench::bestOfThree;

namespace {

void fillPlan(qdmx::cad::CadControl& plan) {
  plan.SetLayerNoInfo(100, QStringLiteral("Room"), true, true, true);
  for (int i = 0; i < 200; ++i) {
    const double x = (i % 20) * 4000.0, y = (i / 20) * 3000.0;
    plan.SetCurrentGroup(QStringLiteral("_R%1").arg(i + 1));
    plan.AddLine(x, y, x + 3500, y);
    plan.AddLine(x + 3500, y, x + 3500, y + 2500);
    plan.AddLine(x + 3500, y + 2500, x, y + 2500);
    plan.AddLine(x, y + 2500, x, y);
    plan.AddString(1, x + 1750, y + 1250, QStringLiteral("洋室%1").arg(i + 1));
  }
  plan.SetCurrentGroup(QString());
  plan.SetLayerNoInfo(0, QStringLiteral("Read"), true, true, true);
  for (int i = plan.elementCount(); i < 100000; ++i) {
    const double x = (i % 400) * 200.0, y = (i / 400) * 120.0;
    plan.AddLine(x, y, x + 150, y + 80);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  qdmx::ScopedProgramContext context;
  qdmx::cad::CadControl plan;
  context->CBView = &plan;
  fillPlan(plan);
  qdmx::ScriptedUiHost ui;
  qdmx::setUiHost(&ui);

  const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
  const double command = bestOfThree([&] {
    qdmx::clscmdPrintOut cmd;
    ui.queueDialog(QStringLiteral("frmCmdPrintOut")).set(QStringLiteral("cmbScale"), QStringLiteral("100")).press(QStringLiteral("btnPrint"));
    ui.queuePrinterPdf(pdf);
    if (cmd.Execute(nullptr) || !cmd.Eventaction(nullptr, qdmx::kEvtKey, QStringLiteral("\r"), 0, 0, 0, 0, 0))
      std::printf("ERROR the command did not wait for the origin\n");
  });
  const double direct = bestOfThree([&] {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter p(&printer);
    plan.PrintOut(&p, 0, 0, 0.01);
  });
  qdmx::setUiHost(nullptr);
  std::printf("TIME print %d elements: command 6 %.3f s, PrintOut of the plan %.3f s\n", plan.elementCount(), command,
              direct);
  std::printf("RATIO print_command_vs_printout %.2f\n", command / direct);
  return 0;
}
