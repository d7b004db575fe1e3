// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the Summary grid draws: a header with a gradient and white bold captions, and the
// "Select" cells with a 15 x 15 check box centred in the cell (blue behind the box once
// it has been unchecked).

#include <QHeaderView>
#include <QStyledItemDelegate>

class TSumHeaderView : public QHeaderView {
  Q_OBJECT

public:
  explicit TSumHeaderView(QWidget *aParent = nullptr);

protected:
  void paintSection(QPainter *aPainter, const QRect &aRect, int aSection) const override;
};

class TSumCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int kBoxSize = 15;
  // Where the box of a cell lies.
  static QRect BoxRect(const QRect &aCell);

  void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
             const QModelIndex &aIndex) const override;
};
