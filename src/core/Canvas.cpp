// SPDX-License-Identifier: GPL-3.0-or-later
#include "Canvas.h"

#include <QImage>
#include <algorithm>
#include <cmath>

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

// Rounding for pixel columns and rows, without a library call per row. Shapes far off
// the picture are kept within int range.
int Ceil(double aValue) {
  aValue = std::clamp(aValue, -1e9, 1e9);
  const int whole = static_cast<int>(aValue);
  return whole + (aValue > whole ? 1 : 0);
}

int Floor(double aValue) {
  aValue = std::clamp(aValue, -1e9, 1e9);
  const int whole = static_cast<int>(aValue);
  return whole - (aValue < whole ? 1 : 0);
}

// Hands the spans of one row of a shape to aWrite(left, right, rgb): the pen on both sides
// of the inside and the brush inside (when filled), or all pen when the row has no inside.
template <typename TShapeData, typename TRowSpans, typename TWrite>
void WriteRow(const TShapeData &aShape, const TRowSpans &aRow, TWrite aWrite) {
  if (aRow.InnerLeft > aRow.InnerRight) {
    aWrite(aRow.Left, aRow.Right, aShape.Pen);
    return;
  }
  aWrite(aRow.Left, aRow.InnerLeft - 1, aShape.Pen);
  if (aShape.Fill)
    aWrite(aRow.InnerLeft, aRow.InnerRight, aShape.Brush);
  aWrite(aRow.InnerRight + 1, aRow.Right, aShape.Pen);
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

QImage *TCanvas::Image() {
  Flush();
  return fImage;
}

QRect TCanvas::TakeDirtyRect() {
  const QRect dirty = fDirty;
  fDirty = QRect();
  return dirty;
}

void TCanvas::SetHoldBack(bool aHoldBack) {
  if (!aHoldBack)
    Flush();
  else if (fHeld.capacity() < MaxHeldBack)
    fHeld.reserve(MaxHeldBack);
  fHoldBack = aHoldBack;
}

bool TCanvas::OuterOf(const TShape &aShape, int aY, TRow &aRow) {
  const double outer =
      HalfWidthAt(std::abs(aY - aShape.Cy), aShape.OHx, aShape.OHy, aShape.ORx, aShape.ORy);
  if (outer < 0)
    return false;
  aRow.Left = Ceil(aShape.Cx - outer - kEps);
  aRow.Right = Floor(aShape.Cx + outer + kEps);
  return true;
}

void TCanvas::InnerOf(const TShape &aShape, int aY, TRow &aRow) {
  const double inner =
      HalfWidthAt(std::abs(aY - aShape.Cy), aShape.IHx, aShape.IHy, aShape.IRx, aShape.IRy);
  if (inner < 0) {
    aRow.InnerLeft = aRow.Right + 1;
    aRow.InnerRight = aRow.Right;
  } else {
    aRow.InnerLeft = Ceil(aShape.Cx - inner - kEps);
    aRow.InnerRight = Floor(aShape.Cx + inner + kEps);
  }
}

void TCanvas::FillSpan(int aY, int aLeft, int aRight, QRgb aRgb) {
  if (aY < 0 || aY >= fHeight)
    return;
  aLeft = std::max(aLeft, 0);
  aRight = std::min(aRight, fWidth - 1);
  if (aLeft > aRight)
    return;
  if (fLines) {
    auto *line = reinterpret_cast<QRgb *>(fLines + static_cast<qsizetype>(aY) * fLineBytes);
    std::fill(line + aLeft, line + aRight + 1, aRgb);
  } else {
    for (int x = aLeft; x <= aRight; ++x)
      fImage->setPixel(x, aY, aRgb);
  }
}

bool TCanvas::IsCovered(int aY, int aLeft, int aRight) const {
  aLeft = std::max(aLeft, 0);
  aRight = std::min(aRight, fWidth - 1);
  if (aLeft > aRight)
    return true; // nothing of it on the picture
  for (const auto &[start, end] : fCovered[static_cast<size_t>(aY)]) {
    if (end >= aRight)
      return start <= aLeft;
  }
  return false;
}

void TCanvas::FillBehind(int aY, int aLeft, int aRight, QRgb aRgb) {
  aLeft = std::max(aLeft, 0);
  aRight = std::min(aRight, fWidth - 1);
  if (aLeft > aRight)
    return;
  std::vector<std::pair<int, int>> &covered = fCovered[static_cast<size_t>(aY)];
  // Spans ending left of aLeft - 1 neither overlap nor touch this one.
  size_t i = 0;
  while (i < covered.size() && covered[i].second < aLeft - 1)
    ++i;
  const size_t first = i;
  int from = aLeft;               // the first column not yet known to be covered
  int low = aLeft, high = aRight; // the span this one merges into
  for (; i < covered.size() && covered[i].first <= aRight + 1; ++i) {
    const auto [start, end] = covered[i];
    if (start > from)
      FillSpan(aY, from, std::min(start - 1, aRight), aRgb);
    from = std::max(from, end + 1);
    low = std::min(low, start);
    high = std::max(high, end);
  }
  if (from <= aRight)
    FillSpan(aY, from, aRight, aRgb);
  if (first == i) {
    covered.insert(covered.begin() + static_cast<std::ptrdiff_t>(first), {low, high});
  } else {
    covered[first] = {low, high};
    covered.erase(covered.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                  covered.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TCanvas::BeginWriting() {
  // Once per shape or flush, not per span: bits() makes the pixels this picture's own.
  fLines = HasDirectPixels(*fImage) ? fImage->bits() : nullptr;
  fLineBytes = fImage->bytesPerLine();
  fWidth = fImage->width();
  fHeight = fImage->height();
}

void TCanvas::Draw(const TShape &aShape) {
  BeginWriting();
  TRow row;
  for (int y = std::max(aShape.Top, 0); y <= std::min(aShape.Bottom, fHeight - 1); ++y) {
    if (!OuterOf(aShape, y, row))
      continue;
    InnerOf(aShape, y, row);
    WriteRow(aShape, row, [this, y](int aLeft, int aRight, QRgb aRgb) {
      FillSpan(y, aLeft, aRight, aRgb);
    });
  }
}

std::uint32_t TCanvas::NextSerial() {
  if (++fSerial == 0) {
    // Wrapped around: no entry may look like it belongs to a new shape.
    for (TMirrorRow &entry : fMirror)
      entry.Shape = 0;
    fSerial = 1;
  }
  return fSerial;
}

void TCanvas::Flush() {
  if (fHeld.empty())
    return;
  if (!fImage || fImage->isNull()) {
    fHeld.clear();
    return;
  }
  BeginWriting();
  const int height = fHeight;
  if (fCovered.size() < static_cast<size_t>(height)) {
    fCovered.resize(static_cast<size_t>(height));
    fMirror.resize(static_cast<size_t>(height));
  }
  int firstRow = height, lastRow = -1;
  // Newest first: a pixel is written by the last shape over it and then left alone.
  for (auto shape = fHeld.rbegin(); shape != fHeld.rend(); ++shape) {
    const int top = std::max(shape->Top, 0);
    const int bottom = std::min(shape->Bottom, height - 1);
    if (top > bottom)
      continue;
    firstRow = std::min(firstRow, top);
    lastRow = std::max(lastRow, bottom);
    FlushShape(*shape, top, bottom);
  }
  for (int y = firstRow; y <= lastRow; ++y)
    fCovered[static_cast<size_t>(y)].clear();
  fHeld.clear();
}

void TCanvas::FlushShape(const TShape &aShape, int aTop, int aBottom) {
  // Twice the middle row (a half row for an even number of rows); shapes made of whole
  // pixels have one. A shape is symmetric about it: the row as far on the other side has
  // the same spans, so each is worked out once.
  const bool symmetric = std::abs(aShape.Cy) < 1e8 && 2 * aShape.Cy == std::round(2 * aShape.Cy);
  const int middle2 = symmetric ? static_cast<int>(2 * aShape.Cy) : 0;
  const std::uint32_t serial = NextSerial();
  // Most rows of a shape drawn over by the next ones are hidden; that is found out with
  // as little work as possible. Going out from the middle row, no row is wider than the
  // one before it, so the last row worked out bounds the next ones; at first, no row is
  // wider than the shape.
  const int middle = std::clamp(Floor(aShape.Cy), aTop - 1, aBottom);
  for (const int step : {-1, 1}) {
    int boundLeft = Ceil(aShape.Cx - aShape.OHx - kEps);
    int boundRight = Floor(aShape.Cx + aShape.OHx + kEps);
    for (int y = step < 0 ? middle : middle + 1; step < 0 ? y >= aTop : y <= aBottom; y += step) {
      if (IsCovered(y, boundLeft, boundRight))
        continue;
      TMirrorRow *mirror = nullptr;
      TRow row;
      const int key = symmetric ? std::abs(2 * y - middle2) : fHeight;
      if (key < fHeight) {
        mirror = &fMirror[static_cast<size_t>(key)];
        if (mirror->Shape != serial) {
          mirror->Shape = serial;
          mirror->Hits = OuterOf(aShape, y, mirror->Row);
          mirror->InnerKnown = false;
        }
        if (!mirror->Hits)
          continue;
        row = mirror->Row;
      } else if (!OuterOf(aShape, y, row)) {
        continue;
      }
      boundLeft = row.Left;
      boundRight = row.Right;
      if (IsCovered(y, row.Left, row.Right))
        continue;
      if (!mirror) {
        InnerOf(aShape, y, row);
      } else if (mirror->InnerKnown) {
        row = mirror->Row;
      } else {
        InnerOf(aShape, y, row);
        mirror->Row = row;
        mirror->InnerKnown = true;
      }
      WriteRow(aShape, row, [this, y](int aLeft, int aRight, QRgb aRgb) {
        FillBehind(y, aLeft, aRight, aRgb);
      });
    }
  }
}

void TCanvas::Add(const TShape &aShape) {
  // Its area on the picture: every row it has, as wide as its widest row.
  const QRect box(QPoint(Ceil(aShape.Cx - aShape.OHx - kEps), aShape.Top),
                  QPoint(Floor(aShape.Cx + aShape.OHx + kEps),
                         aShape.Bottom));
  const QRect onPicture = box & fImage->rect();
  if (onPicture.isEmpty())
    return;
  fDirty |= onPicture;
  if (!fHoldBack) {
    Draw(aShape);
    return;
  }
  if (fHeld.size() >= MaxHeldBack)
    Flush();
  fHeld.push_back(aShape);
}

void TCanvas::FillPixels(const QRect &aRect, QRgb aRgb) {
  if (!fImage || fImage->isNull() || aRect.isEmpty())
    return;
  // A rectangle is a shape whose inner edge is its outer one: all brush, no pen.
  const double hx = (aRect.width() - 1) / 2.0;
  const double hy = (aRect.height() - 1) / 2.0;
  Add(TShape{aRect.left() + hx, aRect.top() + hy, hx, hy, 0, 0, hx, hy, 0, 0, aRgb, aRgb, true,
             aRect.top(), aRect.bottom()});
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
  Add(TShape{aCx, aCy, oHx, oHy, oRx, oRy, iHx, iHy, iRx, iRy, fPenRgb, fBrushRgb,
             fBrushStyle == TBrushStyle::bsSolid,
             Ceil(aCy - oHy - kEps),
             Floor(aCy + oHy + kEps)});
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
