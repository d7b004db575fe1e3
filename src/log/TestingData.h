// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test records for trying the Summary window without running anything.

#include "Clock.h"
#include "StructUnit.h"

// For i from 0 to n - 1 the list is made i + 1 long and record i is set: it started
// (i + 2) seconds before the clock's time, launched i + 1 moves, ended at the clock's
// time read again, lasted the whole seconds between the two, and has DBId 0. Called on an
// empty list, the list ends with exactly n records, the oldest start last. n of 0 or
// less makes nothing.
void MakeTestingData(TSumArr &aSumArr, int n, IClock &aClock);
