// SPDX-License-Identifier: GPL-3.0-or-later
#include "SumGrid.h"

#include "SumTableModel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

TSumHeaderView::TSumHeaderView(QWidget *aParent) : QHeaderView(Qt::Horizontal, aParent) {}

// Paints the whole section without calling the base class, so nothing the style would normally
// add, a sort arrow for instance, appears.
void TSumHeaderView::paintSection(QPainter *aPainter, const QRect &aRect, int aSection) const {
  if (!aRect.isValid())
    return;
  // The header draws its sections with one shared painter; save and restore keep this pen and font
  // from leaking into the next one.
  aPainter->save();
  const QColor start = palette().color(QPalette::Disabled, QPalette::WindowText);
  QLinearGradient gradient(aRect.topLeft(), aRect.bottomLeft());
  gradient.setColorAt(0, start);
  gradient.setColorAt(1, start.darker(160));
  aPainter->fillRect(aRect, gradient);
  aPainter->setPen(palette().color(QPalette::Mid));
  // Only the right and bottom edges are drawn, so neighbouring sections share a single line.
  aPainter->drawLine(aRect.topRight(), aRect.bottomRight());
  aPainter->drawLine(aRect.bottomLeft(), aRect.bottomRight());
  aPainter->setPen(Qt::white);
  aPainter->setFont(font());
  aPainter->drawText(aRect, Qt::AlignCenter,
                     model() ? model()->headerData(aSection, orientation()).toString() : QString());
  aPainter->restore();
}

// Integer division makes half the box 7: a 60 x 20 cell at (0, 0) gives left 30 - 7 + 1 = 24 and
// top 10 - 7 = 3.
QRect TSumCellDelegate::BoxRect(const QRect &aCell) {
  return QRect(aCell.left() + aCell.width() / 2 - kBoxSize / 2 + 1,
               aCell.top() + aCell.height() / 2 - kBoxSize / 2, kBoxSize, kBoxSize);
}

void TSumCellDelegate::paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
                             const QModelIndex &aIndex) const {
  const QVariant check = aIndex.data(Qt::CheckStateRole);
  if (!check.isValid()) {
    QStyledItemDelegate::paint(aPainter, aOption, aIndex);
    return;
  }
  // The cell without its own indicator, then the box where the grid places it.
  QStyleOptionViewItem opt(aOption);
  // This call sets the indicator flag from the model's check state, so the flag can only be
  // cleared afterwards.
  initStyleOption(&opt, aIndex);
  opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
  QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, aPainter, opt.widget);

  const QRect box = BoxRect(aOption.rect);
  // Filled before the indicator, whose rect is one pixel smaller on each side (13 x 13), so a blue
  // rim stays visible around it.
  if (aIndex.data(TSumTableModel::BlueBoxRole).toBool())
    aPainter->fillRect(box, QColor(0, 0, 255));
  QStyleOptionButton button;
  button.rect = box.adjusted(1, 1, -1, -1);
  button.state = QStyle::State_Enabled |
                 (check.value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                : QStyle::State_Off);
  // The box keeps the desktop's own colours, also on the grey rows.
  button.palette = QGuiApplication::palette();
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &button, aPainter, opt.widget);
}
