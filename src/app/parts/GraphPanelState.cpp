// SPDX-License-Identifier: GPL-3.0-or-later
// What the graph panel shows and stores, with its controls made or not yet: its
// readings, its settings, and the making of its controls on first need.
#include "GraphPanel.h"

#include "ColorChannels.h"
#include "ColorShape.h"
#include "GradientBar.h"
#include "SettingsTable.h"
#include "ToggleSwitch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

#include <iterator>

int TGraphPanel::ContentRight() const {
  if (!fMade && !fHeld.Fitted)
    return GraphDesign::RandomColorLeft + GraphDesign::RandomColorWidth;
  // Fitted to its captions, the button stands where their widths put it.
  Mutable().MakeControls();
  return btnRandomColor->x() + btnRandomColor->width();
}

int TGraphPanel::PanelWidth() const {
  // The width the panel took from its fitted captions.
  Mutable().MakeControls();
  return fPanelWidth;
}

bool TGraphPanel::RandomPen() const { return fMade ? chkRandomPen->isChecked() : fHeld.RandomPen; }

bool TGraphPanel::WavePen() const { return fMade ? fSizeRow.chkChange->isChecked() : fHeld.WavePen; }

int TGraphPanel::ShapeIndex() const { return fMade ? cbShape->currentIndex() : fHeld.ShapeIndex; }

void TGraphPanel::setVisible(bool aVisible) {
  if (aVisible)
    MakeControls();
  TSidePanel::setVisible(aVisible);
}

void TGraphPanel::SetCollapsed(bool aCollapse) {
  // Expanded it is as wide as its fitted controls; collapsed, they must be made before
  // they are fitted at the panel's full width.
  MakeControls();
  TSidePanel::SetCollapsed(aCollapse);
}

void TGraphPanel::accessibilityActiveChanged(bool aActive) {
  if (aActive)
    MakeControls();
}

void TGraphPanel::LoadSettings(const TStoredSettings &aSettings) {
  const TStoredSettings &s = aSettings;
  if (!s.KeyFound())
    return;
  if (fMade) {
    if (s.Has("RandomPen"))
      chkRandomPen->setChecked(s.Bool("RandomPen"));
    if (s.Has("WavePen"))
      fSizeRow.chkChange->setChecked(s.Bool("WavePen"));
    if (s.Has("PenSizeChk"))
      fSizeRow.chkChange->setChecked(s.Bool("PenSizeChk"));
    LoadSizeRow(s);
    if (s.Has("WaveShape")) {
      const int index = s.Integer("WaveShape");
      // An index outside the list leaves no entry selected.
      cbShape->setCurrentIndex(index >= 0 && index < cbShape->count() ? index : -1);
    }
  } else {
    if (s.Has("RandomPen"))
      fHeld.RandomPen = s.Bool("RandomPen");
    // As the size row's box would: a change of it is the pen's size change.
    const auto setWave = [this](bool aOn) {
      if (aOn == fHeld.WavePen)
        return;
      fHeld.WavePen = aOn;
      *FieldsOf(*fChangeColor, clBlack).Change = aOn;
    };
    if (s.Has("WavePen"))
      setWave(s.Bool("WavePen"));
    if (s.Has("PenSizeChk"))
      setWave(s.Bool("PenSizeChk"));
    LoadHeldSizeRow(s);
    if (s.Has("WaveShape")) {
      const int index = s.Integer("WaveShape");
      const int count = static_cast<int>(std::size(GraphDesign::ShapeNames));
      fHeld.ShapeIndex = index >= 0 && index < count ? index : -1;
    }
  }
  // Missing values read as false.
  fGraphDemo = s.Bool("GraphDemo");
  setVisible(fGraphDemo);
  if (fGraphDemo)
    SetCollapsed(s.Bool("ImgLeftVis"));
}

void TGraphPanel::SaveSettings(TSettingsWriter &aOut) const {
  aOut.Put("RandomPen", RandomPen());
  aOut.Put("PenSizeChk", WavePen());
  aOut.Put("PenSize", fMade ? fSizeRow.shpIndicator->x() : fHeld.SizeIndicatorX);
  aOut.Put("SizeFrom", fMade ? fSizeRow.imgFrom->x() : fHeld.SizeFromX);
  aOut.Put("SizeTo", fMade ? fSizeRow.imgTo->x() : fHeld.SizeToX);
  aOut.Put("GraphDemo", fGraphDemo);
  aOut.Put("WaveShape", ShapeIndex());
  aOut.Put("ImgLeftVis", Collapsed());
}

