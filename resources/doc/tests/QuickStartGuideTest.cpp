// The quick-start guide Help > Quick Start opens: for the language of every
// shipped catalogue the menu's lookup finds a PDF in the bundle, whole, of a
// few pages, whose text names the program's own menus and buttons.

#include "util/Utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The locales of the shipped catalogues (language_<locale>.ts).
QStringList catalogueLocales()
{
    QStringList locales;
    const QDir dir(QStringLiteral(TES_TRANSLATIONS_SOURCE_DIR));
    for (QString name : dir.entryList({QStringLiteral("language_*.ts")}, QDir::Files))
        locales << name.remove(QStringLiteral("language_")).remove(QStringLiteral(".ts"));
    return locales;
}

// A poppler tool's output; empty with a test failure when it did not run.
QString popplerOutput(const QString& tool, const QStringList& arguments)
{
    QProcess run;
    run.start(tool, arguments);
    const bool done = run.waitForFinished(120000);
    EXPECT_TRUE(done && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
        << tool.toStdString() << ": " << run.readAllStandardError().toStdString();
    return QString::fromUtf8(run.readAllStandardOutput());
}

} // namespace

TEST(QuickStartGuide, EveryCataloguesLanguageFindsAWholeGuideInTheBundle)
{
    int argc = 1;
    char name[] = "doc_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QStringList locales = catalogueLocales();
    ASSERT_TRUE(locales.contains(QStringLiteral("en_US"))) << locales.join(' ').toStdString();
    // What the guide must name as the program names it.
    const QStringList named = {QStringLiteral("Load File..."),  QStringLiteral("Defect Detection"),
                               QStringLiteral("Repair All Model"), QStringLiteral("Auto Layout"),
                               QStringLiteral("Create Estimate Report"), QStringLiteral("Send to Printer"),
                               QStringLiteral("Slice and Save"),  QStringLiteral("Connect Printer")};
    for (const QString& locale : locales) {
        SCOPED_TRACE(locale.toStdString());
        const QString path = Utils::matchLanFile(QStringLiteral(TES_RESOURCES_DIR "/doc"),
                                                 QStringLiteral("Tessaro-QuickStart-"), locale, QStringLiteral(".pdf"));
        ASSERT_FALSE(path.isEmpty());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));

        const QString info = popplerOutput(QStringLiteral("pdfinfo"), {path});
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                                 QRegularExpression::MultilineOption)
                                                  .match(info);
        ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
        EXPECT_GE(pages.captured(1).toInt(), 3);
        EXPECT_LE(pages.captured(1).toInt(), 12);

        // Line breaks fall where the page sets them.
        const QString text = popplerOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).simplified();
        for (const QString& words : named)
            EXPECT_TRUE(text.contains(words)) << words.toStdString();
    }
}
