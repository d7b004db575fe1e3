// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A two-state switch: a rounded track with a sliding thumb and, beside it, the caption of
// the current state ("On"/"Off" unless set). Checked means on. Like every checkable
// button it emits toggled() whenever its state changes, by a click or by code.

#include <QAbstractButton>

class TToggleSwitch : public QAbstractButton {
  Q_OBJECT

public:
  explicit TToggleSwitch(QWidget *aParent = nullptr);

  void SetStateCaptions(const QString &aOn, const QString &aOff);
  QString CaptionOn() const { return fCaptionOn; }
  QString CaptionOff() const { return fCaptionOff; }
  // The caption of the current state.
  QString StateCaption() const { return isChecked() ? fCaptionOn : fCaptionOff; }

  // Size of the track and width of the thumb, in device-independent pixels.
  void SetSwitchSize(int aWidth, int aHeight, int aThumbWidth);
  int SwitchWidth() const { return fSwitchWidth; }
  int SwitchHeight() const { return fSwitchHeight; }
  int ThumbWidth() const { return fThumbWidth; }
  // Where the caption begins, in widget coordinates.
  int CaptionLeft() const;
  // Where the thumb is drawn, in widget coordinates.
  QRect ThumbRect() const;
  // The thumb's colour while enabled; the palette's when not set.
  void SetThumbColor(const QColor &aColor);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *aEvent) override;

private:
  QString fCaptionOn = QStringLiteral("On");
  QString fCaptionOff = QStringLiteral("Off");
  int fSwitchWidth = 36;
  int fSwitchHeight = 15;
  int fThumbWidth = 13;
  QColor fThumbColor;
};
