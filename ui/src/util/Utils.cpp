/*
 * Turns file filters, paths, colours, ink numbers and result codes into the forms the interface
 * needs, and builds small layouts. The helpers keep nothing between calls apart from a compiled
 * pattern and a one-time resource registration. Both translation-file lookups reduce their
 * candidates to bare names and hand them to one matcher, which reports the winner by index so that
 * each caller can return its own form of it.
 */
#include "util/Utils.h"

#include "back/TextMgr.h"

#include <common/ZipImpl.h>

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QObject>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

#include <array>
#include <cstdarg>
#include <functional>

namespace {

QString appendPart(const QString& base, const QString& part)
{
    if (base.endsWith(QLatin1Char('/')))
        return base + part;
    return base + QLatin1Char('/') + part;
}

// The four ways a name can fit a locale, tried in order over all candidates.
QString matchInOrder(const QStringList& names, const QString& prefix, const QString& language,
                     const QString& suffix, const std::function<QString(int)>& resultOf)
{
    // For prefix "ui_", language "de_AT" and suffix ".qm" the candidates are "ui_de_AT.qm", then
    // "ui_de_DE.qm", then names starting with "ui_de_", then "ui_en_US.qm". The country guess just
    // doubles the language code, so "en_GB" tries "en_EN" and usually moves on to the third rule.
    const QString lang = language.left(2);
    const QString exact = prefix + language + suffix;
    const QString country = prefix + lang + QLatin1Char('_') + lang.toUpper() + suffix;
    const QString sameLanguage = prefix + lang + QLatin1Char('_');
    const QString fallback = prefix + QStringLiteral("en_US") + suffix;

    const std::array<std::function<bool(const QString&)>, 4> rules = {
        [&](const QString& n) { return n == exact; },
        [&](const QString& n) { return n == country; },
        [&](const QString& n) {
            // the name without its last suffix
            const int dot = n.lastIndexOf(QLatin1Char('.'));
            // This rule leaves the suffix unchecked; matchLanFile has already filtered on it with
            // its wildcard.
            const QString base = dot < 0 ? n : n.left(dot);
            return base.startsWith(sameLanguage, Qt::CaseSensitive);
        },
        [&](const QString& n) { return n == fallback; },
    };
    // Rules form the outer loop, so a name that fits an earlier rule wins even when a name with a
    // weaker fit stands before it in the list. Within one rule the first name wins.
    for (const auto& rule : rules) {
        for (int i = 0; i < names.size(); ++i) {
            if (rule(names.at(i)))
                return resultOf(i);
        }
    }
    return QString();
}

} // namespace

QString Utils::joinPath(const QString& first, const QString& second)
{
    return appendPart(first, second);
}

QString Utils::joinPath(const QString& first, const QString& second, const QString& third)
{
    // Only a trailing "/" of the first part is honoured: "a/", "b", "c" gives "a/b/c", but a "/"
    // at the end of the second part would be doubled.
    return appendPart(first, second) + QLatin1Char('/') + third;
}

QString Utils::joinPath(const QString* first, ...)
{
    // The base is dereferenced at once, so it must not be null.
    QString result = *first;
    va_list args;
    va_start(args, first);
    bool firstPart = true;
    // Variadic arguments carry no type: each part must be a const char* and the list must end with
    // a null pointer, not a plain integer 0, or va_arg reads past the end.
    while (const char* part = va_arg(args, const char*)) {
        // only the base's own trailing "/" is honoured
        result = firstPart ? appendPart(result, QString::fromUtf8(part))
                           : result + QLatin1Char('/') + QString::fromUtf8(part);
        firstPart = false;
    }
    va_end(args);
    return result;
}

std::string Utils::combine(const std::string& first, const std::string& second)
{
    if (second.empty())
        return first;
    if (!first.empty() && first.back() == '/')
        return first + second;
    // An empty first with a non-empty second lands here too and gives "/second".
    return first + '/' + second;
}

QString Utils::matchLanFile(const QString& dir, QString prefix, const QString& language, const QString& suffix)
{
    const QDir folder(dir);
    // The order by name settles ties: for "de_LU" without a file of its own and no "de_DE",
    // "de_AT" is taken before "de_CH". The wildcard ignores case while the rules in matchInOrder
    // respect it. A folder that does not exist gives no entries and so a null string.
    const QFileInfoList entries = folder.entryInfoList({prefix + QLatin1Char('*') + suffix}, QDir::Files,
                                                       QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QFileInfo& entry : entries)
        names << entry.fileName();
    return matchInOrder(names, prefix, language, suffix,
                        [&](int i) { return entries.at(i).absoluteFilePath(); });
}

QString Utils::matchLanStr(const QStringList& list, QString prefix, const QString& language, const QString& suffix)
{
    QStringList names;
    // Without a "/" lastIndexOf returns -1, so mid(0) keeps the whole item. Names are added one
    // for one, which lets the matcher's index address the original list.
    for (const QString& item : list)
        names << item.mid(item.lastIndexOf(QLatin1Char('/')) + 1);
    return matchInOrder(names, prefix, language, suffix, [&](int i) { return list.at(i); });
}

