#include "Canvas.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kEps = 1e-9;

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

// Half the width of a rounded rectangle (centred at 0) on the row aDy away from its
// centre; negative when the row misses it.
double HalfWidthAt(double aDy, double aHx, double aHy, double aRx, double aRy) {
  if (aHx < 0 || aHy < 0 || aDy > aHy + kEps)
    return -1;
  if (aRx <= 0 || aRy <= 0)
    return aHx;
  const double straight = aHy - aRy;
  if (aDy <= straight)
    return aHx;
  const double q = std::min(1.0, (aDy - straight) / aRy);
  return aHx - aRx + aRx * std::sqrt(1 - q * q);
}

} // namespace

TCanvas::TCanvas(QImage *aImage) : fImage(aImage) {}

TCanvas::~TCanvas() = default;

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

void TCanvas::FillSpan(int aY, int aLeft, int aRight, QRgb aRgb) {
  if (aY < 0 || aY >= fImage->height())
    return;
  aLeft = std::max(aLeft, 0);
  aRight = std::min(aRight, fImage->width() - 1);
  if (aLeft > aRight)
    return;
  if (HasDirectPixels(*fImage)) {
    auto *line = reinterpret_cast<QRgb *>(fImage->scanLine(aY));
    std::fill(line + aLeft, line + aRight + 1, aRgb);
  } else {
    for (int x = aLeft; x <= aRight; ++x)
      fImage->setPixel(x, aY, aRgb);
  }
  // The changed area is marked once per shape by the caller, not once per span.
  fSpanLeft = std::min(fSpanLeft, aLeft);
  fSpanRight = std::max(fSpanRight, aRight);
  fSpanTop = std::min(fSpanTop, aY);
  fSpanBottom = std::max(fSpanBottom, aY);
}

void TCanvas::BeginShape() {
  fSpanLeft = fSpanTop = std::numeric_limits<int>::max();
  fSpanRight = fSpanBottom = std::numeric_limits<int>::min();
}

void TCanvas::EndShape() {
  if (fSpanLeft <= fSpanRight && fSpanTop <= fSpanBottom)
    MarkDirty(QRect(QPoint(fSpanLeft, fSpanTop), QPoint(fSpanRight, fSpanBottom)));
}

void TCanvas::FillPixels(const QRect &aRect, QRgb aRgb) {
  const QRect area = aRect & fImage->rect();
  BeginShape();
  for (int row = area.top(); row <= area.bottom(); ++row)
    FillSpan(row, area.left(), area.right(), aRgb);
  EndShape();
}

void TCanvas::DrawRounded(double aCx, double aCy, double aHx, double aHy, double aRx,
                          double aRy) {
  if (!fImage || fImage->isNull())
    return;
  const double half = std::max(1, fPenWidth) / 2.0;
  // The outer edge of the pen, and the inner one (where the brush begins).
  const double oHx = aHx + half, oHy = aHy + half;
  // A side of no extent gets round ends, so a collapsed shape is a round dot.
  const double oRx = aRx > 0 || aHx <= 0 ? aRx + half : 0;
  const double oRy = aRy > 0 || aHy <= 0 ? aRy + half : 0;
  const double iHx = aHx - half, iHy = aHy - half;
  const double iRx = std::max(0.0, aRx - half), iRy = std::max(0.0, aRy - half);
  const bool fill = fBrushStyle == TBrushStyle::bsSolid;

  const int top = static_cast<int>(std::ceil(aCy - oHy - kEps));
  const int bottom = static_cast<int>(std::floor(aCy + oHy + kEps));
  BeginShape();
  for (int y = std::max(top, 0); y <= std::min(bottom, fImage->height() - 1); ++y) {
    const double dy = std::abs(y - aCy);
    const double outer = HalfWidthAt(dy, oHx, oHy, oRx, oRy);
    if (outer < 0)
      continue;
    const int left = static_cast<int>(std::ceil(aCx - outer - kEps));
    const int right = static_cast<int>(std::floor(aCx + outer + kEps));
    const double inner = HalfWidthAt(dy, iHx, iHy, iRx, iRy);
    const int innerLeft = inner < 0 ? right + 1 : static_cast<int>(std::ceil(aCx - inner - kEps));
    const int innerRight = inner < 0 ? right : static_cast<int>(std::floor(aCx + inner + kEps));
    if (innerLeft > innerRight) {
      FillSpan(y, left, right, fPenRgb);
      continue;
    }
    FillSpan(y, left, innerLeft - 1, fPenRgb);
    if (fill)
      FillSpan(y, innerLeft, innerRight, fBrushRgb);
    FillSpan(y, innerRight + 1, right, fPenRgb);
  }
  EndShape();
}

void TCanvas::Ellipse(int aLeft, int aTop, int aRight, int aBottom) {
  if (IsEmpty(aLeft, aTop, aRight, aBottom)) {
    // Collapsed onto its corner: a dot as wide as the pen.
    DrawRounded(aLeft, aTop, 0, 0, 0, 0);
    return;
  }
  // Through the centres of the outermost pixels; right and bottom are excluded.
  const double hx = (aRight - aLeft - 1) / 2.0;
  const double hy = (aBottom - aTop - 1) / 2.0;
  DrawRounded(aLeft + hx, aTop + hy, hx, hy, hx, hy);
}

void TCanvas::RoundRect(int aLeft, int aTop, int aRight, int aBottom, int aCornerW,
                        int aCornerH) {
  if (IsEmpty(aLeft, aTop, aRight, aBottom)) {
    DrawRounded(aLeft, aTop, 0, 0, 0, 0);
    return;
  }
  const double hx = (aRight - aLeft - 1) / 2.0;
  const double hy = (aBottom - aTop - 1) / 2.0;
  // The corner is given as the whole ellipse.
  const double rx = std::clamp(aCornerW / 2.0, 0.0, hx);
  const double ry = std::clamp(aCornerH / 2.0, 0.0, hy);
  DrawRounded(aLeft + hx, aTop + hy, hx, hy, rx, ry);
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
