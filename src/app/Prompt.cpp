#include "Prompt.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>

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
  QMessageBox box(icon, aTitle, aText, aButtons, aParent);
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
  dialog.resize(qMax(hint.width(), dialog.fontMetrics().horizontalAdvance(aTitle) + 140),
                hint.height());
  if (dialog.exec() != QDialog::Accepted)
    return false;
  aValue = dialog.textValue();
  return true;
}

bool QtPrompt::ChooseColor(QWidget *aParent, const QColor &aInitial, QColor &aChosen) {
  const QColor c = QColorDialog::getColor(aInitial, aParent);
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
  dialog.setDefaultSuffix(aDefaultSuffix);
  if (!aFileName.isEmpty())
    dialog.selectFile(aFileName);
  const QStringList filters = dialog.nameFilters();
  if (aFilterIndex >= 1 && aFilterIndex <= filters.size())
    dialog.selectNameFilter(filters.at(aFilterIndex - 1));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  aFileName = dialog.selectedFiles().constFirst();
  aFilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return true;
}
