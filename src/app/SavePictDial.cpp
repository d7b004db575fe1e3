// SPDX-License-Identifier: GPL-3.0-or-later
#include "SavePictDial.h"

#include "Prompt.h"


// Works on copies, so a cancelled dialog leaves the remembered name and filter as they were.
bool TSavePictDial::Execute(IPrompt &aPrompt, QWidget *aParent) {
  QString name = FileName;
  int index = FilterIndex;
  if (!aPrompt.SaveFileName(aParent, Filter, DefaultExt, name, index))
    return false;
  FileName = name;
  FilterIndex = index;
  return true;
}
