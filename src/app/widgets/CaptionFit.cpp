// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptionFit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

namespace {

// QLineEdit keeps this much free beside its text on either side.
constexpr int LineEditMargin = 2;

// The kinds of control whose width FitCaption may change; for others a given aRoom has no effect
// and their own size counts.
bool NaturalWidth(const QWidget *aWidget) {
  return qobject_cast<const QLabel *>(aWidget) || qobject_cast<const QCheckBox *>(aWidget);
}

} // namespace

// Each branch fills a style option from the control's public state and asks the current style for
// the rectangle, so the result follows the style's frames, indicators and arrows. Types not listed
// fall through to their contents rectangle.
int TextRoom(const QWidget *aWidget) {
  QStyle *style = aWidget->style();
  if (auto *label = qobject_cast<const QLabel *>(aWidget))
    return label->contentsRect().width() - 2 * label->margin();
  if (auto *box = qobject_cast<const QCheckBox *>(aWidget)) {
    QStyleOptionButton opt;
    opt.initFrom(box);
    opt.text = box->text();
    return style->subElementRect(QStyle::SE_CheckBoxContents, &opt, box).width();
  }
  if (auto *button = qobject_cast<const QPushButton *>(aWidget)) {
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.features = button->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    return style->subElementRect(QStyle::SE_PushButtonContents, &opt, button).width();
  }
  if (auto *combo = qobject_cast<const QComboBox *>(aWidget)) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    // The label is drawn one pixel in from either side of the edit field.
    return style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo)
               .width() -
           2;
  }
  if (auto *spin = qobject_cast<const QAbstractSpinBox *>(aWidget)) {
    QStyleOptionSpinBox opt;
    opt.initFrom(spin);
    opt.buttonSymbols = spin->buttonSymbols();
    opt.frame = spin->hasFrame();
    opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    if (spin->buttonSymbols() != QAbstractSpinBox::NoButtons)
      opt.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    return style->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, spin)
               .width() -
           2 * LineEditMargin;
  }
  if (auto *edit = qobject_cast<const QLineEdit *>(aWidget)) {
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    // A frameless edit passes a line width of 0, so the style takes nothing off for a border.
    opt.lineWidth = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    const QMargins margins = edit->textMargins();
    return style->subElementRect(QStyle::SE_LineEditContents, &opt, edit).width() -
           margins.left() - margins.right() - 2 * LineEditMargin;
  }
  return aWidget->contentsRect().width();
}

// An empty list gives 0, which fits any room that is not negative, so FitCaption then leaves the
// font at its starting size.
int TextWidth(const QFont &aFont, const QStringList &aTexts) {
  const QFontMetrics metrics(aFont);
  int widest = 0;
  for (const QString &text : aTexts) {
    QString shown = text;
    shown.remove(QLatin1Char('&')); // a mnemonic marker is not drawn
    widest = qMax(widest, metrics.horizontalAdvance(shown));
  }
  return widest;
}

void FitCaption(QWidget *aWidget, const QStringList &aTexts, int aRoom) {
  const bool natural = aRoom > 0 && NaturalWidth(aWidget);
  QFont font = aWidget->font();
  // A font set in points reports a pixel size of -1; the search then starts from its line height
  // in pixels.
  int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
  // Tries one size per pass and leaves the first that fits on the widget. If the texts take 66, 61
  // and 56 pixels at sizes 13, 12 and 11 and the room is 60, it stops at 11. At MinPixels it stops
  // even if the text is still too wide.
  for (;;) {
    font.setPixelSize(pixels);
    // The font goes on the widget before measuring, because TextRoom builds its style options from
    // the widget and the room may depend on the font.
    aWidget->setFont(font);
    int room = 0;
    if (natural) {
      // The room beside a check box's indicator, or the label's own, at full width.
      const QSize kept = aWidget->size();
      aWidget->resize(aRoom, kept.height());
      room = TextRoom(aWidget);
      // The trial width served only for measuring; the final width is set once, after the loop.
      aWidget->resize(kept);
    } else {
      room = TextRoom(aWidget);
    }
    if (TextWidth(font, aTexts) <= room || pixels <= MinPixels)
      break;
    --pixels;
  }
  // The control shrinks or grows to its caption at the font just chosen, and is cut to aRoom if
  // even the smallest font left it too wide, so it can't run into its neighbour.
  if (natural) {
    aWidget->adjustSize();
    if (aWidget->width() > aRoom)
      aWidget->resize(aRoom, aWidget->height());
  }
}

QLabel *MakeLabel(QWidget *aParent, const QString &aName, const QString &aText, int aX, int aY) {
  auto *label = new QLabel(aText, aParent);
  label->setObjectName(aName);
  label->move(aX, aY);
  label->adjustSize();
  return label;
}

QLabel *MakeLabel(QWidget *aParent, const QString &aName, const QString &aText, int aX, int aY,
                  const QFont &aFont) {
  auto *label = new QLabel(aText, aParent);
  label->setObjectName(aName);
  label->move(aX, aY);
  // The font before the first sizing: each sizing lays the caption out.
  label->setFont(aFont);
  label->adjustSize();
  return label;
}

QStringList ComboItems(const QComboBox *aCombo) {
  QStringList items;
  for (int i = 0; i < aCombo->count(); ++i)
    items << aCombo->itemText(i);
  return items;
}

// Uses the control's current font and display format, so set both before asking.
int NeededWidth(const QWidget *aControl) {
  if (auto *date = qobject_cast<const QDateEdit *>(aControl)) {
    // The edit's own hint has room for its earliest and latest dates; a month of a wider
    // name may need more.
    const QFontMetrics fm(date->font());
    const QString format = date->displayFormat();
    int hinted = 0;
    for (const QDate &d : {date->minimumDate(), date->maximumDate()})
      hinted = qMax(hinted, fm.horizontalAdvance(date->locale().toString(d, format)));
    int widest = 0;
    // The 28th exists in every month and has two digits, so the twelve texts differ only by their
    // month.
    for (int month = 1; month <= 12; ++month)
      widest = qMax(widest,
                    fm.horizontalAdvance(date->locale().toString(QDate(2000, month, 28), format)));
    // Only the excess is added: if the hint's dates take 70 pixels and the widest month 78, the
    // edit gets 8 more. The lower bound of 0 keeps a narrower result from cutting the hint.
    return date->sizeHint().width() + qMax(0, widest - hinted);
  }
  return aControl->sizeHint().width();
}
