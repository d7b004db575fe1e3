// Test records (Ctrl+T on an empty list).
#include "MainForm.h"
#include "TestingData.h"

void TMainFormTavlek::CreateTestingData(int n) { MakeTestingData(fSumArr, n, *fClock); }
