/*
 * Joins the groups' entry points into one list, built on first use, and answers both the full
 * table and a lookup by name from it.
 */
#include "FuzzTargets.h"

#include <vector>

namespace tes::fuzz {

namespace {

const std::vector<Target>& all()
{
    static const std::vector<Target> list = [] {
        std::vector<Target> out;
        for (const std::span<const Target> group : {engineTargets(), slcTargets(), printerTargets(), modelTargets(),
                                                    projectTargets(), halvaneTargets(), wireTargets(), voxelTargets()})
            out.insert(out.end(), group.begin(), group.end());
        return out;
    }();
    return list;
}

} // namespace

const Target* targets(std::size_t& count)
{
    count = all().size();
    // The pointer stays valid until exit: the list is static and const.
    return all().data();
}

const Target* find(const char* name)
{
    return findIn(all(), name);
}

} // namespace tes::fuzz
