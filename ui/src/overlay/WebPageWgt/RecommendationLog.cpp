#include "overlay/WebPageWgt/RecommendationLog.h"

#include <QRegularExpression>
#include <QUrl>
#include <QVector>

namespace {

constexpr int kMaxLoggedChars = 2048;

bool isLowerAlnum(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool isUnreservedOrSubDelim(QChar c)
{
    static const QLatin1String others("-._~!$&()*+,;=");
    return isLowerAlnum(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || others.contains(c);
}

// A host the URL parser writes back as it is: lower-case labels of letters,
// digits and inner hyphens, no IDNA label, and a last label beginning with a
// letter (no IPv4 address in any of its notations).
bool isPlainHost(QStringView host)
{
    if (host.isEmpty())
        return false;
    int start = 0;
    while (start <= host.size()) {
        int end = host.indexOf(QLatin1Char('.'), start);
        if (end < 0)
            end = host.size();
        const QStringView label = host.mid(start, end - start);
        if (label.isEmpty() || label.size() > 63 || label.front() == QLatin1Char('-') ||
            label.back() == QLatin1Char('-') || label.startsWith(QLatin1String("xn--")))
            return false;
        for (QChar c : label) {
            if (!isLowerAlnum(c) && c != QLatin1Char('-'))
                return false;
        }
        if (end == host.size())
            return label.front() >= QLatin1Char('a');
        start = end + 1;
    }
    return false;
}

bool isPlainPort(QStringView port)
{
    if (port.isEmpty() || port.size() > 5 || port.front() == QLatin1Char('0'))
        return false;
    for (QChar c : port) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return port.toInt() <= 65535;
}

// The cleaned form of a matched address without the URL parser, for the
// common address that the parser would write back unchanged but for its user
// information, query and fragment; a null string for any other, which the
// parser then handles. Parsing every address of every console message was
// most of the redaction's time.
QString plainCleanAddress(QStringView address)
{
    const int authority = address.indexOf(QLatin1String("://")) + 3;
    int end = address.size();
    for (int i = authority; i < end; ++i) {
        if (address[i] == QLatin1Char('?') || address[i] == QLatin1Char('#')) {
            end = i;
            break;
        }
    }
    int pathStart = authority;
    while (pathStart < end && address[pathStart] != QLatin1Char('/'))
        ++pathStart;
    int hostStart = authority;
    for (int i = authority; i < pathStart; ++i) {
        const QChar c = address[i];
        if (c == QLatin1Char('@')) {
            if (hostStart != authority)
                return QString(); // a second "@"
            hostStart = i + 1;
        } else if (!isUnreservedOrSubDelim(c) && c != QLatin1Char(':')) {
            return QString();
        }
    }
    QStringView hostPort = address.mid(hostStart, pathStart - hostStart);
    const int colon = hostPort.indexOf(QLatin1Char(':'));
    if (!isPlainHost(colon < 0 ? hostPort : hostPort.left(colon)) ||
        (colon >= 0 && !isPlainPort(hostPort.mid(colon + 1))))
        return QString();
    for (int i = pathStart; i < end; ++i) {
        const QChar c = address[i];
        if (!isUnreservedOrSubDelim(c) && c != QLatin1Char('/') && c != QLatin1Char(':') && c != QLatin1Char('@'))
            return QString();
    }
    QString clean;
    clean.reserve(authority + end - hostStart);
    clean.append(address.left(authority));
    clean.append(address.mid(hostStart, end - hostStart));
    return clean;
}

} // namespace

const QRegularExpression& recommendationAddressPattern()
{
    static const QRegularExpression pattern = [] {
        QRegularExpression re(QStringLiteral("https?://[^\\s\"'<>]+"));
        re.optimize();
        return re;
    }();
    return pattern;
}

// The key word needs no word boundary before it: "design=" hides its value.
const QRegularExpression& recommendationCredentialPattern()
{
    static const QRegularExpression pattern = [] {
        QRegularExpression re(
            QStringLiteral("((?:access_token|refresh_token|token|authorization|password|secret|ticket|sign)"
                           "[\"']?\\s*[:=]\\s*[\"']?)(?:Bearer\\s+)?[^\\s,;]+"),
            QRegularExpression::CaseInsensitiveOption);
        re.optimize();
        return re;
    }();
    return pattern;
}

QString urlForLog(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QString recommendationLogMessage(QString text)
{
    text.truncate(kMaxLoggedChars);

    struct Replacement
    {
        int start;
        int length;
        QString text;
    };
    QVector<Replacement> replacements;
    QRegularExpressionMatchIterator it = recommendationAddressPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QStringView address = QStringView(text).mid(match.capturedStart(), match.capturedLength());
        QString clean = plainCleanAddress(address);
        if (clean.isNull())
            clean = urlForLog(QUrl(address.toString(), QUrl::TolerantMode));
        replacements.append({match.capturedStart(), match.capturedLength(), std::move(clean)});
    }
    if (!replacements.isEmpty()) {
        // One pass over the text gives what replacing from the last to the
        // first would.
        QString cleaned;
        cleaned.reserve(text.size());
        int at = 0;
        for (const Replacement& r : replacements) {
            cleaned.append(QStringView(text).mid(at, r.start - at));
            cleaned.append(r.text);
            at = r.start + r.length;
        }
        cleaned.append(QStringView(text).mid(at));
        text = std::move(cleaned);
    }

    text.replace(recommendationCredentialPattern(), QStringLiteral("\\1[redacted]"));
    return text;
}
