// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpinEdit.h"

#include <QLineEdit>

TSpinEdit::TSpinEdit(QWidget *aParent) : QSpinBox(aParent) {
  // The spin box reports a text it can read, its line edit also one it cannot; the spin
  // box sets the line edit's text with the line edit's signals blocked.
  connect(this, &QSpinBox::textChanged, this, &TSpinEdit::TextChanged);
  connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::TextChanged);
}

int TSpinEdit::TextValue() const {
  bool ok = false;
  const int v = cleanText().toInt(&ok);
  if (!ok)
    return minimum();
  return qBound(minimum(), v, maximum());
}

void TSpinEdit::fixup(QString &aInput) const {
  bool ok = false;
  const QString body = aInput.trimmed();
  body.toInt(&ok);
  if (!ok)
    aInput = QString::number(minimum());
  else
    QSpinBox::fixup(aInput);
}
