// SPDX-License-Identifier: GPL-3.0-or-later
#include "InfoForm.h"

#include <QLabel>

TForm1::TForm1(QWidget *aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Information"));
  resize(438, 274);
  lblInfo = new QLabel(QStringLiteral("PC activity simulator - Version:  "), this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
}

void TForm1::showEvent(QShowEvent *aEvent) {
  // The caption is measured when the window is first shown, not at start-up: the window
  // is made hidden, and measuring text in the desktop's font loads that font.
  if (!fLabelSized) {
    fLabelSized = true;
    lblInfo->adjustSize();
  }
  QWidget::showEvent(aEvent);
}
