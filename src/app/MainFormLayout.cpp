// Collapsing and expanding the option and graph panels.
#include "MainForm.h"

#include "MarkerImage.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

// The width is worked out afresh on each call: with 16-pixel arrows and btnRandomColor at x 100,
// 60 wide, collapsing gives 16 + 2 = 18 and expanding gives 160 + 32 + 2 = 194.
void TMainFormTavlek::SetPanelCollapsed(QLabel *aLeftArrow, QLabel *aRightArrow, QFrame *aPanel,
                                        bool aCollapse) {
  // Both panels expand to the width the graph panel's content needs.
  const int width = aCollapse ? aLeftArrow->width() + 2
                              : btnRandomColor->x() + btnRandomColor->width() +
                                    2 * aLeftArrow->width() + 2;
  aPanel->resize(width, aPanel->height());
  // One arrow of the pair is left showing, the one whose click undoes this state.
  aLeftArrow->setVisible(aCollapse);
  aRightArrow->setVisible(!aCollapse);
}

void TMainFormTavlek::ConnectPanelArrows() {
  const auto onClick = [this](QLabel *aArrow, QLabel *aLeft, QLabel *aRight, QFrame *aPanel,
                              bool aCollapse) {
    // The cast is unchecked, so each label passed in must really be a TMarkerImage. The pointers
    // are captured by value because the parameters are gone by the time of a click.
    connect(static_cast<TMarkerImage *>(aArrow), &TMarkerImage::Clicked, this,
            [=, this] { SetPanelCollapsed(aLeft, aRight, aPanel, aCollapse); });
  };
  // imgOptionRightClick, imgOptionLeftClick, imgGraphRightClick, imgGraphLeftClick
  onClick(imgOptionRight, imgOptionLeft, imgOptionRight, pnlOption, true);
  onClick(imgOptionLeft, imgOptionLeft, imgOptionRight, pnlOption, false);
  onClick(imgGraphRight, imgGraphLeft, imgGraphRight, pnlGraph, true);
  onClick(imgGraphLeft, imgGraphLeft, imgGraphRight, pnlGraph, false);
}
