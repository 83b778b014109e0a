#pragma once
// Discovery datagrams: 5A A5, a 16-bit JSON length, FF FF, then the JSON text.

#include <com/ComTypes.h>

#include <QByteArray>
#include <QHostAddress>
#include <QList>

#include <optional>

namespace com {

inline constexpr int kMaxScanPrinters = 64;

enum class LengthOrder { BigEndian, LittleEndian };

QByteArray createScanRequest(LengthOrder order);

// The printer described by an answer from `sender`, or nothing when the
// datagram lacks the marks or names no usable TCP port.
std::optional<machine_info_t> parseScanAnswer(const QByteArray& datagram, const QHostAddress& sender,
                                              bool readConnected);

// `address` with an IPv4-mapped IPv6 form (::ffff:a.b.c.d) turned into IPv4.
QHostAddress plainAddress(const QHostAddress& address);

// Whether an answer from `sender` is the answer of the printer at `asked`:
// the same address (in either form), or, when `asked` is this computer
// itself (loopback or one of `ownAddresses`), any address of this computer,
// since the kernel answers from the interface address then. Answers of other
// hosts are never taken for the asked printer.
bool isAnswerFromAsked(const QHostAddress& sender, const QHostAddress& asked, const QList<QHostAddress>& ownAddresses);

// The running, non-loopback IPv4 addresses of this computer.
QList<QHostAddress> localIPv4Addresses();

} // namespace com
