#pragma once

#include <QIntValidator>
#include <QLineEdit>

// A validator whose fix-up turns an unacceptable text into the range's bottom.
class IntValidator : public QIntValidator
{
public:
    using QIntValidator::QIntValidator;
    void fixup(QString& input) const override;
};

// Decimal digits only, within the range.
class IpValidator : public IntValidator
{
public:
    using IntValidator::IntValidator;
    State validate(QString& input, int& pos) const override;
};

// One part of the address field.
class _Ip4PartEdit : public QLineEdit
{
    Q_OBJECT

public:
    _Ip4PartEdit(int bottom, int top);
    // Sets the text only when the part's validator accepts it.
    void setText(const QString& text);

signals:
    void curToEnd();
    void curToHome();
    void curToNext();
    void curToPre();
    void textFinished();

public slots:
    void curInHead();
    void curInLast();
    void select();
    void onTextEdited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    IpValidator m_validator;
    int m_top;
    bool m_typing = true;
};

// An IPv4 address, optionally with a port, in four (five) digit parts; the
// focus moves on when a part is complete or a dot is typed.
class Ip4Edit : public QLineEdit
{
public:
    Ip4Edit(const QString& ip, const QString& port, bool addressOnly);

    // Takes exactly four parts; an out-of-range part keeps its old text.
    void setIp(const QString& ip);
    // The four octets as they stand, joined by dots.
    QString ip() const;
    _Ip4PartEdit* part(int i) { return i < 4 ? &m_octets[i] : &m_port; }

private:
    void setupLayout();
    void connectEvent();

    _Ip4PartEdit m_octets[4] = {{0, 255}, {0, 255}, {0, 255}, {0, 255}};
    _Ip4PartEdit m_port{0, 65535};
    bool m_addressOnly;
};
