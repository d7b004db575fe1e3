// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

// Paints small pictures from vector shapes at run time: markers, arrows, three overlapping discs
// and the program icon. The two pixmap functions allocate the logical size times the pixel ratio
// and record that ratio, so their coordinates stay in logical units. The icon is drawn on a plain
// image in 64-unit design coordinates scaled to the wanted side, and ProgramIcon collects it at
// several sizes. Nothing is kept between calls.
QPixmap MarkerPicture(TMarkerKind aKind, const QSize &aSize, qreal aPixelRatio) {
  QPixmap pm(aSize * aPixelRatio);
  pm.setDevicePixelRatio(aPixelRatio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = aSize.width();
  const qreal h = aSize.height();
  const QColor body(0x30, 0x30, 0x30);
  const QColor rim(0xF0, 0xF0, 0xF0);

  switch (aKind) {
  case TMarkerKind::From:
  case TMarkerKind::To: {
    // A two-pixel post along the closing edge with a pointer towards the range.
    const bool from = aKind == TMarkerKind::From;
    const qreal post = 2.0;
    const QRectF bar(from ? w - post : 0.0, 0.0, post, h);
    const qreal mid = h / 2.0;
    // The tip stops where the post begins, and the base extends three quarters of this length
    // above and below the middle: a width of 10 gives a length of 8 and a base of 12.
    const qreal reach = w - post;
    QPolygonF tri;
    if (from)
      tri << QPointF(0.0, mid - reach * 0.75) << QPointF(reach, mid) << QPointF(0.0, mid + reach * 0.75);
    else
      tri << QPointF(w, mid - reach * 0.75) << QPointF(post, mid) << QPointF(w, mid + reach * 0.75);
    p.setPen(QPen(rim, 1.0));
    p.setBrush(body);
    p.drawPolygon(tri);
    p.setPen(Qt::NoPen);
    p.fillRect(bar, body);
    break;
  }
  case TMarkerKind::Position: {
    QPolygonF tri;
    tri << QPointF(w / 2.0, 0.5) << QPointF(w - 1.0, h - 0.5) << QPointF(1.0, h - 0.5);
    p.setPen(QPen(rim, 1.0));
    p.setBrush(body);
    p.drawPolygon(tri);
    break;
  }
  case TMarkerKind::ArrowLeft:
  case TMarkerKind::ArrowRight: {
    const qreal mid = h / 2.0;
    // The smaller of the two limits keeps the arrow inside both width and height: 12 by 20 gives
    // min(10, 8) = 8.
    const qreal half = qMin(w - 2.0, mid - 2.0);
    QPolygonF tri;
    if (aKind == TMarkerKind::ArrowLeft)
      tri << QPointF(1.0, mid) << QPointF(1.0 + half, mid - half) << QPointF(1.0 + half, mid + half);
    else
      tri << QPointF(w - 1.0, mid) << QPointF(w - 1.0 - half, mid - half)
          << QPointF(w - 1.0 - half, mid + half);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawPolygon(tri);
    break;
  }
  }
  return pm;
}

QPixmap RandomColorPicture(bool aEnabled, qreal aRatio) {
  const QSize size(28, 28);
  QPixmap pm(size * aRatio);
  pm.setDevicePixelRatio(aRatio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colours[3] = {QColor(230, 30, 30), QColor(30, 170, 30), QColor(40, 70, 230)};
  const QPointF centres[3] = {{10.0, 10.0}, {18.0, 10.0}, {14.0, 17.5}};
  for (int i = 0; i < 3; ++i) {
    QColor c = colours[i];
    if (!aEnabled) {
      // Maps the colour's grey of 0..255 to 150..235, so disabled discs are pale but still differ.
      const int g = 150 + qGray(c.rgb()) / 3;
      c = QColor(g, g, g);
    }
    c.setAlpha(200);
    p.setPen(QPen(aEnabled ? c.darker(140) : QColor(120, 120, 120), 1.0));
    p.setBrush(c);
    p.drawEllipse(centres[i], 8.0, 8.0);
  }
  return pm;
}

QImage ProgramIconImage(int aSide, bool aRunning) {
  QImage image(aSide, aSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 64-unit square. At small sizes the lines keep at least a device pixel
  // (the sheet's edge) and two and a half (the stroke), and the edge sits on whole
  // pixels, so that the picture stays readable at 16 pixels.
  const qreal unit = 64.0 / aSide; // one device pixel in design units
  // At side 16 a unit is 4, so 3 / 4 rounds to one device pixel, which is 4 design units.
  const qreal edge = aSide < 64 ? qMax<qreal>(1.0, std::round(3.0 / unit)) * unit : 3.0;
  qreal inset = 4.0;
  if (aSide < 64) {
    const qreal devEdge = edge / unit;
    // The inset runs to the middle of the line, hence the half edge taken off before rounding and
    // added back after. At side 16: round(1 - 0.5) + 0.5 = 1.5 pixels, or 6 units, so the line
    // covers exactly the second pixel.
    inset = (std::round(4.0 / unit - devEdge / 2.0) + devEdge / 2.0) * unit;
  }
  p.scale(1.0 / unit, 1.0 / unit);
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), edge));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(inset, inset, 64.0 - 2.0 * inset, 64.0 - 2.0 * inset), 8, 8);
  QLinearGradient gradient(10, 0, 54, 0);
  gradient.setColorAt(0, QColor(0xE0, 0x20, 0x20));
  gradient.setColorAt(0.5, QColor(0x20, 0xA0, 0x20));
  gradient.setColorAt(1, QColor(0x20, 0x40, 0xE0));
  p.setPen(QPen(QBrush(gradient), qMax<qreal>(7.0, 2.5 * unit), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath stroke(QPointF(12, 40));
  stroke.cubicTo(QPointF(22, 8), QPointF(34, 56), QPointF(52, 20));
  p.drawPath(stroke);
  if (aRunning) {
    p.setPen(QPen(Qt::white, qMax<qreal>(3.0, unit)));
    p.setBrush(QColor(0x10, 0x90, 0x30));
    p.drawEllipse(QRectF(30, 30, 32, 32));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(41, 37), QPointF(41, 55), QPointF(55, 46)}));
  }
  p.end();
  return image;
}

QIcon ProgramIcon(bool aRunning) {
  QIcon icon;
  // Each size is painted afresh, not scaled from one picture, because the line widths are fitted
  // to the pixels of that size.
  for (const int side : {16, 22, 24, 32, 48, 64})
    icon.addPixmap(QPixmap::fromImage(ProgramIconImage(side, aRunning)));
  return icon;
}
