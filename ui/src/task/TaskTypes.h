#pragma once

// What a task reports to its worker: progress and failure. Both cross
// threads in queued signals.

#include <QMetaType>
#include <QString>

#include <cstdint>

struct TaskError
{
    std::int32_t code = 0; // 0: no error
    QString text;
};

struct TaskStatus
{
    std::int32_t percent = -1; // -1: no percentage
    QString text;
    std::int64_t extraValue = 0;
    bool extraFlag = false;
};

Q_DECLARE_METATYPE(TaskError)
Q_DECLARE_METATYPE(TaskStatus)

// Registers both under their names; repeating it is harmless.
void registerTaskMetaTypes();
