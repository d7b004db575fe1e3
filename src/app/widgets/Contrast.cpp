// SPDX-License-Identifier: GPL-3.0-or-later
#include "Contrast.h"

#include <QEvent>
#include <QWidget>

#include <cmath>

namespace {

// Undoes the sRGB encoding of one channel in the range 0 to 1, with a straight line near black and
// a power curve above it; 0.5 becomes about 0.214.
double Linear(double aChannel) {
  return aChannel <= 0.04045 ? aChannel / 12.92 : std::pow((aChannel + 0.055) / 1.055, 2.4);
}

} // namespace

// The weights add up to 1, so black gives 0 and white 1. Alpha plays no part.
double RelativeLuminance(const QColor &aColor) {
  const QColor rgb = aColor.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor &aOne, const QColor &aOther) {
  const double a = RelativeLuminance(aOne);
  const double b = RelativeLuminance(aOther);
  // The 0.05 keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableOn(const QColor &aPreferred, const QColor &aBackground, const QColor &aFallback,
                  double aRatio) {
  if (ContrastRatio(aPreferred, aBackground) >= aRatio)
    return aPreferred;
  if (ContrastRatio(aFallback, aBackground) >= aRatio)
    return aFallback;
  // The two ratios multiply to 21, so the better one is at least about 4.58 and meets the default
  // text contrast on any background.
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  return ContrastRatio(black, aBackground) >= ContrastRatio(white, aBackground) ? black : white;
}

// The 0.18 is about the luminance at which black and white contrast equally with the background,
// so the shade moves towards the end that offers more contrast.
QColor ShadeFor(const QColor &aColor, const QColor &aBackground, double aRatio) {
  if (ContrastRatio(aColor, aBackground) >= aRatio)
    return aColor;
  // Towards white on a dark background, towards black on a light one, in small steps of
  // the HSL lightness, so the hue stays.
  const bool lighten = RelativeLuminance(aBackground) < 0.18;
  QColor hsl = aColor.toHsl();
  float h = 0, s = 0, l = 0, a = 1;
  hsl.getHslF(&h, &s, &l, &a);
  h = std::max(h, 0.0f); // a grey has no hue (-1)
  // Fifty steps of 0.02 span the whole lightness range, so either end can be reached from any
  // start; the first shade that meets the ratio wins, the one nearest to aColor.
  for (int step = 0; step < 50; ++step) {
    l = lighten ? std::min(1.0f, l + 0.02f) : std::max(0.0f, l - 0.02f);
    const QColor shade = QColor::fromHslF(h, s, l, a).toRgb();
    if (ContrastRatio(shade, aBackground) >= aRatio)
      return shade;
  }
  return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

namespace {

// Applies the choice now and after every change of the desktop's palette or style.
class TReadableText final : public QObject {
public:
  TReadableText(QWidget *aWidget, const QColor &aPreferred, bool aKeepHue)
      : QObject(aWidget), fWidget(aWidget), fPreferred(aPreferred), fKeepHue(aKeepHue) {
    aWidget->installEventFilter(this);
    Apply();
  }

  bool eventFilter(QObject *aObject, QEvent *aEvent) override {
    if (aObject == fWidget &&
        (aEvent->type() == QEvent::ApplicationPaletteChange ||
         aEvent->type() == QEvent::PaletteChange ||
         aEvent->type() == QEvent::ParentChange || aEvent->type() == QEvent::StyleChange))
      // After the parents have taken the new palette (a change that Apply makes itself
      // comes back here once and finds nothing to do).
      QMetaObject::invokeMethod(this, &TReadableText::Apply, Qt::QueuedConnection);
    return false;
  }

  // Judges against the parent's background, or the widget's own when it has no parent, which is
  // why a change of parent also leads here.
  void Apply() {
    const QWidget *parent = fWidget->parentWidget() ? fWidget->parentWidget() : fWidget;
    const QPalette &around = parent->palette();
    const QColor background = around.color(parent->backgroundRole());
    const QColor text =
        fKeepHue ? ShadeFor(fPreferred, background, kTextContrast)
                 : ReadableOn(fPreferred, background, around.color(QPalette::WindowText));
    QPalette pal = fWidget->palette();
    // Returning when the colour is already set ends the cycle in which setPalette raises another
    // PaletteChange.
    if (pal.color(QPalette::Active, QPalette::WindowText) == text &&
        pal.color(QPalette::Inactive, QPalette::WindowText) == text)
      return;
    pal.setColor(QPalette::Active, QPalette::WindowText, text);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, text);
    fWidget->setPalette(pal);
  }

private:
  QWidget *fWidget;
  QColor fPreferred;
  bool fKeepHue;
};

} // namespace

namespace {

class TStyleSheetInStep final : public QObject {
public:
  // The parent is looked up once, here, so the widget must already be in its final parent; without
  // one nothing is watched.
  explicit TStyleSheetInStep(QWidget *aWidget) : QObject(aWidget), fWidget(aWidget) {
    if (QWidget *parent = aWidget->parentWidget())
      parent->installEventFilter(this);
  }
  bool eventFilter(QObject *, QEvent *aEvent) override {
    if (aEvent->type() == QEvent::PaletteChange)
      QMetaObject::invokeMethod(
          this, [this] { fWidget->setStyleSheet(fWidget->styleSheet()); }, Qt::QueuedConnection);
    return false;
  }

private:
  QWidget *fWidget;
};

} // namespace

void KeepStyleSheetInStep(QWidget *aWidget) { new TStyleSheetInStep(aWidget); }

// The helper belongs to aWidget and goes with it. Call this once per widget: two helpers with
// different colours would keep overriding each other.
void KeepTextReadable(QWidget *aWidget, const QColor &aPreferred, bool aKeepHue) {
  new TReadableText(aWidget, aPreferred, aKeepHue);
}
