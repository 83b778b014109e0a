#pragma once

// The colour image generator of one engine run: keeps the run's colour
// settings and its halftoner, and halftones each layer into its printer file.
// Used on the layer image thread only.

#include "color/ColorRecords.h"
#include "color/HalftoneTypes.h"

#include <memory>

class QString;

namespace Ambrine {

class ErrorDiffusion;

class CMImgInst {
public:
    // Reads the tone table once; a missing or short one only disables tone
    // correction. Halftoner errors (bad layout) pass through.
    CMImgInst(const cmBasicData_t& basic, const cmInkControl_t& ink);
    ~CMImgInst();
    CMImgInst(const CMImgInst&) = delete;
    CMImgInst& operator=(const CMImgInst&) = delete;

    bool genColorMaterialImg(int layer, const slcColorData_t& images, const QString& path,
                             const OpacityParams& opacity, colorManager_type_t type);
    // Copies the ink usage gathered so far.
    void getMaterialUsage(evaluateResult_t& result) const;

    ErrorDiffusion& halftoner() { return *m_halftoner; }

    cmBasicData_t basic;
    cmInkControl_t ink;

private:
    std::unique_ptr<ErrorDiffusion> m_halftoner;
};

} // namespace Ambrine