// The size row's markers as stored (their places in pixels), and the values read back
// from where they now stand.
void TGraphPanel::LoadSizeRow(const TStoredSettings &aSettings) {
  const TStoredSettings &s = aSettings;
  if (s.Has("PenSize")) {
    fSizeRow.shpIndicator->move(s.Integer("PenSize"), fSizeRow.shpIndicator->y());
    fSizeRow.imgPosition->move(fSizeRow.shpIndicator->x() - fTavlekWidth, fSizeRow.imgPosition->y());
    fChangeColor->SetSize(static_cast<quint8>(PixelToValue(fSizeRow.imgPosition->x(), clBlack, false)));
    fSizeRow.imgPosition->setToolTip(QString::number(fChangeColor->Size()));
  }
  if (s.Has("SizeFrom")) {
    fSizeRow.imgFrom->move(s.Integer("SizeFrom"), fSizeRow.imgFrom->y());
    fChangeColor->SizeFrom =
        static_cast<std::int16_t>(PixelToValue(fSizeRow.imgFrom->x(), clBlack, false));
    fSizeRow.imgFrom->setToolTip(QString::number(fChangeColor->SizeFrom));
  }
  if (s.Has("SizeTo")) {
    fSizeRow.imgTo->move(s.Integer("SizeTo"), fSizeRow.imgTo->y());
    fChangeColor->SizeTo = static_cast<std::int16_t>(
        PixelToValue(fSizeRow.imgTo->x() - fSizeRow.imgTo->width(), clBlack, false));
    fSizeRow.imgTo->setToolTip(QString::number(fChangeColor->SizeTo));
  }
  if (fChangeColor->SizeFrom != 1 || fChangeColor->Size() != 1 || fChangeColor->SizeTo != 255) {
    fSizeRow.lblRange->setText(fSizeRow.imgFrom->toolTip() + QStringLiteral(" : ") +
                               fSizeRow.imgTo->toolTip());
    fSizeRow.lblRange->adjustSize();
    fSizeRow.lblPosition->setText(fSizeRow.imgPosition->toolTip());
    fSizeRow.lblPosition->adjustSize();
  }
}

// The same with the markers' places held: the pen takes its values now, the row shows
// them when it is made.
void TGraphPanel::LoadHeldSizeRow(const TStoredSettings &aSettings) {
  const TStoredSettings &s = aSettings;
  THeld &h = fHeld;
  if (s.Has("PenSize")) {
    h.SizeIndicatorX = s.Integer("PenSize");
    h.SizePositionX = h.SizeIndicatorX - fTavlekWidth;
    fChangeColor->SetSize(static_cast<quint8>(PixelToValue(h.SizePositionX, clBlack, false)));
    h.SizePositionHint = QString::number(fChangeColor->Size());
  }
  if (s.Has("SizeFrom")) {
    h.SizeFromX = s.Integer("SizeFrom");
    fChangeColor->SizeFrom = static_cast<std::int16_t>(PixelToValue(h.SizeFromX, clBlack, false));
    h.SizeFromHint = QString::number(fChangeColor->SizeFrom);
  }
  if (s.Has("SizeTo")) {
    h.SizeToX = s.Integer("SizeTo");
    fChangeColor->SizeTo = static_cast<std::int16_t>(
        PixelToValue(h.SizeToX - GraphDesign::ToWidth, clBlack, false));
    h.SizeToHint = QString::number(fChangeColor->SizeTo);
  }
  if (fChangeColor->SizeFrom != 1 || fChangeColor->Size() != 1 || fChangeColor->SizeTo != 255)
    h.SizeCaptions = true;
}

// The freshly made controls take what they would have shown had they been made at start.
void TGraphPanel::ShowHeldState() {
  const THeld &h = fHeld;
  TGraphRow &size = fSizeRow;
  size.shpIndicator->move(h.SizeIndicatorX, size.shpIndicator->y());
  size.imgPosition->move(h.SizePositionX, size.imgPosition->y());
  size.imgFrom->move(h.SizeFromX, size.imgFrom->y());
  size.imgTo->move(h.SizeToX, size.imgTo->y());
  size.imgPosition->setToolTip(h.SizePositionHint);
  size.imgFrom->setToolTip(h.SizeFromHint);
  size.imgTo->setToolTip(h.SizeToHint);
  if (h.SizeCaptions) {
    size.lblRange->setText(h.SizeFromHint + QStringLiteral(" : ") + h.SizeToHint);
    size.lblRange->adjustSize();
    size.lblPosition->setText(h.SizePositionHint);
    size.lblPosition->adjustSize();
  }
  {
    // The pen has the size change already (it may have been set since).
    const QSignalBlocker block(size.chkChange);
    size.chkChange->setChecked(h.WavePen);
  }
  size.tglDirection->setEnabled(h.WavePen);
  size.lblRange->setEnabled(h.WavePen);
  chkRandomPen->setChecked(h.RandomPen);
  cbShape->setCurrentIndex(h.ShapeIndex);
  // The pen as last shown: the ranges as at the last showing with them (they change
  // only where they are shown again), the values as at the last showing.
  if (h.PenShownExt)
    SetColorControls(true);
  if (h.PenShown && !h.LastShownExt)
    SetColorControls(false);
  if (!h.Enabled)
    EnableColorControls(false);
}
