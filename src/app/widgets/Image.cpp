#include "Image.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

TImage::TImage(QWidget *aParent) : QWidget(aParent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::GrowPicture(const QSize &aSize, const QColor &aFill) {
  const int w = qMax(fPicture.width(), aSize.width());
  const int h = qMax(fPicture.height(), aSize.height());
  if (w == fPicture.width() && h == fPicture.height())
    return;
  QImage grown(w, h, QImage::Format_RGB32);
  grown.fill(aFill);
  if (!fPicture.isNull()) {
    QPainter p(&grown);
    p.drawImage(0, 0, fPicture);
  }
  fPicture = std::move(grown);
  update();
}

void TImage::paintEvent(QPaintEvent *aEvent) {
  QPainter p(this);
  const QRect r = aEvent->rect();
  p.fillRect(r, palette().color(QPalette::Window));
  if (!fPicture.isNull())
    p.drawImage(r.topLeft(), fPicture, r);
}

void TImage::contextMenuEvent(QContextMenuEvent *aEvent) {
  if (fPopupMenu)
    fPopupMenu->popup(aEvent->globalPos());
}
