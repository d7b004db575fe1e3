// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dark desktop for tests: the colours of qt6ct's "darker" scheme (Debian 12's qt6ct,
// /usr/share/qt6ct/colors/darker.conf) in a QPalette, with the Fusion style, as a user
// of that scheme sees the program.

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace fenwo::test {

inline QPalette DarkerPalette() {
  QPalette p;
  const auto set = [&p](QPalette::ColorRole aRole, const char *aActive, const char *aDisabled) {
    p.setColor(QPalette::Active, aRole, QColor(aActive));
    p.setColor(QPalette::Inactive, aRole, QColor(aActive));
    p.setColor(QPalette::Disabled, aRole, QColor(aDisabled));
  };
  set(QPalette::WindowText, "#ffffff", "#808080");
  set(QPalette::Button, "#424245", "#424245");
  set(QPalette::Light, "#979797", "#979797");
  set(QPalette::Midlight, "#5e5c5b", "#5e5c5b");
  set(QPalette::Dark, "#302f2e", "#302f2e");
  set(QPalette::Mid, "#4a4947", "#4a4947");
  set(QPalette::Text, "#ffffff", "#808080");
  set(QPalette::BrightText, "#ffffff", "#ffffff");
  set(QPalette::ButtonText, "#ffffff", "#808080");
  set(QPalette::Base, "#3d3d3d", "#3d3d3d");
  set(QPalette::Window, "#222020", "#222020");
  set(QPalette::Shadow, "#e7e4e0", "#e7e4e0");
  set(QPalette::Highlight, "#12608a", "#12608a");
  set(QPalette::HighlightedText, "#f9f9f9", "#808080");
  set(QPalette::Link, "#0986d3", "#0986d3");
  set(QPalette::LinkVisited, "#a70b06", "#a70b06");
  set(QPalette::AlternateBase, "#5c5b5a", "#5c5b5a");
  set(QPalette::ToolTipBase, "#3f3f36", "#3f3f36");
  set(QPalette::ToolTipText, "#ffffff", "#ffffff");
  set(QPalette::PlaceholderText, "#80ffffff", "#80ffffff");
  return p;
}

// The whole program in Fusion with the dark palette (before its windows are made).
inline void UseDarkerDesktop() {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setPalette(DarkerPalette());
}

} // namespace fenwo::test
