// SPDX-License-Identifier: GPL-3.0-or-later
// The graph panel's controls, its menu, its settings and the graph mode. Marker places
// and row values (GraphMarkers.cpp) convert through fTavlekFactor.
#include "GraphPanel.h"

#include "Canvas.h"
#include "CaptionFit.h"
#include "Contrast.h"
#include "ColorChannels.h"
#include "ColorShape.h"
#include "GradientBar.h"
#include "MarkerImage.h"
#include "Pictures.h"
#include "PixelFont.h"
#include "Prompt.h"
#include "SettingsTable.h"
#include "ToggleSwitch.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <functional>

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
// whoever enables it (the end of a run enables every switch): a row that does not
// change has no direction to choose.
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

// The room up to the next control, less the gap the design leaves.
int RoomBefore(const QWidget *aWidget, int aNextLeft) { return RoomUpTo(aWidget, aNextLeft, 1); }

void ShiftRight(QWidget *aWidget, int aBy) { aWidget->move(aWidget->x() + aBy, aWidget->y()); }

} // namespace

struct TGraphPanel::TRowDesign {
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

TGraphPanel::TGraphPanel(IPrompt &aPrompt, QWidget *aParent)
    : TSidePanel("Graph", QRect(8, 48, 613, 121), QRect(602, 42, 11, 24), QRect(0, 42, 11, 24),
                 aParent),
      fPrompt(aPrompt) {
  hide();
  fHeld.SizeIndicatorX = GraphDesign::BarLeft;
  fHeld.SizePositionX = GraphDesign::PositionLeft;
  fHeld.SizeFromX = GraphDesign::FromLeft;
  fHeld.SizeToX = GraphDesign::ToLeft;
  fHeld.SizePositionHint = fHeld.SizeFromHint = QStringLiteral("1");
  fHeld.SizeToHint = QStringLiteral("255");
  SetContentRight(ContentRight());
  QAccessible::installActivationObserver(this);
}

// The controls as the design places them, then what the calls since start have put in
// them, in the order those calls come at start (captions fitted, bars laid out,
// settings, the pen shown, the run's lock).
void TGraphPanel::MakeControls() {
  if (fMade)
    return;
  fMade = true;
  // The controls join the window's tab chain at its end; they take their place between
  // the panel's arrows and what Tab reached after them.
  QWidget *collapse = findChild<QWidget *>(QStringLiteral("imgGraphRight"));
  QWidget *expand = findChild<QWidget *>(QStringLiteral("imgGraphLeft"));
  QWidget *next = expand->nextInFocusChain();
  while (next != expand && !(next->focusPolicy() & Qt::TabFocus))
    next = next->nextInFocusChain();
  lblColors = MakeLabel(this, QStringLiteral("lblColors"), QStringLiteral("Color changes:"), 17, 1);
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
  for (int i = 0; i < 4; ++i)
    CreateRow(*rows[i], designs[i]);
  CreateSwatchAndShape();
  RaiseArrows();
  // Tab goes from the last control to the arrows, and on from there as before.
  setTabOrder(chkRandomPen, collapse);
  setTabOrder(collapse, expand);
  if (next != expand)
    setTabOrder(expand, next);
  if (fHeld.Fitted)
    FitControls();
  if (fHeld.LaidOut)
    LayoutBars();
  ShowHeldState();
}

TGraphPanel::~TGraphPanel() { QAccessible::removeActivationObserver(this); }

void TGraphPanel::CreatePen() { fChangeColor = std::make_unique<TChangeColor>(); }

void TGraphPanel::CreateRow(TGraphRow &aRow, const TRowDesign &aDesign) {
  const TRowDesign &d = aDesign;
  TGraphRow &row = aRow;
  const QString name = QLatin1String(d.Name);
  const auto named = [&name](const char *aPrefix, const char *aSuffix) {
    return QLatin1String(aPrefix) + name + QLatin1String(aSuffix);
  };
  const auto Num = [](int aValue) { return QString::number(aValue); };

  row.pnlRange = new QWidget(this);
  row.pnlRange->setObjectName(named("pnl", "Range"));
  row.pnlRange->setGeometry(d.Geometry);

  row.Gradient = new TGradientBar(row.pnlRange);
  row.Gradient->setObjectName(named("Jv", "Gradient"));
  row.Gradient->setGeometry(GraphDesign::BarLeft, 4, GraphDesign::BarWidth, 16);
  row.Gradient->SetColors(Qt::black, d.BarEnd);
  row.Gradient->SetSteps(d.Steps);

  row.shpIndicator = new QFrame(row.pnlRange);
  row.shpIndicator->setObjectName(named("shp", "Indicator"));
  row.shpIndicator->setFrameShape(QFrame::NoFrame);
  row.shpIndicator->setGeometry(GraphDesign::BarLeft, 4, 1, 16);
  QPalette white = row.shpIndicator->palette();
  white.setColor(QPalette::Window, Qt::white);
  row.shpIndicator->setPalette(white);
  row.shpIndicator->setBackgroundRole(QPalette::Window); // not the panel's inherited role
  row.shpIndicator->setAutoFillBackground(true);
  row.shpIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto *from = new TMarkerImage(TMarkerImage::TKind::From,
                               QRect(GraphDesign::FromLeft, 0, GraphDesign::FromWidth, 24), row.pnlRange);
  from->setObjectName(named("img", "From"));
  from->setToolTip(Num(d.DesignFrom));
  auto *to = new TMarkerImage(TMarkerImage::TKind::To,
                             QRect(GraphDesign::ToLeft, 0, GraphDesign::ToWidth, 24), row.pnlRange);
  to->setObjectName(named("img", "To"));
  to->setToolTip(Num(d.DesignTo));
  auto *position =
      new TMarkerImage(TMarkerImage::TKind::Position,
                       QRect(GraphDesign::PositionLeft, 13, GraphDesign::PositionWidth, 11),
                       row.pnlRange);
  position->setObjectName(named("img", "Position"));
  position->setToolTip(Num(d.DesignValue));
  row.imgFrom = from;
  row.imgTo = to;
  row.imgPosition = position;
  // Tab goes along the bar as it reads: From, the value, To.
  setTabOrder(from, position);
  setTabOrder(position, to);

  const QFont labelFont = PixelFont(font(), 10, true);
  const auto rowLabel = [&](const char *aSuffix, const QString &aText, int aX,
                            const QString &aHint) {
    QLabel *l = MakeLabel(row.pnlRange, named("lbl", aSuffix), aText, aX, 5, labelFont);
    // On the panel's button-face background a label would take ButtonText; the row's
    // colour is its WindowText; a shade of it where the colour itself would not read on
    // the desktop's button face (red on a light grey, blue on a dark one).
    l->setForegroundRole(QPalette::WindowText);
    KeepTextReadable(l, d.LabelColor, true);
    l->setToolTip(aHint);
    l->adjustSize();
    return l;
  };
  // Screen readers tell the rows apart by their names.
  from->setAccessibleName(name + QStringLiteral(" range start"));
  to->setAccessibleName(name + QStringLiteral(" range end"));
  position->setAccessibleName(name + QStringLiteral(" value"));
  row.lblRange = rowLabel("Range", d.DesignRange, 250, d.RangeHint);
  row.lblPosition = rowLabel("Position", Num(d.DesignValue), 303, d.PositionHint);

  row.tglDirection = new TToggleSwitch(row.pnlRange);
  row.tglDirection->setObjectName(named("tgl", "Direction"));
  row.tglDirection->setGeometry(327, 4, 60, 15);
  row.tglDirection->SetSwitchSize(36, 15, 13);
  row.tglDirection->SetStateCaptions(QStringLiteral("Inc"), QStringLiteral("Dec"));
  row.tglDirection->setChecked(true);
  row.tglDirection->setAccessibleName(name + QStringLiteral(" direction"));

  row.chkChange = new QCheckBox(QStringLiteral("Changes"), row.pnlRange);
  row.chkChange->setObjectName(named("chk", "Change"));
  row.chkChange->setGeometry(389, 4, 60, 16);
  // A narrow gap between box and caption keeps "Changes" inside its 60 pixels with
  // the wider faces that stand in for Tahoma.
  row.chkChange->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
  KeepStyleSheetInStep(row.chkChange);
  row.chkChange->setChecked(true);
  row.chkChange->setAccessibleName(name + QStringLiteral(" changes"));

  const TColor colour = d.Color;
  TGraphRow *r = &row;
  ConnectDrag(from, row, colour, &TGraphPanel::DragFromMarker);
  ConnectDrag(to, row, colour, &TGraphPanel::DragToMarker);
  ConnectDrag(position, row, colour, &TGraphPanel::DragPositionMarker);
  new TClickFilter(row.lblRange, [this, r, colour] { SetFullRange(*r, colour); });
  // Each switch writes its own state into its row's direction, whether flipped by the
  // user or set by SetColorControls.
  connect(row.tglDirection, &QAbstractButton::toggled, this,
          [this, colour](bool aOn) { SetIncOf(*fChangeColor, colour, aOn); });
  connect(row.chkChange, &QCheckBox::toggled, this, [this, colour] { ApplyChangeCheck(colour); });
  new TSwitchFollowsBox(row.tglDirection, row.chkChange);
}

void TGraphPanel::ConnectDrag(QLabel *aMarker, TGraphRow &aRow, TColor aColor, TDrag aDrag) {
  TGraphRow *row = &aRow;
  connect(static_cast<TMarkerImage *>(aMarker), &TMarkerImage::MouseMoved, this,
          [this, row, aColor, aDrag](Qt::MouseButtons aButtons, Qt::KeyboardModifiers aModifiers,
                                     int aX) {
            // Only the left button alone, with none of Shift, Ctrl and Alt, drags a marker.
            if (aButtons != Qt::LeftButton ||
                (aModifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
              return;
            fTavlekWidth = row->imgPosition->width() / 2;
            (this->*aDrag)(*row, aX, aColor);
          });
}

void TGraphPanel::CreateSwatchAndShape() {
  lblCurrentColor =
      MakeLabel(this, QStringLiteral("lblCurrentColor"), QStringLiteral("Current Color:"), 475, 1);

  // The swatch's menu.
  pmColorShape = new QMenu(this);
  pmColorShape->setObjectName(QStringLiteral("pmColorShape"));
  QAction *miDialogColor = pmColorShape->addAction(QStringLiteral("Color from dialog"));
  miDialogColor->setObjectName(QStringLiteral("miDialogColor"));
  QAction *miCanvasColor = pmColorShape->addAction(QStringLiteral("Color to canvas"));
  miCanvasColor->setObjectName(QStringLiteral("miCanvasColor"));

  shpCurrColor = new TColorShape(this);
  shpCurrColor->setObjectName(QStringLiteral("shpCurrColor"));
  shpCurrColor->setGeometry(475, 16, 79, 35);
  shpCurrColor->setToolTip(QStringLiteral("Click to popup"));
  // shpCurrColorMouseDown: any button pops up the swatch's menu at the pointer (from the
  // keyboard, at the swatch).
  connect(shpCurrColor, &TColorShape::MouseDown, this,
          [this](Qt::MouseButton, const QPoint &aAt) { pmColorShape->popup(aAt); });
  lblCurrentColor->setBuddy(shpCurrColor);

  btnRandomColor = new QToolButton(this);
  btnRandomColor->setObjectName(QStringLiteral("btnRandomColor"));
  btnRandomColor->setGeometry(GraphDesign::RandomColorLeft, 4, GraphDesign::RandomColorWidth, 58);
  btnRandomColor->setAutoRaise(true);
  btnRandomColor->setToolTip(QStringLiteral("Random color"));
  btnRandomColor->setAccessibleName(btnRandomColor->toolTip());
  const qreal ratio = btnRandomColor->devicePixelRatioF();
  QIcon icon;
  icon.addPixmap(RandomColorPicture(true, ratio), QIcon::Normal);
  icon.addPixmap(RandomColorPicture(false, ratio), QIcon::Disabled);
  btnRandomColor->setIcon(icon);
  btnRandomColor->setIconSize(QSize(28, 28));
  // btnRandomColorClick
  connect(btnRandomColor, &QToolButton::clicked, this, [this] {
    fChangeColor->SetRandomColorExt();
    SetColorControls(true);
  });

  lblShape = MakeLabel(this, QStringLiteral("lblShape"), QStringLiteral("Shape:"), 475, 54);
  cbShape = new QComboBox(this);
  cbShape->setObjectName(QStringLiteral("cbShape"));
  cbShape->setGeometry(475, 69, 118, 21);
  for (const char *shape : GraphDesign::ShapeNames)
    cbShape->addItem(QLatin1String(shape));
  // Nothing is painted until a shape is chosen: the empty box says so.
  cbShape->setPlaceholderText(QStringLiteral("Choose a shape"));
  cbShape->setCurrentIndex(-1);
  lblShape->setBuddy(cbShape);

  chkRandomPen = new QCheckBox(QStringLiteral("Random Pen"), this);
  chkRandomPen->setObjectName(QStringLiteral("chkRandomPen"));
  chkRandomPen->move(475, 92);
  chkRandomPen->adjustSize();

  // miDialogColorClick: the colour dialog, starting from the swatch's colour.
  connect(miDialogColor, &QAction::triggered, this, [this] {
    QColor chosen;
    if (!fPrompt.ChooseColor(window(), shpCurrColor->BrushColor(), chosen))
      return;
    shpCurrColor->SetBrushColor(chosen);
    fChangeColor->SetColor(QColorToTColor(chosen));
    SetColorControls(true);
  });
  // miCanvasColorClick: the whole picture takes the swatch's colour.
  connect(miCanvasColor, &QAction::triggered, this,
          [this] { emit CanvasColorRequested(shpCurrColor->BrushColor()); });
}

void TGraphPanel::SetGraphDemo(bool aOn, bool aControlsHidden) {
  fGraphDemo = aOn;
  if (!aOn) {
    hide();
    return;
  }
  if (!aControlsHidden)
    show();
  if (Collapsed())
    SetCollapsed(true);
}

void TGraphPanel::EnableColorControls(bool aEnable) {
  fHeld.Enabled = aEnable;
  if (!fMade)
    return;
  // The range controls; the shape list, "Random Pen", the swatch and the range labels
  // stay usable during a run.
  for (TGraphRow *row : {&fRedRow, &fGreenRow, &fBlueRow, &fSizeRow})
    row->chkChange->setEnabled(aEnable);
  for (TGraphRow *row : {&fRedRow, &fGreenRow, &fBlueRow, &fSizeRow})
    row->tglDirection->setEnabled(aEnable);
  for (TGraphRow *row : {&fRedRow, &fGreenRow, &fBlueRow, &fSizeRow})
    row->imgFrom->setEnabled(aEnable);
  for (TGraphRow *row : {&fRedRow, &fGreenRow, &fBlueRow, &fSizeRow})
    row->imgPosition->setEnabled(aEnable);
  for (TGraphRow *row : {&fRedRow, &fGreenRow, &fBlueRow, &fSizeRow})
    row->imgTo->setEnabled(aEnable);
  btnRandomColor->setEnabled(aEnable);
}

void TGraphPanel::FitCaptions() {
  if (fMade)
    FitControls();
  else
    fHeld.Fitted = true;
}

void TGraphPanel::FitControls() {
  // Every caption keeps its design size. Where a text needs more room than its design
  // place, the controls after it move right and the panel widens. The four rows share
  // their columns, so a column moves as far as its widest need in any row.
  const auto lacking = [](QWidget *aControl, const QStringList &aTexts, int aRoom) {
    const int frame = aControl->width() - TextRoom(aControl);
    return qMax(0, TextWidth(aControl->font(), aTexts) + frame - aRoom);
  };
  const QStringList ranges{QStringLiteral("255 : 255"), QStringLiteral("  0 : 255")};
  TGraphRow *const rows[] = {&fRedRow, &fGreenRow, &fBlueRow, &fSizeRow};
  int rangeLack = 0, positionLack = 0, changeLack = 0;
  for (TGraphRow *row : rows) {
    rangeLack = qMax(rangeLack, lacking(row->lblRange, ranges,
                                        RoomBefore(row->lblRange, row->lblPosition->x())));
    positionLack =
        qMax(positionLack, lacking(row->lblPosition, {QStringLiteral("255")},
                                   RoomBefore(row->lblPosition, row->tglDirection->x())));
    // The "Changes" boxes have a design size of their own: a box grows by what it lacks.
    changeLack = qMax(changeLack, lacking(row->chkChange, {row->chkChange->text()},
                                          row->chkChange->width()));
  }
  const int rowGrowth = rangeLack + positionLack + changeLack;
  for (TGraphRow *row : rows) {
    row->lblRange->resize(row->lblRange->width() + rangeLack, row->lblRange->height());
    ShiftRight(row->lblPosition, rangeLack);
    ShiftRight(row->tglDirection, rangeLack + positionLack);
    ShiftRight(row->chkChange, rangeLack + positionLack);
    row->chkChange->resize(row->chkChange->width() + changeLack, row->chkChange->height());
    row->pnlRange->resize(row->pnlRange->width() + rowGrowth, row->pnlRange->height());
  }
  // The swatch column stands right of the rows and of the panel's caption.
  const int captionLack =
      lacking(lblColors, {lblColors->text()}, RoomBefore(lblColors, lblCurrentColor->x()) - 1);
  const int columnShift = qMax(rowGrowth, captionLack);
  for (QWidget *c : std::initializer_list<QWidget *>{lblCurrentColor, shpCurrColor, btnRandomColor,
                                                     lblShape, cbShape, chkRandomPen})
    ShiftRight(c, columnShift);
  lblColors->adjustSize();
  // The random colour button stands right of the captions beside it.
  const int buttonLack = qMax(
      lacking(lblCurrentColor, {lblCurrentColor->text()},
              RoomBefore(lblCurrentColor, btnRandomColor->x())),
      lacking(lblShape, {lblShape->text()}, RoomBefore(lblShape, btnRandomColor->x())));
  ShiftRight(btnRandomColor, buttonLack);
  lblCurrentColor->adjustSize();
  lblShape->adjustSize();
  cbShape->resize(cbShape->width() + lacking(cbShape,
                                             ComboItems(cbShape) << cbShape->placeholderText(),
                                             cbShape->width()),
                  cbShape->height());
  chkRandomPen->adjustSize();
  // Expanded, the panel reaches past the random colour button, with the collapse arrow
  // clear of every control.
  SetMinContentRight(ContentRight());
  const int lack = std::max({ContentRight(), cbShape->geometry().right() + 1,
                             chkRandomPen->geometry().right() + 1}) -
                   CollapseArrowX();
  if (lack > 0)
    resize(width() + lack, height());
}