void Utils::fromQtFilter(const QString& filter, QVector<QStringList>& out)
{
    out.clear();
    // "Mesh files (*.stl *.obj)" becomes {"Mesh", "files", "stl", "obj"}. Empty parts are kept, so
    // an empty filter still yields one entry holding one empty string, and a double space yields
    // an empty piece.
    const QStringList entries = filter.split(QStringLiteral(";;"), Qt::KeepEmptyParts);
    for (QString entry : entries) {
        entry.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        QStringList pieces = entry.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        // The catch-all "*.*" is reduced to "*" by this.
        for (QString& piece : pieces)
            piece.remove(QStringLiteral("*."));
        out.append(pieces);
    }
}

QString Utils::toQtFilter(const QStringList& extensions)
{
    QString result;
    for (int i = 0; i < extensions.size(); ++i)
        result += (i == 0 ? QStringLiteral("*.") : QStringLiteral(" *.")) + extensions.at(i);
    return result;
}

QString Utils::toQtFilter(const QStringList* first, ...)
{
    QString result = toQtFilter(*first);
    va_list args;
    va_start(args, first);
    // As in the variadic joinPath, the list must end with a null pointer. An empty list still adds
    // its ";;", so the entries keep their positions.
    while (const QStringList* list = va_arg(args, const QStringList*))
        result += QStringLiteral(";;") + toQtFilter(*list);
    va_end(args);
    return result;
}

void Utils::Rgb2Cmyk(const QColor& color, float& c, float& m, float& y, float& k, float& alpha)
{
    const float r = float(color.redF());
    const float g = float(color.greenF());
    const float b = float(color.blueF());
    // Black is what the brightest channel lacks. For r 0.5, g 0.25, b 0 this gives k 0.5, then c
    // 0, m (1 - 0.25 - 0.5) / 0.5 = 0.5 and y 1.
    k = 1.0f - std::max({r, g, b});
    // Pure black would divide by zero below. The exact comparison works because a maximum of 0
    // makes k exactly 1.
    if (k == 1.0f) {
        c = m = y = 0.0f;
    } else {
        c = (1.0f - r - k) / (1.0f - k);
        m = (1.0f - g - k) / (1.0f - k);
        y = (1.0f - b - k) / (1.0f - k);
    }
    alpha = float(color.alphaF());
}

QColor Utils::Cmyk2Rgb(float c, float m, float y, float k, float alpha)
{
    QColor color;
    // Reverses Rgb2Cmyk: c 0, m 0.5, y 1, k 0.5 gives back r 0.5, g 0.25, b 0. The inputs belong
    // in 0 to 1.
    const float r = (1.0f - c) * (1.0f - k);
    const float g = (1.0f - m) * (1.0f - k);
    const float b = (1.0f - y) * (1.0f - k);
    color.setRgbF(r, g, b, alpha);
    return color;
}

namespace {

// The display name is a source text for translation; the short name is shown untranslated.
struct InkNames
{
    const char* name;
    const char* simple;
};

// Indexed by InkType, so the order must follow the enum. QT_TRANSLATE_NOOP only marks the names
// for extraction; inkName translates them at each call and so follows the current language.
constexpr InkNames kInkNames[] = {
    {QT_TRANSLATE_NOOP("QObject", "Cyan"), "C"},      {QT_TRANSLATE_NOOP("QObject", "Magenta"), "M"},
    {QT_TRANSLATE_NOOP("QObject", "Yellow"), "Y"},    {QT_TRANSLATE_NOOP("QObject", "Black"), "K"},
    {QT_TRANSLATE_NOOP("QObject", "White"), "W"},     {QT_TRANSLATE_NOOP("QObject", "Transparent"), "CL"},
    {QT_TRANSLATE_NOOP("QObject", "Support"), "SU"},
};

// Ink-box index of the printer to ink.
constexpr InkType kInkOfBox[] = {InkYellow, InkMagenta, InkCyan, InkBlack, InkTransparent, InkSupport, InkWhite};

bool isInk(int type)
{
    // Guards both tables, the one indexed by ink and the one indexed by box; the 7 must stay equal
    // to the length of each.
    return type >= 0 && type < 7;
}

} // namespace

QString Utils::inkName(InkType type)
{
    return isInk(type) ? QObject::tr(kInkNames[type].name) : QString();
}

QString Utils::inkNameSimple(InkType type)
{
    return isInk(type) ? QString::fromLatin1(kInkNames[type].simple) : QString();
}

InkType Utils::getInkType(int physicsIndex)
{
    // Box 0 gives yellow and box 2 cyan: box numbers and InkType values differ and must not be
    // mixed.
    return isInk(physicsIndex) ? kInkOfBox[physicsIndex] : InkCyan;
}

float Utils::fontScaleFactor(int fontSize)
{
    if (fontSize == 2)
        return 1.3f;
    if (fontSize == 1)
        return 1.0f;
    return 0.8f;
}

