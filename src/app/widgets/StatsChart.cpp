// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatsChart.h"

#include "Contrast.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <cmath>

namespace {

// Draws a two-axis chart of time and moves per day, and puts the same figures into words for
// screen readers. SetDays takes in a period: it stores the days, finds the largest time and move
// count, renews the accessible description and asks for a repaint. Those two maxima then decide
// the unit, the axis scales and the widths of the tick labels. LayoutFor turns them and a size
// into positions and is worked out anew for each paint, so no layout is cached. minimumSizeHint
// repeats the sums of LayoutFor, so a change of spacing in one has to be made in the other.
constexpr double kMargin = 6;
constexpr double kGap = 4;
// Base colours only: paintEvent passes both through ShadeFor together with the palette's
// background before drawing with them.
const QColor kBarColor(70, 130, 180);
const QColor kLineColor(0, 128, 0);

// The smallest of 1, 2 or 5 times a power of ten that is at least aValue (at least
// aLeast): steps that read as round numbers.
double NiceStep(double aValue, double aLeast) {
  // Also keeps zero away from log10, so an empty or idle period gets aLeast as its step.
  if (aValue <= aLeast)
    return aLeast;
  // The power of ten at or below the value: 0.375 gives 0.1, and the candidates 0.1, 0.2, 0.5 and
  // 1 lead to 0.5. The small tolerance in the loop keeps a value that equals a candidate, but for
  // rounding, from jumping to the next one.
  const double power = std::pow(10.0, std::floor(std::log10(aValue)));
  for (const double step : {1.0, 2.0, 5.0, 10.0})
    if (aValue <= step * power * (1 + 1e-9))
      return step * power;
  return 10 * power;
}

// The top is a whole number of steps and at least aMost. 1.5 hours in 4 steps is 0.375 a step,
// rounded up to 0.5, so the axis ends at 2. With aMost at 0 the top is still aLeastStep * aSteps,
// which matters because paintEvent divides by it.
TStatsChart::TAxis AxisFor(double aMost, int aSteps, double aLeastStep) {
  TStatsChart::TAxis axis;
  axis.Steps = aSteps;
  axis.Step = NiceStep(aMost / aSteps, aLeastStep);
  axis.Top = axis.Step * aSteps;
  return axis;
}

QString TickText(double aValue, double aStep) {
  // Just enough decimals to tell neighbouring ticks apart: a step of 0.5 gives 1, 0.05 gives 2,
  // and 1 or more gives none. Taking off 1e-9 keeps a step of 0.01 at 2 decimals when the
  // logarithm comes out a hair above 2.
  const int decimals = aStep >= 1 ? 0 : int(std::ceil(-std::log10(aStep) - 1e-9));
  return QLocale().toString(aValue, 'f', decimals);
}

QString DayText(const QDate &aDay) { return QLocale().toString(aDay, QStringLiteral("d MMM")); }

// Screen readers hear a chart, not a plain pane.
class TStatsChartAccessible final : public QAccessibleWidget {
public:
  // Only the role is set here; QAccessibleWidget takes the name and description from the widget's
  // own accessible properties.
  explicit TStatsChartAccessible(QWidget *aWidget)
      : QAccessibleWidget(aWidget, QAccessible::Chart) {}
};

// Qt asks installed factories by class name, so the text compared here must stay equal to the name
// of the chart class. Returning nullptr leaves other objects to the other factories.
QAccessibleInterface *ChartAccessibleFactory(const QString &aClassName, QObject *aObject) {
  if (aClassName == QLatin1String("TStatsChart") && aObject && aObject->isWidgetType())
    return new TStatsChartAccessible(static_cast<QWidget *>(aObject));
  return nullptr;
}

} // namespace

QString StatsTimeText(qint64 aSeconds) {
  if (aSeconds <= 0)
    return QStringLiteral("00:00:00");
  // Hours run on past a day instead of wrapping: 93784 seconds gives 26:03:04.
  return QString::asprintf("%.2lld:%.2lld:%.2lld", aSeconds / 3600, (aSeconds / 60) % 60,
                           aSeconds % 60);
}

