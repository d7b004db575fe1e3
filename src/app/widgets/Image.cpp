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
  auto area = [](const QRect &r) { return static_cast<qint64>(r.width()) * r.height(); };
  int best = -1;
  qint64 bestWaste = 0;
  for (int i = 0; i < fPendingCount; ++i) {
    // What joining costs beyond painting both boxes apart.
    const qint64 waste = area(fPending[i] | aRect) - area(fPending[i]) - area(aRect);
    if (best < 0 || waste < bestWaste) {
      best = i;
      bestWaste = waste;
    }
  }
  if (best >= 0 && (bestWaste <= 0 || fPendingCount == MaxPending))
    fPending[best] |= aRect;
  else
    fPending[fPendingCount++] = aRect;
  if (!fRefresh.isActive())
    fRefresh.start();
}

void TImage::ShowPendingChanges() {
  QRegion changed;
  for (int i = 0; i < fPendingCount; ++i)
    changed += fPending[i];
  fPendingCount = 0;
  if (!changed.isEmpty())
    update(changed);
}

void TImage::paintEvent(QPaintEvent *aEvent) {
  QPainter p(this);
  // Each pixel is written once: the picture where it reaches, the background beyond it.
  const QRegion area = aEvent->region();
  const QRegion onPicture = area & QRect(QPoint(0, 0), fPicture.size());
  for (const QRect &r : area - onPicture)
    p.fillRect(r, palette().color(QPalette::Window));
  if (!fPicture.isNull()) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &r : onPicture)
      p.drawImage(r.topLeft(), fPicture, r);
  }
}

void TImage::contextMenuEvent(QContextMenuEvent *aEvent) {
  // Without a menu the click is still taken here, so no parent shows one instead. A
  // right click on one of the controls that lie on the canvas reaches here too; the menu
  // belongs to the bare canvas only.
  aEvent->accept();
  if (fPopupMenu && !childAt(aEvent->pos()))
    fPopupMenu->popup(aEvent->globalPos());
}
