// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing operations on a picture (QImage): pen colour and width, brush colour and style,
// ellipse, rectangle fill and frame, rounded rectangle. Rectangles are given as left,
// top, right, bottom with the right and bottom edges excluded.

#include "StructUnit.h"

#include <QRect>
#include <QRgb>

#include <cstdint>
#include <utility>
#include <vector>

class QImage;

enum class TBrushStyle { bsSolid, bsClear };

// Pixels are not antialiased. A pen width of 0 or less draws one pixel wide; the pen is
// centred on the outline. Shapes are clipped to the picture; the picture may be replaced
// in place (grown) between calls. Drawing allocates nothing (unless the picture's pixels
// are shared with a copy, which are then detached once, and but for the room a held-back
// canvas sets up on its first flushes).
//
// A held-back canvas (SetHoldBack) keeps its shapes and writes them when Flush() is called,
// when Image() is asked for, or when many are waiting: newest first, each pixel once, in the
// colour of the last shape over it. The picture ends up exactly as if every shape had been
// drawn at once, but a run of large shapes that cover each other (a thick pen walking a
// line) costs the pixels of their union instead of the sum of their areas. Whoever reads
// or replaces the picture of a held-back canvas flushes it first.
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

  // The picture, with every shape held back written into it.
  QImage *Image();

  void SetHoldBack(bool aHoldBack);
  // Writes the shapes held back.
  void Flush();
  int ShapesHeldBack() const { return static_cast<int>(fHeld.size()); }
  // At most this many shapes wait; the next one flushes them.
  static constexpr int MaxHeldBack = 1024;

  // The area changed since the last call (or that will change on the next flush), and
  // forgets it.
  QRect TakeDirtyRect();

private:
  // One shape: an outer rounded rectangle around (Cx, Cy) with half extents OHx, OHy and
  // corner radii ORx, ORy, and an inner one (I...) inside it. The band between them takes
  // the pen colour, the inside the brush colour when Fill is set.
  struct TShape {
    double Cx, Cy;
    double OHx, OHy, ORx, ORy;
    double IHx, IHy, IRx, IRy;
    QRgb Pen, Brush;
    bool Fill;
    int Top, Bottom; // its rows
  };
  // The pixel columns of one row of a shape: the outer span [Left, Right] and the inner
  // one [InnerLeft, InnerRight] (empty when InnerLeft > InnerRight).
  struct TRow {
    int Left, Right, InnerLeft, InnerRight;
  };
  // The outer span of row aY, false when the row misses the shape; then the inner one.
  static bool OuterOf(const TShape &aShape, int aY, TRow &aRow);
  static void InnerOf(const TShape &aShape, int aY, TRow &aRow);

  // A rectangle with elliptic corners around (aCx, aCy): half extents aHx, aHy, corner
  // radii aRx, aRy (an ellipse when they equal the half extents). The pen covers the band
  // from half the pen width outside the outline to as far inside it; the brush fills the
  // rest.
  void DrawRounded(double aCx, double aCy, double aHx, double aHy, double aRx, double aRy);
  // Writes aRgb into the part of aRect that lies on the picture.
  void FillPixels(const QRect &aRect, QRgb aRgb);
  // Draws aShape now, or keeps it while held back; either way marks its area changed.
  void Add(const TShape &aShape);
  void Draw(const TShape &aShape);
  void BeginWriting();
  void FillSpan(int aY, int aLeft, int aRight, QRgb aRgb);
  // Writes the rows aTop..aBottom of aShape behind the newer shapes (flushing).
  void FlushShape(const TShape &aShape, int aTop, int aBottom);
  // Whether newer shapes cover all of [aLeft, aRight] on row aY (flushing).
  bool IsCovered(int aY, int aLeft, int aRight) const;
  // Writes aRgb into the parts of [aLeft, aRight] on row aY that no newer shape covers,
  // then counts the whole span covered (flushing, newest shape first).
  void FillBehind(int aY, int aLeft, int aRight, QRgb aRgb);

  QImage *fImage;
  TColor fPenColor = clBlack;
  int fPenWidth = 1;
  TColor fBrushColor = clWhite;
  TBrushStyle fBrushStyle = TBrushStyle::bsSolid;
  QRgb fPenRgb = 0xFF000000;
  QRgb fBrushRgb = 0xFFFFFFFF;
  QRect fDirty;
  // Where the picture's rows are while writing; null when its pixels are not 32-bit.
  uchar *fLines = nullptr;
  qsizetype fLineBytes = 0;
  int fWidth = 0, fHeight = 0;
  bool fHoldBack = false;
  std::vector<TShape> fHeld;
  // While flushing: per picture row, the columns already written by newer shapes, as
  // sorted, disjoint, inclusive spans. Kept between flushes so that their room is reused.
  std::vector<std::vector<std::pair<int, int>>> fCovered;
  // While flushing: the spans of the current shape's rows, by their distance from its
  // middle (twice the distance, as rows). Entries of other shapes are told apart by the
  // shape's serial number.
  struct TMirrorRow {
    std::uint32_t Shape = 0;
    bool Hits = false, InnerKnown = false;
    TRow Row{};
  };
  std::vector<TMirrorRow> fMirror;
  std::uint32_t fSerial = 0;
  std::uint32_t NextSerial();
};
