// SPDX-License-Identifier: GPL-3.0-or-later
#include "SumForm.h"

#include "CaptionFit.h"
#include "Contrast.h"
#include "PixelFont.h"
#include "SumGrid.h"
#include "SumTableModel.h"
#include "ToggleSwitch.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

// Builds the Summary window, a grid of runs above a footer of fixed height, and switches it
// between the records in memory and those of the log. The constructor makes the controls once and
// then fills them; LoadFromSummArr puts a list into the model and fits the columns and the window
// to it. Both footer switches lead to tsModeClick, which shows the controls of the chosen source,
// reloads the grid and refreshes the menu last. Menu entries forward to command actions, and an
// event filter handles footer resizing, the context menu and the Space key.
constexpr int kRowHeight = 25;
constexpr int kFooterHeight = 50;
constexpr int kMinWidth = 510;
constexpr int kFillWidth = 509;
constexpr int kMaxFillHeight = 364;
constexpr int kMaxShownHeight = 400;
// In column order. They add up to 590, more than kFillWidth, so after a fill it is the columns
// that decide the window's width.
constexpr int kColumnWidths[TSumTableModel::kColumnCount] = {35, 170, 170, 65, 100, 50};

QLabel *MakeLabel(const QString &aText, const char *aName, int aX, int aY, QWidget *aParent) {
  auto *label = new QLabel(aText, aParent);
  label->setObjectName(QLatin1String(aName));
  label->move(aX, aY);
  // No layout manages the footer's labels, so each takes its size from its text here; FitFooter
  // reads that width later.
  label->adjustSize();
  return label;
}

TToggleSwitch *MakeSwitch(const QString &aOn, const QString &aOff, const char *aName,
                          const QRect &aGeometry, QWidget *aParent) {
  auto *ts = new TToggleSwitch(aParent);
  ts->setObjectName(QLatin1String(aName));
  ts->SetStateCaptions(aOn, aOff);
  ts->SetSwitchSize(35, 17, 15);
  ts->SetThumbColor(QColor(0, 128, 0));
  ts->setGeometry(aGeometry);
  return ts;
}

QDateEdit *MakeDatePicker(const char *aName, const QRect &aGeometry, QWidget *aParent) {
  auto *dtp = new QDateEdit(aParent);
  dtp->setObjectName(QLatin1String(aName));
  dtp->setCalendarPopup(true);
  dtp->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
  dtp->setGeometry(aGeometry);
  return dtp;
}

QToolButton *MakePictureButton(QStyle::StandardPixmap aPicture, const QString &aHint,
                               const char *aName, int aX, QWidget *aParent) {
  auto *btn = new QToolButton(aParent);
  btn->setObjectName(QLatin1String(aName));
  btn->setGeometry(aX, 6, 40, 40);
  btn->setIcon(aParent->style()->standardIcon(aPicture));
  btn->setIconSize(QSize(28, 28));
  btn->setToolTip(aHint);
  return btn;
}

} // namespace

TSummaryForm::TSummaryForm(IPrompt &aPrompt, IClock &aClock, QWidget *aParent)
    : QDialog(aParent), fPrompt(aPrompt), fClock(aClock) {
  setObjectName(QStringLiteral("SummaryForm"));
  setWindowTitle(QStringLiteral("Summary:"));
  QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  // Set before the controls are made, because they inherit this font and the footer is laid out by
  // the measure of its texts.
  setFont(PixelFont(QFont(QStringLiteral("Tahoma")), 11));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setSizeGripEnabled(true);
  setMinimumWidth(kMinWidth);
  CreateControls();
  // Needs the date pickers, the model and the grid, so it must follow CreateControls.
  FormCreate();
  move(187, 55);
}

TSummaryForm::~TSummaryForm() = default;

void TSummaryForm::CreateControls() {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The grid comes before the footer, whose tab order starts at sgSummary, and before the menu,
  // which is made as its child.
  CreateGrid();
  CreateFooter();
  layout->addWidget(sgSummary, 1);
  layout->addWidget(pnlFooter, 0);
  CreateMenu();

  // Esc, Ctrl+Q and Ctrl+S close the window wherever the focus is.
  for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_Q),
                                  QKeySequence(Qt::CTRL | Qt::Key_S)}) {
    auto *shortcut = new QShortcut(key, this);
    connect(shortcut, &QShortcut::activated, this, &QWidget::close);
  }
}

