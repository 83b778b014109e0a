#pragma once

#include "util/PellPushButton.h"
#include "util/TranslateWgt.h"
#include "util/Utils.h"

#include <QLabel>
#include <QStringList>

#include <vector>

// Kind of an ink warning.
enum InkWarningType : int { InkWarningLow = 0, InkWarningDetectFailed = 1, InkWarningTemperature = 2 };

// Height in pixels of `text` laid out in `font` at `width`, wrapping at words
// and, where a word does not fit, anywhere.
int promptTextHeight(const QString& text, const QFont& font, int width);

// One ink warning of the prompt centre: a heading, the sentence naming the
// inks concerned and a link to the printing-status panel. The prompt centre
// decides which inks it names and when it is listed; the row formats itself
// and records when its ink list last changed.
class InkWarningItemWgt : public TranslateWgt
{
public:
    InkWarningItemWgt(InkType ink, InkWarningType type, QWidget* parent);

    // Replaces the ink list; an unchanged set (in any order) only re-asserts
    // the warning, an empty one ends it.
    void setWarningInks(const std::vector<InkType>& inks);

    void translate() override;
    void onFontSizeChanged(int size) override;

    QLabel* headingLabel() { return &m_heading; }
    QLabel* textLabel() { return &m_text; }
    TextBtn* detailsButton() { return &m_details; }

    const InkType ink;
    const InkWarningType warningType;
    QString inksText;
    QStringList inkNames;
    qint64 updateAt = 0;
    bool isNew = false;
    bool warn = false;
    bool show = false;
    int lineCount = 0;

private:
    QLabel m_heading;
    QLabel m_text;
    TextBtn m_details;
};
