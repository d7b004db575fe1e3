// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Statistics window's chart: the active time per day as bars on the left axis and the
// moves per day as a line on the right axis, the days along the bottom, a title above and
// a legend below. Drawn with QPainter in the palette's colours, so it looks the same on
// every system and follows a dark desktop. Its texts never overlap: every text has a
// place of its own in the layout, and labels that would touch a neighbour are left out.
// Screen readers get the figures as the chart's description.

#include "DayStats.h"

#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>

// Seconds as hh:mm:ss, hours not cut to two digits; "00:00:00" for 0 and less.
QString StatsTimeText(qint64 aSeconds);

class TStatsChart final : public QWidget {
  Q_OBJECT

public:
  explicit TStatsChart(QWidget *aParent = nullptr);

  void SetDays(const TDayStats &aDays, const QString &aTitle);

  // One value axis: its top, its step between lines, and the number of steps.
  struct TAxis {
    double Top = 1;
    double Step = 1;
    int Steps = 4;
  };
  enum class TTextKind { Title, AxisTitle, TimeTick, MoveTick, Day, Legend };
  struct TText {
    TTextKind Kind = TTextKind::Title;
    QRectF Rect; // where it is drawn (for a turned title, the strip it takes up)
    QString Text;
    int Flags = 0;
    int Turn = 0; // degrees: -90 reads upwards, 90 downwards
  };
  struct TLayout {
    QRectF Plot;
    TAxis Time; // in minutes or hours, as TimeInMinutes says
    TAxis Moves;
    QVector<TText> Texts; // title, axis titles, tick labels, day labels, legend
    QRectF BarSwatch;     // the legend's marks
    QRectF LineSwatch;
  };
  // Where everything goes at aSize (paintEvent draws exactly this).
  TLayout LayoutFor(const QSize &aSize) const;
  // The time axis counts minutes when the period's busiest day has under an hour.
  bool TimeInMinutes() const { return fMostSeconds < 3600; }
  QString TimeAxisTitle() const;
  // The figures in words, for screen readers (also the widget's accessible description).
  QString Summary() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *aEvent) override;
  void changeEvent(QEvent *aEvent) override;

private:
  int AxisSteps(double aPlotHeight) const;

  TDayStats fDays;
  QString fTitle;
  qint64 fMostSeconds = 0;
  qint64 fMostMoves = 0;
};