void TSummaryForm::CreateFooter() {
  pnlFooter = new QFrame(this);
  pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
  pnlFooter->setFixedHeight(kFooterHeight);
  pnlFooter->setFrameShape(QFrame::NoFrame);
  // The footer's buttons are placed by hand; the filter hears each resize and calls FormResize to
  // keep them at the right edge.
  pnlFooter->installEventFilter(this);

  lblDataType = MakeLabel(QStringLiteral("Data type:"), "lblDataType", 5, 9, pnlFooter);
  tsMode = MakeSwitch(QStringLiteral("Data base"), QStringLiteral("Current"), "tsMode",
                      QRect(5, 24, 90, 20), pnlFooter);
  lblTypRaport = MakeLabel(QStringLiteral("Raport:"), "lblTypRaport", 108, 9, pnlFooter);
  tsReportMode = MakeSwitch(QStringLiteral("Sum"), QStringLiteral("Rows"), "tsReportMode",
                            QRect(108, 24, 67, 20), pnlFooter);
  lblDateFrom = MakeLabel(QStringLiteral("Data From:"), "lblDateFrom", 195, 9, pnlFooter);
  dtpDateFrom = MakeDatePicker("dtpDateFrom", QRect(195, 24, 93, 21), pnlFooter);
  lblDateTo = MakeLabel(QStringLiteral("Data To:"), "lblDateTo", 295, 9, pnlFooter);
  dtpDateTo = MakeDatePicker("dtpDateTo", QRect(295, 24, 93, 21), pnlFooter);
  btnLoadDB = MakePictureButton(QStyle::SP_BrowserReload,
                                QStringLiteral("Load from Data Base between dates"), "btnLoadDB",
                                395, pnlFooter);
  // Shares its place with btnLoadDB: tsModeClick hides this one when the log is shown, and hides
  // the other when the records in memory are.
  btnSaveDB = MakePictureButton(QStyle::SP_DialogSaveButton, QStringLiteral("Save to Data Base"),
                                "btnSaveDB", 395, pnlFooter);
  btnExit = MakePictureButton(QStyle::SP_DialogCloseButton, QStringLiteral("Summary exit"),
                              "btnExit", 443, pnlFooter);
  FitFooter();
  // Keyboard and screen readers: each caption names the control under it, the picture
  // buttons are named by their hints, and Tab goes along the footer as it reads.
  lblDataType->setBuddy(tsMode);
  lblTypRaport->setBuddy(tsReportMode);
  lblDateFrom->setBuddy(dtpDateFrom);
  lblDateTo->setBuddy(dtpDateTo);
  for (QToolButton *btn : {btnLoadDB, btnSaveDB, btnExit})
    btn->setAccessibleName(btn->toolTip());
  const QList<QWidget *> order{sgSummary, tsMode,    tsReportMode, dtpDateFrom,
                               dtpDateTo, btnLoadDB, btnSaveDB,    btnExit};
  // setTabOrder links one pair at a time, so the pairs must be set in sequence to form a single
  // chain.
  for (qsizetype i = 1; i < order.size(); ++i)
    setTabOrder(order[i - 1], order[i]);
  // The window starts on the records in memory, so what belongs to the log is hidden. This is the
  // same set that tsModeClick shows and hides; a control added to one list belongs in the other.
  for (QWidget *w : {static_cast<QWidget *>(lblTypRaport), static_cast<QWidget *>(tsReportMode),
                     static_cast<QWidget *>(lblDateFrom), static_cast<QWidget *>(dtpDateFrom),
                     static_cast<QWidget *>(lblDateTo), static_cast<QWidget *>(dtpDateTo),
                     static_cast<QWidget *>(btnLoadDB)})
    w->hide();

  // Both switches share one slot, so changing the report kind while the log is shown loads from it
  // again.
  connect(tsMode, &QAbstractButton::toggled, this, &TSummaryForm::tsModeClick);
  connect(tsReportMode, &QAbstractButton::toggled, this, &TSummaryForm::tsModeClick);
  connect(btnLoadDB, &QToolButton::clicked, this, &TSummaryForm::btnLoadDBClick);
  connect(btnSaveDB, &QToolButton::clicked, this, &TSummaryForm::btnSaveDBClick);
  connect(btnExit, &QToolButton::clicked, this, &QWidget::close);
}

