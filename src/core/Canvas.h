#pragma once
// Drawing operations on a picture (QImage): pen colour and width, brush colour and style,
// ellipse, rectangle fill and frame, rounded rectangle. Rectangles are given as left,
// top, right, bottom with the right and bottom edges excluded.

#include "StructUnit.h"

#include <QRect>
#include <QRgb>

class QImage;

enum class TBrushStyle { bsSolid, bsClear };

// Pixels are not antialiased. A pen width of 0 or less draws one pixel wide; the pen is
// centred on the outline. Shapes are clipped to the picture; the picture may be replaced
// in place (grown) between calls. Drawing allocates nothing (unless the picture's pixels
// are shared with a copy, which are then detached once).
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
  // A rectangle with elliptic corners around (aCx, aCy): half extents aHx, aHy, corner
  // radii aRx, aRy (an ellipse when they equal the half extents). The pen covers the band
  // from aPenHalf outside the outline to aPenHalf inside it; the brush fills the rest.
  void DrawRounded(double aCx, double aCy, double aHx, double aHy, double aRx, double aRy);
  void MarkDirty(const QRect &aRect);
  // Writes aRgb into the part of aRect that lies on the picture.
  void FillPixels(const QRect &aRect, QRgb aRgb);
  void FillSpan(int aY, int aLeft, int aRight, QRgb aRgb);
  // The spans of one shape are gathered between these two, then marked changed at once.
  void BeginShape();
  void EndShape();

  QImage *fImage;
  TColor fPenColor = clBlack;
  int fPenWidth = 1;
  TColor fBrushColor = clWhite;
  TBrushStyle fBrushStyle = TBrushStyle::bsSolid;
  QRgb fPenRgb = 0xFF000000;
  QRgb fBrushRgb = 0xFFFFFFFF;
  QRect fDirty;
  int fSpanLeft = 0, fSpanTop = 0, fSpanRight = -1, fSpanBottom = -1;
};
