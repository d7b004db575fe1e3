// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestingData.h"

void MakeTestingData(TSumArr &aSumArr, int n, IClock &aClock) {
  for (int i = 0; i < n; ++i) {
    aSumArr.resize(i + 1);
    TSumElem &elem = aSumArr[i];
    elem.Start_time = aClock.Now().addSecs(-(static_cast<qint64>(i) + 2));
    elem.MoveCount = i + 1;
    elem.End_time = aClock.Now();
    elem.Duration = WholeSecondsBetween(elem.End_time, elem.Start_time);
    elem.DBId = 0;
  }
}
