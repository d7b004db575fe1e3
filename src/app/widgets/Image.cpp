// SPDX-License-Identifier: GPL-3.0-or-later
#include "Image.h"

#include "Canvas.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstring>

TImage::TImage(QWidget *aParent) : QWidget(aParent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A resize repaints only the area it uncovers; what was there stays on screen.
  setAttribute(Qt::WA_StaticContents);
  fRefresh.setSingleShot(true);
  fRefresh.setInterval(RefreshInterval);
  connect(&fRefresh, &QTimer::timeout, this, &TImage::ShowChanges);
}

namespace {

// Room for aNeeded pixels: the next multiple of the grow step, but not beyond aLimit (the
// virtual screen) unless aNeeded itself is beyond it; then in steps again, so a window
// dragged past the screen does not make the store anew at every step.
int StoreExtent(int aNeeded, int aLimit) {
  const int stepped = (aNeeded + TImage::GrowStep - 1) / TImage::GrowStep * TImage::GrowStep;
  return aNeeded > aLimit ? stepped : qMin(stepped, aLimit);
}

// Copies the part of aFrom that fits into the top left of aTo (both 32-bit pixels).
void CopyPixels(const QImage &aFrom, QImage &aTo) {
  const int rows = qMin(aFrom.height(), aTo.height());
  const size_t bytes = size_t(qMin(aFrom.width(), aTo.width())) * sizeof(QRgb);
  for (int y = 0; y < rows; ++y)
    std::memcpy(aTo.scanLine(y), aFrom.constScanLine(y), bytes);
}

void FillPixels(QImage &aImage, const QRect &aRect, QRgb aRgb) {
  for (int y = aRect.top(); y <= aRect.bottom(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(aImage.scanLine(y));
    std::fill(line + aRect.left(), line + aRect.left() + aRect.width(), aRgb);
  }
}

// Runs when the last copy of a view is gone: lets go of its store.
void ReleaseStore(void *aStore) { delete static_cast<std::shared_ptr<QImage> *>(aStore); }

} // namespace

void TImage::FinishDrawing() const {
  if (fCanvas)
    fCanvas->Flush();
}

QImage &TImage::Picture() {
  MakePicture();
  FinishDrawing();
  return fPicture;
}

const QImage &TImage::Picture() const {
  // Reading the picture makes its pixels; what it shows does not change.
  const_cast<TImage *>(this)->MakePicture();
  FinishDrawing();
  return fPicture;
}

QSize TImage::PictureSize() const { return fUnmade.isEmpty() ? fPicture.size() : fUnmade; }

void TImage::MakePicture() {
  if (fUnmade.isEmpty())
    return;
  const QSize size = fUnmade;
  fUnmade = QSize();
  // Out of memory the picture stays empty, as a picture that could not grow keeps its size.
  GrowStore(size.width(), size.height(), fUnmadeFill);
}

bool TImage::GrowStore(int aWidth, int aHeight, QRgb aFill) {
  const QSize old = fPicture.size();
  const int w = aWidth, h = aHeight;
  // No window shows more of the picture than the desktop holds, so it stops growing there.
  const QSize limit = screen() ? screen()->virtualSize() : QSize(w, h);
  if (!fStore || w > fStore->width() || h > fStore->height()) {
    auto store = std::make_shared<QImage>(
        qMax(StoreExtent(w, limit.width()), fStore ? fStore->width() : 0),
        qMax(StoreExtent(h, limit.height()), fStore ? fStore->height() : 0),
        QImage::Format_RGB32);
    if (store->isNull())
      return false;
    CopyPixels(fPicture, *store);
    fStore = std::move(store);
  } else if (!fPicture.isNull() && fPicture.constBits() != fStore->constBits()) {
    // Writing while a copy of the picture was held moved its pixels out of the store.
    CopyPixels(fPicture, *fStore);
  }
  FillPixels(*fStore, QRect(old.width(), 0, w - old.width(), h), aFill);
  FillPixels(*fStore, QRect(0, old.height(), old.width(), h - old.height()), aFill);
  fPicture = QImage(fStore->bits(), w, h, fStore->bytesPerLine(), QImage::Format_RGB32,
                    ReleaseStore, new std::shared_ptr<QImage>(fStore));
  return true;
}

void TImage::GrowPicture(const QSize &aSize, const QColor &aFill) {
  // Shapes held back were clipped to the picture as it was; write them before it grows.
  FinishDrawing();
  const QSize old = PictureSize();
  // No window shows more of the picture than the desktop holds, so it stops growing there.
  const QSize limit = screen() ? screen()->virtualSize() : aSize;
  const int w = qMax(old.width(), qMin(aSize.width(), limit.width()));
  const int h = qMax(old.height(), qMin(aSize.height(), limit.height()));
  if ((w == old.width() && h == old.height()) || w <= 0 || h <= 0)
    return;
  const QRgb fill = aFill.rgb();
  if (old.isEmpty() || (!fUnmade.isEmpty() && fill == fUnmadeFill)) {
    // Nothing drawn on it yet and all of it one colour: no pixels until they are needed.
    fUnmade = QSize(w, h);
    fUnmadeFill = fill;
  } else {
    MakePicture();
    if (!GrowStore(w, h, fill))
      return; // out of memory: the picture keeps its size
  }
  // Shown with the other changes at the refresh's pace; a resize has already asked for
  // the area it uncovered.
  PictureChanged(QRect(old.width(), 0, w - old.width(), h));
  PictureChanged(QRect(0, old.height(), old.width(), h - old.height()));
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

void TImage::ShowChanges() {
  fRefresh.stop();
  QRegion changed;
  for (int i = 0; i < fPendingCount; ++i)
    changed += fPending[i];
  fPendingCount = 0;
  if (!changed.isEmpty())
    update(changed);
}

void TImage::paintEvent(QPaintEvent *aEvent) {
  FinishDrawing();
  QPainter p(this);
  // Each pixel is written once: the picture where it reaches, the background beyond it.
  const QRegion area = aEvent->region();
  const QRegion onPicture = area & QRect(QPoint(0, 0), PictureSize());
  for (const QRect &r : area - onPicture)
    p.fillRect(r, palette().color(QPalette::Window));
  if (!fUnmade.isEmpty()) {
    for (const QRect &r : onPicture)
      p.fillRect(r, QColor(fUnmadeFill));
  } else if (!fPicture.isNull()) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &r : onPicture) {
      // Clipped to one rectangle the pixels are copied row by row; under the repaint's
      // whole region (many rectangles) they would go through the general, slower path.
      p.setClipRect(r);
      p.drawImage(r.topLeft(), fPicture, r);
    }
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
