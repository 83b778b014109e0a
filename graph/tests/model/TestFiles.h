#pragma once
// Small helpers for writing fixture files into a private scratch folder.

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace modeltest {

class Scratch
{
public:
    std::string path(const std::string& name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }
    std::string write(const std::string& name, const std::string& content) const
    {
        const std::string p = path(name);
        QDir().mkpath(QFileInfo(QString::fromStdString(p)).absolutePath());
        std::ofstream out(p, std::ios::binary);
        out << content;
        return p;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace modeltest
