/*
 * Reads the image-list JSON into two maps keyed by layer number. The file holds four parallel
 * arrays, and position i in each of them describes the same layer; the colour array sets how many
 * entries are read.
 */
#include "utils/ImageList.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <cstdio>

namespace Ambrine {

void readImageList(ImageMap& images, BoxMap& boxes, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("open vdb json failed!");
        std::fflush(stdout);
        return;
    }
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray colours = root.value("img_color").toArray();
    const QJsonArray types = root.value("img_tmp").toArray();
    const QJsonArray box = root.value("img_box").toArray();
    const QJsonArray index = root.value("img_idx").toArray();
    for (int i = 0; i < colours.size(); ++i) {
        // Qt returns an undefined value past the end of an array, so a shorter array gives 0 or an
        // empty string here instead of failing.
        const int key = index.at(i).toInt();
        images[key] = QStringList{colours.at(i).toString(), types.at(i).toString()};
        std::array<int, 4> b{0, 0, 0, 0};
        const QJsonArray values = box.at(i).toArray();
        if (box.at(i).isArray() && values.size() == 4)
            for (int j = 0; j < 4; ++j)
                b[std::size_t(j)] = values.at(j).toInt();
        boxes[key] = b;
    }
}

} // namespace Ambrine
