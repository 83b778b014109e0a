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

// The running, non-loopback IPv4 addresses of this computer.
QList<QHostAddress> localIPv4Addresses();

} // namespace com
