// The tagged blocks at the end of a 1.0.3 project file: saved transparency
// states, assembly part priorities and assembly poses. Each block is its
// records, a count and a NUL-ended tag, so a reader finds them from the end
// of the file backwards and a file without them costs nothing. Anything
// else behind the model data is refused.
#include <graph_model/ProjectManagerImpl.h>
#include "ProjectState.h"

#include "BinaryIo.h"

#include <graph/Model.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace graph {

using model::ByteReader;
using model::ByteWriter;

namespace {

[[noreturn]] void failTrailer(const char* text) { throw std::runtime_error(text); }

// Besides 0 to 7 this lets -1 through: the model holds these indices unsigned, and the writer's
// cast to a signed word turns 0xFFFFFFFF into -1.
bool inColorRange(std::int32_t index) { return index >= -1 && index <= 7; }

// One kind of block. recordSize must equal the bytes that apply takes per record, because the view
// handed to apply is cut to count * recordSize: a pose record is a 4-byte model number plus 128
// bytes of pose, which gives 132.
struct TrailerBlock
{
    std::string_view tag; // without its NUL
    std::uint64_t recordSize;
    const char* recordsText; // the count does not fit
    std::function<void(ByteReader&, const std::vector<std::shared_ptr<Model>>&)> apply;
};

// Each record opens with its model's position in the model table. The word is read unsigned, so a
// stored -1 becomes a huge number and fails the same bound check.
std::uint32_t modelIndex(ByteReader& in, std::size_t models, const char* text)
{
    const auto index = in.get<std::uint32_t>();
    if (index >= models)
        failTrailer(text);
    return index;
}

void applyPose(ByteReader& in, const std::vector<std::shared_ptr<Model>>& models)
{
    const auto& model = models[modelIndex(in, models.size(), "invalid assembly pose model")];
    const auto pose = in.get<Model::AssemblyPose>();
    // A pose needs a model that is already in a group and marked as assembled, so groups and
    // attributes must be set before the trailer is parsed. The assemblyPose() test also refuses a
    // second record for the same model.
    if (!model->modelGroup() || model->assemblyPose() || model->assembledAttr() == ModelAssembledAttr::None)
        failTrailer("invalid assembly pose state");
    if (!model::finiteFloats(&pose, 1))
        failTrailer("invalid assembly pose");
    model->setAssemblyPose(pose);
}

void applyPriority(ByteReader& in, const std::vector<std::shared_ptr<Model>>& models)
{
    const auto& model = models[modelIndex(in, models.size(), "invalid assembly priority model")];
    const auto priority = in.get<std::int32_t>();
    if (priority < 1)
        failTrailer("invalid assembly priority model");
    // A priority of 0 counts as not set yet. Stored priorities are at least 1, so a repeated
    // record for one model is caught here.
    if (!model->modelGroup() || model->assemblyPartPriority() != 0 ||
        model->assembledAttr() == ModelAssembledAttr::None)
        failTrailer("invalid assembly priority state");
    model->setAssemblyPartPriority(priority);
    model->setDirtyFlag();
}

void applyTransparent(ByteReader& in, const std::vector<std::shared_ptr<Model>>& models)
{
    const auto& model = models[modelIndex(in, models.size(), "invalid transparent appearance")];
    const auto word = in.get<std::uint32_t>();
    const auto mode = in.get<std::uint32_t>();
    const auto changed = in.get<std::uint32_t>();
    const auto colorIndex = in.get<std::uint32_t>();
    const auto background = in.get<std::int32_t>();
    const auto infill = in.get<std::int32_t>();
    const auto overrideTex = in.get<std::uint32_t>();
    const auto aux = in.get<std::uint32_t>();
    // colorIndex is unsigned and must be 0 to 7, while background and infill may also be -1. The
    // enum-like words are bounded here because they are cast without further checks below.
    if (mode >= 4 || changed > 1 || overrideTex > 1 || aux >= 5 || colorIndex > 7 || !inColorRange(background) ||
        !inColorRange(infill))
        failTrailer("invalid transparent appearance");
    // The state belongs only to models with the pure transparent effect, which must therefore be
    // known by now; a state that is already present means a duplicate record.
    if (!model->isPureTransparentEffect() || model->pureTransparentState())
        failTrailer("invalid transparent appearance model");
    Model::PureTransparentState state;
    state.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    state.color.setAsRGBA(word);
    state.colorMode = static_cast<ColorMode>(mode);
    state.colorModeChanged = changed != 0;
    state.colorIndex = colorIndex;
    // A -1 becomes 0xFFFFFFFF again, the value the writer started from.
    state.backgroundColorIndex = static_cast<std::uint32_t>(background);
    state.infillColorIndex = static_cast<std::uint32_t>(infill);
    state.overrideTex = overrideTex != 0;
    state.pureTransparentAux = static_cast<int>(aux);
    model->setPureTransparentState(state);
}

void applySemiFill(ByteReader& in, const std::vector<std::shared_ptr<Model>>& models)
{
    const auto& model = models[modelIndex(in, models.size(), "invalid semi-transparent fill state")];
    const auto background = in.get<std::int32_t>();
    const auto infill = in.get<std::int32_t>();
    if (!inColorRange(background) || !inColorRange(infill))
        failTrailer("invalid semi-transparent fill state");
    if (model->semiTransparentSaved())
        failTrailer("duplicate semi-transparent fill state");
    model->setSemiTransparentSaved(
        std::make_pair(static_cast<std::uint32_t>(background), static_cast<std::uint32_t>(infill)));
}

// In the order a reader tries them from the end of the file.
const TrailerBlock kBlocks[] = {
    {ProjectManagerImpl::assemblyPoseMagic, 132, "invalid assembly pose records", applyPose},
    {ProjectManagerImpl::assemblyPriorityMagic, 8, "invalid assembly priority records", applyPriority},
    {ProjectManagerImpl::transparentAppearanceMagic, 36, "invalid transparent appearance records", applyTransparent},
    {ProjectManagerImpl::semiTransparentFillMagic, 12, "invalid semi-transparent fill records", applySemiFill},
};

// Closes a block, so it has to follow the block's last record. The count sits directly before the
// tag, where parseTrailerBlocks looks for it.
void writeBlock(ByteWriter& out, std::string_view tag, std::uint32_t count)
{
    out.put(count);
    out.bytes(tag);
    out.put('\0');
}

} // namespace

