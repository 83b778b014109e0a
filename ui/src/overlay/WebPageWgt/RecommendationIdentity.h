#pragma once

#include <QString>

class QUrl;

// What the recommendation page shares with the site it shows, and only
// while that site stands on the trusted origin: the application version,
// and the identity of the user signed in there.
class RecommendationIdentity
{
public:
    // Whether `url` belongs to the origin of `reference`: the reference is
    // http or https with a host; url has no user information and the same
    // scheme, host and port (443 for https and 80 otherwise when missing).
    // Path, query and fragment do not matter.
    static bool trustedOrigin(const QUrl& url, const QUrl& reference);

    // The script that posts {"command":"set_app_version",
    // "sequence_id":"10002","version":<version>} to the page's own origin.
    static QString appVersionScript(const QString& version);

    // One expression that reads the site's local storage and returns
    // {uid, did, sid} as strings (uid empty unless signed in), or null on
    // any exception.
    static QString identityScript();
};
