#pragma once
// Drawing operations on a picture (QImage): pen colour and width, brush colour and style,
// ellipse, rectangle fill and frame, rounded rectangle. Rectangles are given as left,
// top, right, bottom with the right and bottom edges excluded.

#include "StructUnit.h"

#include <QRect>

class QImage;

enum class TBrushStyle { bsSolid, bsClear };

class TCanvas {
public:
  explicit TCanvas(QImage *aImage);

  void SetPenColor(TColor aColor);
  TColor PenColor() const { return fPenColor; }
  void SetPenWidth(int aWidth);
  int PenWidth() const { return fPenWidth; }
  void SetBrushColor(TColor aColor);
  TColor BrushColor() const { return fBrushColor; }
  void SetBrushStyle(TBrushStyle aStyle) { fBrushStyle = aStyle; }
  TBrushStyle BrushStyle() const { return fBrushStyle; }

  // Outlined with the pen, filled with the brush (unless the brush is clear).
  void Ellipse(int aLeft, int aTop, int aRight, int aBottom);
  // Filled with the brush; no outline.
  void FillRect(int aLeft, int aTop, int aRight, int aBottom);
  // A one-pixel border in the brush colour.
  void FrameRect(int aLeft, int aTop, int aRight, int aBottom);
  // Outlined with the pen, filled with the brush, corners rounded by an ellipse of
  // aCornerW x aCornerH.
  void RoundRect(int aLeft, int aTop, int aRight, int aBottom, int aCornerW, int aCornerH);

  QImage *Image() const { return fImage; }
  // The area changed since the last call, and forgets it.
  QRect TakeDirtyRect();

private:
  QImage *fImage;
  TColor fPenColor = clBlack;
  int fPenWidth = 1;
  TColor fBrushColor = clWhite;
  TBrushStyle fBrushStyle = TBrushStyle::bsSolid;
  QRect fDirty;
};
