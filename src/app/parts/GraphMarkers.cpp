// SPDX-License-Identifier: GPL-3.0-or-later
// The graph panel's markers and what they stand for. Marker places and row values
// convert through fTavlekFactor, the pixels per value unit of the red bar (its width / 255):
//   indicator line left = bar left + Round(value * f)
//   Position marker left = indicator line left - fTavlekWidth
//   From marker left     = Round(From * f)          (its right edge just left of From)
//   To marker left       = bar left + Round(To * f)
// and back with PixelToValue: the From marker at its left, the To marker at its left
// minus its width, the Position marker at its left.
#include "GraphPanel.h"

#include "ColorChannels.h"
#include "ColorShape.h"
#include "GradientBar.h"
#include "SettingsTable.h"
#include "ToggleSwitch.h"

#include <QCheckBox>
#include <QLabel>

namespace {

// A label sizes itself to its caption.
void SetCaption(QLabel *aLabel, const QString &aText) {
  aLabel->setText(aText);
  aLabel->adjustSize();
}

void MoveX(QWidget *aWidget, int aX) { aWidget->move(aX, aWidget->y()); }

QString Num(int aValue) { return QString::number(aValue); }

} // namespace

void TGraphPanel::LayoutGraphBars() {
  if (!fMade) {
    // The bars lie where the design puts them (they span the room between the markers'
    // design places), and so do the factors; the panel's width is read when asked for.
    fTavlekFactor = static_cast<float>(GraphDesign::BarWidth) / 255.0f;
    fTavlekWidth = RoundHalfEven(GraphDesign::PositionWidth / 2.0);
    fHeld.LaidOut = true;
    return;
  }
  LayoutBars();
  fTavlekFactor = static_cast<float>(fRedRow.Gradient->width()) / 255.0f;
  fTavlekWidth = RoundHalfEven(fRedRow.imgPosition->width() / 2.0);
}

void TGraphPanel::LayoutBars() {
  for (TGraphRow *row : {&fRedRow, &fGreenRow, &fBlueRow, &fSizeRow}) {
    const int fromWidth = row->imgFrom->width();
    row->Gradient->setGeometry(fromWidth + 1, row->Gradient->y(),
                               row->imgTo->x() - fromWidth - 2, row->Gradient->height());
  }
  fPanelWidth = width();
  for (TGraphRow *row : {&fRedRow, &fGreenRow, &fBlueRow, &fSizeRow}) {
    row->shpIndicator->setGeometry(row->shpIndicator->x(), row->Gradient->y(),
                                   row->shpIndicator->width(), row->Gradient->height());
  }
}

TGraphPanel::TGraphRow *TGraphPanel::RowOf(TColor aColor) {
  switch (aColor) {
  case clRed: return &fRedRow;
  case clGreen: return &fGreenRow;
  case clBlue: return &fBlueRow;
  case clBlack: return &fSizeRow;
  default: return nullptr;
  }
}

int TGraphPanel::PixelToValue(int aX, TColor aColor, bool aInRange) {
  fTavlekFactor =
      static_cast<float>(fMade ? fRedRow.Gradient->width() : GraphDesign::BarWidth) / 255.0f;
  int v = ValueAtPixel(aX, fTavlekFactor, aColor == clBlack ? 1 : 0);
  if (aInRange && fTavlekFactor > 0.0f) {
    const TChannelFields f = FieldsOf(*fChangeColor, aColor);
    if (f.From) {
      if (v < *f.From)
        v = *f.From;
      if (v > *f.To)
        v = *f.To;
    }
  }
  return v;
}

