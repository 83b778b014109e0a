// Renders the program's SVG pictures to PNG files and writes the resource
// list that compiles them in.
//
// Usage: tes-svg2png <list> <svg folder> <output folder> <qrc file>
// Each list line: alias file.svg width height colour
// The colour replaces every "@FG@" of the drawing ("-" keeps it as drawn);
// "#" starts a comment.

#include <logging/SaveFileCommit.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

// Works through the list line by line, writing each PNG at once and collecting the resource list
// in memory until the end. The first error stops the run with 1, so the PNGs written so far remain
// but the resource list is not touched; 2 means wrong arguments.
int main(int argc, char** argv)
{
    // Must be set before the application object, which picks its platform when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: tes-svg2png <list> <svg folder> <output folder> <qrc file>\n");
        return 2;
    }
    const QString listPath = QString::fromLocal8Bit(argv[1]);
    const QString svgDir = QString::fromLocal8Bit(argv[2]);
    const QString outDir = QString::fromLocal8Bit(argv[3]);
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QString qrc = QStringLiteral("<RCC>\n<qresource prefix=\"/\">\n");
    int lineNo = 0;
    while (!list.atEnd()) {
        // Counted before blank and comment lines are skipped, so messages give the real line of
        // the list.
        ++lineNo;
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool okW = false, okH = false;
        // With any other number of fields the flags stay false, so a missing colour or a space in
        // a name ends in the same message as a bad size.
        const int w = f.size() == 5 ? f[2].toInt(&okW) : 0;
        const int h = f.size() == 5 ? f[3].toInt(&okH) : 0;
        if (!okW || !okH || w <= 0 || h <= 0) {
            std::fprintf(stderr, "%s:%d: expected: alias file.svg width height colour\n", argv[1], lineNo);
            return 1;
        }
        QFile svg(svgDir + QLatin1Char('/') + f[1]);
        if (!svg.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s:%d: cannot read %s\n", argv[1], lineNo, qPrintable(f[1]));
            return 1;
        }
        QByteArray data = svg.readAll();
        // Replaced in the raw text before parsing, so the colour may be any value SVG accepts
        // there.
        if (f[4] != QLatin1String("-"))
            data.replace("@FG@", f[4].toLatin1());
        QSvgRenderer renderer(data);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "%s:%d: %s is not a valid drawing\n", argv[1], lineNo, qPrintable(f[1]));
            return 1;
        }
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Scales the drawing to the whole image, whatever its own size.
        renderer.render(&painter);
        painter.end();
        // Named after the alias, so one drawing can be listed in several sizes or colours; a
        // repeated alias overwrites the earlier picture.
        const QString png = f[0] + QStringLiteral(".png");
        if (!image.save(outDir + QLatin1Char('/') + png, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(png));
            return 1;
        }
        // The bare file name is resolved relative to the resource list, which therefore belongs in
        // the output folder.
        qrc += QStringLiteral("<file alias=\"%1\">%2</file>\n").arg(f[0], png);
    }
    qrc += QStringLiteral("</qresource>\n</RCC>\n");
    // QSaveFile keeps an existing list in place until the commit.
    QSaveFile out(QString::fromLocal8Bit(argv[4]));
    if (!out.open(QIODevice::WriteOnly) || !tes::log::writeFully(out, qrc.toUtf8()) || !tes::log::commitSaveFile(out)) {
        std::fprintf(stderr, "cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
