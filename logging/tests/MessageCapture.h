/*
 * Redirects Qt's global message handler into one list for the whole process while an instance
 * lives. The list and the handler to put back are static, so tests read results through the static
 * methods without holding the object.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace tes::test {

// Collects Qt messages as "category|text" while alive (any thread).
class MessageCapture {
public:
    MessageCapture()
    {
        clear();
        s_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture() { qInstallMessageHandler(s_previous); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    static QStringList messages()
    {
        // The caller gets a copy made under the lock, so it can walk the list while other threads
        // still log.
        std::lock_guard lock(mutex());
        return store();
    }
    static QStringList matching(const QString& part)
    {
        return messages().filter(part);
    }
    static void clear()
    {
        std::lock_guard lock(mutex());
        store().clear();
    }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        std::lock_guard lock(mutex());
        // A null category becomes empty text, so "x" is stored as "|x".
        store().append(QString::fromUtf8(context.category ? context.category : "") + "|" + text);
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& store()
    {
        static QStringList s;
        return s;
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace tes::test
