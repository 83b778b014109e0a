#pragma once

#include <QObject>
#include <QString>

#include <functional>

// What a button of the recommendation site asks for (the values are the
// site's wire values).
enum DownloadType : int {
    DownloadModel = 0,    // "download": save where the user picks
    DownloadAllModels = 1, // "download_all": a whole set, saved like "download"
    DownloadAndOpen = 2,  // "open": save into Downloads, unpack, load
};

// The web channel object "cppObject" of the recommendation page: the site's
// buttons call onButtonClicked with four strings, which becomes one of the
// two signals. A call acts only while the gate says the page that sent it
// stands on the trusted origin, and only for an http or https address with a
// host; anything else is logged and dropped, so a foreign page, or a file:
// or javascript: address, starts and opens nothing.
class DownloadBridge : public QObject
{
    Q_OBJECT

public:
    explicit DownloadBridge(QObject* parent = nullptr);

    // Asked at every call; without a gate every call is refused.
    void setTrustGate(std::function<bool()> gate) { m_trusted = std::move(gate); }

signals:
    void downloadAction(QString modelName, DownloadType type, QString url);
    void originUrlAction(QString url);

public slots:
    void onButtonClicked(const QString& modelId, const QString& modelName, const QString& action,
                         const QString& url);

private:
    std::function<bool()> m_trusted;
};

Q_DECLARE_METATYPE(DownloadType)
