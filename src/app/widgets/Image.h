// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing canvas: a widget that shows a picture (QImage) which the program draws on.

#include <QImage>
#include <QRect>
#include <QRegion>

#include <array>
#include <QTimer>
#include <QWidget>

#include <memory>

class QMenu;
class TCanvas;

class TImage : public QWidget {
  Q_OBJECT

public:
  explicit TImage(QWidget *aParent = nullptr);

  // The picture, with everything the canvas has drawn on it.
  QImage &Picture();
  const QImage &Picture() const;
  // The picture's size. A picture that nothing has drawn on or read yet is one colour and
  // has no pixels: they are made (MakePicture) when first needed, and until then the
  // widget paints that colour.
  QSize PictureSize() const;
  void MakePicture();
  bool PictureMade() const { return fUnmade.isEmpty(); }
  // The picture object itself, for a canvas that makes its pixels (MakePicture) before it
  // draws.
  QImage *CanvasTarget() { return &fPicture; }
  // The canvas that draws on the picture. Shapes it holds back are written before the
  // picture is shown, read or grown. It must outlive this widget or be unset first.
  void SetCanvas(TCanvas *aCanvas) { fCanvas = aCanvas; }
  // Makes the picture at least aSize, filling new area with aFill; never shrinks it.
  // The pixels live in a larger store that grows in steps, so dragging the window's edge
  // mostly just widens the view on the store.
  void GrowPicture(const QSize &aSize, const QColor &aFill = Qt::white);
  static constexpr int GrowStep = 256;

  // The picture changed inside aRect (picture pixels). Changes are gathered and shown
  // together about every RefreshInterval ms, so drawing point by point does not repaint
  // the window for every point. They are kept as a few boxes, not one: a diagonal line
  // repaints a chain of boxes along it, not the box around it and every panel in it.
  void PictureChanged(const QRect &aRect);
  static constexpr int RefreshInterval = 16;
  // Shows the changes gathered so far at once (a drawing has ended).
  void ShowChanges();

  // The context menu shown on a right click; nullptr shows none.
  void SetPopupMenu(QMenu *aMenu) { fPopupMenu = aMenu; }
  QMenu *PopupMenu() const { return fPopupMenu; }

protected:
  void paintEvent(QPaintEvent *aEvent) override;
  void contextMenuEvent(QContextMenuEvent *aEvent) override;

private:
  void FinishDrawing() const;
  // Grows the store and the picture to aWidth x aHeight, filling what is new with aFill;
  // false when it cannot (no memory).
  bool GrowStore(int aWidth, int aHeight, QRgb aFill);

  QImage fPicture;                  // a view of the top left of *fStore
  std::shared_ptr<QImage> fStore;   // kept alive by every view made of it
  QSize fUnmade;                    // the size of a picture whose pixels are not made yet
  QRgb fUnmadeFill = 0;             // and its colour
  QMenu *fPopupMenu = nullptr;
  TCanvas *fCanvas = nullptr;
  // Changed areas not yet shown: at most MaxPending boxes; a new change joins the box it
  // enlarges least, or starts a box of its own while joining would waste area.
  static constexpr int MaxPending = 8;
  std::array<QRect, MaxPending> fPending;
  int fPendingCount = 0;
  QTimer fRefresh;
};
