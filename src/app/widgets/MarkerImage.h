// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small pictures of the graph panel: the From, To and Position markers of a row and
// the grey arrows that collapse and expand a panel. Each is a label showing a picture
// drawn in code at the widget's size.
//
// A marker reports every mouse move with the buttons and modifier keys held and X in its
// own coordinates. A press grabs the mouse, so moves keep arriving while the pointer is
// outside the marker until the button is released. Markers and arrows take the focus by
// Tab: Left and Right move a marker as a drag of one pixel would (Page Up and Page Down
// ten pixels, Home and End as far as it goes), Space and Return click an arrow.

#include "Pictures.h"

#include <QLabel>

class TMarkerImage : public QLabel {
  Q_OBJECT

public:
  using TKind = TMarkerKind;

  TMarkerImage(TKind aKind, const QRect &aGeometry, QWidget *aParent);

  TKind Kind() const { return fKind; }
  static QPixmap Picture(TKind aKind, const QSize &aSize, qreal aPixelRatio = 1.0) {
    return MarkerPicture(aKind, aSize, aPixelRatio);
  }

signals:
  void MouseMoved(Qt::MouseButtons aButtons, Qt::KeyboardModifiers aModifiers, int aX);
  // A left press and release over the picture; for an arrow, also Space or Return while
  // it has the focus (arrows take the focus by Tab).
  void Clicked();

protected:
  void mousePressEvent(QMouseEvent *aEvent) override;
  void mouseMoveEvent(QMouseEvent *aEvent) override;
  void mouseReleaseEvent(QMouseEvent *aEvent) override;
  void resizeEvent(QResizeEvent *aEvent) override;
  void keyPressEvent(QKeyEvent *aEvent) override;
  void paintEvent(QPaintEvent *aEvent) override;

private:
  void Redraw();

  TKind fKind;
};
