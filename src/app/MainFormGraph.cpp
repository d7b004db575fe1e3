// The graph panel: four rows (red, green, blue, pen size) on which markers set each
// row's range and current value, the current-colour swatch with its menu, the random
// colour button, the shape list and "Random Pen".
//
// Marker places and row values convert through fTavlekFactor, the pixels per value unit
// of the red bar (its width / 255):
//   indicator line left = bar left + Round(value * f)
//   Position marker left = indicator line left - fTavlekWidth
//   From marker left     = Round(From * f)          (its right edge just left of From)
//   To marker left       = bar left + Round(To * f)
// and back with PixelToValue: the From marker at its left, the To marker at its left
// minus its width, the Position marker at its left.
#include "MainForm.h"

#include "Anchor.h"
#include "Canvas.h"
#include "ColorShape.h"
#include "GradientBar.h"
#include "Image.h"
#include "MarkerImage.h"
#include "PixelFont.h"
#include "ToggleSwitch.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

// Turns a left click on a widget that has no click signal of its own (a label) into a call.
class TClickFilter : public QObject {
public:
  TClickFilter(QWidget *aWidget, std::function<void()> aOnClick)
      : QObject(aWidget), fOnClick(std::move(aOnClick)) {
    aWidget->installEventFilter(this);
  }

  bool eventFilter(QObject *aWatched, QEvent *aEvent) override {
    auto *w = static_cast<QWidget *>(aWatched);
    if (aEvent->type() == QEvent::MouseButtonRelease && w->isEnabled()) {
      auto *me = static_cast<QMouseEvent *>(aEvent);
      if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint())) {
        fOnClick();
        return true;
      }
    }
    return false;
  }

private:
  std::function<void()> fOnClick;
};

// Keeps a row's direction switch disabled while the row's "Changes" box is unchecked,
// whoever enables it (the run control enables every switch when a run stops): a row that
// does not change has no direction to choose.
class TSwitchFollowsBox : public QObject {
public:
  TSwitchFollowsBox(QWidget *aSwitch, QCheckBox *aBox) : QObject(aSwitch), fBox(aBox) {
    aSwitch->installEventFilter(this);
  }

  bool eventFilter(QObject *aWatched, QEvent *aEvent) override {
    if (aEvent->type() == QEvent::EnabledChange) {
      auto *sw = static_cast<QWidget *>(aWatched);
      if (sw->isEnabled() && !fBox->isChecked())
        sw->setEnabled(false);
    }
    return false;
  }

private:
  QCheckBox *fBox;
};

struct TRowDesign {
  const char *Name; // Red, Green, Blue, Size: the middle of every control name
  TColor Color;     // the row's aColor
  QRect Geometry;   // of the row panel in pnlGraph
  QColor BarEnd;    // the right end of the gradient bar (the left end is black)
  int Steps;
  QColor LabelColor;
  int DesignFrom, DesignTo, DesignValue;
  QString DesignRange;
  QString RangeHint;
  QString PositionHint;
};

// A label sizes itself to its caption.
void SetCaption(QLabel *aLabel, const QString &aText) {
  aLabel->setText(aText);
  aLabel->adjustSize();
}

QLabel *MakeLabel(QWidget *aParent, const char *aName, const QString &aText, int aX, int aY) {
  auto *l = new QLabel(aParent);
  l->setObjectName(QLatin1String(aName));
  l->move(aX, aY);
  SetCaption(l, aText);
  return l;
}

void MoveX(QWidget *aWidget, int aX) { aWidget->move(aX, aWidget->y()); }

QString Num(int aValue) { return QString::number(aValue); }

