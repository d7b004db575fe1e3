// The graph panel. (Being written.)
#include "MainForm.h"

#include <QFrame>

void TMainFormTavlek::CreateGraphPanel() {
  pnlGraph = new QFrame(ImgMain);
  pnlGraph->setObjectName(QStringLiteral("pnlGraph"));
  pnlGraph->setGeometry(8, 48, 613, 121);
  pnlGraph->hide();
}
void TMainFormTavlek::LayoutGraphBars() {}
void TMainFormTavlek::SetColorControls(bool) {}
void TMainFormTavlek::CopyChangeColor(TChangeColor *, TChangeColor *) {}
