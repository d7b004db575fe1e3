// SPDX-License-Identifier: GPL-3.0-or-later
#include "Prompt.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>

namespace {

// Escape and the window's close button answer no button at all. A plain message box
// takes either for its Cancel (or No) button, which would turn a dismissal into a
// choice: "Cancel" of the late-start question, for one, starts a run.
class TMessageBox final : public QMessageBox {
public:
  using QMessageBox::QMessageBox;

protected:
  void keyPressEvent(QKeyEvent *aEvent) override {
    if (aEvent->key() == Qt::Key_Escape && aEvent->modifiers() == Qt::NoModifier) {
      reject();
      return;
    }
    QMessageBox::keyPressEvent(aEvent);
  }
  void closeEvent(QCloseEvent *aEvent) override {
    // QDialog's own handling rejects, with no button clicked.
    QDialog::closeEvent(aEvent); // NOLINT(bugprone-parent-virtual-call)
  }
};

} // namespace

// Has to run before exec(), which keeps a modality that is already set and otherwise makes the
// dialog block the whole application. A dialog without a parent is left to that default.
void KeepOtherWindowsFree(QDialog &aDialog) {
  QWidget *parent = aDialog.parentWidget();
  if (!parent)
    return;
  aDialog.setWindowModality(Qt::WindowModal);
  // A dialog is a window of its own and takes no font from its parent by itself.
  aDialog.setFont(parent->window()->font());
}

QMessageBox::StandardButton QtPrompt::MessageBox(QWidget *aParent, const QString &aTitle,
                                                 const QString &aText, TMsgIcon aIcon,
                                                 QMessageBox::StandardButtons aButtons) {
  QMessageBox::Icon icon = QMessageBox::Information;
  switch (aIcon) {
  case TMsgIcon::Error: icon = QMessageBox::Critical; break;
  case TMsgIcon::Warning: icon = QMessageBox::Warning; break;
  case TMsgIcon::Question: icon = QMessageBox::Question; break;
  case TMsgIcon::Information: icon = QMessageBox::Information; break;
  }
  TMessageBox box(icon, aTitle, aText, aButtons, aParent);
  KeepOtherWindowsFree(box);
  const int answer = box.exec();
  if (box.clickedButton() == nullptr)
    return QMessageBox::NoButton;
  return static_cast<QMessageBox::StandardButton>(answer);
}

bool QtPrompt::InputQuery(QWidget *aParent, const QString &aTitle, const QString &aPrompt,
                          QString &aValue) {
  QInputDialog dialog(aParent);
  dialog.setWindowTitle(aTitle);
  dialog.setLabelText(aPrompt);
  dialog.setTextValue(aValue);
  // Wide enough for the whole title, which tells what format is wanted.
  const QSize hint = dialog.sizeHint();
  // With a size hint of 200 pixels and a title 300 pixels wide, the dialog becomes 440 wide; the
  // extra 140 leave room beside the title text.
  dialog.resize(qMax(hint.width(), dialog.fontMetrics().horizontalAdvance(aTitle) + 140),
                hint.height());
  KeepOtherWindowsFree(dialog);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  aValue = dialog.textValue();
  return true;
}

bool QtPrompt::ChooseColor(QWidget *aParent, const QColor &aInitial, QColor &aChosen) {
  QColorDialog dialog(aInitial, aParent);
  KeepOtherWindowsFree(dialog);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  const QColor c = dialog.selectedColor();
  if (!c.isValid())
    return false;
  aChosen = c;
  return true;
}

bool QtPrompt::SaveFileName(QWidget *aParent, const QString &aFilter,
                            const QString &aDefaultSuffix, QString &aFileName,
                            int &aFilterIndex) {
  QFileDialog dialog(aParent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(aFilter.split(QStringLiteral(";;")));
  // The caller asks its own question about an existing file.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // A name typed without extension takes the chosen filter's first one.
  const auto followFilter = [&dialog, aDefaultSuffix](const QString &aFilterText) {
    // "Name (*.a *.b)": the patterns are the words inside the last parentheses.
    const qsizetype open = aFilterText.lastIndexOf(QLatin1Char('('));
    const QString patterns = aFilterText.mid(open + 1).section(QLatin1Char(')'), 0, 0);
    // "JPEG Image File (*.jpeg *.jpg)" gives "*.jpeg *.jpg", then "*.jpeg", then the suffix
    // "jpeg". For "*.*" the suffix is itself a star, so the caller's default is used instead.
    const QString first = patterns.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    const QString suffix = QFileInfo(first).suffix();
    dialog.setDefaultSuffix(suffix.isEmpty() || suffix.contains(QLatin1Char('*'))
                                ? aDefaultSuffix
                                : suffix);
  };
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
  dialog.setDefaultSuffix(aDefaultSuffix);
  if (!aFileName.isEmpty())
    dialog.selectFile(aFileName);
  const QStringList filters = dialog.nameFilters();
  // An index outside the list preselects nothing, and the caller's default suffix stays in force.
  if (aFilterIndex >= 1 && aFilterIndex <= filters.size()) {
    dialog.selectNameFilter(filters.at(aFilterIndex - 1));
    // filterSelected reports the user's choice, so the preset filter needs this direct call to set
    // its suffix.
    followFilter(filters.at(aFilterIndex - 1));
  }
  KeepOtherWindowsFree(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  aFileName = dialog.selectedFiles().constFirst();
  // Back to 1-based. A filter that is not in the list gives -1 + 1 = 0, which the range check
  // above skips next time.
  aFilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return true;
}
