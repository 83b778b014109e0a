/*
 * Fills a table with one text per TextId in the language of the general settings and installs the
 * Qt and program translators that supply the texts. Construction and retranslate() take the same
 * path: load Qt's catalogue, load the program's, then let setupText() translate the entries of
 * textTable::kSources. The catalogues must be installed before the table is filled, because the
 * lookups go through QCoreApplication. Readers get their texts from the finished table, so a new
 * language shows there only after setupText() has run again. A mutex guards the exchange of the
 * table against get().
 */
#include "back/TextMgr.h"

#include "back/ConfigMgr.h"
#include "back/PathMgr.h"
#include "back/TextTable.h"
#include "util/Utils.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <utility>

namespace {

// Start of the program catalogue's file name; construction and retranslate() both pass it to
// loadQm(), so the two look for the same files.
const QString kQmPrefix = QStringLiteral("language_");

// Drops a translator that holds nothing so that Qt never searches it.
void keepIfLoaded(QScopedPointer<QTranslator>& translator, bool loaded)
{
    // Qt keeps only a pointer to an installed translator, so the scoped pointer goes on owning it
    // and must outlive its use.
    if (loaded && !translator->isEmpty()) {
        QCoreApplication::installTranslator(translator.data());
        return;
    }
    // Leaves the pointer null, which retranslate() tests before it removes a translator.
    translator.reset();
}

} // namespace

// Qt searches the translator installed last first, so loading Qt's catalogue before the program's
// gives the program's texts precedence.
TextMgr::TextMgr()
{
    const QString language = ConfigMgr::general().language;
    m_textTbl.resize(kTextSlotCount);
    loadQtQm(language);
    loadQm(m_appTranslator, PathMgr::inst().dataDir, kQmPrefix, language);
    setupText();
    showExtraTs();
    // Checked in debug builds only: a null text would mean a slot whose kind setupText() did not
    // handle. Empty slots pass, as they hold an empty text that is not null.
    for (const QString& text : std::as_const(m_textTbl))
        Q_ASSERT(!text.isNull());
}

// Defined here because the header only forward-declares QTranslator, and QScopedPointer needs the
// complete type to delete it.
TextMgr::~TextMgr() = default;

// The lock covers both the range check and the copy, so a table swapped in by setupText() cannot
// come between them. The result for an id out of range is a null QString, whereas a slot of kind
// Empty gives one that is empty but not null.
QString TextMgr::get(TextId id)
{
    const TextMgr& mgr = inst();
    const int slot = static_cast<int>(id);
    std::lock_guard<std::mutex> lock(mgr.m_tableMutex);
    if (slot < 0 || slot >= mgr.m_textTbl.size())
        return QString();
    return mgr.m_textTbl.at(slot);
}

// Runs the constructor's steps again after taking out the old translators. Texts that callers
// copied earlier through get() keep the old language until they are fetched again.
void TextMgr::retranslate()
{
    TextMgr& mgr = inst();
    // Either pointer may be null when no catalogue was found for the previous language.
    if (mgr.m_appTranslator)
        QCoreApplication::removeTranslator(mgr.m_appTranslator.data());
    if (mgr.m_qtTranslator)
        QCoreApplication::removeTranslator(mgr.m_qtTranslator.data());
    // Read afresh, so the new language must already be in the settings when this is called.
    const QString language = ConfigMgr::general().language;
    mgr.loadQtQm(language);
    mgr.loadQm(mgr.m_appTranslator, PathMgr::inst().dataDir, kQmPrefix, language);
    mgr.setupText();
    mgr.showExtraTs();
}

// Tries the data folder before the "translations" folder beside the program, and in each the
// prefix "qt" before "qtbase"; the first catalogue that loads and is not empty wins. For "de_DE"
// Qt itself falls back from names such as qt_de_DE to qt_de. With no match the pointer ends up
// null and Qt's own texts stay untranslated.
void TextMgr::loadQtQm(const QString& language)
{
    m_qtTranslator.reset(new QTranslator());
    const QLocale locale(language);
    const PathMgr& paths = PathMgr::inst();
    for (const QString& dir : {paths.dataDir, Utils::joinPath(paths.appDir, QStringLiteral("translations"))}) {
        for (const QString& prefix : {QStringLiteral("qt"), QStringLiteral("qtbase")}) {
            // An empty catalogue counts as a miss, so the search moves on to the next prefix or
            // folder.
            if (m_qtTranslator->load(locale, prefix, QStringLiteral("_"), dir) && !m_qtTranslator->isEmpty()) {
                QCoreApplication::installTranslator(m_qtTranslator.data());
                return;
            }
        }
    }
    m_qtTranslator.reset();
}

// Replaces the given translator with the catalogue that matchLanFile() finds for the language. A
// null file name skips the load, and keepIfLoaded() then drops the new translator again.
void TextMgr::loadQm(QScopedPointer<QTranslator>& translator, const QString& dir, const QString& prefix,
                     const QString& language)
{
    translator.reset(new QTranslator());
    const QString file = Utils::matchLanFile(dir, prefix, language, QStringLiteral(".qm"));
    keepIfLoaded(translator, !file.isNull() && translator->load(file));
}

// Needs the translators installed already. A text that no catalogue holds comes back from
// translate() as its source text, so the slot still shows something readable.
void TextMgr::setupText()
{
    // Filled aside and swapped in, so that a worker's get() never sees a
    // half-translated table.
    QVector<QString> table(kTextSlotCount);
    for (int i = 0; i < kTextSlotCount; ++i) {
        const textTable::TextSource& slot = textTable::kSources[i];
        switch (slot.kind) {
        case textTable::SlotKind::Fixed:
            table[i] = QString::fromUtf8(slot.source);
            break;
        case textTable::SlotKind::Empty:
            table[i] = QStringLiteral(""); // empty but not null
            break;
        case textTable::SlotKind::Translated:
            // A count of -1 means no plural form is chosen and no %n is replaced. Markers such as
            // %1 also stay in the stored text for the code that uses it.
            table[i] = QCoreApplication::translate(slot.context, slot.source, nullptr, -1);
            break;
        }
    }
    // Locked only for the swap, so get() never waits for the translating. The old texts, now in
    // the local table, are freed after the lock is released, since the table was declared before
    // it.
    std::lock_guard<std::mutex> lock(m_tableMutex);
    m_textTbl.swap(table);
}

// Looks up each pair of kQtTexts and discards the result; neither the table nor the translators
// change.
void TextMgr::showExtraTs()
{
    for (const textTable::QtText& text : textTable::kQtTexts)
        (void)QCoreApplication::translate(text.context, text.source, nullptr, -1);
}
