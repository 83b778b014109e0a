#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <mutex>

// Collects the JSON lines of the "slice.diagnostic" log category while it
// lives (the previous message handler is restored afterwards).
class DiagnosticCapture {
public:
    DiagnosticCapture();
    ~DiagnosticCapture();
    QList<QJsonObject> records() const;
    // The records whose "event" is `event`.
    QList<QJsonObject> events(const QString& event) const;
    // The failure records with that reason.
    QList<QJsonObject> failures(const QString& reason) const;
};