bool Utils::decompressSlice(const QString& zipPath, const QString& folder, bool)
{
    // The unpacker refuses link entries and names outside the folder, and
    // leaves nothing of an archive it refuses or fails on.
    ZipImpl zip;
    // Both paths are passed as UTF-8 bytes, and 0 is the result taken as success.
    return zip.uncompress(zipPath.toUtf8().toStdString(), folder.toUtf8().toStdString(), std::string()) == 0;
}

QString Utils::displayModelName(const QString& name)
{
    // The first group is greedy, so with several marks only the last is split off and earlier ones
    // stay in the text. "cube【复制2】.stl" gives "cube", "2" and ".stl".
    static const QRegularExpression mark(QStringLiteral("^(.*)【复制([0-9]*)】(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = mark.match(name);
    if (!m.hasMatch())
        return name;
    const QString number = m.captured(2);
    // The two-argument arg() fills both places in one pass, so a "%2" that happens to be in the
    // model name is not replaced by the number.
    const QString copy = number.isEmpty() ? TextMgr::get(TextId::CopyName).arg(m.captured(1))
                                          : TextMgr::get(TextId::CopyNameNumbered).arg(m.captured(1), number);
    // Before the table is filled the mark stays as stored.
    return copy.isEmpty() ? name : copy + m.captured(3);
}

QString Utils::elidedText(const QString& text, int width, const QFontMetrics& metrics, Qt::TextElideMode mode)
{
    return metrics.elidedText(text, mode, width);
}

QString Utils::getSliceReturnMsg(SliceReturn code)
{
    // Codes without a text here, any success value included, give an empty string.
    switch (code) {
    case 4: return TextMgr::get(TextId::LoadConfigFailed);
    case 5: return TextMgr::get(TextId::LoadModelFailed);
    case 6: return TextMgr::get(TextId::MemoryEmpty);
    case 7: return TextMgr::get(TextId::ConvertCmykFailed);
    case 8: return TextMgr::get(TextId::SaveTzlFileFailed);
    case 9: return TextMgr::get(TextId::ParseOptionFailed);
    default: return QString();
    }
}

QString Utils::getComReturnMsg(int comErrno)
{
    // A numbering of its own: 6 means a time-out here but exhausted memory in getSliceReturnMsg,
    // so the two kinds of code must not be swapped.
    switch (comErrno) {
    case 3: return TextMgr::get(TextId::OpenFileFailed);
    case 4: return TextMgr::get(TextId::ReadFileFailed);
    case 5: return TextMgr::get(TextId::ReplyError);
    case 6: return TextMgr::get(TextId::Timeout);
    case 7: return TextMgr::get(TextId::MachineDisconnected);
    case 8: return TextMgr::get(TextId::MemoryEmpty);
    default: return QString();
    }
}

QImage Utils::thumbBackgroundMask(const QImage& image)
{
    if (image.isNull() || !image.hasAlphaChannel())
        return image;
    // The pictures have to be registered before the ":/" path below can be found.
    tesInitImages();
    const QImage background = QImage(QStringLiteral(":/thumb-background"))
                                  .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                  .convertToFormat(QImage::Format_ARGB32);
    QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage result = source;
    // If the background could not be loaded its size is 0 x 0, and the thumbnail is returned as it
    // came.
    if (background.size() != image.size())
        return image;
    for (int y = 0; y < result.height(); ++y) {
        // Format_ARGB32 stores one QRgb per pixel, which is what makes these row casts valid; both
        // images were converted to it above.
        const QRgb* bg = reinterpret_cast<const QRgb*>(background.constScanLine(y));
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // Alpha 0 alone counts: a pixel with alpha 1 keeps its own value, and nothing is
            // blended.
            if (qAlpha(line[x]) == 0)
                line[x] = bg[x];
        }
    }
    return result.convertToFormat(image.format());
}

QBoxLayout* Utils::newWgtsLayout1(QWidget* a, QWidget* b, int spacing, int direction)
{
    // The caller passes Qt's enum value as an int, for example 0 for left to right or 2 for top to
    // bottom. The layout has no parent yet, so the caller must install it or delete it.
    auto* layout = new QBoxLayout(QBoxLayout::Direction(direction));
    layout->addSpacing(spacing);
    layout->addWidget(a);
    layout->addSpacing(30);
    // The stretch takes the spare room, so 30 is the least gap between the two widgets.
    layout->addStretch(1);
    layout->addWidget(b);
    return layout;
}

QBoxLayout* Utils::newWgtsLayout(QWidget* a, int spacing, QWidget* b, int direction)
{
    auto* layout = new QBoxLayout(QBoxLayout::Direction(direction));
    layout->addWidget(a);
    layout->addSpacing(spacing);
    layout->addWidget(b);
    return layout;
}

QBoxLayout* Utils::newCenterWgtsLayout(QWidget* widget, int direction)
{
    auto* layout = new QBoxLayout(QBoxLayout::Direction(direction));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(widget);
    return layout;
}

void tesInitImages()
{
    // Initialising a function-local static runs the lambda once, even when several threads arrive
    // together. Q_INIT_RESOURCE cannot be used inside a namespace, so this function has to stay at
    // global scope.
    static const bool done = [] {
        Q_INIT_RESOURCE(tes_images);
        return true;
    }();
    (void)done;
}
