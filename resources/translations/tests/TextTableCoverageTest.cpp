// Holds the catalogues to the program's own text table: every text the
// program asks for is in every catalogue under its exact context and source,
// and no catalogue carries a text the program never asks for (a source edited
// on one side only would silently fall back to English).
#include "AdHocTexts.h"
#include "TsCatalog.h"

#include "back/TextTable.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using namespace tstest;

QSet<Key> requestedTexts()
{
    QSet<Key> keys;
    for (const textTable::TextSource &slot : textTable::kSources) {
        if (slot.kind == textTable::SlotKind::Translated)
            keys.insert({QString::fromUtf8(slot.context), QString::fromUtf8(slot.source)});
    }
    for (const textTable::QtText &text : textTable::kQtTexts)
        keys.insert({QString::fromUtf8(text.context), QString::fromUtf8(text.source)});
    // Texts some widgets translate themselves are asked for as well.
    for (const auto &[context, source] : uitest::adHocTexts())
        keys.insert({context, source});
    return keys;
}

class TextTableCoverageTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TextTableCoverageTest, CatalogHoldsExactlyTheRequestedTexts)
{
    const QString locale = QString::fromStdString(GetParam());
    const Catalog cat = readTs(tsPath(locale));
    ASSERT_TRUE(cat.error.isEmpty()) << cat.error.toStdString();

    const QSet<Key> requested = requestedTexts();
    QSet<Key> offered;
    for (const Message &m : cat.messages)
        offered.insert({m.context, m.source});

    for (const Key &key : requested - offered)
        ADD_FAILURE() << locale.toStdString() << " lacks [" << key.first.toStdString() << "] "
                      << key.second.toStdString();
    for (const Key &key : offered - requested)
        ADD_FAILURE() << locale.toStdString() << " has a text nobody asks for: [" << key.first.toStdString()
                      << "] " << key.second.toStdString();
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, TextTableCoverageTest, ::testing::ValuesIn(localeParams()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