// Walks from the end of the file towards dataEnd, trying each tag once in table order. It needs
// state.models complete and state.dataEnd set, since records change the models in place and are
// numbered by them.
void ProjectManagerImpl::parseTrailerBlocks(ByteReader& in, ReadState& state)
{
    // Together with the 4-byte model number this keeps the 132 in kBlocks true; a change of the
    // struct would alter the file format.
    static_assert(sizeof(Model::AssemblyPose) == 128);
    std::uint64_t end = in.size();
    // Blocks are bounded by the real end of the model data, not only by
    // where that section begins, so their records never overlap it.
    const std::uint64_t dataStart = state.dataEnd;
    for (const TrailerBlock& block : kBlocks) {
        const std::uint64_t tail = 4 + block.tag.size() + 1;
        // The first test keeps the unsigned subtraction from wrapping; the second leaves room for
        // a count and tag before seeking.
        if (end < dataStart || end - dataStart < tail)
            continue;
        in.seek(end - tail);
        const auto count = in.get<std::uint32_t>();
        const std::string_view tag = in.bytes(block.tag.size() + 1);
        // No match means this kind of block is absent. end stays where it is, so the next tag is
        // tried against the same bytes.
        if (tag.substr(0, block.tag.size()) != block.tag || tag.back() != '\0')
            continue;
        // A model has at most one record per block, so a count above the model number is refused.
        // Dividing the space instead of multiplying the count avoids overflow: 100 free bytes hold
        // at most 2 records of 36.
        if (count > state.models.size() || count > (end - tail - dataStart) / block.recordSize)
            failTrailer(block.recordsText);
        const std::uint64_t records = end - tail - count * block.recordSize;
        // The records are read from a view that ends where they end, so a
        // record can never read into the count and tag behind it.
        ByteReader view(in.bytesAt(records, count * block.recordSize), block.recordsText);
        for (std::uint32_t i = 0; i < count; ++i)
            block.apply(view, state.models);
        // The next block must end exactly where this one's records begin.
        end = records;
    }
    // Bytes between the model data and the blocks found are a damaged or
    // unknown tag; reading on would silently drop the states it held.
    if (end != dataStart)
        failTrailer("invalid trailer block");
}

// Blocks go out in the reverse of kBlocks, because the reader meets the last one first. Changing
// one order without the other makes the reader pass over a tag and then refuse the leftover bytes.
// Returns the bytes written, 0 if no model has such a state.
std::uint64_t ProjectManagerImpl::writeTrailerBlocks(ByteWriter& out, const SaveState& state)
{
    const std::uint64_t start = out.position();
    const auto& models = state.models;
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < models.size(); ++i)
        if (const auto& saved = models[i]->semiTransparentSaved()) {
            out.put(i);
            out.put(static_cast<std::int32_t>(saved->first));
            out.put(static_cast<std::int32_t>(saved->second));
            ++count;
        }
    // A block without records is left out entirely, tag included.
    if (count)
        writeBlock(out, semiTransparentFillMagic, count);

    count = 0;
    for (std::uint32_t i = 0; i < models.size(); ++i) {
        const auto& saved = models[i]->pureTransparentState();
        // applyTransparent refuses a state on a model without the effect, so a leftover state is
        // not saved.
        if (!saved || !models[i]->isPureTransparentEffect())
            continue;
        out.put(i);
        out.put(saved->color.getAsRGBA());
        out.put(static_cast<std::uint32_t>(saved->colorMode));
        out.put(static_cast<std::uint32_t>(saved->colorModeChanged ? 1 : 0));
        out.put(saved->colorIndex);
        out.put(static_cast<std::int32_t>(saved->backgroundColorIndex));
        out.put(static_cast<std::int32_t>(saved->infillColorIndex));
        out.put(static_cast<std::uint32_t>(saved->overrideTex ? 1 : 0));
        out.put(static_cast<std::uint32_t>(saved->pureTransparentAux));
        ++count;
    }
    if (count)
        writeBlock(out, transparentAppearanceMagic, count);

    count = 0;
    for (std::uint32_t i = 0; i < models.size(); ++i) {
        const auto& model = models[i];
        // The same conditions that applyPriority checks; a record written without them would make
        // the file unreadable.
        if (!model->modelGroup() || model->assembledAttr() == ModelAssembledAttr::None ||
            model->assemblyPartPriority() < 1)
            continue;
        out.put(i);
        out.put(static_cast<std::int32_t>(model->assemblyPartPriority()));
        ++count;
    }
    if (count)
        writeBlock(out, assemblyPriorityMagic, count);

    count = 0;
    for (std::uint32_t i = 0; i < models.size(); ++i)
        if (const auto& pose = models[i]->assemblyPose()) {
            out.put(i);
            out.put(*pose);
            ++count;
        }
    // The pose block comes last, at the place the reader looks first.
    if (count)
        writeBlock(out, assemblyPoseMagic, count);
    return out.position() - start;
}

} // namespace graph
