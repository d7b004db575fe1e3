// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spin box whose text, when it is not a number, reads as the minimum: an emptied box
// means the smallest value rather than the last one shown.

#include <QSpinBox>

class TSpinEdit : public QSpinBox {
  Q_OBJECT

public:
  explicit TSpinEdit(QWidget *aParent = nullptr);

  // The value the current text stands for: a number is bounded to the range, anything
  // else reads as the minimum.
  int TextValue() const;

signals:
  // Every change of the text, also to one that is not (yet) a number, which QSpinBox
  // keeps to itself.
  void TextChanged();

protected:
  void fixup(QString &aInput) const override;
};
