#pragma once
// What the prompt centre reads of the current tray and its models, and the
// facade's signals it follows. The graph facade registers these calls and
// forwards its signals when it is created.

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace graph {
class Model;
class ModelGroup;
class Tray;
} // namespace graph

using PromptModel = std::shared_ptr<graph::Model>;
using PromptTray = std::shared_ptr<graph::Tray>;
using PromptGroup = std::shared_ptr<graph::ModelGroup>;

// What the prompt centre asks of the current tray and its models. The graph
// facade registers these calls and forwards its signals through `events`;
// an unset call answers as an empty tray. The clock is replaceable for tests.
struct PromptSources
{
    static PromptSources& inst();

    std::function<PromptTray()> currentTray;
    std::function<void(std::vector<PromptModel>&)> modelList;
    // Defect level of the model's stored diagnosis; 0 without one.
    std::function<int(const PromptModel&)> defectLevel;
    std::function<PromptGroup(const PromptModel&)> modelGroup;
    std::function<QString(const PromptGroup&)> groupName;
    // 0 no assembly, 1 assembled group, 2 disassembled group.
    std::function<int(const PromptModel&)> assembledAttr;
    std::function<QString(const PromptModel&)> modelName;
    std::function<void(std::vector<std::vector<PromptModel>>&, const std::vector<PromptModel>&)> assembleUnits;
    std::function<bool(const std::vector<PromptModel>&)> inPlatform;
    std::function<bool(const PromptModel&)> pureTransparent;
    std::function<int(const PromptModel&)> colorMode;
    std::function<QColor(const PromptModel&)> modelColor;
    // Milliseconds since the epoch.
    std::function<qint64()> now;
};

// The facade's signals the prompt centre follows, forwarded by the facade.
class PromptEvents : public QObject
{
    Q_OBJECT

public:
    static PromptEvents& inst();

signals:
    void modelErrChanged();
    void modelCountChanged(int count);
    void sceneColorEffectChanged();
    void modelAppearanceChanged();
    void trayModelChanged();
    void projStateUpdated();
    void currentTrayChanged();
    void collisionCheckEnd(const std::map<PromptModel, bool>& result);
};
