// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store as an INI file through QSettings. Every value is written as text
// ("80", "1", "45000.75"), so the file stays readable and editable by hand; a read
// checks that the text is of the type asked for.
#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QVariant>

#include <cmath>

namespace {

class TIniSettingsStore final : public ISettingsStore {
public:
  explicit TIniSettingsStore(QString aFilePath) : fFilePath(std::move(aFilePath)) {}

  bool Open(bool aCreate) override {
    fSettings.reset();
    fUnreadable = false;
    const QFileInfo file(fFilePath);
    if (!aCreate) {
      if (!file.isFile())
        return false;
    } else {
      // A file that could not be read would lose every value in it: keep it beside.
      if (file.isFile() &&
          (!ReadsAsText() ||
           QSettings(fFilePath, QSettings::IniFormat).status() == QSettings::FormatError) &&
          !KeepBackup())
        return false;
      if (!QDir().mkpath(file.absolutePath()))
        return false;
      const QFileInfo folder(file.absolutePath());
      // QSettings only finds out at its first write that it cannot write.
      if (file.exists() ? !file.isWritable() || !file.isFile() : !folder.isWritable())
        return false;
    }
    fSettings = std::make_unique<QSettings>(fFilePath, QSettings::IniFormat);
    if (fSettings->status() == QSettings::AccessError)
      return false;
    // The file is parsed once, by the store itself, for values and for its form.
    fUnreadable = !aCreate && (fSettings->status() == QSettings::FormatError || !ReadsAsText());
    return true;
  }

  bool Unreadable() const override { return fUnreadable; }
  QString BackupLocation() const override { return fFilePath + QStringLiteral(".bak"); }

  bool ValueExists(const QString &aName) const override {
    return fSettings && fSettings->contains(aName);
  }

  std::optional<qint32> ReadInteger(const QString &aName) const override {
    const std::optional<QString> text = ReadText(aName);
    if (!text)
      return std::nullopt;
    bool ok = false;
    const qint32 value = text->toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
  }

  std::optional<double> ReadDouble(const QString &aName) const override {
    const std::optional<QString> text = ReadText(aName);
    if (!text)
      return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
  }

  std::optional<QString> ReadText(const QString &aName) const override {
    if (!ValueExists(aName))
      return std::nullopt;
    const QVariant value = fSettings->value(aName);
    // An unquoted comma makes QSettings split the text into a list: join it back.
    if (value.typeId() == QMetaType::QStringList)
      return value.toStringList().join(QLatin1Char(','));
    if (value.typeId() != QMetaType::QString)
      return std::nullopt; // "@Variant(...)" and the like: not a value this program wrote
    return value.toString();
  }

  bool WriteInteger(const QString &aName, qint32 aValue) override {
    return WriteText(aName, QString::number(aValue));
  }
  bool WriteDouble(const QString &aName, double aValue) override {
    if (!std::isfinite(aValue))
      return false;
    return WriteText(aName, QString::number(aValue, 'g', QLocale::FloatingPointShortest));
  }
  bool WriteText(const QString &aName, const QString &aValue) override {
    if (!fSettings)
      return false;
    fSettings->setValue(aName, aValue);
    return true;
  }

  bool Close() override {
    if (!fSettings)
      return false;
    fSettings->sync();
    // A FormatError only says that a hand-edited line could not be read on opening.
    const bool ok = fSettings->status() != QSettings::AccessError;
    fSettings.reset();
    return ok;
  }

  QString Location() const override { return fFilePath; }

private:
  // Text this program writes is UTF-8 without NUL bytes.
  bool ReadsAsText() const {
    QFile file(fFilePath);
    if (!file.open(QIODevice::ReadOnly))
      return true; // not read at all: nothing in it is lost by writing
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes); // decoding is what finds the faults
    Q_UNUSED(decoded);
    return !bytes.contains('\0') && !utf8.hasError();
  }

  bool KeepBackup() const {
    const QString backup = BackupLocation();
    QFile::remove(backup);
    return QFile::copy(fFilePath, backup);
  }

  QString fFilePath;
  std::unique_ptr<QSettings> fSettings;
  bool fUnreadable = false;
};

} // namespace

QString DefaultSettingsFilePath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (folder.isEmpty())
    folder = QDir::homePath() + QStringLiteral("/.config");
  return folder + QStringLiteral("/Tavlek.conf");
}

std::unique_ptr<ISettingsStore> CreateSettingsStore(const QString &aFilePath) {
  return std::make_unique<TIniSettingsStore>(aFilePath.isEmpty() ? DefaultSettingsFilePath()
                                                                 : aFilePath);
}
