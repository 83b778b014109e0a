#include <tolvikclient/RepairOptions.h>

namespace graph {

QString repairPhaseText(RepairPhase phase)
{
    switch (phase) {
    case RepairPhase::CheckingInput: return QStringLiteral("Checking input");
    case RepairPhase::InspectingMesh: return QStringLiteral("Inspecting mesh");
    case RepairPhase::ClosingHoles: return QStringLiteral("Closing holes");
    case RepairPhase::RebuildingMesh: return QStringLiteral("Rebuilding mesh");
    case RepairPhase::ValidatingGeometry: return QStringLiteral("Validating geometry");
    case RepairPhase::TransferringColors: return QStringLiteral("Transferring colors");
    case RepairPhase::LoadingRepairedMesh: return QStringLiteral("Loading repaired mesh");
    case RepairPhase::CheckingRepairedModel: return QStringLiteral("Checking repaired model");
    case RepairPhase::UpdatingModel: return QStringLiteral("Updating model");
    case RepairPhase::CancellingRepair: return QStringLiteral("Cancelling repair");
    case RepairPhase::PreparingTextureIndex: return QStringLiteral("Preparing texture index");
    case RepairPhase::MatchingTextureSurfaces: return QStringLiteral("Matching texture surfaces");
    case RepairPhase::ProjectingTextureCoordinates: return QStringLiteral("Projecting texture coordinates");
    case RepairPhase::WritingRepairedMesh: return QStringLiteral("Writing repaired mesh");
    default: return QStringLiteral("Preparing mesh");
    }
}

} // namespace graph
