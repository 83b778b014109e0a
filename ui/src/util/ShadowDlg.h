#pragma once

#include <QDialog>
#include <QVBoxLayout>

// A frameless translucent dialog that paints a white rounded card with a
// soft shadow in a transparent margin of `shadowWidth` pixels around it. The
// size and position operations below hide QWidget's and count the card only.
class ShadowDlg : public QDialog
{
public:
    ShadowDlg(QWidget* parent, int cornerRadius, int shadowWidth, Qt::WindowFlags flags);

    QVBoxLayout* mainLayout() { return &m_content; }
    int shadowWidth() const { return m_shadow; }
    int cornerRadius() const { return m_radius; }

    int width() const { return QDialog::width() - 2 * m_shadow; }
    int height() const { return QDialog::height() - 2 * m_shadow; }
    void setFixedSize(int w, int h) { QDialog::setFixedSize(w + 2 * m_shadow, h + 2 * m_shadow); }
    void setFixedWidth(int w) { QDialog::setFixedWidth(w + 2 * m_shadow); }
    void setFixedHeight(int h) { QDialog::setFixedHeight(h + 2 * m_shadow); }
    void setMaximumWidth(int w) { QDialog::setMaximumWidth(w + 2 * m_shadow); }
    void setMinimumSize(int w, int h) { QDialog::setMinimumSize(w + 2 * m_shadow, h + 2 * m_shadow); }
    void setMinimumWidth(int w) { QDialog::setMinimumWidth(w + 2 * m_shadow); }
    void move(int x, int y) { QDialog::move(x - m_shadow, y - m_shadow); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The top-level layout: the title band (if any) above the content layout.
    QVBoxLayout* outerLayout() { return m_outer; }

private:
    int m_shadow;
    int m_radius;
    QVBoxLayout m_content;
    QVBoxLayout* m_outer;
};
