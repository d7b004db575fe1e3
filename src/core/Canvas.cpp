#include "Canvas.h"

#include <QImage>
#include <QPen>
#include <algorithm>

namespace {

QRgb ToRgb(TColor aColor) {
  const TColor c = ColorToRGB(aColor);
  return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

bool IsEmpty(int aLeft, int aTop, int aRight, int aBottom) {
  return aRight <= aLeft || aBottom <= aTop;
}

bool HasDirectPixels(const QImage &aImage) {
  switch (aImage.format()) {
  case QImage::Format_RGB32:
  case QImage::Format_ARGB32:
  case QImage::Format_ARGB32_Premultiplied:
    return true;
  default:
    return false;
  }
}

} // namespace

TCanvas::TCanvas(QImage *aImage) : fImage(aImage) {}

TCanvas::~TCanvas() {
  if (fPainter.isActive())
    fPainter.end();
}

void TCanvas::SetPenColor(TColor aColor) {
  fPenColor = aColor;
  fPenRgb = ToRgb(aColor);
}

void TCanvas::SetPenWidth(int aWidth) { fPenWidth = aWidth; }

void TCanvas::SetBrushColor(TColor aColor) {
  fBrushColor = aColor;
  fBrushRgb = ToRgb(aColor);
}

QRect TCanvas::TakeDirtyRect() {
  const QRect dirty = fDirty;
  fDirty = QRect();
  return dirty;
}

void TCanvas::MarkDirty(const QRect &aRect) {
  const QRect onPicture = aRect & fImage->rect();
  if (!onPicture.isEmpty())
    fDirty |= onPicture;
}

void TCanvas::FillPixels(const QRect &aRect, QRgb aRgb) {
  const QRect area = aRect & fImage->rect();
  if (area.isEmpty())
    return;
  if (HasDirectPixels(*fImage)) {
    for (int row = area.top(); row <= area.bottom(); ++row) {
      auto *line = reinterpret_cast<QRgb *>(fImage->scanLine(row));
      std::fill(line + area.left(), line + area.right() + 1, aRgb);
    }
  } else {
    fPainter.begin(fImage);
    fPainter.fillRect(area, QColor::fromRgb(aRgb));
    fPainter.end();
  }
  MarkDirty(area);
}

bool TCanvas::BeginShape() {
  if (!fImage || fImage->isNull())
    return false;
  if (!fPainter.begin(fImage))
    return false;
  const int width = std::max(1, fPenWidth);
  fPainter.setPen(QPen(QColor::fromRgb(fPenRgb), width, Qt::SolidLine, Qt::RoundCap,
                       Qt::RoundJoin));
  if (fBrushStyle == TBrushStyle::bsSolid)
    fPainter.setBrush(QColor::fromRgb(fBrushRgb));
  else
    fPainter.setBrush(Qt::NoBrush);
  return true;
}

void TCanvas::Ellipse(int aLeft, int aTop, int aRight, int aBottom) {
  if (!BeginShape())
    return;
  const int reach = std::max(1, fPenWidth) / 2 + 1;
  if (IsEmpty(aLeft, aTop, aRight, aBottom)) {
    fPainter.drawPoint(aLeft, aTop);
    fPainter.end();
    MarkDirty(QRect(aLeft, aTop, 1, 1).adjusted(-reach, -reach, reach, reach));
    return;
  }
  // The right and bottom edges are excluded: a QRect outline covers width + 1 pixels.
  const QRect box(aLeft, aTop, aRight - aLeft - 1, aBottom - aTop - 1);
  fPainter.drawEllipse(box);
  fPainter.end();
  MarkDirty(QRect(aLeft, aTop, aRight - aLeft, aBottom - aTop)
                .adjusted(-reach, -reach, reach, reach));
}

void TCanvas::RoundRect(int aLeft, int aTop, int aRight, int aBottom, int aCornerW,
                        int aCornerH) {
  if (!BeginShape())
    return;
  const int reach = std::max(1, fPenWidth) / 2 + 1;
  if (IsEmpty(aLeft, aTop, aRight, aBottom)) {
    fPainter.drawPoint(aLeft, aTop);
    fPainter.end();
    MarkDirty(QRect(aLeft, aTop, 1, 1).adjusted(-reach, -reach, reach, reach));
    return;
  }
  const QRect box(aLeft, aTop, aRight - aLeft - 1, aBottom - aTop - 1);
  // The corner is given as the whole ellipse; Qt takes its radii.
  fPainter.drawRoundedRect(box, std::max(0, aCornerW) / 2.0, std::max(0, aCornerH) / 2.0,
                           Qt::AbsoluteSize);
  fPainter.end();
  MarkDirty(QRect(aLeft, aTop, aRight - aLeft, aBottom - aTop)
                .adjusted(-reach, -reach, reach, reach));
}

void TCanvas::FillRect(int aLeft, int aTop, int aRight, int aBottom) {
  if (!fImage || IsEmpty(aLeft, aTop, aRight, aBottom) ||
      fBrushStyle == TBrushStyle::bsClear)
    return;
  FillPixels(QRect(aLeft, aTop, aRight - aLeft, aBottom - aTop), fBrushRgb);
}

void TCanvas::FrameRect(int aLeft, int aTop, int aRight, int aBottom) {
  if (!fImage || IsEmpty(aLeft, aTop, aRight, aBottom) ||
      fBrushStyle == TBrushStyle::bsClear)
    return;
  const int w = aRight - aLeft;
  const int h = aBottom - aTop;
  FillPixels(QRect(aLeft, aTop, w, 1), fBrushRgb);
  FillPixels(QRect(aLeft, aBottom - 1, w, 1), fBrushRgb);
  FillPixels(QRect(aLeft, aTop, 1, h), fBrushRgb);
  FillPixels(QRect(aRight - 1, aTop, 1, h), fBrushRgb);
}
