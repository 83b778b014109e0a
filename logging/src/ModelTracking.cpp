/*
 * Reports color edits and transparency actions to the event tracker. selectorChosen() and
 * colorEdited() remember the selector last used for each picked model, and transparencyAction()
 * later sums it up with the state of the models concerned. Without a source, none of them does
 * anything. The shared state has no lock, so calls must not overlap.
 */
#include "logging/ModelTracking.h"

#include <cmath>
#include <map>

namespace ModelTracking {

namespace {

constexpr double kOpacityTolerance = 0.00196078431372549; // half of 1/255

ModelSource* s_source = nullptr;
EventTracker* s_tracker = nullptr;

using Selectors = std::map<std::weak_ptr<const void>, QString, std::owner_less<std::weak_ptr<const void>>>;

// Weak keys keep no model alive, and ordering by owner still works once a model has expired.
Selectors& selectors()
{
    static Selectors map;
    return map;
}

EventTracker* tracker()
{
    return s_tracker ? s_tracker : EventTracker::instance();
}

bool counts(ModelSource& source, const ModelHandle& model)
{
    if (source.isPureTransparentEffect(model))
        return true;
    const double alpha = source.modelAlpha(model);
    // With an opacity of 0.35, a stored 89/255 (0.3490) counts and 88/255 (0.3451) doesn't.
    return alpha < 1.0 && std::fabs(alpha - source.semiTransparentOpacity()) <= kOpacityTolerance;
}

// Keeps a running value while every counted model agrees on it.
void merge(QString& running, const QString& value, bool first)
{
    // Once cleared it stays empty: after "RGB" and "CMYK", another "RGB" differs from the empty
    // text and clears it again.
    if (first)
        running = value;
    else if (running != value)
        running.clear();
}

} // namespace

void setSource(ModelSource* source, EventTracker* eventTracker)
{
    s_source = source;
    s_tracker = eventTracker;
}

void selectorChosen(const QString& selector)
{
    if (!s_source)
        return;
    Selectors& map = selectors();
    // Drops models that no longer exist, so the map doesn't keep growing.
    for (auto it = map.begin(); it != map.end();)
        it = it->first.expired() ? map.erase(it) : std::next(it);
    for (const ModelHandle& model : s_source->getPickedModelList())
        map[model] = selector;
}

void colorEdited(const QString& selector)
{
    if (!s_source || s_source->getPickedModelCnt() <= 0)
        return;
    selectorChosen(selector);
    tracker()->track(selector == QLatin1String("RGB") ? ModelCheckEvent::CheckColorAfterRgb
                                                      : ModelCheckEvent::CheckColorAfterCmyk);
}

void transparencyAction(ModelCheckEvent event, bool pickedOnly)
{
    if (!s_source)
        return;
    ModelSource& source = *s_source;
    const std::vector<ModelHandle> models = pickedOnly ? source.getPickedModelList() : source.getModelList();
    bool any = false;
    bool grouped = false;
    QString groupStatus, effect, selector;
    for (const ModelHandle& model : models) {
        if (!counts(source, model))
            continue;
        const bool inGroup = source.isInGroup(model);
        const int attribute = inGroup ? source.modelAssembledAttr(model) : 0;
        const QString status = attribute == 1 ? "assembled" : attribute == 2 ? "disassembled" : "";
        const auto known = selectors().find(model);
        merge(groupStatus, status, !any);
        merge(effect, source.isPureTransparentEffect(model) ? "pure" : "semi", !any);
        // A model with no remembered selector adds an empty text, so one of them among "RGB"
        // models empties the result.
        merge(selector, known != selectors().end() ? known->second : QString(), !any);
        grouped = grouped || inGroup;
        // Set last, as the merges above need to know whether this is the first counted model.
        any = true;
    }
    // One event for the whole action, and none if no model counted.
    if (any)
        tracker()->track(event, EventTracker::transparencyExtend(grouped, groupStatus, effect, selector));
}

} // namespace ModelTracking
