#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

// Draws the rows of a drop-down list as one rounded block, the selected row
// in blue.
class ItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The kit's drop-down list: height follows the UI font size, the popup opens
// frameless right under the box at its width, the placeholder shows while
// nothing is chosen, and the wheel never changes the choice.
class ComboBox : public QComboBox
{
public:
    ComboBox(const QString& borderColor, const QString& hoverBorderColor);

    void updateStyleSheet(int fontSize);
    void comboBoxStyleSheet(int height, int arrowWidth);
    void showPopup() override;
    QWidget* popupContainer() const { return m_container; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_border;
    QString m_hoverBorder;
    QWidget* m_container = nullptr;
};
