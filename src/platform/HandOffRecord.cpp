// SPDX-License-Identifier: GPL-3.0-or-later
#include "HandOffRecord.h"

#include <QtEndian>

QByteArray EncodeHandOffFrame(quint64 aKind, const QByteArray &aPayload) {
  QByteArray frame(kHandOffHeaderSize, '\0');
  qToLittleEndian<quint64>(aKind, frame.data());
  qToLittleEndian<quint32>(static_cast<quint32>(aPayload.size()), frame.data() + 8);
  frame.append(aPayload);
  return frame;
}

QByteArray EncodeMonitorIndex(qint32 aIndex) {
  QByteArray bytes(4, '\0');
  qToLittleEndian<qint32>(aIndex, bytes.data());
  return bytes;
}

std::optional<qint32> DecodeMonitorIndex(quint64 aKind, const QByteArray &aPayload) {
  if (aKind != kHandOffKindMonitor || aPayload.size() != qsizetype(kHandOffMonitorSize))
    return std::nullopt;
  return qFromLittleEndian<qint32>(aPayload.constData());
}

QByteArray EncodeHandOffAnswer(qint32 aAnswer) {
  QByteArray bytes(kHandOffAnswerSize, '\0');
  qToLittleEndian<qint32>(aAnswer, bytes.data());
  return bytes;
}

std::optional<qint32> DecodeHandOffAnswer(const QByteArray &aBytes) {
  if (aBytes.size() != kHandOffAnswerSize)
    return std::nullopt;
  return qFromLittleEndian<qint32>(aBytes.constData());
}

QByteArray EncodeRunCommand(const TRunCommandRecord &aRecord) {
  QByteArray bytes(kRunCommandSize, '\0');
  qToLittleEndian<quint32>(static_cast<quint32>(aRecord.Command), bytes.data());
  qToLittleEndian<qint32>(aRecord.ForMinutes, bytes.data() + 4);
  return bytes;
}

std::optional<TRunCommandRecord> DecodeRunCommand(quint64 aKind, const QByteArray &aPayload) {
  if (aKind != kHandOffKindRunCommand || aPayload.size() != qsizetype(kRunCommandSize))
    return std::nullopt;
  const quint32 command = qFromLittleEndian<quint32>(aPayload.constData());
  const qint32 minutes = qFromLittleEndian<qint32>(aPayload.constData() + 4);
  if (command < quint32(TRunCommand::Start) || command > quint32(TRunCommand::Status))
    return std::nullopt;
  TRunCommandRecord record;
  record.Command = static_cast<TRunCommand>(command);
  record.ForMinutes = minutes;
  if (minutes == -1)
    return record;
  if (record.Command != TRunCommand::Start || minutes < 1 || minutes >= 24 * 60)
    return std::nullopt;
  return record;
}

QByteArray EncodeRunCommandAnswer(const TRunState &aState) {
  QByteArray bytes(kRunCommandAnswerSize, '\0');
  qToLittleEndian<qint32>(1, bytes.data());
  qToLittleEndian<qint32>(aState.Running ? 1 : 0, bytes.data() + 4);
  qToLittleEndian<qint32>(aState.Seconds, bytes.data() + 8);
  qToLittleEndian<qint32>(aState.Moves, bytes.data() + 12);
  return bytes;
}

std::optional<TRunState> DecodeRunCommandAnswer(const QByteArray &aBytes) {
  if (aBytes.size() != kRunCommandAnswerSize || qFromLittleEndian<qint32>(aBytes.constData()) != 1)
    return std::nullopt;
  TRunState state;
  state.Running = qFromLittleEndian<qint32>(aBytes.constData() + 4) != 0;
  state.Seconds = qFromLittleEndian<qint32>(aBytes.constData() + 8);
  state.Moves = qFromLittleEndian<qint32>(aBytes.constData() + 12);
  return state;
}

