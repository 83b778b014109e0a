#include <com/ComLog.h>

namespace com {

Q_LOGGING_CATEGORY(tesNetworkLogCategory, "network")
Q_LOGGING_CATEGORY(tesNetworkRawLogCategory, "network.raw")

const QLoggingCategory& tesNetworkLog()
{
    return tesNetworkLogCategory();
}

const QLoggingCategory& tesNetworkRawLog()
{
    return tesNetworkRawLogCategory();
}

const QLoggingCategory& tesComLog()
{
    return tesNetworkLogCategory();
}

} // namespace com