void TSummaryForm::CreateGrid() {
  fModel = new TSumTableModel(this);
  sgSummary = new QTableView(this);
  sgSummary->setObjectName(QStringLiteral("sgSummary"));
  sgSummary->setHorizontalHeader(new TSumHeaderView(sgSummary));
  sgSummary->setItemDelegate(new TSumCellDelegate(sgSummary));
  // The window colour of the rows is the plain base colour; the empty area below the
  // rows shows the button face.
  const QColor window = sgSummary->palette().color(QPalette::Base);
  fModel->SetWindowColor(window);
  // Black text on the window colour and window-colour text on grey, as designed, where
  // they read; on a dark desktop the palette's text, and the better of black and white
  // on grey. The grey rows keep the design's own contrast (white on grey) as their bar.
  const QColor grey(128, 128, 128);
  const QColor onGrey = ContrastRatio(Qt::black, grey) >= ContrastRatio(Qt::white, grey)
                            ? QColor(Qt::black)
                            : QColor(Qt::white);
  fModel->SetTextColors(
      ReadableOn(Qt::black, window, sgSummary->palette().color(QPalette::Text)),
      ReadableOn(window, grey, onGrey, ContrastRatio(Qt::white, grey)));
  // Base may be replaced only now: the row colour was read from it above, and the model keeps
  // painting the rows with that one.
  QPalette pal = sgSummary->palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::Button));
  sgSummary->setPalette(pal);
  sgSummary->setModel(fModel);
  sgSummary->setFrameShape(QFrame::NoFrame);
  sgSummary->setShowGrid(true);
  sgSummary->setWordWrap(false);
  sgSummary->setSelectionMode(QAbstractItemView::SingleSelection);
  sgSummary->setSelectionBehavior(QAbstractItemView::SelectItems);
  sgSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the grid for the footer; the arrows move from cell to cell.
  sgSummary->setTabKeyNavigation(false);
  sgSummary->setAccessibleName(QStringLiteral("Runs"));
  // A window narrower than its columns scrolls sideways.
  sgSummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  sgSummary->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  sgSummary->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  QHeaderView *rows = sgSummary->verticalHeader();
  rows->hide();
  // A style's own minimum section size can be larger than the size wanted here and would win over
  // it. The column header gets the same minimum below for its narrow columns.
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(kRowHeight);
  rows->setSectionResizeMode(QHeaderView::Fixed);

  QHeaderView *header = sgSummary->horizontalHeader();
  header->setFont(PixelFont(font(), 13, true));
  header->setFixedHeight(kRowHeight);
  header->setSectionsClickable(true);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  header->setMinimumSectionSize(1);
  for (int c = 0; c < TSumTableModel::kColumnCount; ++c)
    header->resizeSection(c, kColumnWidths[c]);

  connect(header, &QHeaderView::sectionClicked, this, &TSummaryForm::sgSummaryFixedCellClick);
  connect(sgSummary, &QTableView::clicked, this, &TSummaryForm::sgSummaryClick);
  // Key presses go to the view itself, while mouse events go to its viewport, so both need the
  // filter.
  sgSummary->installEventFilter(this);
  sgSummary->viewport()->installEventFilter(this);
}

