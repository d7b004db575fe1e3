// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wayland compositors that let a client create a virtual pointer through a protocol of
// their own: wlroots compositors (sway and others) with zwlr_virtual_pointer_v1, and
// KWin with org_kde_kwin_fake_input (offered only to a program whose desktop entry
// names that interface). Each back end keeps its own connection to the compositor; its
// requests are flushed without waiting for the compositor, and its events are read
// when they arrive, on the main thread.

#include "PointerBackEnd.h"

#include <memory>

// Null when the compositor does not offer the protocol.
std::unique_ptr<IPointerBackEnd> StartWlrVirtualPointer();
std::unique_ptr<IPointerBackEnd> StartKWinFakeInputPointer();
