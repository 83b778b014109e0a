#include "color/CMImgInst.h"

#include "color/ErrorSufaceDiffusion.h"

#include <QString>

namespace Ambrine {

CMImgInst::CMImgInst(const cmBasicData_t& basicData, const cmInkControl_t& inkControl)
    : basic(basicData), ink(inkControl), m_halftoner(std::make_unique<ErrorSufaceDiffusion>(basic, ink))
{
    m_halftoner->loadCMYKLinearTable(QString::fromLocal8Bit(basic.toneTable.c_str()));
}

CMImgInst::~CMImgInst() = default;

bool CMImgInst::genColorMaterialImg(int layer, const slcColorData_t& images, const QString& path,
                                    const OpacityParams& opacity, colorManager_type_t type)
{
    return m_halftoner->genCMImg(layer, images, path, opacity, type);
}

void CMImgInst::getMaterialUsage(evaluateResult_t& result) const { result = m_halftoner->materialUsage(); }

} // namespace Ambrine
