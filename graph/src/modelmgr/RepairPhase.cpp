/*
 * Gives each repair phase the English text that is shown for it. QT_TRANSLATE_NOOP only marks a
 * literal for the translation tools and returns it unchanged, so the caller still has to look the
 * text up in the context "def". The English text is the key of that lookup: a wording changed here
 * loses its translation until the translation files follow.
 */
#include <tolvikclient/RepairOptions.h>

namespace graph {

// The names are English; the task that shows them translates them in "def".
QString repairPhaseText(RepairPhase phase)
{
    switch (phase) {
    case RepairPhase::CheckingInput: return QStringLiteral(QT_TRANSLATE_NOOP("def", "Checking input"));
    case RepairPhase::InspectingMesh: return QStringLiteral(QT_TRANSLATE_NOOP("def", "Inspecting mesh"));
    case RepairPhase::ClosingHoles: return QStringLiteral(QT_TRANSLATE_NOOP("def", "Closing holes"));
    case RepairPhase::RebuildingMesh: return QStringLiteral(QT_TRANSLATE_NOOP("def", "Rebuilding mesh"));
    case RepairPhase::ValidatingGeometry: return QStringLiteral(QT_TRANSLATE_NOOP("def", "Validating geometry"));
    case RepairPhase::TransferringColors: return QStringLiteral(QT_TRANSLATE_NOOP("def", "Transferring colors"));
    case RepairPhase::LoadingRepairedMesh: return QStringLiteral(QT_TRANSLATE_NOOP("def", "Loading repaired mesh"));
    case RepairPhase::CheckingRepairedModel: return QStringLiteral(QT_TRANSLATE_NOOP("def", "Checking repaired model"));
    case RepairPhase::UpdatingModel: return QStringLiteral(QT_TRANSLATE_NOOP("def", "Updating model"));
    case RepairPhase::CancellingRepair: return QStringLiteral(QT_TRANSLATE_NOOP("def", "Cancelling repair"));
    case RepairPhase::PreparingTextureIndex: return QStringLiteral(QT_TRANSLATE_NOOP("def", "Preparing texture index"));
    case RepairPhase::MatchingTextureSurfaces:
        return QStringLiteral(QT_TRANSLATE_NOOP("def", "Matching texture surfaces"));
    case RepairPhase::ProjectingTextureCoordinates:
        return QStringLiteral(QT_TRANSLATE_NOOP("def", "Projecting texture coordinates"));
    case RepairPhase::WritingRepairedMesh: return QStringLiteral(QT_TRANSLATE_NOOP("def", "Writing repaired mesh"));
    // PreparingMesh, the first phase the repair reports, has no case of its own and gets its text
    // here. So does a phase added to the enum without a case, which then shows this text.
    default: return QStringLiteral(QT_TRANSLATE_NOOP("def", "Preparing mesh"));
    }
}

} // namespace graph
