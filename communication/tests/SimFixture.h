#pragma once
// A simulator on 127.0.0.1 and a connection to it, for the command tests.

#include <com/Com.h>
#include <comsim/PrinterSim.h>

#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace comtest {

// A loopback port that nothing listens on (just released by this process).
inline quint16 closedLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

class SimFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sim = std::make_unique<comsim::PrinterSim>(options());
        ASSERT_TRUE(m_sim->start()) << m_sim->errorString().toStdString();
        ASSERT_EQ(m_com.connect(QStringLiteral("127.0.0.1"), m_sim->port(), m_dir.path(), 3000), 0);
    }

    void TearDown() override
    {
        // The simulator checks every request and packet it receives.
        EXPECT_TRUE(m_sim->protocolErrors().isEmpty())
            << m_sim->protocolErrors().join(QLatin1Char('\n')).toStdString();
    }

    virtual comsim::PrinterSim::Options options() const { return {}; }

    comsim::PrinterSim& sim() { return *m_sim; }

    void inject(comsim::Fault kind, std::uint32_t command, int param = 0, int times = 1)
    {
        m_sim->injectFault(comsim::FaultRule{command, kind, param, times});
    }

    QTemporaryDir m_dir;
    std::unique_ptr<comsim::PrinterSim> m_sim;
    com::Com m_com;
};

} // namespace comtest
