#pragma once
// The texts the program hands to the translator itself, outside the text
// table, read from its sources: they belong in every catalogue as well.
//
// Read are: QCoreApplication::translate("context", "..."), tr("...") (the
// context of the class it is called in, or of the class named before it),
// QT_TRANSLATE_NOOP("context", "...") and QT_TR_NOOP("...") markers, and calls
// of the small helpers that hand their argument to QCoreApplication::translate
// under a fixed context (defText, and those a file keeps to itself).

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <utility>

namespace uitest {

// The body of C string literals written side by side, escapes resolved as
// the compiler does for the ones the sources use.
inline QString literalText(const QString& block)
{
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QByteArray bytes;
    for (auto it = literal.globalMatch(block); it.hasNext();) {
        const QByteArray body = it.next().captured(1).toUtf8();
        for (int i = 0; i < body.size(); ++i) {
            if (body[i] != '\\' || i + 1 == body.size()) {
                bytes += body[i];
                continue;
            }
            const char c = body[++i];
            bytes += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
    }
    return QString::fromUtf8(bytes);
}

struct MarkedTexts
{
    // (context, source) of every text found.
    std::set<std::pair<QString, QString>> texts;
    // "file:line: call" of each call that hands the translator a text that is
    // not written out there (a variable, a table entry).
    QStringList computed;
    // The helpers found, by name, with their context.
    std::map<QString, QString> helpers;
};

namespace adhoc {

struct Source
{
    QString path; // relative to the tree
    QString code;
};

inline int lineOf(const QString& code, qsizetype at)
{
    return int(code.left(at).count(QLatin1Char('\n'))) + 1;
}

// The class whose member function holds `at`: the last definition
// "Class::member(" that starts a line before it, else the last class
// declared before it.
inline QString enclosingClass(const QString& code, qsizetype at)
{
    static const QRegularExpression definition(
        QStringLiteral(R"re(^[\w:<>,*& ]*?\b(\w+)::~?\w+\s*\()re"), QRegularExpression::MultilineOption);
    static const QRegularExpression declaration(QStringLiteral(R"re(^\s*(?:class|struct)\s+(\w+)\b[^;]*$)re"),
                                                QRegularExpression::MultilineOption);
    const QString before = code.left(at);
    QString found;
    qsizetype where = -1;
    for (auto it = definition.globalMatch(before); it.hasNext();) {
        const auto m = it.next();
        where = m.capturedStart();
        found = m.captured(1);
    }
    for (auto it = declaration.globalMatch(before); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedStart() > where) {
            where = m.capturedStart();
            found = m.captured(1);
        }
    }
    return found;
}

inline std::vector<Source> readSources(const QStringList& roots)
{
    std::vector<Source> sources;
    const QDir tree(QStringLiteral(TES_SOURCE_DIR));
    for (const QString& root : roots) {
        QDirIterator it(tree.filePath(root), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Tests translate nothing the user sees.
            if (path.contains(QStringLiteral("/tests/")))
                continue;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                sources.push_back({tree.relativeFilePath(path), QString::fromUtf8(file.readAll())});
        }
    }
    return sources;
}

} // namespace adhoc

// Every text the program marks for translation outside the text table, in
// the user interface's sources and the core's texts it shows.
inline MarkedTexts markedTexts()
{
    using namespace adhoc;
    static const QString literals = QStringLiteral(R"re(((?:"(?:[^"\\]|\\.)*"\s*)+))re");
    // A helper: QString name(const char* p) { return QCoreApplication::translate("context", p); }
    static const QRegularExpression helper(QStringLiteral(
        R"re(\bQString\s+(\w+)\s*\(\s*const\s+char\s*\*\s*(\w+)\s*\)\s*\{\s*return\s+(?:QCoreApplication|QApplication)::translate\(\s*"(\w+)"\s*,\s*(\w+)\s*\)\s*;\s*\})re"));
    static const QRegularExpression translateCall(
        QStringLiteral(R"re(\b(?:QCoreApplication|QApplication)::translate\(\s*("(?:\w+)"|[^,()]+)\s*,\s*)re"));
    static const QRegularExpression trCall(QStringLiteral(R"re((?:\b(\w+)::)?\btr\(\s*)re"));
    static const QRegularExpression noop(
        QStringLiteral(R"re(\bQT_TRANSLATE_NOOP\(\s*"(\w+)"\s*,\s*)re") + literals + QStringLiteral(R"re(\))re"));
    static const QRegularExpression trNoop(QStringLiteral(R"re(\bQT_TR_NOOP\(\s*)re") + literals +
                                           QStringLiteral(R"re(\))re"));
    static const QRegularExpression literalArgument(QStringLiteral("^") + literals + QStringLiteral("[,)]"));

    const std::vector<Source> sources = readSources({QStringLiteral("ui/src"), QStringLiteral("graph/src")});
    MarkedTexts out;
    // Helpers in a header serve every file, those in a source file that file.
    std::map<QString, std::map<QString, QString>> local;
    for (const Source& s : sources) {
        for (auto it = helper.globalMatch(s.code); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(2) != m.captured(4))
                continue;
            if (s.path.endsWith(QStringLiteral(".h")))
                out.helpers[m.captured(1)] = m.captured(3);
            else
                local[s.path][m.captured(1)] = m.captured(3);
        }
    }
    for (const Source& s : sources) {
        const QString& code = s.code;
        auto computed = [&](qsizetype at, const QString& call) {
            out.computed << QStringLiteral("%1:%2: %3").arg(s.path).arg(lineOf(code, at)).arg(call.simplified());
        };
        // A call's text: written out, or computed (unless it is a helper's own
        // argument, which its callers write out).
        auto takeText = [&](qsizetype from, const QString& context, qsizetype callStart, bool insideHelper) {
            const auto m = literalArgument.match(code.mid(from, 4096));
            if (m.hasMatch())
                out.texts.insert({context, literalText(m.captured(1))});
            else if (!insideHelper)
                computed(callStart, code.mid(callStart, code.indexOf(QLatin1Char(')'), from) - callStart + 1));
        };
        std::vector<std::pair<qsizetype, qsizetype>> helperBodies;
        for (auto it = helper.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            helperBodies.push_back({m.capturedStart(), m.capturedEnd()});
        }
        auto inHelper = [&](qsizetype at) {
            for (const auto& [b, e] : helperBodies)
                if (at >= b && at < e)
                    return true;
            return false;
        };
        for (auto it = translateCall.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            QString context = m.captured(1).trimmed();
            if (!context.startsWith(QLatin1Char('"'))) {
                computed(m.capturedStart(), code.mid(m.capturedStart(), 120).section(QLatin1Char(';'), 0, 0));
                continue;
            }
            context = context.mid(1, context.size() - 2);
            takeText(m.capturedEnd(), context, m.capturedStart(), inHelper(m.capturedStart()));
        }
        for (auto it = trCall.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            // tr's context is the class it is called through or in.
            const QString context = m.captured(1).isEmpty() ? enclosingClass(code, m.capturedStart()) : m.captured(1);
            takeText(m.capturedEnd(), context, m.capturedStart(), false);
        }
        for (auto it = noop.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            out.texts.insert({m.captured(1), literalText(m.captured(2))});
        }
        for (auto it = trNoop.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            out.texts.insert({enclosingClass(code, m.capturedStart()), literalText(m.captured(1))});
        }
        std::map<QString, QString> helpers = out.helpers;
        for (const auto& [name, context] : local[s.path])
            helpers[name] = context;
        for (const auto& [name, context] : helpers) {
            const QRegularExpression call(QStringLiteral(R"re((?<![\w.>])%1\(\s*)re").arg(name));
            for (auto it = call.globalMatch(code); it.hasNext();) {
                const auto m = it.next();
                const QString rest = code.mid(m.capturedEnd(), 64);
                // The helper's own definition names its parameter.
                if (rest.startsWith(QStringLiteral("const char")))
                    continue;
                takeText(m.capturedEnd(), context, m.capturedStart(), false);
            }
        }
    }
    return out;
}

// The texts alone, as the catalogue checks want them.
inline std::set<std::pair<QString, QString>> adHocTexts()
{
    return markedTexts().texts;
}

} // namespace uitest
