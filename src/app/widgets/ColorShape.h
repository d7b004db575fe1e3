// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rounded rectangle without outline, filled with its brush colour; reports presses of
// any mouse button, and Space, Return or the menu key as a press at its middle (it takes
// the focus by Tab, so the keyboard reaches what its menu offers).

#include <QColor>
#include <QFrame>

class TColorShape : public QFrame {
  Q_OBJECT

public:
  explicit TColorShape(QWidget *aParent = nullptr);

  void SetBrushColor(const QColor &aColor);
  QColor BrushColor() const { return fBrush; }

signals:
  void MouseDown(Qt::MouseButton aButton, const QPoint &aGlobalPos);

protected:
  void paintEvent(QPaintEvent *aEvent) override;
  void mousePressEvent(QMouseEvent *aEvent) override;
  void keyPressEvent(QKeyEvent *aEvent) override;
  void contextMenuEvent(QContextMenuEvent *aEvent) override;

private:
  QColor fBrush = Qt::white;
};