TStatsChart::TStatsChart(QWidget *aParent) : QWidget(aParent) {
  // A static local runs the lambda once per process, so further charts do not install the factory
  // again.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(ChartAccessibleFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  setObjectName(QStringLiteral("chvStatistics"));
  setAccessibleName(QStringLiteral("Active time and moves per day"));
  // Reached by Tab, so that a screen reader reads its figures in the window's order.
  setFocusPolicy(Qt::TabFocus);
  // paintEvent fills the whole widget itself.
  setAutoFillBackground(false);
  // Starts as an empty period, so the description and the maxima are set before the first real
  // data arrives.
  SetDays({}, QString());
}

void TStatsChart::SetDays(const TDayStats &aDays, const QString &aTitle) {
  fDays = aDays;
  fTitle = aTitle;
  // Both maxima start from zero again, or a busier earlier period would keep stretching the axes
  // of this one.
  fMostSeconds = 0;
  fMostMoves = 0;
  for (const TDayStat &day : std::as_const(fDays)) {
    fMostSeconds = qMax(fMostSeconds, day.Seconds);
    fMostMoves = qMax(fMostMoves, day.Moves);
  }
  setAccessibleDescription(Summary());
  updateGeometry(); // the tick labels' widths follow the figures
  update();
}

QString TStatsChart::TimeAxisTitle() const {
  return TimeInMinutes() ? QStringLiteral("Active time (minutes)")
                         : QStringLiteral("Active time (hours)");
}

QString TStatsChart::Summary() const {
  QStringList parts;
  if (!fTitle.isEmpty())
    parts << fTitle + QLatin1Char('.');
  const TStatsTotals totals = SumDays(fDays);
  parts << QStringLiteral("%1 days, %2 of them active. Total: %3, %4 moves.")
               .arg(totals.Days)
               .arg(totals.ActiveDays)
               .arg(StatsTimeText(totals.Seconds))
               .arg(totals.Moves);
  if (totals.ActiveDays == 0)
    return parts.join(QLatin1Char(' '));
  // On a tie the earliest day wins, because only a strictly larger time replaces it. The return
  // above for no active days is also what keeps an empty list from reaching the use of this
  // pointer.
  const TDayStat *most = nullptr;
  for (const TDayStat &day : fDays)
    if (!most || day.Seconds > most->Seconds)
      most = &day;
  parts << QStringLiteral("Most active day: %1, %2, %3 moves.")
               .arg(QLocale().toString(most->Day, QLocale::LongFormat),
                    StatsTimeText(most->Seconds))
               .arg(most->Moves);
  // Every day of a short period; a long one would be read for minutes.
  if (fDays.size() <= 31) {
    QStringList days;
    for (const TDayStat &day : fDays)
      days << QStringLiteral("%1: %2, %3 moves")
                  .arg(DayText(day.Day), StatsTimeText(day.Seconds))
                  .arg(day.Moves);
    parts << QStringLiteral("Per day: ") + days.join(QStringLiteral("; ")) + QLatin1Char('.');
  }
  return parts.join(QLatin1Char(' '));
}

// Tries 4 steps, then 2, and falls back to 1. With a line height of 16 a step needs 18 pixels, so
// 4 steps need a plot 72 high and 2 steps need 36.
int TStatsChart::AxisSteps(double aPlotHeight) const {
  // A tick label needs a line's height and a little air above and below it.
  const double room = QFontMetricsF(font()).height() + 2;
  for (const int steps : {4, 2})
    if (aPlotHeight >= steps * room)
      return steps;
  return 1;
}

