/*
 * Shared data of one simulated printer: the connection handlers lock the mutex while they read or
 * change the state, and let go of it before an answer is written.
 */
#pragma once

#include "SimState.h"

#include <QMutex>
#include <QThread>

namespace comsim {

class SimServer;

struct PrinterSim::Impl {
    explicit Impl(const PrinterSim::Options& opts) : options(opts), state(opts) {}

    bool takeFault(std::uint32_t command, FaultRule& rule);
    void noteError(const QString& text);
    QByteArray discoveryAnswer();

    PrinterSim::Options options;
    mutable QMutex mutex;
    SimState state;
    QList<FaultRule> faults;
    QThread thread;
    SimServer* server = nullptr;
    std::uint16_t port = 0;
    QString error;
    int answerPort = -1;
};

} // namespace comsim