void TGraphPanel::SetColorControls(bool aExt) {
  if (!fMade) {
    // Shown when the controls are made (ShowHeldState).
    fTavlekFactor = static_cast<float>(GraphDesign::BarWidth) / 255.0f;
    fTavlekWidth = GraphDesign::PositionWidth / 2;
    fHeld.PenShown = true;
    fHeld.PenShownExt = fHeld.PenShownExt || aExt;
    fHeld.LastShownExt = aExt;
    return;
  }
  fTavlekFactor = static_cast<float>(fRedRow.Gradient->width()) / 255.0f;
  fTavlekWidth = fRedRow.imgPosition->width() / 2;
  const double f = fTavlekFactor;
  const TColor colours[3] = {clRed, clGreen, clBlue};

  for (TColor colour : colours) {
    TGraphRow &row = *RowOf(colour);
    const int value = ValueOf(*fChangeColor, colour);
    MoveX(row.shpIndicator, row.Gradient->x() + RoundHalfEven(value * f));
    MoveX(row.imgPosition, row.shpIndicator->x() - fTavlekWidth);
    SetCaption(row.lblPosition, Num(value));
    row.tglDirection->setChecked(IncOf(*fChangeColor, colour));
    row.imgPosition->setToolTip(Num(value));
  }

  if (aExt) {
    for (TColor colour : colours) {
      TGraphRow &row = *RowOf(colour);
      const TChannelFields fields = FieldsOf(*fChangeColor, colour);
      const int value = ValueOf(*fChangeColor, colour);
      MoveX(row.imgFrom, RoundHalfEven(*fields.From * f));
      MoveX(row.imgTo, row.Gradient->x() + RoundHalfEven(*fields.To * f));
      // Only what is shown follows the markers; the value itself stays.
      if (row.imgFrom->x() > row.shpIndicator->x()) {
        MoveX(row.shpIndicator, row.imgFrom->x() + 1);
        MoveX(row.imgPosition, row.shpIndicator->x() - fTavlekWidth);
      }
      if (row.imgTo->x() < row.shpIndicator->x()) {
        MoveX(row.shpIndicator, row.imgTo->x() - 1);
        MoveX(row.imgPosition, row.shpIndicator->x() - fTavlekWidth);
      }
      row.imgFrom->setToolTip(Num(*fields.From));
      row.imgTo->setToolTip(Num(*fields.To));
      SetCaption(row.lblRange, row.imgFrom->toolTip() + QStringLiteral(" : ") + row.imgTo->toolTip());
      SetCaption(row.lblPosition, Num(value));
      row.chkChange->setChecked(*fields.Change);
    }
  }

  shpCurrColor->SetBrushColor(TColorToQColor(fChangeColor->CurrentColor()));
  // Each control that changed asks for its own repaint, done with the window's next
  // paint: a repaint of the whole panel here, at the end of every move, cost several
  // times the move's own drawing.
}

void TGraphPanel::CopyChangeColor(TChangeColor *aCCFrom, TChangeColor *aCCTo) {
  if (aCCFrom && aCCTo)
    ::CopyChangeColor(*aCCFrom, *aCCTo);
}

void TGraphPanel::SetChannelValue(TColor aColor, quint8 aValue) {
  SetValueOf(*fChangeColor, aColor, aValue);
  if (aColor != clBlack) // the size takes no part in the colour
    shpCurrColor->SetBrushColor(TColorToQColor(fChangeColor->CurrentColor()));
}

void TGraphPanel::ApplyChangeCheck(TColor aColor) {
  TGraphRow *row = RowOf(aColor);
  if (!row)
    return;
  const bool checked = row->chkChange->isChecked();
  *FieldsOf(*fChangeColor, aColor).Change = checked;
  // A row that does not change has no direction and no range to reset; its markers
  // still set the range and the value it holds.
  row->tglDirection->setEnabled(checked);
  row->lblRange->setEnabled(checked);
}

void TGraphPanel::DragFromMarker(TGraphRow &aRow, int X, TColor aColor) {
  QWidget *from = aRow.imgFrom;
  QWidget *to = aRow.imgTo;
  QWidget *position = aRow.imgPosition;

  const int n = from->x() + X;
  if (n + from->width() > to->x())
    MoveX(from, to->x() - from->width() - 1); // one pixel stays free between the markers
  else if (n < 0)
    MoveX(from, 0);
  else
    MoveX(from, n);

  const int v = PixelToValue(from->x(), aColor, false);
  const bool pushed = from->x() > position->x();
  if (pushed) {
    // The From marker pushes the Position marker ahead of it.
    MoveX(position, from->x() - 1);
    MoveX(aRow.shpIndicator, position->x() + fTavlekWidth - 1);
    const int p = PixelToValue(position->x(), aColor, false);
    SetCaption(aRow.lblPosition, Num(p));
    SetChannelValue(aColor, static_cast<quint8>(p));
  }

  const TChannelFields fields = FieldsOf(*fChangeColor, aColor);
  *fields.From = static_cast<std::int16_t>(v);
  // The value never stays below its range: the pushed marker reads one pixel left of
  // the From marker, and a marker that stopped on the Position marker's left reads one
  // unit above the value.
  if (ValueOf(*fChangeColor, aColor) < v)
    ShowClampedValue(aRow, aColor, v, !pushed);
  from->setToolTip(Num(v));
  position->setToolTip(Num(ValueOf(*fChangeColor, aColor)));

  SetCaption(aRow.lblRange, QString::asprintf("%3d : %3d", v,
                                              PixelToValue(to->x() - to->width(), aColor, false)));
}

