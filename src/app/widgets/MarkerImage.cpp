#include "MarkerImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

TMarkerImage::TMarkerImage(TKind aKind, const QRect &aGeometry, QWidget *aParent)
    : QLabel(aParent), fKind(aKind) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAttribute(Qt::WA_TranslucentBackground);
  if (aKind == TKind::From || aKind == TKind::To || aKind == TKind::Position)
    setCursor(Qt::SizeHorCursor);
  setGeometry(aGeometry);
  Redraw();
}

QPixmap TMarkerImage::Picture(TKind aKind, const QSize &aSize, qreal aPixelRatio) {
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
  case TKind::From:
  case TKind::To: {
    // A two-pixel post along the closing edge with a pointer towards the range.
    const bool from = aKind == TKind::From;
    const qreal post = 2.0;
    const QRectF bar(from ? w - post : 0.0, 0.0, post, h);
    const qreal mid = h / 2.0;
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
  case TKind::Position: {
    QPolygonF tri;
    tri << QPointF(w / 2.0, 0.5) << QPointF(w - 1.0, h - 0.5) << QPointF(1.0, h - 0.5);
    p.setPen(QPen(rim, 1.0));
    p.setBrush(body);
    p.drawPolygon(tri);
    break;
  }
  case TKind::ArrowLeft:
  case TKind::ArrowRight: {
    const qreal mid = h / 2.0;
    const qreal half = qMin(w - 2.0, mid - 2.0);
    QPolygonF tri;
    if (aKind == TKind::ArrowLeft)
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

void TMarkerImage::Redraw() {
  if (size().isEmpty())
    return;
  setPixmap(Picture(fKind, size(), devicePixelRatioF()));
}

void TMarkerImage::resizeEvent(QResizeEvent *aEvent) {
  QLabel::resizeEvent(aEvent);
  Redraw();
}

void TMarkerImage::mousePressEvent(QMouseEvent *aEvent) {
  // Taking the press keeps the moves coming here until the button is released.
  aEvent->accept();
}

void TMarkerImage::mouseMoveEvent(QMouseEvent *aEvent) {
  aEvent->accept();
  emit MouseMoved(aEvent->buttons(), aEvent->modifiers(), qRound(aEvent->position().x()));
}

void TMarkerImage::mouseReleaseEvent(QMouseEvent *aEvent) {
  aEvent->accept();
  if (aEvent->button() == Qt::LeftButton && rect().contains(aEvent->position().toPoint()))
    emit Clicked();
}
