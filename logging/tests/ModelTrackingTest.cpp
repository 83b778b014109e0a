/*
 * Checks which usage events get recorded for picked and transparent models, and with what details.
 * Each test fills a fake model source, calls a tracking function and then reads the tracker's
 * queue file back as JSON. The source and tracker are handed over as raw pointers before each
 * test, and the source is taken back after it, so the tracked state never outlives the fixture
 * through that pointer.
 */
#include "TestApplication.h"
#include "TestSupport.h"

#include "logging/ModelTracking.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <map>

namespace {

// Tests fill this by position, so the field order matters: {1.0, true, true, 1} is an opaque
// alpha, a pure effect, in a group, assembled.
struct FakeModel {
    double alpha = 1.0;
    bool pure = false;
    bool inGroup = false;
    int assembled = 0;
};

// Models and picks as the graph facade would report them.
class FakeSource : public ModelTracking::ModelSource {
public:
    std::vector<std::shared_ptr<FakeModel>> tray;
    std::vector<std::shared_ptr<FakeModel>> picked;

    int getPickedModelCnt() override { return static_cast<int>(picked.size()); }
    std::vector<ModelTracking::ModelHandle> getPickedModelList() override { return {picked.begin(), picked.end()}; }
    std::vector<ModelTracking::ModelHandle> getModelList() override { return {tray.begin(), tray.end()}; }
    double modelAlpha(const ModelTracking::ModelHandle& m) override { return of(m).alpha; }
    bool isPureTransparentEffect(const ModelTracking::ModelHandle& m) override { return of(m).pure; }
    bool isInGroup(const ModelTracking::ModelHandle& m) override { return of(m).inGroup; }
    int modelAssembledAttr(const ModelTracking::ModelHandle& m) override { return of(m).assembled; }
    // The alphas in the tests are chosen around this value, so changing it moves the edge that
    // OpaqueModelsRecordNothing checks.
    double semiTransparentOpacity() override { return 0.5; }

private:
    static const FakeModel& of(const ModelTracking::ModelHandle& m)
    {
        // The cast holds because the handles come from this source, which builds them from
        // FakeModel pointers.
        return *static_cast<const FakeModel*>(m.get());
    }
};

class ModelTrackingTest : public ::testing::Test {
protected:
    void SetUp() override { ModelTracking::setSource(&m_source, &m_tracker); }
    // Members are built in declaration order, so the application exists before the tracker below
    // is constructed.
    QCoreApplication& m_app = tes::test::application();
    // Runs before the members are destroyed, while m_source is still alive.
    void TearDown() override { ModelTracking::setSource(nullptr); }

    std::shared_ptr<FakeModel> add(FakeModel model, bool pick = false)
    {
        auto m = std::make_shared<FakeModel>(model);
        m_source.tray.push_back(m);
        if (pick)
            m_source.picked.push_back(m);
        return m;
    }
    QJsonArray recorded() const
    {
        QFile file(m_tracker.queuePath());
        // A queue file that cannot be opened reads as an empty array, which is how the tests see
        // that nothing was recorded.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).array();
    }
    // Needs at least one recorded event, since last() must not be called on an empty array.
    QJsonObject lastExtend() const { return recorded().last().toObject().value("extend").toObject(); }

    tes::test::ScratchDir m_scratch;
    // Must follow m_scratch, whose path it uses, and precede the tracker, so that HOME already
    // points into the scratch folder.
    tes::test::EnvVar m_home{"HOME", m_scratch.path().string()};
    EventTracker m_tracker{QString::fromStdString((m_scratch.path() / "events/pending-0.json").string()), QUrl(),
                           nullptr};
    FakeSource m_source;
};

} // namespace

TEST_F(ModelTrackingTest, ColourEditNeedsPickedModels)
{
    ModelTracking::colorEdited("CMYK");
    EXPECT_TRUE(recorded().isEmpty());
    add({}, true);
    add({}, true);
    // Two picked models still give one event, because the edit is counted and not the models.
    ModelTracking::colorEdited("RGB");
    ASSERT_EQ(recorded().size(), 1);
    EXPECT_EQ(recorded()[0].toObject().value("object_id").toArray(), QJsonArray{"check_color_after_RGB"});
    // A name other than "RGB" is recorded as CMYK.
    ModelTracking::colorEdited("anything else");
    EXPECT_EQ(recorded()[1].toObject().value("object_id").toArray(), QJsonArray{"check_color_after_CMYK"});
}

TEST_F(ModelTrackingTest, OpaqueModelsRecordNothing)
{
    add({});
    // The distance to the semi-transparent opacity must be below 0.002: an alpha of 0.502 still
    // counts as opaque, while 0.5019 further down counts as "semi".
    add({0.5 + 0.002});
    ModelTracking::transparencyAction(ModelCheckEvent::CheckSaveLocalAfterTransparency, false);
    EXPECT_TRUE(recorded().isEmpty());
    add({0.5 + 0.0019});
    ModelTracking::transparencyAction(ModelCheckEvent::CheckSaveLocalAfterTransparency, false);
    ASSERT_EQ(recorded().size(), 1);
    EXPECT_EQ(lastExtend().value("transparent_effect").toString(), "semi");
}

TEST_F(ModelTrackingTest, DetailsOfOnePureModelInAnAssembledGroup)
{
    add({1.0, true, true, 1}, true);
    ModelTracking::selectorChosen("CMYK");
    // With nothing picked, the event must take its details from the tray, and the selector chosen
    // earlier must still be known for the model.
    m_source.picked.clear();
    ModelTracking::transparencyAction(ModelCheckEvent::CheckGenerateReportAfterTransparency, false);
    const QJsonObject extend = lastExtend();
    EXPECT_EQ(extend.value("is_grouped").toBool(), true);
    EXPECT_EQ(extend.value("group_status").toString(), "assembled");
    EXPECT_EQ(extend.value("transparent_effect").toString(), "pure");
    EXPECT_EQ(extend.value("material_selector").toString(), "CMYK");
}

TEST_F(ModelTrackingTest, DisagreeingModelsGiveNull)
{
    // One pure and one semi-transparent model share no effect, so that detail is null. Both are
    // outside a group, so is_grouped is a plain false, and there is no group whose status could be
    // given.
    add({1.0, true}, true);
    add({0.5}, true);
    ModelTracking::transparencyAction(ModelCheckEvent::CheckSendPrinterAfterTransparency, true);
    const QJsonObject extend = lastExtend();
    EXPECT_TRUE(extend.value("transparent_effect").isNull());
    EXPECT_FALSE(extend.value("is_grouped").toBool());
    EXPECT_TRUE(extend.value("group_status").isNull());
}

TEST_F(ModelTrackingTest, DeletedModelsLeaveTheSelectorMap)
{
    std::weak_ptr<FakeModel> gone;
    {
        auto model = add({1.0, true}, true);
        gone = model;
        ModelTracking::selectorChosen("RGB");
        // The tray, the picks and the local pointer are the test's own owners. Once all three let
        // go, an unexpired weak pointer could only mean that the tracking code holds the model.
        m_source.tray.clear();
        m_source.picked.clear();
    }
    EXPECT_TRUE(gone.expired()); // the map keeps no model alive
    auto fresh = add({1.0, true}, true);
    ModelTracking::selectorChosen("CMYK");
    ModelTracking::transparencyAction(ModelCheckEvent::CheckColorPreviewAfterTransparency, true);
    // The "RGB" choice of the deleted model must not mix with the choice made for the new one.
    EXPECT_EQ(lastExtend().value("material_selector").toString(), "CMYK");
}
