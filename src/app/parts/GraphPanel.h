// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The graph panel: four rows (red, green, blue, pen size) on which markers set each
// row's range and current value, the current-colour swatch with its menu, the random
// colour button, the shape list and "Random Pen". It owns the pen (the colour object)
// that the moves draw with, shows it, and stores its own settings.
//
// The panel is hidden until the graph mode shows it, so its controls are made the first
// time they are needed (MakeControls: when it is shown, or when a control is reached by
// name); until then what they would show is held in plain values (THeld) and in the pen,
// and every reading below answers from those as the controls would.

#include "ChangeColor.h"
#include "SidePanel.h"

#include <QAccessible>
#include <QString>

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

// The places the rows' controls are made at (in their row), and the design's right edge
// of the rightmost control; the readings of a panel whose controls are not made yet
// follow from these.
namespace GraphDesign {
constexpr int BarLeft = 12, BarWidth = 225;             // the gradient bar (and indicator)
constexpr int FromLeft = 0, FromWidth = 11;             // the From marker
constexpr int ToLeft = 238, ToWidth = 11;               // the To marker
constexpr int PositionLeft = 1, PositionWidth = 23;     // the Position marker
constexpr int RandomColorLeft = 556, RandomColorWidth = 35; // btnRandomColor
// The shape list's entries, by their stored index (WaveShape).
inline constexpr const char *ShapeNames[] = {"Fill Circle", "Circle",          "Fill Rect", "Rect",
                                             "Fill Round Rect", "Round Rect", "Random"};
} // namespace GraphDesign

class TGraphPanel final : public TSidePanel, public QAccessible::ActivationObserver {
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
  int PanelWidth() const;
  // The right edge of the rightmost control, for the expanded width of the panels.
  int ContentRight() const;
  int PixelToValue(int aX, TColor aColor, bool aInRange);

  void LoadSettings(const TStoredSettings &aSettings);
  void SaveSettings(TSettingsWriter &aOut) const;
  void FitCaptions();

  // Makes the controls with what they would show by now; nothing if they are made.
  void MakeControls();
  bool ControlsMade() const { return fMade; }
  // Shown, the panel has its controls; collapsed or expanded, it is as wide as they need.
  void setVisible(bool aVisible) override;
  void SetCollapsed(bool aCollapse);
  // A screen reader that starts reads every control, shown or not.
  void accessibilityActiveChanged(bool aActive) override;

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
  void LoadHeldSizeRow(const TStoredSettings &aSettings);
  void FitControls();
  void LayoutBars();
  void ShowHeldState();
  TGraphPanel &Mutable() const { return const_cast<TGraphPanel &>(*this); }

  // What the controls show, while they are not made: the design's values, then what the
  // settings and the calls since start put there.
  struct THeld {
    bool RandomPen = false;
    bool WavePen = true; // the size row's "Changes"
    int ShapeIndex = -1;
    // The size row's markers (left edges) and their hints, as the settings placed them.
    int SizeIndicatorX = 0, SizePositionX = 0, SizeFromX = 0, SizeToX = 0;
    QString SizePositionHint, SizeFromHint, SizeToHint;
    bool SizeCaptions = false; // the size row's labels took the loaded values
    bool Fitted = false;       // FitCaptions was asked for
    bool LaidOut = false;      // LayoutGraphBars was asked for
    bool PenShown = false;     // SetColorControls was called ...
    bool PenShownExt = false;  // ... with the ranges at least once
    bool LastShownExt = false; // ... and the last time with them
    bool Enabled = true;       // EnableColorControls
  };

  IPrompt &fPrompt;
  std::unique_ptr<TChangeColor> fChangeColor;
  bool fMade = false;
  THeld fHeld;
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
