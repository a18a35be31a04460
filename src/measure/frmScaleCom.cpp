/*
 * Collects the corrected length of a reference line and records how the dialog was left. Each way
 * out sets g_nPram and nEvent before the dialog ends, so a modal caller can read both on return:
 * the buttons go through finish, the window box and Esc through reject. The typed length is not
 * stored separately; it stays in txtInput.
 */
#include "measure/frmScaleCom.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "measure/cmd_manager.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"

namespace qdmx::measure {

frmScaleCom::frmScaleCom(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmScaleCom"));
  setWindowTitle(QStringLiteral("縮尺補正"));
  auto* lay = new QVBoxLayout(this);
  // Builds one captioned box with its mm label. The parameter box is a reference to the member
  // pointer, so the call itself fills txtSelect or txtInput.
  auto frame = [&](const char* caption, QLineEdit*& box, const char* name) {
    auto* f = new QGroupBox(QString::fromUtf8(caption), this);
    auto* fl = new QHBoxLayout(f);
    box = new QLineEdit(f);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(160);
    fl->addWidget(box);
    fl->addWidget(new QLabel(QStringLiteral("mm"), f));
    lay->addWidget(f);
  };
  frame("実寸法", txtSelect, "txtSelect");
  frame("補正後の寸法", txtInput, "txtInput");
  txtSelect->setReadOnly(true);
  txtSelect->setFocusPolicy(Qt::NoFocus);

  auto* buttons = new QHBoxLayout;
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdBack = new QPushButton(QStringLiteral("やり直し"), this);
  cmdBack->setObjectName(QStringLiteral("cmdBack"));
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // Enter in the length box is OK.
  cmdOK->setDefault(true);
  // With autoDefault on, Enter would press whichever of these two has the focus instead of OK.
  cmdBack->setAutoDefault(false);
  cmdCancel->setAutoDefault(false);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdBack);
  buttons->addWidget(cmdCancel);
  lay->addLayout(buttons);
  lay->setSizeConstraint(QLayout::SetFixedSize);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdBack, &QPushButton::clicked, this, [this] { finish(4, kEvtText); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { finish(0, kEvtCancel); });
  txtInput->setFocus();
}

void frmScaleCom::cmdOK_Click() {
  // A length of 0 or below gives no ratio.
  if (!vbIsNumeric(txtInput->text()) || !(vbVal(txtInput->text()) > 0)) {
    MsgBox(kScaleNumberMessage, vbOKOnly, QStringLiteral("check"));
    txtInput->setFocus();
    return;
  }
  finish(3, kEvtText);
}

void frmScaleCom::finish(int nPram, short nEvt) {
  g_nPram = nPram;
  nEvent = nEvt;
  hide();
  // done does not pass through reject, so やり直し keeps its 4 although the result is Rejected; the
  // caller tells it from ｷｬﾝｾﾙ by g_nPram.
  done(nPram == 3 ? QDialog::Accepted : QDialog::Rejected);
}

void frmScaleCom::reject() {
  g_nPram = 0;
  nEvent = kEvtCancel;
  QDialog::reject();
}

}  // namespace qdmx::measure