void TGraphPanel::DragToMarker(TGraphRow &aRow, int X, TColor aColor) {
  QWidget *from = aRow.imgFrom;
  QWidget *to = aRow.imgTo;
  QWidget *position = aRow.imgPosition;
  const QWidget *bar = aRow.Gradient;

  const int e = from->x() + from->width(); // the From marker's right edge
  const int n = to->x() + X;
  if (e >= n)
    MoveX(to, e + 1);
  else if (bar->x() + bar->width() < n)
    MoveX(to, bar->x() + bar->width() + 1);
  else
    MoveX(to, n);

  const int v = PixelToValue(to->x() - to->width(), aColor, false);
  const bool pushed = position->x() + fTavlekWidth > to->x();
  if (pushed) {
    // The To marker pushes the Position marker ahead of it.
    MoveX(position, to->x() - fTavlekWidth);
    MoveX(aRow.shpIndicator, position->x() + fTavlekWidth);
    const int p = PixelToValue(position->x(), aColor, false);
    SetCaption(aRow.lblPosition, Num(p));
    SetChannelValue(aColor, static_cast<quint8>(p));
  }

  const TChannelFields fields = FieldsOf(*fChangeColor, aColor);
  *fields.To = static_cast<std::int16_t>(v);
  // Where the Position marker is wider than twice a To marker the pushed reading can
  // lie above To; the value stays inside its range.
  if (ValueOf(*fChangeColor, aColor) > v)
    ShowClampedValue(aRow, aColor, v, !pushed);
  to->setToolTip(Num(v));
  position->setToolTip(Num(ValueOf(*fChangeColor, aColor)));

  SetCaption(aRow.lblRange,
             Num(PixelToValue(from->x(), aColor, false)) + QStringLiteral(" : ") + Num(v));
}

// A range end that a drag moved past the value takes the value along, and with it its
// label and, unless the drag pushed them there already, the indicator line and the
// Position marker (the value may stand elsewhere than its marker: the size row keeps
// its design place at start while the pen's size is drawn at random).
void TGraphPanel::ShowClampedValue(TGraphRow &aRow, TColor aColor, int aValue, bool aMoveMarker) {
  SetChannelValue(aColor, static_cast<quint8>(aValue));
  SetCaption(aRow.lblPosition, Num(aValue));
  if (!aMoveMarker)
    return;
  MoveX(aRow.shpIndicator, aRow.Gradient->x() + RoundHalfEven(aValue * double(fTavlekFactor)));
  MoveX(aRow.imgPosition, aRow.shpIndicator->x() - fTavlekWidth);
}

void TGraphPanel::DragPositionMarker(TGraphRow &aRow, int X, TColor aColor) {
  const int h = fTavlekWidth;
  QWidget *from = aRow.imgFrom;
  QWidget *to = aRow.imgTo;
  QWidget *position = aRow.imgPosition;

  const int c = position->x() + h + X; // the marker's new centre
  if (c < from->x() + from->width())
    MoveX(position, from->x());
  else if (c >= to->x())
    MoveX(position, to->x() - h);
  else
    MoveX(position, position->x() + X);
  MoveX(aRow.shpIndicator, position->x() + h);

  const int v = PixelToValue(position->x(), aColor, true);
  SetCaption(aRow.lblPosition, Num(v));
  position->setToolTip(aRow.lblPosition->text());
  SetChannelValue(aColor, static_cast<quint8>(v));
}

void TGraphPanel::SetFullRange(TGraphRow &aRow, TColor aColor) {
  MoveX(aRow.imgFrom, 0);
  MoveX(aRow.imgTo, aRow.Gradient->x() + aRow.Gradient->width() + 1);
  const int from = PixelToValue(0, aColor, false);
  const int to = PixelToValue(aRow.imgTo->x() - aRow.imgTo->width(), aColor, false);
  const TChannelFields fields = FieldsOf(*fChangeColor, aColor);
  if (fields.From) {
    *fields.From = static_cast<std::int16_t>(from);
    *fields.To = static_cast<std::int16_t>(to);
  }
  aRow.imgFrom->setToolTip(Num(from));
  aRow.imgTo->setToolTip(Num(to));
  SetCaption(aRow.lblRange, Num(from) + QStringLiteral(" : ") + Num(to));
}
