#include "Image.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

TImage::TImage(QWidget *aParent) : QWidget(aParent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  fRefresh.setSingleShot(true);
  fRefresh.setInterval(RefreshInterval);
  connect(&fRefresh, &QTimer::timeout, this, &TImage::ShowPendingChanges);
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

void TImage::PictureChanged(const QRect &aRect) {
  if (aRect.isEmpty())
    return;
  fPending |= aRect;
  if (!fRefresh.isActive())
    fRefresh.start();
}

void TImage::ShowPendingChanges() {
  if (!fPending.isEmpty())
    update(fPending);
  fPending = QRect();
}

void TImage::paintEvent(QPaintEvent *aEvent) {
  QPainter p(this);
  const QRect r = aEvent->rect();
  p.fillRect(r, palette().color(QPalette::Window));
  if (!fPicture.isNull())
    p.drawImage(r.topLeft(), fPicture, r);
}

void TImage::contextMenuEvent(QContextMenuEvent *aEvent) {
  // Without a menu the click is still taken here, so no parent shows one instead.
  aEvent->accept();
  if (fPopupMenu)
    fPopupMenu->popup(aEvent->globalPos());
}
