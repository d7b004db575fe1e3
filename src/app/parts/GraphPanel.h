// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The graph panel: four rows (red, green, blue, pen size) on which markers set each
// row's range and current value, the current-colour swatch with its menu, the random
// colour button, the shape list and "Random Pen". It owns the pen (the colour object)
// that the moves draw with, shows it, and stores its own settings.

#include "ChangeColor.h"
#include "SidePanel.h"

#include <memory>

class IPrompt;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class TColorShape;
class TGradientBar;
class TSettingsWriter;
class TStoredSettings;
class TToggleSwitch;

class TGraphPanel final : public TSidePanel {
  Q_OBJECT

public:
  TGraphPanel(IPrompt &aPrompt, QWidget *aParent);
  ~TGraphPanel() override;

  // Makes the pen (which draws its first colour from the random generator); the moves
  // borrow it.
  void CreatePen();
  TChangeColor *ChangeColor() const { return fChangeColor.get(); }
  void CopyChangeColor(TChangeColor *aCCFrom, TChangeColor *aCCTo);
  // Shows the pen: values and directions, with aExt also ranges and change flags.
  void SetColorControls(bool aExt);
  // The range controls, locked while a run is on.
  void EnableColorControls(bool aEnable);

  // The graph mode (DemoGraph): the moves draw, and the panel shows unless the
  // controls are hidden.
  bool GraphDemo() const { return fGraphDemo; }
  void SetGraphDemo(bool aOn, bool aControlsHidden);
  bool RandomPen() const;
  bool WavePen() const; // the size row changes
  int ShapeIndex() const;

  // The bars span the room between each row's markers; the factors follow from them.
  void LayoutGraphBars();
  // Marker places and values convert through TavlekFactor, the pixels per value unit
  // of the red bar; TavlekWidth is half a Position marker.
  float TavlekFactor() const { return fTavlekFactor; }
  int TavlekWidth() const { return fTavlekWidth; }
  int PanelWidth() const { return fPanelWidth; }
  // The right edge of the rightmost control, for the expanded width of the panels.
  int ContentRight() const;
  int PixelToValue(int aX, TColor aColor, bool aInRange);

  void LoadSettings(const TStoredSettings &aSettings);
  void SaveSettings(TSettingsWriter &aOut) const;
  void FitCaptions();

signals:
  // "Color to canvas": the whole picture takes this colour.
  void CanvasColorRequested(const QColor &aColor);

private:
  // The controls of one row; each carries its control name as objectName.
  struct TGraphRow {
    QWidget *pnlRange = nullptr;           // pnlRedRange ...
    TGradientBar *Gradient = nullptr;      // JvRedGradient ...
    QLabel *imgFrom = nullptr;             // imgRedFrom ...
    QLabel *imgTo = nullptr;               // imgRedTo ...
    QLabel *imgPosition = nullptr;         // imgRedPosition ...
    QFrame *shpIndicator = nullptr;        // shpRedIndicator ...
    QLabel *lblRange = nullptr;            // lblRedRange ...
    QLabel *lblPosition = nullptr;         // lblRedPosition ...
    TToggleSwitch *tglDirection = nullptr; // tglRedDirection ...
    QCheckBox *chkChange = nullptr;        // chkRedChange ...
  };
  struct TRowDesign;

  void CreateRow(TGraphRow &aRow, const TRowDesign &aDesign);
  void CreateSwatchAndShape();
  TGraphRow *RowOf(TColor aColor);
  void SetChannelValue(TColor aColor, quint8 aValue);
  void ApplyChangeCheck(TColor aColor);
  // A marker dragged by X pixels; only the left button alone drags.
  using TDrag = void (TGraphPanel::*)(TGraphRow &aRow, int X, TColor aColor);
  void ConnectDrag(QLabel *aMarker, TGraphRow &aRow, TColor aColor, TDrag aDrag);
  void DragFromMarker(TGraphRow &aRow, int X, TColor aColor);
  void DragToMarker(TGraphRow &aRow, int X, TColor aColor);
  void ShowClampedValue(TGraphRow &aRow, TColor aColor, int aValue, bool aMoveMarker);
  void DragPositionMarker(TGraphRow &aRow, int X, TColor aColor);
  void SetFullRange(TGraphRow &aRow, TColor aColor);
  void LoadSizeRow(const TStoredSettings &aSettings);

  IPrompt &fPrompt;
  std::unique_ptr<TChangeColor> fChangeColor;
  bool fGraphDemo = false;
  float fTavlekFactor = 0.0f;
  int fTavlekWidth = 0;
  int fPanelWidth = 0;

  TGraphRow fRedRow, fGreenRow, fBlueRow, fSizeRow;
  QLabel *lblColors = nullptr;
  QLabel *lblCurrentColor = nullptr;
  TColorShape *shpCurrColor = nullptr;
  QToolButton *btnRandomColor = nullptr;
  QLabel *lblShape = nullptr;
  QComboBox *cbShape = nullptr;
  QCheckBox *chkRandomPen = nullptr;
  QMenu *pmColorShape = nullptr;
};
