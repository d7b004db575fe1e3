// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToggleSwitch.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kCaptionGap = 4;
}

// Without setCheckable() a click would not change the state and isChecked(), on which the thumb,
// colours and caption all depend, would stay false.
TToggleSwitch::TToggleSwitch(QWidget *aParent) : QAbstractButton(aParent) {
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
}

void TToggleSwitch::SetStateCaptions(const QString &aOn, const QString &aOff) {
  fCaptionOn = aOn;
  fCaptionOff = aOff;
  update();
}

void TToggleSwitch::SetSwitchSize(int aWidth, int aHeight, int aThumbWidth) {
  fSwitchWidth = aWidth;
  fSwitchHeight = aHeight;
  // ThumbRect() subtracts the thumb's width from the track's: uncapped, a thumb of 40 on a track
  // of 36 would start at 36 - 40 + 2 = -2 when checked.
  fThumbWidth = qMin(aThumbWidth, aWidth);
  // sizeHint() depends on the track, so the layout has to ask for it again; a repaint alone would
  // keep the old room.
  updateGeometry();
  update();
}

void TToggleSwitch::SetThumbColor(const QColor &aColor) {
  fThumbColor = aColor;
  update();
}

QRect TToggleSwitch::ThumbRect() const {
  const int top = (height() - fSwitchHeight) / 2;
  const int inset = 2;
  // Keeps at least one pixel of thumb when the insets use up the whole track.
  const int thumbH = qMax(1, fSwitchHeight - 2 * inset);
  const int thumbW = qMax(1, fThumbWidth - 2 * inset);
  // With the default track of 36 and thumb of 13, the 9 pixels drawn start at 2 when off and at 36
  // - 13 + 2 = 25 when on, so both ends keep a gap of 2.
  const int left = isChecked() ? fSwitchWidth - fThumbWidth + inset : inset;
  return QRect(left, top + inset, thumbW, thumbH);
}

int TToggleSwitch::CaptionLeft() const { return fSwitchWidth + kCaptionGap; }

QSize TToggleSwitch::sizeHint() const {
  // Room for the wider caption, so that toggling never changes the size asked for.
  const int text = qMax(fontMetrics().horizontalAdvance(fCaptionOn),
                        fontMetrics().horizontalAdvance(fCaptionOff));
  return QSize(CaptionLeft() + text, qMax(fSwitchHeight, fontMetrics().height()));
}

void TToggleSwitch::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette &pal = palette();
  const bool enabled = isEnabled();
  // The half pixel puts the one-pixel outline on whole pixels. The integer division is the same as
  // in ThumbRect(), which keeps thumb and track aligned.
  const QRectF track(0.5, (height() - fSwitchHeight) / 2 + 0.5, fSwitchWidth - 1,
                     fSwitchHeight - 1);
  const qreal radius = track.height() / 2;

  const QColor off = enabled ? pal.color(QPalette::WindowText) : pal.color(QPalette::Disabled, QPalette::WindowText);
  if (isChecked()) {
    const QColor on = enabled ? pal.color(QPalette::Highlight) : pal.color(QPalette::Disabled, QPalette::Mid);
    p.setPen(Qt::NoPen);
    p.setBrush(on);
    p.drawRoundedRect(track, radius, radius);
    p.setBrush(enabled ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Button));
  } else {
    p.setPen(QPen(off, 1));
    p.setBrush(pal.color(QPalette::Base));
    p.drawRoundedRect(track, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(off);
  }
  // Replaces the brush that either branch above left for the thumb; a disabled switch keeps its
  // palette colour.
  if (enabled && fThumbColor.isValid())
    p.setBrush(fThumbColor);
  const QRectF thumb = ThumbRect();
  p.drawRoundedRect(thumb, thumb.height() / 2, thumb.height() / 2);

  const QColor captionColor = enabled ? pal.color(QPalette::WindowText)
                                      : pal.color(QPalette::Disabled, QPalette::WindowText);
  p.setPen(captionColor);
  const QRect text(CaptionLeft(), 0, width() - CaptionLeft(), height());
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, StateCaption());

  // The focus ring goes round the caption, in the caption's colour: on the track, in the
  // track's own colour, it would not show where the track is filled.
  if (hasFocus()) {
    p.setRenderHint(QPainter::Antialiasing, false);
    QRect ring = StateCaption().isEmpty()
                     ? rect()
                     : p.boundingRect(text, Qt::AlignLeft | Qt::AlignVCenter, StateCaption())
                           .adjusted(-2, 0, 1, 0);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // an unshrunk ring would lose them outside the widget.
    ring = ring.intersected(rect().adjusted(0, 0, -1, -1));
    p.setPen(QPen(captionColor, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(ring);
  }
}
