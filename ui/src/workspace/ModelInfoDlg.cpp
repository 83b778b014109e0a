/*
 * Shows a two-column table whose rows are addressed by the Row enum, which indexes the title
 * labels, the value labels and the grid lines alike. The constructor lays out all six rows once;
 * each exec() then hides the two that do not suit the model and fills in the rest before the
 * dialog opens. Titles come from translate(), values only from exec(), so a language change while
 * the dialog is open renews the titles and leaves the values as they are.
 */
#include "workspace/ModelInfoDlg.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "util/Utils.h"

#include <graph/ModelManager.h>

#include <QEvent>
#include <QGridLayout>

ModelInfoDlg::ModelInfoDlg(QWidget* parent)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
{
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(30);
    grid->setVerticalSpacing(16);
    for (int row = 0; row < RowCount; ++row) {
        m_titles[std::size_t(row)].setStyleSheet(QStringLiteral("color: #999999"));
        m_values[std::size_t(row)].setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(&m_titles[std::size_t(row)], row, 0);
        grid->addWidget(&m_values[std::size_t(row)], row, 1, Qt::AlignRight);
    }
    mainLayout()->addLayout(grid);
    mainLayout()->addSpacing(16);
    mainLayout()->addLayout(Utils::newCenterWgtsLayout(&m_ok, QBoxLayout::LeftToRight));
    translate();
    connect(&m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void ModelInfoDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::ModelsInfomation));
    // The order must match the Row enum, because the loop below pairs each text with the label of
    // the same index.
    const TextId titles[RowCount] = {TextId::ModelName, TextId::Dimensions,  TextId::Triangle,
                                     TextId::PointCount, TextId::LayerHeight, TextId::Layers};
    for (int row = 0; row < RowCount; ++row)
        m_titles[std::size_t(row)].setText(TextMgr::get(titles[row]) + QLatin1Char(':'));
    m_ok.setText(TextMgr::get(TextId::OK));
}

int ModelInfoDlg::exec()
{
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    // With several models picked only the first is described; an empty pick or a null first entry
    // ends here, before any label is touched.
    if (picked.empty() || !picked.front())
        return QDialog::Rejected;
    const graph::ModelPtr& model = picked.front();
    const bool mesh = graph.isMeshModel(model);
    // Both pairs of rows are set in each run, since the dialog may be used again for the other
    // kind of model and would otherwise keep rows hidden by the last run.
    for (int row : {int(TriangleRow), int(PointRow)}) {
        m_titles[std::size_t(row)].setVisible(mesh);
        m_values[std::size_t(row)].setVisible(mesh);
    }
    for (int row : {int(LayerHeightRow), int(LayersRow)}) {
        m_titles[std::size_t(row)].setVisible(!mesh);
        m_values[std::size_t(row)].setVisible(!mesh);
    }
    graph::ModelInfo info;
    graph.getModelInfo(model, info, false);
    m_values[NameRow].setText(QString::fromStdString(info.name));
    const bramesh::Vector3 size = info.aabb.getSize();
    // Two fixed decimals per axis: a box of 10 by 20.5 by 3.456 reads "10.00 x 20.50 x 3.46 mm".
    m_values[SizeRow].setText(QStringLiteral("%1 x %2 x %3 mm")
                                  .arg(double(size.x), 0, 'f', 2)
                                  .arg(double(size.y), 0, 'f', 2)
                                  .arg(double(size.z), 0, 'f', 2));
    if (mesh) {
        m_values[TriangleRow].setText(QString::number(info.facetCount));
        m_values[PointRow].setText(QString::number(info.vertexCount));
    } else {
        m_values[LayerHeightRow].setText(QStringLiteral("%1 mm").arg(double(info.layerThickness), 0, 'f', 3));
        m_values[LayersRow].setText(QString::number(info.layerCount));
    }
    return BrtBaseDlg::exec();
}

void ModelInfoDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        translate();
    BrtBaseDlg::changeEvent(event);
}

#include "moc_ModelInfoDlg.cpp"
