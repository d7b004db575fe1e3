#pragma once
// Drawing operations on a picture (QImage): pen colour and width, brush colour and style,
// ellipse, rectangle fill and frame, rounded rectangle. Rectangles are given as left,
// top, right, bottom with the right and bottom edges excluded.

#include "StructUnit.h"

#include <QPainter>
#include <QRect>
#include <QRgb>

class QImage;

enum class TBrushStyle { bsSolid, bsClear };

// Pixels are not antialiased. A pen width of 0 or less draws one pixel wide. Shapes are
// clipped to the picture; the picture may be replaced in place (grown) between calls.
class TCanvas {
public:
  explicit TCanvas(QImage *aImage);
  virtual ~TCanvas();
  TCanvas(const TCanvas &) = delete;
  TCanvas &operator=(const TCanvas &) = delete;

  void SetPenColor(TColor aColor);
  TColor PenColor() const { return fPenColor; }
  void SetPenWidth(int aWidth);
  int PenWidth() const { return fPenWidth; }
  void SetBrushColor(TColor aColor);
  TColor BrushColor() const { return fBrushColor; }
  void SetBrushStyle(TBrushStyle aStyle) { fBrushStyle = aStyle; }
  TBrushStyle BrushStyle() const { return fBrushStyle; }

  // Outlined with the pen, filled with the brush (unless the brush is clear).
  // An empty rectangle collapses the shape to its corner point, drawn with the pen.
  virtual void Ellipse(int aLeft, int aTop, int aRight, int aBottom);
  // Filled with the brush; no outline. An empty rectangle or a clear brush draws
  // nothing.
  virtual void FillRect(int aLeft, int aTop, int aRight, int aBottom);
  // A one-pixel border in the brush colour, inside the rectangle. An empty rectangle or
  // a clear brush draws nothing.
  virtual void FrameRect(int aLeft, int aTop, int aRight, int aBottom);
  // Outlined with the pen, filled with the brush, corners rounded by an ellipse of
  // aCornerW x aCornerH. An empty rectangle collapses as for Ellipse.
  virtual void RoundRect(int aLeft, int aTop, int aRight, int aBottom, int aCornerW,
                         int aCornerH);

  QImage *Image() const { return fImage; }
  // The area changed since the last call, and forgets it.
  QRect TakeDirtyRect();

private:
  // Readies fPainter on the picture with the current pen and brush; false when there
  // is nothing to paint on.
  bool BeginShape();
  void MarkDirty(const QRect &aRect);
  // Writes aRgb into the part of aRect that lies on the picture.
  void FillPixels(const QRect &aRect, QRgb aRgb);

  QImage *fImage;
  TColor fPenColor = clBlack;
  int fPenWidth = 1;
  TColor fBrushColor = clWhite;
  TBrushStyle fBrushStyle = TBrushStyle::bsSolid;
  QRgb fPenRgb = 0xFF000000;
  QRgb fBrushRgb = 0xFFFFFFFF;
  QRect fDirty;
  // Kept between shapes so that its private data is made once.
  QPainter fPainter;
};
