// SPDX-License-Identifier: GPL-3.0-or-later
#include "SendInputPointer.h"

#include <QGuiApplication>
#include <QScreen>

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace {

QRect VirtualDesktop() {
  return QRect(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

} // namespace

int AbsoluteInputCoordinate(int aPixel, int aOrigin, int aSize) {
  if (aSize <= 1)
    return 0;
  // The system maps an absolute value v to the pixel floor(v * size / 65536); aiming at
  // the middle of the pixel's cell lands on that pixel for every desktop size.
  const double cell = 65536.0 / aSize;
  const double value = (aPixel - aOrigin + 0.5) * cell;
  return int(std::clamp(std::floor(value), 0.0, 65535.0));
}

QPoint WindowsDevicePoint(const QPoint &aPoint) {
  QScreen *screen = QGuiApplication::screenAt(aPoint);
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  if (!screen)
    return aPoint;
  // Qt places each screen at its device origin and scales within it.
  const QRect logical = screen->geometry();
  const qreal ratio = screen->devicePixelRatio();
  const QPoint origin = logical.topLeft();
  return origin + QPoint(qRound((aPoint.x() - origin.x()) * ratio),
                         qRound((aPoint.y() - origin.y()) * ratio));
}

bool TSendInputPointer::MoveToDevicePoint(const QPoint &aDevice) {
  const QRect desk = VirtualDesktop();
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = AbsoluteInputCoordinate(aDevice.x(), desk.left(), desk.width());
  input.mi.dy = AbsoluteInputCoordinate(aDevice.y(), desk.top(), desk.height());
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  return SendInput(1, &input, sizeof(INPUT)) == 1;
}

void TSendInputPointer::SetCursorPos(int aX, int aY) {
  MoveToDevicePoint(WindowsDevicePoint(QPoint(aX, aY)));
}

void TSendInputPointer::mouse_event(std::uint32_t aFlags) {
  // Presses before releases, left before right, in the order the flags are listed.
  static constexpr std::uint32_t kOrder[] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP,
                                             MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP};
  INPUT inputs[4]{};
  UINT count = 0;
  for (std::uint32_t flag : kOrder) {
    if (!(aFlags & flag))
      continue;
    inputs[count].type = INPUT_MOUSE;
    inputs[count].mi.dwFlags = flag;
    ++count;
  }
  if (count)
    SendInput(count, inputs, sizeof(INPUT));
}

bool TSendInputPointer::Nudge() {
  POINT at{};
  if (!GetCursorPos(&at))
    return false;
  // Absolute moves to the pixel beside and back: a relative step would be scaled by the
  // user's pointer speed and acceleration and might not come back to the same pixel.
  // Both go in one call, so nothing else can come between them.
  const QRect desk = VirtualDesktop();
  const int side = at.x + 1 < desk.left() + desk.width() ? at.x + 1 : at.x - 1;
  INPUT inputs[2]{};
  const int xs[2] = {side, int(at.x)};
  for (int i = 0; i < 2; ++i) {
    inputs[i].type = INPUT_MOUSE;
    inputs[i].mi.dx = AbsoluteInputCoordinate(xs[i], desk.left(), desk.width());
    inputs[i].mi.dy = AbsoluteInputCoordinate(at.y, desk.top(), desk.height());
    inputs[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  }
  return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

bool TSendInputPointer::TapKey(TQuietKey aKey) {
  const WORD key = aKey == TQuietKey::F15 ? VK_F15 : VK_SHIFT;
  // Programs that read scan codes (remote desktop clients, games) see the key too.
  const WORD scan = WORD(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  INPUT inputs[2]{};
  for (int i = 0; i < 2; ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = key;
    inputs[i].ki.wScan = scan;
    inputs[i].ki.dwFlags = i == 0 ? 0 : KEYEVENTF_KEYUP;
  }
  return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

std::unique_ptr<IPointerBackEnd> CreatePointerBackEnd() {
  return std::make_unique<TSendInputPointer>();
}
