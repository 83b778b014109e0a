/*
 * Runs the SLC parser on a scratch file and traps if an accepted file holds a contour that
 * isSaneContour rejects.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <bramesh/SlcParser.h>

#include <string>

namespace tes::fuzz {

namespace {

// The program's own reader: a file it accepts holds only sane points.
int modelSlc(const std::uint8_t* data, std::size_t size)
{
    const std::string path = asFile(data, size, "model.slc");
    quietly([&] {
        bramesh::slc_data_t slc;
        // Leaves only the lambda: a refused file still ends as a normal run, and its partial data
        // is not judged.
        if (bramesh::SlcParser::loadSlc(slc, path, nullptr, nullptr) != bramesh::SlcParser::Ok)
            return;
        for (const auto& layer : slc.layers)
            for (const auto& contour : layer)
                if (!bramesh::isSaneContour(contour))
                    __builtin_trap();
    });
    return 0;
}

const Target kTargets[] = {
    {"model_slc", modelSlc},
};

} // namespace

std::span<const Target> slcTargets()
{
    return kTargets;
}

} // namespace tes::fuzz
