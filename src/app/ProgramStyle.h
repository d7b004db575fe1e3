// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's style: the desktop's own, except for the one standard picture the main
// window always asks for (the menu bar's overflow button), which is drawn in code. The
// desktop style would read it from an image file, and reading one image file loads
// every image format plugin to ask which of them knows it.

#include <QProxyStyle>

class TProgramStyle final : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap aPixmap, const QStyleOption *aOption = nullptr,
                     const QWidget *aWidget = nullptr) const override;
};
