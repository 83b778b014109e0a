#pragma once

#include "back/TextId.h"
#include "util/Singleton.h"

#include <QScopedPointer>
#include <QString>
#include <QVector>

#include <mutex>

class QTranslator;

// The user interface texts in the current language, one slot per TextId,
// and the two translators (the program's catalogue and Qt's) installed in
// the application. Built and retranslated on the GUI thread; get() may be
// called from any thread, also while the language changes.
class TextMgr : public Singleton<TextMgr>
{
public:
    TextMgr();
    ~TextMgr();

    // A copy of the slot; an id outside the table gives an empty text.
    static QString get(TextId id);
    // Reloads both catalogues for the language setting and refills the table.
    static void retranslate();

    void loadQtQm(const QString& language);
    void loadQm(QScopedPointer<QTranslator>& translator, const QString& dir, const QString& prefix,
                const QString& language);
    void setupText();
    void showExtraTs();

    // GUI-thread readers may index this directly; it is only replaced on
    // the GUI thread, under m_tableMutex.
    QVector<QString> m_textTbl;

private:
    QScopedPointer<QTranslator> m_appTranslator;
    QScopedPointer<QTranslator> m_qtTranslator;
    mutable std::mutex m_tableMutex;
};
