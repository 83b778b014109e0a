// Faults injected by the simulator: each ends in its result code, and the
// next command on the same connection object succeeds.
#include "SimFixture.h"

namespace comtest {
namespace {

using comsim::Fault;

enum class Op { GetName, SetName };

struct FaultCase {
    const char* label;
    Fault fault;
    int param;
    Op op;
    int expected;
    bool reconnects;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.label;
}

class Faults : public SimFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, EndInTheirCodeAndTheLinkRecovers)
{
    const FaultCase& c = GetParam();
    const std::uint32_t command = c.op == Op::GetName ? com::KW_GET_NAME : com::KW_SET_NAME;
    inject(c.fault, command, c.param);
    // Short only where the reply never comes in time; the rest get room to spare.
    const bool silent = c.fault == Fault::Delay || c.fault == Fault::NoReply || c.fault == Fault::PartialReply
                        || c.fault == Fault::PartialHeader;
    const int budget = silent ? 600 : 2000;
    int result = -1;
    if (c.op == Op::GetName) {
        QString name = QStringLiteral("unchanged");
        result = m_com.getMachineName(name, budget);
        if (result != 0) {
            EXPECT_EQ(name, QStringLiteral("unchanged"));  // no partial record on failure
        }
    } else {
        result = m_com.setMachineName(QStringLiteral("x"), budget);
    }
    EXPECT_EQ(result, c.expected);

    com::machine_status_t status;
    // Room for a delayed reply still on its way (3.4 s past the budget) to come and be skipped.
    EXPECT_EQ(m_com.getMachineStatus(status, 20000), 0);
    EXPECT_EQ(status.totalLayers, 500);
    EXPECT_TRUE(m_com.isConnect());
    EXPECT_EQ(sim().connectionsAccepted(), c.reconnects ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Injected, Faults,
    ::testing::Values(
        FaultCase{"DelayPastTheBudget", Fault::Delay, 4000, Op::GetName, com::COM_TIMEOUT, false},
        FaultCase{"NoReply", Fault::NoReply, 0, Op::GetName, com::COM_TIMEOUT, false},
        FaultCase{"ForeignThenOwnReply", Fault::ForeignReply, 0, Op::GetName, com::COM_OK, false},
        FaultCase{"OnlyAForeignReply", Fault::ForeignOnly, 0, Op::GetName, com::COM_DISK_FULL, false},
        FaultCase{"WrongCommandType", Fault::WrongCommandType, 0, Op::GetName, com::COM_REPLY_ERROR, false},
        FaultCase{"SplitIntoPieces", Fault::SplitReply, 5, Op::GetName, com::COM_OK, false},
        FaultCase{"PartialMessage", Fault::PartialReply, 0, Op::GetName, com::COM_TIMEOUT, true},
        FaultCase{"PartialHeader", Fault::PartialHeader, 0, Op::GetName, com::COM_TIMEOUT, true},
        FaultCase{"SocketClosed", Fault::CloseSocket, 0, Op::GetName, com::COM_TIMEOUT, true},
        FaultCase{"OversizedLength", Fault::OversizeLength, 0, Op::GetName, com::COM_REPLY_ERROR, true},
        FaultCase{"AnotherMagic", Fault::BadMagic, 0, Op::GetName, com::COM_OK, false},
        FaultCase{"EmptyPayload", Fault::EmptyPayload, 0, Op::GetName, com::COM_REPLY_ERROR, false},
        FaultCase{"ArrayPayload", Fault::ArrayPayload, 0, Op::GetName, com::COM_REPLY_ERROR, false},
        FaultCase{"Refused", Fault::Refuse, 0, Op::SetName, com::COM_REFUSED, false},
        FaultCase{"StatusMissing", Fault::NoStatus, 0, Op::SetName, com::COM_REPLY_ERROR, false}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.label); });

using LateReplies = SimFixture;

TEST_F(LateReplies, AreSkippedWholeByTheNextRequest)
{
    // The name's answer is held until the request has given up, so it is
    // late on any machine.
    inject(Fault::Hold, com::KW_GET_NAME);
    QString name;
    EXPECT_EQ(m_com.getMachineName(name, 300), com::COM_TIMEOUT);
    EXPECT_EQ(sim().heldAnswers(), 1);
    sim().releaseHeld();
    EXPECT_EQ(sim().heldAnswers(), 0);
    com::settings_t settings;
    EXPECT_EQ(m_com.getSettings(settings, 20000), 0);  // the late name reply came first
    EXPECT_EQ(settings.precisionName, QStringLiteral("HD"));
    EXPECT_EQ(sim().connectionsAccepted(), 1);
}

} // namespace
} // namespace comtest
