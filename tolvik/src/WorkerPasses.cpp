#include "WorkerPasses.h"

namespace tolvik {

int componentUnion(const repairwire::Mesh&, repairwire::Mesh&, double, std::uint32_t,
                   const std::function<bool(double)>&, UnionReport&)
{
    return 0;
}

bool workerTransferAvailable()
{
    return false;
}

} // namespace tolvik
