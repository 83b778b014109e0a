// Typesets the quick-start guide's HTML into the PDF that Help > Quick Start
// opens. Run at build time: Qt's own text layout and PDF writer, so the build
// needs no typesetting package and no display.
//   tes_quickstart_pdf SOURCE.html OUT.pdf

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {

int fail(const char* what, const QString& path)
{
    std::fprintf(stderr, "tes_quickstart_pdf: %s: %s\n", what, qUtf8Printable(path));
    return 1;
}

QByteArray typeset(const QString& html, const QString& sourcePath)
{
    QTextDocument document;
    // Pictures the page names are found beside its source.
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(sourcePath).absolutePath() + QStringLiteral("/")));
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document.setHtml(html);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
    pdf.setCreator(QStringLiteral("Tessaro"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                  QPageLayout::Millimeter));
    document.print(&pdf);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tes_quickstart_pdf SOURCE.html OUT.pdf\n");
        return 2;
    }
    // A build machine has no screen; fonts still come from fontconfig.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    const QString outPath = QString::fromLocal8Bit(argv[2]);

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail("cannot read", sourcePath);
    const QByteArray pdf = typeset(QString::fromUtf8(source.readAll()), sourcePath);
    if (!pdf.startsWith("%PDF-"))
        return fail("no PDF was written for", sourcePath);

    // Whole or not at all: a half-written guide would pass for up to date.
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.commit())
        return fail("cannot write", outPath);
    return 0;
}
