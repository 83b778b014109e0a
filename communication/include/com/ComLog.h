#pragma once
// Logging categories of the printer link: "network" for connection results and
// transfer failures, "network.raw" for a debug-level dump of every transfer.

#include <QLoggingCategory>

namespace com {

const QLoggingCategory& tesNetworkLog();
const QLoggingCategory& tesNetworkRawLog();
// The connection's own lines; the same category as tesNetworkLog().
const QLoggingCategory& tesComLog();

} // namespace com
