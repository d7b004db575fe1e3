// The monitor hand-off and the launcher actions. (Being written.)
#include "MainForm.h"

int TMainFormTavlek::HandOffReceived(quint64, const QByteArray &) { return 0; }
void TMainFormTavlek::PublishLauncherActions() {}