void TSummaryForm::CreateMenu() {
  auto action = [this](const char *aName, const QString &aCaption) {
    auto *a = new QAction(aCaption, this);
    a->setObjectName(QLatin1String(aName));
    return a;
  };
  actSelectAll = action("actSelectAll", QStringLiteral("&Select All"));
  acUnSelectAll = action("acUnSelectAll", QStringLiteral("&Unselect All"));
  acOpositeSelect = action("acOpositeSelect", QStringLiteral("&Revert selection"));
  actCopyAll = action("actCopyAll", QStringLiteral("&Copy All"));
  acCopySelected = action("acCopySelected", QStringLiteral("&Copy selected"));
  acDeleteSelected = action("acDeleteSelected", QStringLiteral("&Delete selected"));
  acSelectedToDB = action("acSelectedToDB", QStringLiteral("&Move selected to DB"));
  acExit = action("acExit", QStringLiteral("&Exit"));
  acExportCSV = action("acExportCSV", QStringLiteral("E&xport to CSV..."));
  acStatistics = action("acStatistics", QStringLiteral("S&tatistics..."));
  connect(actSelectAll, &QAction::triggered, this, [this] { SetRowsChecked(1); });
  connect(acUnSelectAll, &QAction::triggered, this, [this] { SetRowsChecked(0); });
  connect(acOpositeSelect, &QAction::triggered, this, [this] { SetRowsChecked(-1); });
  connect(actCopyAll, &QAction::triggered, this, [this] { CopyRowsToClipboard(false); });
  connect(acCopySelected, &QAction::triggered, this, [this] { CopyRowsToClipboard(true); });
  connect(acDeleteSelected, &QAction::triggered, this, [this] { ManageSelectedRows(false); });
  connect(acSelectedToDB, &QAction::triggered, this, [this] { ManageSelectedRows(true); });
  connect(acExit, &QAction::triggered, this, &QWidget::close);
  connect(acExportCSV, &QAction::triggered, this, &TSummaryForm::ExportSelectedToCsv);
  connect(acStatistics, &QAction::triggered, this, &TSummaryForm::ShowStatistics);

  pmSGSummary = new QMenu(sgSummary);
  pmSGSummary->setObjectName(QStringLiteral("pmSGSummary"));
  // Each menu entry is an action of its own that triggers the command's action. Its caption and
  // visibility can therefore change with the mode while the command stays as it is. A caption
  // given here replaces the command's text.
  auto item = [this](const char *aName, QAction *aAction, const QString &aCaption = {}) {
    QAction *a = pmSGSummary->addAction(aCaption.isEmpty() ? aAction->text() : aCaption);
    a->setObjectName(QLatin1String(aName));
    connect(a, &QAction::triggered, aAction, &QAction::trigger);
    return a;
  };
  auto separator = [this](const char *aName) {
    QAction *a = pmSGSummary->addSeparator();
    a->setObjectName(QLatin1String(aName));
    return a;
  };
  pmSelectAll = item("pmSelectAll", actSelectAll);
  pmUnSelectAll = item("pmUnSelectAll", acUnSelectAll);
  pmRevertSelection = item("pmRevertSelection", acOpositeSelect);
  N1 = separator("N1");
  pmCopyAll = item("pmCopyAll", actCopyAll);
  pmCopySelected = item("pmCopySelected", acCopySelected);
  N3 = separator("N3");
  pmDeleteSelected =
      item("pmDeleteSelected", acDeleteSelected, QStringLiteral("&Delete selected from Memory"));
  pmMoveToDB = item("pmMoveToDB", acSelectedToDB, QStringLiteral("&Move selected to Data Base"));
  pmExportCSV = item("pmExportCSV", acExportCSV);
  pmStatistics = item("pmStatistics", acStatistics);
  N2 = separator("N2");
  pmExit = item("pmExit", acExit);
}

void TSummaryForm::FormCreate() {
  const QDate today = fClock.Now().date();
  // A week is 168 whole hours on the calendar, whatever the clocks did in it.
  dtpDateFrom->setDate(today.addDays(-7));
  dtpDateTo->setDate(today);
  LoadFromSummArr(fSumArr);
}

void TSummaryForm::LoadFromSummArr(const TSumArr &aSumArr) {
  fModel->Fill(aSumArr);
  // Each fill puts the columns back to their design widths, so widths dragged by the user last
  // only until the next one.
  QHeaderView *header = sgSummary->horizontalHeader();
  for (int c = 0; c < TSumTableModel::kColumnCount; ++c)
    header->resizeSection(c, kColumnWidths[c]);
  // After the loop, which would reset this width, and before FillWidth, which adds up the widths
  // as they now stand.
  header->resizeSection(TSumTableModel::colNo, NumberColumnWidth(aSumArr.size()));
  const qsizetype rows = aSumArr.size() + 3;
  // Five records give 8 * 25 + 50 + 26 = 276 pixels. Eight give 351 and still fit; nine would need
  // 376 and are held at 364, where the grid scrolls. The minimum is taken in qsizetype, before the
  // cast, so a very long list cannot overflow the int.
  const int height =
      static_cast<int>(qMin<qsizetype>(kMaxFillHeight, rows * kRowHeight + kFooterHeight + 26));
  // Wide enough for every column, and never narrower than the user made the window.
  resize(isVisible() ? qMax(width(), FillWidth()) : FillWidth(), height);
  FocusFirstRow();
}

// "No" keeps its design width until the row numbers need more, as they do in a log of
// years of runs: then it widens to what the style gives the last number's cell (in the
// bold of the even rows), and the grid line beside it.
int TSummaryForm::NumberColumnWidth(qsizetype aRecords) const {
  QStyleOptionViewItem cell;
  cell.initFrom(sgSummary);
  cell.font = sgSummary->font();
  cell.font.setBold(true);
  cell.fontMetrics = QFontMetrics(cell.font);
  // The style measures the text only when this flag says that the cell has one; without it the
  // number would add nothing to the width.
  cell.features = QStyleOptionViewItem::HasDisplay;
  cell.displayAlignment = Qt::AlignCenter;
  cell.text = QString::number(aRecords);
  const QSize need =
      sgSummary->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), sgSummary);
  return qMax(kColumnWidths[TSumTableModel::colNo], need.width() + (sgSummary->showGrid() ? 1 : 0));
}