QString RunStateLine(const TRunState &aState) {
  const qint32 s = qMax(aState.Seconds, 0);
  return QString::asprintf("%s\t%.2d:%.2d:%.2d\t%d", aState.Running ? "running" : "stopped",
                           s / 3600, s / 60 % 60, s % 60, aState.Moves);
}

// Counts down the header first (after 5 bytes it wants 7 more), then the payload. Once the state
// has left NeedMore it is 0, which ends a caller's read loop.
qint64 THandOffFrameReader::BytesWanted() const {
  if (fState != TState::NeedMore)
    return 0;
  if (!fHeaderDone)
    return kHandOffHeaderSize - fHeader.size();
  return qint64(fSize) - fPayload.size();
}

THandOffFrameReader::TState THandOffFrameReader::Feed(const QByteArray &aBytes) {
  QByteArray rest = aBytes;
  // One piece may end the header and begin the payload, so each pass takes no more than the
  // current part needs: 16 bytes of a monitor frame are taken as 12, then 4. Bytes beyond the
  // frame are ignored.
  while (fState == TState::NeedMore && !rest.isEmpty()) {
    const qint64 take = qMin<qint64>(BytesWanted(), rest.size());
    if (!fHeaderDone) {
      fHeader.append(rest.left(take));
    } else {
      fPayload.append(rest.left(take));
    }
    rest.remove(0, take);
    if (!fHeaderDone && fHeader.size() == kHandOffHeaderSize) {
      fHeaderDone = true;
      fKind = qFromLittleEndian<quint64>(fHeader.constData());
      fSize = qFromLittleEndian<quint32>(fHeader.constData() + 8);
      // Checked before any payload byte is stored: a size of 64 goes on, 65 ends here.
      if (fSize > kHandOffMaxPayload) {
        fState = TState::TooLarge;
        break;
      }
    }
    // Stands outside the header branch's payload handling so that a frame of size 0 is complete
    // with its last header byte.
    if (fHeaderDone && fPayload.size() == qsizetype(fSize))
      fState = TState::Complete;
  }
  return fState;
}

namespace {

// A whole decimal number with an optional sign, nothing else.
std::optional<qint32> WholeNumber(const QString &aText) {
  if (aText.isEmpty())
    return std::nullopt;
  int i = (aText[0] == QLatin1Char('+') || aText[0] == QLatin1Char('-')) ? 1 : 0;
  if (i == aText.size())
    return std::nullopt;
  for (int k = i; k < aText.size(); ++k) {
    if (aText[k] < QLatin1Char('0') || aText[k] > QLatin1Char('9'))
      return std::nullopt;
  }
  // The one caller passes at most two characters, so the value lies between -9 and 99 and cannot
  // overflow.
  return aText.toInt();
}

} // namespace

TMonitorRequest MonitorIndexFromArgs(const QStringList &aArgs) {
  static const QString prefix = QStringLiteral("/MonitorNum=");
  TMonitorRequest request;
  for (const QString &arg : aArgs) {
    if (!arg.contains(prefix, Qt::CaseSensitive))
      continue;
    // The prefix is 12 characters long: "/MonitorNum=03" gives "03" and so 3, while "/MonitorNum="
    // gives an empty text, which is refused below.
    const QString text = arg.mid(12, 2);
    const std::optional<qint32> value = WholeNumber(text);
    // Index may still hold the value of an earlier parameter here, so a caller has to look at Ok
    // first.
    if (!value) {
      request.Ok = false;
      request.BadText = text;
      request.BadParameter = arg;
      return request;
    }
    request.Index = *value;
  }
  return request;
}

QString MonitorRequestErrorText(const TMonitorRequest &aRequest) {
  // Both texts go in with one arg() call, so a "%2" inside the user's text is not taken for a
  // place marker.
  return QStringLiteral("'%1' is not a valid monitor number (parameter %2).")
      .arg(aRequest.BadText, aRequest.BadParameter);
}
