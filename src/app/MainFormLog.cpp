// Test records. (Being written.)
#include "MainForm.h"

void TMainFormTavlek::CreateTestingData(int) {}