int TSummaryForm::FillWidth() const {
  int columns = 0;
  for (int c = 0; c < TSumTableModel::kColumnCount; ++c)
    columns += sgSummary->horizontalHeader()->sectionSize(c);
  // Room for the vertical scroll bar is counted even when none shows, so that its arrival does not
  // cover the last column or force sideways scrolling. With the design widths, no frame and a bar
  // of 16 pixels the result is 590 + 16 = 606.
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sgSummary);
  return qMax(kFillWidth, columns + 2 * sgSummary->frameWidth() + scrollBar);
}

void TSummaryForm::FocusFirstRow() {
  // Column 0 of grid row 2 (the header being row 0) when the grid has more than two rows.
  const int row = fModel->rowCount() > 1 ? 1 : 0;
  sgSummary->setCurrentIndex(fModel->index(row, 0));
}

void TSummaryForm::showEvent(QShowEvent *aEvent) {
  QDialog::showEvent(aEvent);
  // A fill never asks for more than 364 pixels, so what this limit of 400 holds back is stretching
  // the window by hand.
  setMaximumHeight(kMaxShownHeight);
  FocusFirstRow();
  // The grid takes the focus so that the arrows and Space work as soon as the window opens.
  sgSummary->setFocus();
}

void TSummaryForm::FitFooter() {
  // Each column (a caption over its control) keeps its design place and size unless the
  // face standing in for Tahoma needs more room: then it widens, and the columns after it
  // move right by as much. The window is never narrower than the footer needs.
  struct TColumn {
    QWidget *Caption;
    QWidget *Control;
    int DesignGap; // from the control before's right edge, at the design layout
  };
  const TColumn columns[] = {{lblDataType, tsMode, 0},
                             {lblTypRaport, tsReportMode, 13},
                             {lblDateFrom, dtpDateFrom, 20},
                             {lblDateTo, dtpDateTo, 7}};
  // Right edge of the columns placed so far. At the design sizes the first ends at 5 + 90 = 95,
  // and 95 + 13 = 108 is just where the second already stands. If tsMode needed 110 pixels, the
  // edge would be 115 and the second column would move to 128.
  int right = 0;
  for (const TColumn &c : columns) {
    const int x = qMax(c.Control->x(), right + c.DesignGap);
    c.Caption->move(x, c.Caption->y());
    // The width can only grow here, so a font narrower than the design's leaves the controls as
    // they were.
    c.Control->setGeometry(x, c.Control->y(), qMax(c.Control->width(), NeededWidth(c.Control)),
                           c.Control->height());
    // A caption may be wider than its control, and the next column must clear both.
    right = qMax(x + c.Control->width(), x + c.Caption->width());
  }
  // The two picture buttons and their margins stand right of the last date.
  const int buttons = 7 + btnSaveDB->width() + 10 + btnExit->width() + 10;
  setMinimumWidth(qMax(kMinWidth, right + buttons));
}

void TSummaryForm::FormResize() {
  // Worked from the right edge: in a footer 510 wide, btnExit stands at 460 and btnSaveDB at 410.
  // btnLoadDB then takes the same x as btnSaveDB.
  const int right = pnlFooter->width() - 10 - btnExit->width();
  btnExit->move(right, btnExit->y());
  btnSaveDB->move(right - 10 - btnSaveDB->width(), btnSaveDB->y());
  btnLoadDB->move(btnSaveDB->x(), btnLoadDB->y());
}

bool TSummaryForm::eventFilter(QObject *aWatched, QEvent *aEvent) {
  // The resize is not swallowed: it goes on to the base class below, and the footer still handles
  // it itself.
  if (aWatched == pnlFooter && aEvent->type() == QEvent::Resize) {
    FormResize();
  } else if ((aWatched == sgSummary || aWatched == sgSummary->viewport()) &&
             aEvent->type() == QEvent::ContextMenu) {
    const auto *event = static_cast<QContextMenuEvent *>(aEvent);
    // Any reason other than the mouse is treated as the keyboard, since the event's position then
    // need not lie on a cell.
    const bool fromKeyboard = event->reason() != QContextMenuEvent::Mouse;
    QPoint at = event->globalPos();
    if (fromKeyboard) {
      // At the current cell, as menus of the desktop do.
      const QRect cell = sgSummary->visualRect(sgSummary->currentIndex());
      // Without a current cell on view the rectangle is invalid, and the menu opens at the grid's
      // top left corner.
      at = sgSummary->viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint(0, 0));
    }
    ShowPopupMenu(at, fromKeyboard);
    return true;
  } else if (aWatched == sgSummary && aEvent->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(aEvent);
    const QModelIndex current = sgSummary->currentIndex();
    // Only a plain Space in the check column is taken; in other columns, or with a modifier, it
    // goes on to the view.
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier &&
        current.isValid() && current.column() == TSumTableModel::colSelect) {
      fModel->Toggle(current.row());
      return true;
    }
  }
  return QDialog::eventFilter(aWatched, aEvent);
}