// The order of the work matters: the plot's height gives the number of steps, the steps give the
// axes, the axes give the tick texts, and the widths of those texts give the plot's left and right
// edges.
TStatsChart::TLayout TStatsChart::LayoutFor(const QSize &aSize) const {
  const QFontMetricsF fm(font());
  const double line = fm.height();
  const double w = aSize.width();
  const double h = aSize.height();
  TLayout layout;

  const QRectF title(kMargin, kMargin, w - 2 * kMargin, line);
  layout.Texts.append({TTextKind::Title, title,
                       fm.elidedText(fTitle, Qt::ElideRight, title.width()), Qt::AlignCenter, 0});

  // From the bottom: the legend, the days, then the plot; the top and bottom tick labels
  // stand half a line beyond the plot.
  const double legendTop = h - kMargin - line;
  const double daysTop = legendTop - 2 - line;
  const double plotTop = title.bottom() + 2 + line / 2;
  const double plotBottom = daysTop - 2 - line / 2;
  // A widget too low for all rows gets a plot of height 0, not a negative one. At height 320 and a
  // line of 16, the plot runs from 32 to 270, which is 238 high.
  const double plotHeight = qMax(0.0, plotBottom - plotTop);
  const int steps = AxisSteps(plotHeight);
  // Minutes or hours to the second's fraction; whole moves.
  const double most = TimeInMinutes() ? fMostSeconds / 60.0 : fMostSeconds / 3600.0;
  // Both axes get the same number of steps, so one set of grid lines serves the ticks on both
  // sides. The least step of 1 for moves keeps their ticks whole.
  layout.Time = AxisFor(most, steps, TimeInMinutes() ? 0.001 : 0.01);
  layout.Moves = AxisFor(double(fMostMoves), steps, 1);

  QStringList timeTicks, moveTicks;
  double timeWidth = 0, moveWidth = 0;
  for (int i = 0; i <= steps; ++i) {
    timeTicks << TickText(i * layout.Time.Step, layout.Time.Step);
    moveTicks << TickText(i * layout.Moves.Step, layout.Moves.Step);
    timeWidth = qMax(timeWidth, fm.horizontalAdvance(timeTicks.last()));
    moveWidth = qMax(moveWidth, fm.horizontalAdvance(moveTicks.last()));
  }
  const double plotLeft = kMargin + line + kGap + timeWidth + kGap;
  const double plotRight = w - kMargin - line - kGap - moveWidth - kGap;
  layout.Plot =
      QRectF(QPointF(plotLeft, plotTop), QPointF(qMax(plotLeft, plotRight), plotTop + plotHeight));
  const QRectF &plot = layout.Plot;

  // The axis titles, turned, along the plot's height.
  const auto axisTitle = [&](const QString &aText, double aLeft, int aTurn) {
    // The title may be one line longer than the plot, since the end ticks stand out half a line at
    // both ends. Its rectangle is the upright strip on screen; paintEvent turns the text into it.
    const QString text = fm.elidedText(aText, Qt::ElideRight, plot.height() + line);
    const double length = fm.horizontalAdvance(text);
    layout.Texts.append({TTextKind::AxisTitle,
                         QRectF(aLeft, plot.center().y() - length / 2, line, length), text,
                         Qt::AlignCenter, aTurn});
  };
  axisTitle(TimeAxisTitle(), kMargin, -90);
  axisTitle(QStringLiteral("Moves"), w - kMargin - line, 90);

  for (int i = 0; i <= steps; ++i) {
    // The same formula as the grid lines in paintEvent, so labels and lines stay level. Tick 0 is
    // at the bottom.
    const double y = plot.bottom() - plot.height() * i / steps;
    layout.Texts.append({TTextKind::TimeTick,
                         QRectF(plot.left() - kGap - timeWidth, y - line / 2, timeWidth, line),
                         timeTicks[i], int(Qt::AlignRight | Qt::AlignVCenter), 0});
    layout.Texts.append({TTextKind::MoveTick,
                         QRectF(plot.right() + kGap, y - line / 2, moveWidth, line), moveTicks[i],
                         int(Qt::AlignLeft | Qt::AlignVCenter), 0});
  }

  // Days: every day of a short period, every fifth of a month or two, the first of each
  // month of a longer one; a label that would touch the one before it is left out.
  const qsizetype count = fDays.size();
  const double slot = count > 0 ? plot.width() / count : 0;
  // Far enough left that the first label is never dropped.
  double lastRight = -1e9;
  for (qsizetype i = 0; i < count; ++i) {
    const QDate day = fDays[i].Day;
    // For 30 days this picks indexes 0, 5, 10 and so on to 25.
    if (!(count <= 14 || (count <= 62 && i % 5 == 0) || (count > 62 && day.day() == 1)))
      continue;
    const QString text = DayText(day);
    const double textWidth = fm.horizontalAdvance(text);
    double left = plot.left() + slot * (i + 0.5) - textWidth / 2;
    // Centred under its day, then moved inward if it would cross a side margin.
    left = qBound(kMargin, left, w - kMargin - textWidth);
    if (left < lastRight + kGap * 2)
      continue;
    // Only a label that is kept moves this on, so a dropped one does not push out the next.
    lastRight = left + textWidth;
    layout.Texts.append(
        {TTextKind::Day, QRectF(left, daysTop, textWidth, line), text, Qt::AlignCenter, 0});
  }

  // The legend, centred: a bar's swatch and the time's name, a line and "Moves".
  const QString timeName = TimeAxisTitle();
  const QString movesName = QStringLiteral("Moves");
  const double swatch = line * 0.7;
  const double lineSwatch = line * 1.6;
  const double legendWidth = swatch + kGap + fm.horizontalAdvance(timeName) + 4 * kGap +
                             lineSwatch + kGap + fm.horizontalAdvance(movesName);
  // When the legend is wider than the widget, it starts at the left margin.
  double x = qMax(kMargin, (w - legendWidth) / 2);
  layout.BarSwatch = QRectF(x, legendTop + (line - swatch) / 2, swatch, swatch);
  x += swatch + kGap;
  layout.Texts.append({TTextKind::Legend,
                       QRectF(x, legendTop, fm.horizontalAdvance(timeName), line), timeName,
                       int(Qt::AlignLeft | Qt::AlignVCenter), 0});
  x += fm.horizontalAdvance(timeName) + 4 * kGap;
  layout.LineSwatch = QRectF(x, legendTop, lineSwatch, line);
  x += lineSwatch + kGap;
  layout.Texts.append({TTextKind::Legend,
                       QRectF(x, legendTop, fm.horizontalAdvance(movesName), line), movesName,
                       int(Qt::AlignLeft | Qt::AlignVCenter), 0});
  return layout;
}

