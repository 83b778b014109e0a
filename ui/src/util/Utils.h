#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>
#include <Qt>

#include <string>

class QBoxLayout;
class QFontMetrics;
class QWidget;

// The printer's ink channels; 0 to 3 are the colour inks.
enum InkType : int {
    InkCyan = 0,
    InkMagenta = 1,
    InkYellow = 2,
    InkBlack = 3,
    InkWhite = 4,
    InkTransparent = 5,
    InkSupport = 6,
};

// Result code of an engine run; 4 to 9 are the engine's own error words.
using SliceReturn = int;

// Static helpers of the user interface: filters, paths, translation-file
// choice, colours, inks, scale, archives, result texts and small layouts.
// The string, path, colour, ink and image helpers are safe on any thread;
// the layout builders belong to the GUI thread.
class Utils
{
public:
    // "A (*.a *.b);;C (*.c)" to one list per entry: the description's words,
    // then the extensions without "*.".
    static void fromQtFilter(const QString& filter, QVector<QStringList>& out);
    // {"stl", "obj"} to "*.stl *.obj"; empty for an empty list.
    static QString toQtFilter(const QStringList& extensions);
    // The entries of several lists joined by ";;", up to a null pointer.
    static QString toQtFilter(const QStringList* first, ...);

    // first + "/" + second, without doubling a trailing "/" of first.
    static QString joinPath(const QString& first, const QString& second);
    static QString joinPath(const QString& first, const QString& second, const QString& third);
    // Joins *first with UTF-8 parts given up to a null pointer.
    static QString joinPath(const QString* first, ...);
    // Like joinPath, for std::string; an empty second returns first unchanged.
    static std::string combine(const std::string& first, const std::string& second);

    // Absolute path of the file in dir that best fits the locale language
    // (exact, the language's own country, any country of the language, en_US),
    // or a null string.
    static QString matchLanFile(const QString& dir, QString prefix, const QString& language, const QString& suffix);
    // The same choice among list items, compared by their last path part.
    static QString matchLanStr(const QStringList& list, QString prefix, const QString& language, const QString& suffix);

    static void Rgb2Cmyk(const QColor& color, float& c, float& m, float& y, float& k, float& alpha);
    static QColor Cmyk2Rgb(float c, float m, float y, float k, float alpha);

    // Translated (context QObject) and short names; empty outside 0..6.
    static QString inkName(InkType type);
    static QString inkNameSimple(InkType type);
    // The ink of a printer ink-box index; cyan for an unknown index.
    static InkType getInkType(int physicsIndex);
    // 1.3 for large (2), 1.0 for normal (1), 0.8 for anything else.
    static float fontScaleFactor(int fontSize);

    // Unpacks the archive into the existing folder; true only on full success.
    static bool decompressSlice(const QString& zipPath, const QString& folder, bool unused);
    static QString elidedText(const QString& text, int width, const QFontMetrics& metrics, Qt::TextElideMode mode);
    // A model name as the user reads it: the copy mark the editing core
    // stores ("【复制n】", kept in names and files as it is) in the interface's
    // language.
    static QString displayModelName(const QString& name);
    static QString getSliceReturnMsg(SliceReturn code);
    static QString getComReturnMsg(int comErrno);
    // The thumbnail with its fully transparent pixels taken from the
    // background picture scaled to its size.
    static QImage thumbBackgroundMask(const QImage& image);

    // New parentless layouts; direction is a QBoxLayout::Direction.
    // spacing, a, spacing 30, stretch, b
    static QBoxLayout* newWgtsLayout1(QWidget* a, QWidget* b, int spacing, int direction);
    // a, spacing, b
    static QBoxLayout* newWgtsLayout(QWidget* a, int spacing, QWidget* b, int direction);
    // the widget alone, the layout itself centred in its parent
    static QBoxLayout* newCenterWgtsLayout(QWidget* widget, int direction);
};

// Makes the program's built-in pictures (":/...") available; cheap after the
// first call. Libraries that link the pictures call it before loading one.
void tesInitImages();
