#pragma once
// The drawing canvas: a widget that shows a picture (QImage) which the program draws on.

#include <QImage>
#include <QWidget>

class QMenu;

class TImage : public QWidget {
  Q_OBJECT

public:
  explicit TImage(QWidget *aParent = nullptr);

  QImage &Picture() { return fPicture; }
  const QImage &Picture() const { return fPicture; }
  // Makes the picture at least aSize, filling new area with aFill; never shrinks it.
  void GrowPicture(const QSize &aSize, const QColor &aFill = Qt::white);

  // The context menu shown on a right click; nullptr shows none.
  void SetPopupMenu(QMenu *aMenu) { fPopupMenu = aMenu; }
  QMenu *PopupMenu() const { return fPopupMenu; }

protected:
  void paintEvent(QPaintEvent *aEvent) override;
  void contextMenuEvent(QContextMenuEvent *aEvent) override;

private:
  QImage fPicture;
  QMenu *fPopupMenu = nullptr;
};
