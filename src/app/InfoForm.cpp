// SPDX-License-Identifier: GPL-3.0-or-later
#include "InfoForm.h"

#include <QLabel>

TForm1::TForm1(QWidget *aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Information"));
  resize(438, 274);
  lblInfo = new QLabel(QStringLiteral("PC activity simulator - Version:  "), this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->adjustSize();
}