void TSummaryForm::ShowPopupMenu(const QPoint &aGlobalPos, bool aFromKeyboard) {
  // popup() returns at once, where exec() would wait for the menu to close, so an item can still
  // be marked below.
  pmSGSummary->popup(aGlobalPos);
  if (!aFromKeyboard)
    return;
  // Opened from the keyboard, the first item is marked at once, as desktop menus do.
  for (QAction *a : pmSGSummary->actions()) {
    // Hidden entries are passed over: with no records UpdatePopupMenu leaves just pmExit, and that
    // one is marked.
    if (a->isVisible() && !a->isSeparator() && a->isEnabled()) {
      pmSGSummary->setActiveAction(a);
      break;
    }
  }
}

void TSummaryForm::sgSummaryClick(const QModelIndex &aIndex) {
  // A click on the totals row is ignored, as that row is a sum and not a record to be checked.
  if (aIndex.isValid() && aIndex.column() == TSumTableModel::colSelect &&
      !fModel->IsTotalsRow(aIndex.row()))
    fModel->Toggle(aIndex.row());
}

void TSummaryForm::sgSummaryFixedCellClick(int aCol) {
  if (fModel->SortByColumn(aCol))
    sgSummary->viewport()->update();
}

// The menu passes 1 to check the rows, 0 to uncheck them and -1 to revert them.
void TSummaryForm::SetRowsChecked(int aMode) { fModel->SetRowsChecked(aMode); }

void TSummaryForm::CopyRowsToClipboard(bool aSelectedOnly) {
  // This writes the ordinary clipboard; on X11 the primary selection, pasted with the middle
  // button, is left alone.
  QGuiApplication::clipboard()->setText(fModel->CopyText(aSelectedOnly), QClipboard::Clipboard);
}

void TSummaryForm::UpdatePopupMenu() {
  const bool empty = fModel->RecordCount() == 0;
  // Visibility is first set for the whole menu, separators included, and then corrected for the
  // mode. In the other order this loop would undo the corrections.
  for (QAction *a : pmSGSummary->actions())
    a->setVisible(!empty || a == pmExit);
  if (empty)
    return;
  const bool dbMode = tsMode->isChecked();
  pmMoveToDB->setVisible(!dbMode);
  pmDeleteSelected->setText(dbMode ? QStringLiteral("&Delete selected from Data Base")
                                   : QStringLiteral("&Delete selected from Memory"));
  // A report of sums offers no deletion. The switch keeps its state while hidden, so its
  // visibility is tested too: otherwise a choice made for the log would also remove the entry for
  // the records in memory.
  pmDeleteSelected->setVisible(!(tsReportMode->isVisible() && tsReportMode->isChecked()));
}

void TSummaryForm::tsModeClick() {
  const bool dbMode = tsMode->isChecked();
  // Done before UpdatePopupMenu runs, because that reads whether tsReportMode is visible.
  for (QWidget *w : {static_cast<QWidget *>(lblDateFrom), static_cast<QWidget *>(dtpDateFrom),
                     static_cast<QWidget *>(lblDateTo), static_cast<QWidget *>(dtpDateTo),
                     static_cast<QWidget *>(btnLoadDB), static_cast<QWidget *>(lblTypRaport),
                     static_cast<QWidget *>(tsReportMode)})
    w->setVisible(dbMode);
  if (dbMode) {
    btnSaveDB->hide();
    pmDeleteSelected->setVisible(true);
    btnLoadDBClick();
  } else {
    if (!fSumArr.isEmpty())
      btnSaveDB->show();
    else
      btnSaveDB->setEnabled(false);
    LoadFromSummArr(fSumArr);
  }
  // Last, since it depends on the record count of the model just filled as well as on the
  // switches.
  UpdatePopupMenu();
}
