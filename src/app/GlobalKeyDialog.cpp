// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlobalKeyDialog.h"

#include "GlobalKey.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TGlobalKeyDialog::TGlobalKeyDialog(TGlobalKey &aKey, bool aOn, const QKeySequence &aSequence,
                                   QWidget *aParent)
    : QDialog(aParent), fKey(aKey) {
  setObjectName(QStringLiteral("GlobalKeyDialog"));
  setWindowTitle(QStringLiteral("Global Key"));
  auto *layout = new QVBoxLayout(this);

  chkGlobalKeyOn = new QCheckBox(QStringLiteral("&Start and stop a run with this key from any window:"), this);
  chkGlobalKeyOn->setObjectName(QStringLiteral("chkGlobalKeyOn"));
  chkGlobalKeyOn->setChecked(aOn);
  layout->addWidget(chkGlobalKeyOn);

  auto *row = new QHBoxLayout;
  edtGlobalKey = new QKeySequenceEdit(aSequence.isEmpty() ? kDefaultGlobalKey : aSequence, this);
  edtGlobalKey->setObjectName(QStringLiteral("edtGlobalKey"));
  edtGlobalKey->setAccessibleName(QStringLiteral("Global key"));
  row->addWidget(edtGlobalKey, 1);
  btnGlobalKeyDefault = new QPushButton(QStringLiteral("&Default"), this);
  btnGlobalKeyDefault->setObjectName(QStringLiteral("btnGlobalKeyDefault"));
  btnGlobalKeyDefault->setToolTip(kDefaultGlobalKey.toString(QKeySequence::NativeText));
  row->addWidget(btnGlobalKeyDefault);
  layout->addLayout(row);

  lblGlobalKeyState = new QLabel(this);
  lblGlobalKeyState->setObjectName(QStringLiteral("lblGlobalKeyState"));
  lblGlobalKeyState->setWordWrap(true);
  layout->addWidget(lblGlobalKeyState);
  if (!fKey.Available()) {
    lblGlobalKeyState->setText(fKey.WhyUnavailable());
    chkGlobalKeyOn->setEnabled(false);
    edtGlobalKey->setEnabled(false);
    btnGlobalKeyDefault->setEnabled(false);
  } else {
    lblGlobalKeyState->setText(QStringLiteral("Press the key with its modifiers in the box."));
  }

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &TGlobalKeyDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(btnGlobalKeyDefault, &QPushButton::clicked, this,
          [this] { edtGlobalKey->setKeySequence(kDefaultGlobalKey); });
  // One key with its modifiers: the edit ends at the first.
  connect(edtGlobalKey, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence &aKey) {
    if (aKey.count() > 1)
      edtGlobalKey->setKeySequence(QKeySequence(aKey[0]));
  });
  connect(&fKey, &TGlobalKey::Bound, this, &TGlobalKeyDialog::KeyBound);
}

bool TGlobalKeyDialog::On() const { return chkGlobalKeyOn->isChecked(); }

QKeySequence TGlobalKeyDialog::Key() const {
  const QKeySequence key = edtGlobalKey->keySequence();
  return key.isEmpty() ? QKeySequence() : QKeySequence(key[0]);
}

void TGlobalKeyDialog::accept() {
  if (!On() || !fKey.Available()) {
    QDialog::accept();
    return;
  }
  if (Key().isEmpty()) {
    lblGlobalKeyState->setText(QStringLiteral("Press a key with its modifiers first."));
    return;
  }
  fWaiting = true;
  fKey.Bind(Key());
}

void TGlobalKeyDialog::KeyBound(bool aOk, const QString &aWhyNot) {
  if (!fWaiting)
    return;
  fWaiting = false;
  if (aOk)
    QDialog::accept();
  else
    lblGlobalKeyState->setText(aWhyNot);
}
