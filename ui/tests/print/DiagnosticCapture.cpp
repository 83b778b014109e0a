/*
 * Diverts messages of the "slice.diagnostic" category from Qt's process-wide message handler into
 * one list of parsed JSON objects, which the query methods copy and filter; all captures share
 * that list.
 */
#include "DiagnosticCapture.h"

#include <QJsonDocument>
#include <QLoggingCategory>

namespace {
std::mutex g_mutex;
QList<QJsonObject> g_records;
QtMessageHandler g_previous = nullptr;
int g_depth = 0; // captures nest; the outermost one installs the handler

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category) == "slice.diagnostic") {
        // Text that isn't a JSON object parses to an empty object and is still recorded.
        const QJsonObject line = QJsonDocument::fromJson(message.toUtf8()).object();
        std::lock_guard lock(g_mutex);
        g_records << line;
        return;
    }
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

DiagnosticCapture::DiagnosticCapture()
{
    QLoggingCategory::setFilterRules(QStringLiteral("slice.diagnostic.info=true\nslice.diagnostic.warning=true"));
    {
        std::lock_guard lock(g_mutex);
        // A nested capture also empties what the outer one has gathered so far.
        g_records.clear();
    }
    // Only the step from 0 to 1 installs: at depth 1 a second install would store handler in
    // g_previous, and forwarding would recurse without end.
    if (g_depth++ == 0)
        g_previous = qInstallMessageHandler(handler);
}

DiagnosticCapture::~DiagnosticCapture()
{
    if (--g_depth == 0)
        qInstallMessageHandler(g_previous);
}

QList<QJsonObject> DiagnosticCapture::records() const
{
    std::lock_guard lock(g_mutex);
    return g_records;
}

QList<QJsonObject> DiagnosticCapture::events(const QString& event) const
{
    QList<QJsonObject> out;
    for (const QJsonObject& r : records())
        if (r.value("event").toString() == event)
            out << r;
    return out;
}

QList<QJsonObject> DiagnosticCapture::failures(const QString& reason) const
{
    QList<QJsonObject> out;
    for (const QJsonObject& r : events("slice.failure"))
        if (r.value("reason").toString() == reason)
            out << r;
    return out;
}
