// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramStyle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace {

// A double chevron pointing right (or left), like the desktop style's own.
QPixmap ChevronPicture(int aSize, qreal aRatio, const QColor &aColor, bool aLeft) {
  // The pixmap is sized in device pixels: size 16 at ratio 2 gives 32 x 32. With the ratio set on
  // it, the painter still works in 16 logical units.
  QPixmap picture(QSize(aSize, aSize) * aRatio);
  picture.setDevicePixelRatio(aRatio);
  // A new pixmap has undefined content, so it must be cleared before painting.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(aColor, aSize / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Mirrors the drawing: x becomes aSize - x, so at size 16 the point 4 lands on 12.
  if (aLeft) {
    p.translate(aSize, 0);
    p.scale(-1, 1);
  }
  // The shape is laid out on a 16-unit grid. At size 32, u is 2 and the chevrons start at x = 8
  // and x = 17.
  const qreal u = aSize / 16.0;
  for (const qreal x : {4 * u, 8.5 * u}) {
    QPainterPath chevron;
    chevron.moveTo(x, 4.5 * u);
    chevron.lineTo(x + 3.5 * u, 8 * u);
    chevron.lineTo(x, 11.5 * u);
    p.drawPath(chevron);
  }
  return picture;
}

} // namespace

QIcon TProgramStyle::standardIcon(StandardPixmap aPixmap, const QStyleOption *aOption,
                                  const QWidget *aWidget) const {
  if (aPixmap != SP_ToolBarHorizontalExtensionButton)
    return QProxyStyle::standardIcon(aPixmap, aOption, aWidget);
  const bool left = (aWidget ? aWidget->layoutDirection() : QGuiApplication::layoutDirection()) ==
                    Qt::RightToLeft;
  const QColor color = (aWidget ? aWidget->palette() : QGuiApplication::palette())
                           .color(QPalette::WindowText);
  const qreal ratio = aWidget ? aWidget->devicePixelRatioF() : qApp->devicePixelRatio();
  QIcon icon;
  for (const int size : {16, 32})
    icon.addPixmap(ChevronPicture(size, ratio, color, left));
  return icon;
}
