// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record that a second start hands to the running instance ("show yourself maximised
// on monitor N"), how it travels over the per-user local socket, and how the start reads
// the monitor number from its command line.
//
// Frame, every integer little-endian:
//   offset  0   8 bytes   unsigned   kind of the record (1: monitor index)
//   offset  8   4 bytes   unsigned   payload size in bytes
//   offset 12   size bytes           payload; for kind 1 exactly 4 bytes, a signed
//                                    32-bit 0-based monitor index
// Answer, sent back before the receiver closes the connection: 4 bytes, a signed 32-bit
// value, 1 when the record had the right form (kind 1, size 4), else 0. A frame whose
// size is above kHandOffMaxPayload is answered 0 without its payload being read.
//
// Kind 2, a run command from the command line (--start, --stop, --toggle, --status):
//   payload exactly 8 bytes: unsigned 32-bit command (1 start, 2 stop, 3 toggle,
//   4 status), signed 32-bit minutes from now to the stop time for a start (--for),
//   -1 for none.
//   answer 16 bytes: the signed 32-bit answer (1 done, 0 not of the right form) and the
//   state after the command, each signed 32-bit: 1 when a run is on, else 0; the run's
//   whole seconds; its moves (stopped: those of the last run). A command of the wrong
//   form is answered with the 4 bytes of 0 alone.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

inline constexpr quint64 kHandOffKindMonitor = 1;
inline constexpr quint32 kHandOffMonitorSize = 4;
inline constexpr quint32 kHandOffMaxPayload = 64;
inline constexpr int kHandOffHeaderSize = 12;
inline constexpr int kHandOffAnswerSize = 4;
inline constexpr quint64 kHandOffKindRunCommand = 2;
inline constexpr quint32 kRunCommandSize = 8;
inline constexpr int kRunCommandAnswerSize = 16;

enum class TRunCommand : quint32 { Start = 1, Stop = 2, Toggle = 3, Status = 4 };

struct TRunCommandRecord {
  TRunCommand Command = TRunCommand::Status;
  qint32 ForMinutes = -1; // a start's stop time, minutes from now; -1: none
};

// What the running instance tells back about its run.
struct TRunState {
  bool Running = false;
  qint32 Seconds = 0;
  qint32 Moves = 0;
};

QByteArray EncodeRunCommand(const TRunCommandRecord &aRecord);
// The command of a record of the right form (kind 2, 8 bytes, a known command, minutes
// -1 or 1 to 1439, minutes only with a start), or nothing.
std::optional<TRunCommandRecord> DecodeRunCommand(quint64 aKind, const QByteArray &aPayload);
QByteArray EncodeRunCommandAnswer(const TRunState &aState);
// The state in an answer of 1 of the right size; nothing for any other answer.
std::optional<TRunState> DecodeRunCommandAnswer(const QByteArray &aBytes);
// The line --status prints: "running" or "stopped", a tab, hh:mm:ss, a tab, the moves.
QString RunStateLine(const TRunState &aState);

// The name shared by the instance lock and the hand-off socket.
inline constexpr char kInstanceName[] = "TavlekC816DF43-1F18-46F1-B5B7-7D5CCD1F7381";

// The per-user runtime folder ($XDG_RUNTIME_DIR), and the lock and socket paths in it.
// They are the instance name with ".lock" and ".sock"; where either of those is taken by
// something the program did not make (a symbolic link, a file of another user), that is
// left alone and the name with "-2" (then "-3", ...) is used: every start looks the same
// way, so instances and commands meet at the same pair.
QString InstanceRuntimeFolder();
QString DefaultInstanceLockPath();
QString DefaultHandOffSocketPath();
// What was passed over in the runtime folder and why, one line each (empty when none).
QStringList InstancePathNotes();

QByteArray EncodeHandOffFrame(quint64 aKind, const QByteArray &aPayload);
QByteArray EncodeMonitorIndex(qint32 aIndex);
// The monitor index of a record of the right form, or nothing.
std::optional<qint32> DecodeMonitorIndex(quint64 aKind, const QByteArray &aPayload);
QByteArray EncodeHandOffAnswer(qint32 aAnswer);
std::optional<qint32> DecodeHandOffAnswer(const QByteArray &aBytes);

// Reads one frame from a stream in pieces, never taking more than it needs: the caller
// reads at most BytesWanted() bytes and feeds them in.
class THandOffFrameReader {
public:
  enum class TState { NeedMore, Complete, TooLarge };

  qint64 BytesWanted() const;
  TState Feed(const QByteArray &aBytes);
  TState State() const { return fState; }
  quint64 Kind() const { return fKind; }
  const QByteArray &Payload() const { return fPayload; }

private:
  QByteArray fHeader;
  QByteArray fPayload;
  quint64 fKind = 0;
  quint32 fSize = 0;
  bool fHeaderDone = false;
  TState fState = TState::NeedMore;
};

// The monitor number a start asks for. Every parameter that contains "/MonitorNum="
// (exact case) is read at its 13th and 14th characters; the last one counts. A value
// that is not a whole number stops the reading: Ok is false and BadText holds the
// characters read.
struct TMonitorRequest {
  qint32 Index = -1;
  bool Ok = true;
  QString BadText;
  QString BadParameter;
};
TMonitorRequest MonitorIndexFromArgs(const QStringList &aArgs);
// The message shown for a request that is not Ok.
QString MonitorRequestErrorText(const TMonitorRequest &aRequest);
