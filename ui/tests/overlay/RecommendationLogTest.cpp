// What the recommendation page may log of the site's texts: addresses
// cleaned, credential values hidden, length cut.

#include "overlay/WebPageWgt/RecommendationLog.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* name;
    QString text;
    QString logged;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class RecommendationLog : public testing::TestWithParam<Case>
{
};

TEST_P(RecommendationLog, CleansTheText)
{
    EXPECT_EQ(recommendationLogMessage(GetParam().text).toStdString(), GetParam().logged.toStdString());
}

const QString filler(2040, QLatin1Char('x'));

INSTANTIATE_TEST_SUITE_P(
    Messages, RecommendationLog,
    testing::Values(
        Case{"empty", QString(), QString()},
        Case{"plain text stays", QStringLiteral("model 12 loaded in 35 ms"), QStringLiteral("model 12 loaded in 35 ms")},
        Case{"two addresses lose user, query and fragment",
             QStringLiteral("see http://ann:pw1@a.test:8080/x/y.zip?q=1&sign=abc#top and "
                            "https://bob:pw2@b.test/z?expires=9#f!"),
             QStringLiteral("see http://a.test:8080/x/y.zip and https://b.test/z")},
        Case{"an address ends at a quote or angle bracket",
             QStringLiteral("<a href=\"https://a.test/m?id=7\">x</a> 'http://b.test/?k=v'<br>"),
             QStringLiteral("<a href=\"https://a.test/m\">x</a> 'http://b.test/'<br>")},
        Case{"a capital scheme is not an address; the credential after it is hidden",
             QStringLiteral("HTTP://u:p@a.test/x?q=1 password=hunter2"),
             QStringLiteral("HTTP://u:p@a.test/x?q=1 password=[redacted]")},
        Case{"key word and equals sign stay", QStringLiteral("got access_token=abc.DEF-123 ok"),
             QStringLiteral("got access_token=[redacted] ok")},
        Case{"key words in capitals", QStringLiteral("REFRESH_TOKEN = 'xyz' Ticket:\"t-1\""),
             QStringLiteral("REFRESH_TOKEN = '[redacted] Ticket:\"[redacted]")},
        Case{"Bearer goes with the value", QStringLiteral("Authorization: Bearer eyJhbGciOi.x.y"),
             QStringLiteral("Authorization: [redacted]")},
        Case{"JSON keys in quotes", QStringLiteral("{\"password\":\"s3cret\",\"user\":\"ann\"}"),
             QStringLiteral("{\"password\":\"[redacted],\"user\":\"ann\"}")},
        Case{"the value ends at a comma, semicolon or space", QStringLiteral("token=abc;secret=def,sign=ghi jkl"),
             QStringLiteral("token=[redacted];secret=[redacted],sign=[redacted] jkl")},
        Case{"no word boundary before the key word", QStringLiteral("design=blue signal: ok"),
             QStringLiteral("design=[redacted] signal: ok")},
        Case{"a key word without colon or equals sign stays", QStringLiteral("token expired, password reset"),
             QStringLiteral("token expired, password reset")},
        Case{"a query credential goes with the query", QStringLiteral("GET https://a.test/p?access_token=xyz done"),
             QStringLiteral("GET https://a.test/p done")},
        Case{"cut at 2048 characters before anything else",
             filler + QStringLiteral("token=abcdefgh"), filler + QStringLiteral("token=[redacted]")},
        Case{"an address across the cut is cut too", filler + QStringLiteral(" https://a.test/x?sign=1"),
             filler + QStringLiteral(" https:/")}));

TEST(RecommendationLogCut, KeepsTheFirst2048Characters)
{
    const QString text = QString(3000, QLatin1Char('a'));
    EXPECT_EQ(recommendationLogMessage(text), text.left(2048));
}

// Common addresses are cleaned without the URL parser; whatever the road,
// the result is the parser's.
TEST(RecommendationLogUrl, EveryAddressIsWrittenAsTheUrlParserWritesIt)
{
    const char* const addresses[] = {
        "http://a.test",
        "https://a.test/",
        "https://cdn-1.example.com:8443/models/12/file.zip",
        "https://u:p@cdn.example.com/x?q=1#f",
        "https://u@cdn.example.com/x#f?q",
        "http://a.test/p!$&()*+,;=:@~-._/AZaz09",
        "http://a.test/./x/../y//z",
        "http://a.test?only=query",
        "http://a.test#only-fragment",
        "http://A.Test/Upper",
        "http://a.test:080/leading-zero-port",
        "http://a.test:0/zero-port",
        "http://a.test:65536/port-too-large",
        "http://a.test:/empty-port",
        "http://a..test/empty-label",
        "http://a.test./trailing-dot",
        "http://-a.test/hyphen",
        "http://xn--bcher-kva.de/idna",
        "http://127.0.0.1:8080/ip",
        "http://127.1/short-ip",
        "http://0x7f.0.0.1/hex-ip",
        "http://[::1]:80/ipv6",
        "http://a_b.test/underscore",
        "http://u@v@a.test/two-ats",
        "http://u%41:p@a.test/escaped-user",
        "http://a.test/%41%20escaped",
        "http://a.test/{braces}|^`",
        "http://a.test/naïve/ünïcode",
        "http://bücher.de/unicode-host",
        "http://:80/no-host",
        "http:///no-authority",
        "https://a.test/[x]",
    };
    for (const char* address : addresses) {
        const QString text = QString::fromUtf8(address);
        EXPECT_EQ(recommendationLogMessage(text).toStdString(),
                  urlForLog(QUrl(text, QUrl::TolerantMode)).toStdString())
            << address;
    }
}

TEST(RecommendationLogUrl, DropsUserInformationQueryAndFragment)
{
    EXPECT_EQ(urlForLog(QUrl(QStringLiteral("https://ann:pw@h.test:444/p/q.zip?sign=1#f"))),
              QStringLiteral("https://h.test:444/p/q.zip"));
    EXPECT_EQ(urlForLog(QUrl(QStringLiteral("file:///tmp/a?b"))), QStringLiteral("file:///tmp/a"));
}

} // namespace
