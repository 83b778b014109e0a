#pragma once

// What a slice run reports back to the facade.

namespace graph {

struct SliceInfo
{
    bool failed = false;
};

} // namespace graph