QSize TStatsChart::minimumSizeHint() const {
  const QFontMetricsF fm(font());
  const double line = fm.height();
  // The widest tick labels are those of four steps, the most steps drawn.
  const TAxis time = AxisFor(TimeInMinutes() ? fMostSeconds / 60.0 : fMostSeconds / 3600.0, 4,
                             TimeInMinutes() ? 0.001 : 0.01);
  const TAxis moves = AxisFor(double(fMostMoves), 4, 1);
  double timeWidth = 0, moveWidth = 0;
  for (int i = 0; i <= 4; ++i) {
    timeWidth = qMax(timeWidth, fm.horizontalAdvance(TickText(i * time.Step, time.Step)));
    moveWidth = qMax(moveWidth, fm.horizontalAdvance(TickText(i * moves.Step, moves.Step)));
  }
  // The margins, turned titles, gaps and tick labels beside the plot, as LayoutFor places them;
  // the 160 added below is the least width left for the plot.
  const double sides = 2 * (kMargin + line + 2 * kGap) + timeWidth + moveWidth;
  const double legend = line * 0.7 + kGap + fm.horizontalAdvance(TimeAxisTitle()) + 4 * kGap +
                        line * 1.6 + kGap + fm.horizontalAdvance(QStringLiteral("Moves"));
  const double width = qMax(qMax(sides + 160, legend + 2 * kMargin),
                            fm.horizontalAdvance(fTitle) + 2 * kMargin);
  // The plot as high as its longest turned title, and tall enough for four steps.
  const double titles = qMax(fm.horizontalAdvance(QStringLiteral("Active time (minutes)")),
                             fm.horizontalAdvance(QStringLiteral("Active time (hours)")));
  // Both unit names are measured above, so a switch between minutes and hours does not change the
  // least height.
  const double plot = qMax(titles, 4 * (line + 2));
  // The rows of LayoutFor from top to bottom. With a line of 16 everything but the plot takes 82
  // pixels, matching 320 - 238 there.
  const double height = 2 * kMargin + line + 2 + line / 2 + plot + line / 2 + 2 + line + 2 + line;
  return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize TStatsChart::sizeHint() const { return minimumSizeHint().expandedTo(QSize(720, 320)); }

void TStatsChart::changeEvent(QEvent *aEvent) {
  if (aEvent->type() == QEvent::PaletteChange || aEvent->type() == QEvent::FontChange) {
    updateGeometry();
    update();
  }
  QWidget::changeEvent(aEvent);
}

void TStatsChart::paintEvent(QPaintEvent *) {
  const TLayout layout = LayoutFor(size());
  const QPalette &pal = palette();
  const QColor background = pal.color(QPalette::Base);
  const QColor text = pal.color(QPalette::Text);
  const QColor bars = ShadeFor(kBarColor, background);
  const QColor lineColor = ShadeFor(kLineColor, background);
  QColor grid = text;
  grid.setAlphaF(0.18f);
  QColor axis = text;
  axis.setAlphaF(0.55f);

  QPainter p(this);
  p.fillRect(rect(), background);
  const QRectF &plot = layout.Plot;

  p.setPen(QPen(grid, 1));
  // Starts at 1, since the bottom line is drawn later as an axis.
  for (int i = 1; i <= layout.Time.Steps; ++i) {
    const double y = plot.bottom() - plot.height() * i / layout.Time.Steps;
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
  }

  const qsizetype count = fDays.size();
  const double slot = count > 0 ? plot.width() / count : 0;
  const double perTime = TimeInMinutes() ? 60.0 : 3600.0;
  for (qsizetype i = 0; i < count; ++i) {
    const double value = fDays[i].Seconds / perTime;
    if (value <= 0)
      continue;
    const double top = plot.bottom() - plot.height() * qMin(1.0, value / layout.Time.Top);
    // The bar fills the middle 80 percent of its day's slot: a slot of 20 pixels has a bar from 2
    // to 18. The line's points use i + 0.5 and so stand over the middle of the bars.
    p.fillRect(QRectF(plot.left() + slot * (i + 0.1), top, slot * 0.8, plot.bottom() - top), bars);
  }

  p.setRenderHint(QPainter::Antialiasing);
  QPolygonF moves;
  moves.reserve(count);
  for (qsizetype i = 0; i < count; ++i)
    moves.append(QPointF(plot.left() + slot * (i + 0.5),
                         plot.bottom() - plot.height() * fDays[i].Moves / layout.Moves.Top));
  p.setPen(QPen(lineColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(moves);
  // A period of one day has no line segment to draw, so its dot is the only mark of its moves.
  if (count <= 31) {
    p.setBrush(lineColor);
    for (const QPointF &point : std::as_const(moves))
      p.drawEllipse(point, 2.5, 2.5);
  }
  p.setRenderHint(QPainter::Antialiasing, false);

  // Drawn after the bars, so that they do not cover the base line.
  p.setPen(QPen(axis, 1));
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  p.drawLine(plot.topLeft(), plot.bottomLeft());
  p.drawLine(plot.topRight(), plot.bottomRight());

  p.fillRect(layout.BarSwatch, bars);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(lineColor, 2));
  p.drawLine(QPointF(layout.LineSwatch.left(), layout.LineSwatch.center().y()),
             QPointF(layout.LineSwatch.right(), layout.LineSwatch.center().y()));
  p.setRenderHint(QPainter::Antialiasing, false);

  p.setPen(text);
  for (const TText &item : layout.Texts) {
    if (item.Turn == 0) {
      p.drawText(item.Rect, item.Flags, item.Text);
      continue;
    }
    // Turns about the centre of the strip, so the text's rectangle has width and height swapped
    // around the origin: a strip 16 wide and 120 high becomes (-60, -8, 120, 16). Restoring keeps
    // the turn from carrying over to the next text.
    p.save();
    p.translate(item.Rect.center());
    p.rotate(item.Turn);
    const QRectF turned(-item.Rect.height() / 2, -item.Rect.width() / 2, item.Rect.height(),
                        item.Rect.width());
    p.drawText(turned, item.Flags, item.Text);
    p.restore();
  }

  // Last, so that nothing of the chart is painted over the focus frame.
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = background;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
  }
}