// Only the left button alone, with none of Shift, Ctrl and Alt, drags a marker.
bool LeftButtonOnly(Qt::MouseButtons aButtons, Qt::KeyboardModifiers aModifiers) {
  return aButtons == Qt::LeftButton &&
         !(aModifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

// The fields of the colour object that belong to a row.
struct TRowFields {
  std::int16_t *From = nullptr;
  std::int16_t *To = nullptr;
  bool *Change = nullptr;
};

TRowFields FieldsOf(TChangeColor &aCC, TColor aColor) {
  switch (aColor) {
  case clRed: return {&aCC.RedFrom, &aCC.RedTo, &aCC.RedChange};
  case clGreen: return {&aCC.GreenFrom, &aCC.GreenTo, &aCC.GreenChange};
  case clBlue: return {&aCC.BlueFrom, &aCC.BlueTo, &aCC.BlueChange};
  case clBlack: return {&aCC.SizeFrom, &aCC.SizeTo, &aCC.SizeChange};
  default: return {};
  }
}

int ValueOf(const TChangeColor &aCC, TColor aColor) {
  switch (aColor) {
  case clRed: return aCC.Red();
  case clGreen: return aCC.Green();
  case clBlue: return aCC.Blue();
  case clBlack: return aCC.Size();
  default: return 0;
  }
}

bool IncOf(const TChangeColor &aCC, TColor aColor) {
  switch (aColor) {
  case clRed: return aCC.RInc();
  case clGreen: return aCC.GInc();
  case clBlue: return aCC.BInc();
  case clBlack: return aCC.SInc();
  default: return false;
  }
}

void SetIncOf(TChangeColor &aCC, TColor aColor, bool aInc) {
  switch (aColor) {
  case clRed: aCC.SetRInc(aInc); break;
  case clGreen: aCC.SetGInc(aInc); break;
  case clBlue: aCC.SetBInc(aInc); break;
  case clBlack: aCC.SetSInc(aInc); break;
  default: break;
  }
}

// The picture of the random-colour button: three overlapping discs in the primary
// colours; the disabled image shows the same discs in greys.
QPixmap RandomColorPicture(bool aEnabled, qreal aRatio) {
  const QSize size(28, 28);
  QPixmap pm(size * aRatio);
  pm.setDevicePixelRatio(aRatio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colours[3] = {QColor(230, 30, 30), QColor(30, 170, 30), QColor(40, 70, 230)};
  const QPointF centres[3] = {{10.0, 10.0}, {18.0, 10.0}, {14.0, 17.5}};
  for (int i = 0; i < 3; ++i) {
    QColor c = colours[i];
    if (!aEnabled) {
      const int g = 150 + qGray(c.rgb()) / 3;
      c = QColor(g, g, g);
    }
    c.setAlpha(200);
    p.setPen(QPen(aEnabled ? c.darker(140) : QColor(120, 120, 120), 1.0));
    p.setBrush(c);
    p.drawEllipse(centres[i], 8.0, 8.0);
  }
  return pm;
}

} // namespace

void TMainFormTavlek::CreateGraphPanel() {
  pnlGraph = new QFrame(ImgMain);
  pnlGraph->setObjectName(QStringLiteral("pnlGraph"));
  pnlGraph->setGeometry(8, 48, 613, 121);
  pnlGraph->setAutoFillBackground(true);
  pnlGraph->setBackgroundRole(QPalette::Button);
  pnlGraph->hide();

  lblColors = MakeLabel(pnlGraph, "lblColors", QStringLiteral("Color changes:"), 17, 1);

  const TRowDesign designs[4] = {
      {"Red", clRed, QRect(15, 17, 450, 24), QColor(255, 0, 0), 256, QColor(255, 0, 0), 0, 255,
       0, QStringLiteral("  0 : 255"), QStringLiteral("Red range. Click to full range."), {}},
      {"Green", clGreen, QRect(15, 40, 450, 24), QColor(0, 128, 0), 256, QColor(0, 128, 0), 0,
       255, 0, QStringLiteral("  0 : 255"), QStringLiteral("Green range. Click to full range."),
       {}},
      {"Blue", clBlue, QRect(15, 64, 454, 24), QColor(0, 0, 255), 256, QColor(0, 0, 255), 0,
       255, 0, QStringLiteral("  0 : 255"), QStringLiteral("Blue range. Click to full range."),
       QStringLiteral("Current blue value")},
      {"Size", clBlack, QRect(15, 87, 450, 24), QColor(255, 255, 255), 255, QColor(0, 0, 0), 1,
       255, 1, QStringLiteral(" 1 : 255"), {}, {}},
  };
  TGraphRow *rows[4] = {&fRedRow, &fGreenRow, &fBlueRow, &fSizeRow};
  const QFont labelFont = PixelFont(font(), 10, true);

  for (int i = 0; i < 4; ++i) {
    const TRowDesign &d = designs[i];
    TGraphRow &row = *rows[i];
    const QString name = QLatin1String(d.Name);
    auto named = [&name](QObject *aObject, const char *aPrefix, const char *aSuffix = "") {
      aObject->setObjectName(QLatin1String(aPrefix) + name + QLatin1String(aSuffix));
    };

    row.pnlRange = new QWidget(pnlGraph);
    named(row.pnlRange, "pnl", "Range");
    row.pnlRange->setGeometry(d.Geometry);

    row.Gradient = new TGradientBar(row.pnlRange);
    named(row.Gradient, "Jv", "Gradient");
    row.Gradient->setGeometry(12, 4, 225, 16);
    row.Gradient->SetColors(Qt::black, d.BarEnd);
    row.Gradient->SetSteps(d.Steps);

    row.shpIndicator = new QFrame(row.pnlRange);
    named(row.shpIndicator, "shp", "Indicator");
    row.shpIndicator->setFrameShape(QFrame::NoFrame);
    row.shpIndicator->setGeometry(12, 4, 1, 16);
    QPalette white = row.shpIndicator->palette();
    white.setColor(QPalette::Window, Qt::white);
    row.shpIndicator->setPalette(white);
    row.shpIndicator->setBackgroundRole(QPalette::Window); // not the panel's inherited role
    row.shpIndicator->setAutoFillBackground(true);
    row.shpIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *from = new TMarkerImage(TMarkerImage::TKind::From, QRect(0, 0, 11, 24), row.pnlRange);
    named(from, "img", "From");
    from->setToolTip(Num(d.DesignFrom));
    auto *to = new TMarkerImage(TMarkerImage::TKind::To, QRect(238, 0, 11, 24), row.pnlRange);
    named(to, "img", "To");
    to->setToolTip(Num(d.DesignTo));
    auto *position =
        new TMarkerImage(TMarkerImage::TKind::Position, QRect(1, 13, 23, 11), row.pnlRange);
    named(position, "img", "Position");
    position->setToolTip(Num(d.DesignValue));
    row.imgFrom = from;
    row.imgTo = to;
    row.imgPosition = position;

    QPalette labelPalette = pnlGraph->palette();
    // Disabled labels keep the style's greyed text.
    labelPalette.setColor(QPalette::Active, QPalette::WindowText, d.LabelColor);
    labelPalette.setColor(QPalette::Inactive, QPalette::WindowText, d.LabelColor);
    row.lblRange = MakeLabel(row.pnlRange, "", d.DesignRange, 250, 5);
    named(row.lblRange, "lbl", "Range");
    row.lblRange->setFont(labelFont);
    row.lblRange->setPalette(labelPalette);
    // On the panel's button-face background a label would take ButtonText; the row's
    // colour is its WindowText.
    row.lblRange->setForegroundRole(QPalette::WindowText);
    row.lblRange->setToolTip(d.RangeHint);
    row.lblRange->adjustSize();
    row.lblPosition = MakeLabel(row.pnlRange, "", Num(d.DesignValue), 303, 5);
    named(row.lblPosition, "lbl", "Position");
    row.lblPosition->setFont(labelFont);
    row.lblPosition->setPalette(labelPalette);
    row.lblPosition->setForegroundRole(QPalette::WindowText);
    row.lblPosition->setToolTip(d.PositionHint);
    row.lblPosition->adjustSize();

    row.tglDirection = new TToggleSwitch(row.pnlRange);
    named(row.tglDirection, "tgl", "Direction");
    row.tglDirection->setGeometry(327, 4, 60, 15);
    row.tglDirection->SetSwitchSize(36, 15, 13);
    row.tglDirection->SetStateCaptions(QStringLiteral("Inc"), QStringLiteral("Dec"));
    row.tglDirection->setChecked(true);

    row.chkChange = new QCheckBox(QStringLiteral("Changes"), row.pnlRange);
    named(row.chkChange, "chk", "Change");
    row.chkChange->setGeometry(389, 4, 60, 16);
    // A narrow gap between box and caption keeps "Changes" inside its 60 pixels with
    // the wider faces that stand in for Tahoma.
    row.chkChange->setStyleSheet(QStringLiteral("QCheckBox { spacing: 3px; }"));
    row.chkChange->setChecked(true);

    const TColor colour = d.Color;
    TGraphRow *r = &row;
    connect(from, &TMarkerImage::MouseMoved, this,
            [this, r, colour](Qt::MouseButtons b, Qt::KeyboardModifiers m, int x) {
              DragFromMarker(*r, b, m, x, colour);
            });
    connect(to, &TMarkerImage::MouseMoved, this,
            [this, r, colour](Qt::MouseButtons b, Qt::KeyboardModifiers m, int x) {
              DragToMarker(*r, b, m, x, colour);
            });
    connect(position, &TMarkerImage::MouseMoved, this,
            [this, r, colour](Qt::MouseButtons b, Qt::KeyboardModifiers m, int x) {
              DragPositionMarker(*r, b, m, x, colour);
            });
    new TClickFilter(row.lblRange, [this, r, colour] { SetFullRange(*r, colour); });
    // Each switch writes its own state into its row's direction, whether flipped by the
    // user or set by SetColorControls.
    connect(row.tglDirection, &QAbstractButton::toggled, this,
            [this, colour](bool aOn) { SetIncOf(*fChangeColor, colour, aOn); });
    connect(row.chkChange, &QCheckBox::toggled, this,
            [this, colour] { ApplyChangeCheck(colour); });
    new TSwitchFollowsBox(row.tglDirection, row.chkChange);
  }

  lblCurrentColor = MakeLabel(pnlGraph, "lblCurrentColor", QStringLiteral("Current Color:"), 475, 1);

  auto *swatch = new TColorShape(pnlGraph);
  swatch->setObjectName(QStringLiteral("shpCurrColor"));
  swatch->setGeometry(475, 16, 79, 35);
  swatch->setToolTip(QStringLiteral("Click to popup"));
  shpCurrColor = swatch;
  // shpCurrColorMouseDown: any button pops up the swatch's menu at the pointer.
  connect(swatch, &TColorShape::MouseDown, this, [this] { pmColorShape->popup(QCursor::pos()); });

  btnRandomColor = new QToolButton(pnlGraph);
  btnRandomColor->setObjectName(QStringLiteral("btnRandomColor"));
  btnRandomColor->setGeometry(556, 4, 35, 58);
  btnRandomColor->setAutoRaise(true);
  btnRandomColor->setToolTip(QStringLiteral("Random color"));
  {
    const qreal ratio = btnRandomColor->devicePixelRatioF();
    QIcon icon;
    icon.addPixmap(RandomColorPicture(true, ratio), QIcon::Normal);
    icon.addPixmap(RandomColorPicture(false, ratio), QIcon::Disabled);
    btnRandomColor->setIcon(icon);
    btnRandomColor->setIconSize(QSize(28, 28));
  }
  // btnRandomColorClick
  connect(btnRandomColor, &QToolButton::clicked, this, [this] {
    fChangeColor->SetRandomColorExt();
    SetColorControls(true);
  });

  lblShape = MakeLabel(pnlGraph, "lblShape", QStringLiteral("Shape:"), 475, 54);

  cbShape = new QComboBox(pnlGraph);
  cbShape->setObjectName(QStringLiteral("cbShape"));
  cbShape->setGeometry(475, 69, 118, 21);
  cbShape->addItems({QStringLiteral("Fill Circle"), QStringLiteral("Circle"),
                     QStringLiteral("Fill Rect"), QStringLiteral("Rect"),
                     QStringLiteral("Fill Round Rect"), QStringLiteral("Round Rect"),
                     QStringLiteral("Random")});
  cbShape->setCurrentIndex(-1);

  chkRandomPen = new QCheckBox(QStringLiteral("Random Pen"), pnlGraph);
  chkRandomPen->setObjectName(QStringLiteral("chkRandomPen"));
  chkRandomPen->move(475, 92);
  chkRandomPen->adjustSize();

  // The panel's collapse and expand arrows; what they do on a click is the window layout's.
  imgGraphRight =
      new TMarkerImage(TMarkerImage::TKind::ArrowLeft, QRect(602, 42, 11, 24), pnlGraph);
  imgGraphRight->setObjectName(QStringLiteral("imgGraphRight"));
  new TAnchor(imgGraphRight, TAnchor::Right);
  imgGraphLeft =
      new TMarkerImage(TMarkerImage::TKind::ArrowRight, QRect(0, 42, 11, 24), pnlGraph);
  imgGraphLeft->setObjectName(QStringLiteral("imgGraphLeft"));
  imgGraphLeft->hide();

  // miDialogColorClick: the colour dialog, starting from the swatch's colour.
  connect(miDialogColor, &QAction::triggered, this, [this, swatch] {
    QColor chosen;
    if (!Prompt().ChooseColor(this, swatch->BrushColor(), chosen))
      return;
    swatch->SetBrushColor(chosen);
    fChangeColor->SetColor(QColorToTColor(chosen));
    SetColorControls(true);
  });
  // miCanvasColorClick: the whole picture takes the swatch's colour; the canvas keeps
  // that brush afterwards.
  connect(miCanvasColor, &QAction::triggered, this, [this, swatch] {
    TCanvas *canvas = Canvas();
    if (!canvas)
      return;
    // A picture not yet sized takes the canvas control's size now, and one larger than
    // the control (the window was made smaller) is covered completely as well.
    ImgMain->GrowPicture(ImgMain->size());
    const QImage &picture = ImgMain->Picture();
    canvas->SetBrushStyle(TBrushStyle::bsSolid);
    canvas->SetBrushColor(QColorToTColor(swatch->BrushColor()));
    canvas->FillRect(0, 0, std::max(ImgMain->width(), picture.width()),
                     std::max(ImgMain->height(), picture.height()));
    canvas->Flush(); // one fill, not a stream of shapes: written now
    ImgMain->update();
  });
  connect(mniDemoGraph, &QAction::triggered, this, [this] { ToggleGraphDemo(); });
}

void TMainFormTavlek::LayoutGraphBars() {
  for (TGraphRow *row : {&fRedRow, &fGreenRow, &fBlueRow, &fSizeRow}) {
    const int fromWidth = row->imgFrom->width();
    row->Gradient->setGeometry(fromWidth + 1, row->Gradient->y(),
                               row->imgTo->x() - fromWidth - 2, row->Gradient->height());
  }
  fTavlekFactor = static_cast<float>(fRedRow.Gradient->width()) / 255.0f;
  fTavlekWidth = RoundHalfEven(fRedRow.imgPosition->width() / 2.0);
  fPanelWidth = pnlGraph->width();
  for (TGraphRow *row : {&fRedRow, &fGreenRow, &fBlueRow, &fSizeRow}) {
    row->shpIndicator->setGeometry(row->shpIndicator->x(), row->Gradient->y(),
                                   row->shpIndicator->width(), row->Gradient->height());
  }
}

TGraphRow *TMainFormTavlek::RowOf(TColor aColor) {
  switch (aColor) {
  case clRed: return &fRedRow;
  case clGreen: return &fGreenRow;
  case clBlue: return &fBlueRow;
  case clBlack: return &fSizeRow;
  default: return nullptr;
  }
}

int TMainFormTavlek::PixelToValue(int aX, TColor aColor, bool aInRange) {
  fTavlekFactor = static_cast<float>(fRedRow.Gradient->width()) / 255.0f;
  const int lower = aColor == clBlack ? 1 : 0;
  if (fTavlekFactor <= 0.0f)
    return lower; // a bar without width maps every place to the row's lowest value
  int v = RoundHalfEven(static_cast<double>(aX) / static_cast<double>(fTavlekFactor));
  v = std::clamp(v, lower, 255);
  if (aInRange) {
    const TRowFields f = FieldsOf(*fChangeColor, aColor);
    if (f.From) {
      if (v < *f.From)
        v = *f.From;
      if (v > *f.To)
        v = *f.To;
    }
  }
  return v;
}

void TMainFormTavlek::SetColorControls(bool aExt) {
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
      const TRowFields fields = FieldsOf(*fChangeColor, colour);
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

  static_cast<TColorShape *>(shpCurrColor)
      ->SetBrushColor(TColorToQColor(fChangeColor->CurrentColor()));
  if (pnlGraph->isVisible())
    pnlGraph->repaint();
}

void TMainFormTavlek::CopyChangeColor(TChangeColor *aCCFrom, TChangeColor *aCCTo) {
  if (!aCCFrom || !aCCTo || aCCFrom == aCCTo)
    return;
  aCCTo->RedFrom = aCCFrom->RedFrom;
  aCCTo->GreenFrom = aCCFrom->GreenFrom;
  aCCTo->BlueFrom = aCCFrom->BlueFrom;
  aCCTo->SizeFrom = aCCFrom->SizeFrom;
  aCCTo->RedTo = aCCFrom->RedTo;
  aCCTo->GreenTo = aCCFrom->GreenTo;
  aCCTo->BlueTo = aCCFrom->BlueTo;
  aCCTo->SizeTo = aCCFrom->SizeTo;
  aCCTo->RedChange = aCCFrom->RedChange;
  aCCTo->GreenChange = aCCFrom->GreenChange;
  aCCTo->BlueChange = aCCFrom->BlueChange;
  aCCTo->SizeChange = aCCFrom->SizeChange;
  aCCTo->SetRInc(aCCFrom->RInc());
  aCCTo->SetGInc(aCCFrom->GInc());
  aCCTo->SetBInc(aCCFrom->BInc());
  aCCTo->SetSInc(aCCFrom->SInc());
  aCCTo->SetCurrentColor(aCCFrom->CurrentColor());
  aCCTo->SetRed(aCCFrom->Red());
  aCCTo->SetGreen(aCCFrom->Green());
  aCCTo->SetBlue(aCCFrom->Blue());
  aCCTo->SetSize(aCCFrom->Size());
}

void TMainFormTavlek::SetChannelValue(TColor aColor, quint8 aValue) {
  switch (aColor) {
  case clRed: fChangeColor->SetRed(aValue); break;
  case clGreen: fChangeColor->SetGreen(aValue); break;
  case clBlue: fChangeColor->SetBlue(aValue); break;
  case clBlack: fChangeColor->SetSize(aValue); return; // the size takes no part in the colour
  default: break;
  }
  fChangeColor->SetCurrenColor();
  static_cast<TColorShape *>(shpCurrColor)
      ->SetBrushColor(TColorToQColor(fChangeColor->CurrentColor()));
}

void TMainFormTavlek::ApplyChangeCheck(TColor aColor) {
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

void TMainFormTavlek::DragFromMarker(TGraphRow &aRow, Qt::MouseButtons aButtons,
                                     Qt::KeyboardModifiers aModifiers, int X, TColor aColor) {
  if (!LeftButtonOnly(aButtons, aModifiers))
    return;
  fTavlekWidth = aRow.imgPosition->width() / 2;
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
  if (from->x() > position->x()) {
    // The From marker pushes the Position marker ahead of it.
    MoveX(position, from->x() - 1);
    MoveX(aRow.shpIndicator, position->x() + fTavlekWidth - 1);
    const int p = PixelToValue(position->x(), aColor, false);
    SetCaption(aRow.lblPosition, Num(p));
    SetChannelValue(aColor, static_cast<quint8>(p));
  }

  const TRowFields fields = FieldsOf(*fChangeColor, aColor);
  *fields.From = static_cast<std::int16_t>(v);
  // The value never stays below its range: the pushed marker reads one pixel left of
  // the From marker, and a marker that stopped on the Position marker's left reads one
  // unit above the value.
  if (ValueOf(*fChangeColor, aColor) < v) {
    SetChannelValue(aColor, static_cast<quint8>(v));
    SetCaption(aRow.lblPosition, Num(v));
  }
  from->setToolTip(Num(v));
  position->setToolTip(Num(ValueOf(*fChangeColor, aColor)));

  SetCaption(aRow.lblRange, QString::asprintf("%3d : %3d", v,
                                              PixelToValue(to->x() - to->width(), aColor, false)));
}

void TMainFormTavlek::DragToMarker(TGraphRow &aRow, Qt::MouseButtons aButtons,
                                   Qt::KeyboardModifiers aModifiers, int X, TColor aColor) {
  if (!LeftButtonOnly(aButtons, aModifiers))
    return;
  fTavlekWidth = aRow.imgPosition->width() / 2;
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
  if (position->x() + fTavlekWidth > to->x()) {
    // The To marker pushes the Position marker ahead of it.
    MoveX(position, to->x() - fTavlekWidth);
    MoveX(aRow.shpIndicator, position->x() + fTavlekWidth);
    const int p = PixelToValue(position->x(), aColor, false);
    SetCaption(aRow.lblPosition, Num(p));
    SetChannelValue(aColor, static_cast<quint8>(p));
  }

  const TRowFields fields = FieldsOf(*fChangeColor, aColor);
  *fields.To = static_cast<std::int16_t>(v);
  // Where the Position marker is wider than twice a To marker the pushed reading can
  // lie above To; the value stays inside its range.
  if (ValueOf(*fChangeColor, aColor) > v) {
    SetChannelValue(aColor, static_cast<quint8>(v));
    SetCaption(aRow.lblPosition, Num(v));
  }
  to->setToolTip(Num(v));
  position->setToolTip(Num(ValueOf(*fChangeColor, aColor)));

  SetCaption(aRow.lblRange,
             Num(PixelToValue(from->x(), aColor, false)) + QStringLiteral(" : ") + Num(v));
}

void TMainFormTavlek::DragPositionMarker(TGraphRow &aRow, Qt::MouseButtons aButtons,
                                         Qt::KeyboardModifiers aModifiers, int X,
                                         TColor aColor) {
  if (!LeftButtonOnly(aButtons, aModifiers))
    return;
  fTavlekWidth = aRow.imgPosition->width() / 2;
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

void TMainFormTavlek::SetFullRange(TGraphRow &aRow, TColor aColor) {
  MoveX(aRow.imgFrom, 0);
  MoveX(aRow.imgTo, aRow.Gradient->x() + aRow.Gradient->width() + 1);
  const int from = PixelToValue(0, aColor, false);
  const int to = PixelToValue(aRow.imgTo->x() - aRow.imgTo->width(), aColor, false);
  const TRowFields fields = FieldsOf(*fChangeColor, aColor);
  if (fields.From) {
    *fields.From = static_cast<std::int16_t>(from);
    *fields.To = static_cast<std::int16_t>(to);
  }
  aRow.imgFrom->setToolTip(Num(from));
  aRow.imgTo->setToolTip(Num(to));
  SetCaption(aRow.lblRange, Num(from) + QStringLiteral(" : ") + Num(to));
}

void TMainFormTavlek::ToggleGraphDemo() {
  if (fGraphDemo) {
    fGraphDemo = false;
    mniDemoGraph->setChecked(false);
    pnlGraph->hide();
    return;
  }
  fGraphDemo = true;
  mniDemoGraph->setChecked(true);
  if (!mniHideControls->isChecked())
    pnlGraph->show();
  if (!imgGraphLeft->isHidden())
    SetPanelCollapsed(imgGraphLeft, imgGraphRight, pnlGraph, true);
}
