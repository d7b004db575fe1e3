// The draw host that the pointer-move worker talks to. (Being written.)
#include "MainForm.h"

#include "Canvas.h"
#include "DrawHost.h"

void TMainFormTavlek::CreateWorkerSupport() {}
void TMainFormTavlek::LaunchWorker(const TPoint &) {}
void TMainFormTavlek::StopWorkerAndWait() {}
