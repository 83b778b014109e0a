#pragma once

#include <QString>

class QRegularExpression;
class QUrl;

// What the recommendation page may write to the log about the site: the
// site's addresses often carry signed tokens in their query, and its texts
// can echo credentials.

// The address without user information, query and fragment.
QString urlForLog(const QUrl& url);

// A text from the site, made fit for the log: cut to its first 2048
// characters; every address "http://" or "https://" (scheme in lower case)
// up to white space, a quote, "<" or ">" written as urlForLog writes it; and
// after a credential key word (access_token, refresh_token, token,
// authorization, password, secret, ticket, sign; any case) with its ":" or
// "=", the value, with a leading "Bearer", replaced by "[redacted]".
QString recommendationLogMessage(QString text);

// The two patterns recommendationLogMessage applies (the benchmark measures
// them alone).
const QRegularExpression& recommendationAddressPattern();
const QRegularExpression& recommendationCredentialPattern();
