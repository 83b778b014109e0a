#pragma once

// Screen colours to the colours the full-colour printer produces: RGBA
// pixels through ICC transforms sRGB -> printer CMYK -> sRGB (Little CMS),
// with the printer's CMYK tone table and the ink-limiting rule in between.
// The profiles and the tone table are the ones the slicing engine reads.
// Calls may overlap: the two transforms are built once per profile version
// (a changed profile file is picked up on the next call) and shared.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QString>

class QImage;

namespace graph {

class RgbaConvert
{
public:
    using ToneTable = std::vector<std::array<float, 5>>;

    // Profiles and tone table from the bundle's Resources/engine folder.
    RgbaConvert();
    // Profiles and tone table from the "engine" folder under resourcesDir.
    explicit RgbaConvert(const QString& resourcesDir);

    // The bundle's Resources folder: the program's folder + "/../Resources".
    static QString resourcesDir();

    const QString& srgbProfilePath() const { return m_srgbProfilePath; }
    const QString& cmykProfilePath() const { return m_cmykProfilePath; }
    const QString& toneTablePath() const { return m_toneTablePath; }
    bool isToneTableLoaded() const { return m_toneTableLoaded; }

    // Reads rows of five comma-separated numbers; true only for 256 rows.
    static bool loadCMYKLinearTable(const QString& path, ToneTable& table);

    bool convert(std::vector<unsigned char>& rgba) const;
    bool convertFromUniform(std::uint32_t in, std::uint32_t& out) const;
    bool convertFromColorArray(const std::vector<std::uint32_t>& in, std::vector<std::uint32_t>& out) const;
    bool convertFromImage(const QImage& in, QImage& out) const;

    static bool processImage(const std::string& inputProfile, const std::string& outputProfile,
                             unsigned char* rgba, unsigned char* cmyka, std::size_t count, const ToneTable& table,
                             bool useTable);
    static void processPixel(unsigned char* p, const ToneTable& table, bool useTable);

private:
    struct Transforms;
    std::shared_ptr<const Transforms> transforms() const;

    QString m_srgbProfilePath;
    QString m_cmykProfilePath;
    QString m_toneTablePath;
    ToneTable m_toneTable;
    bool m_toneTableLoaded = false;
    mutable std::mutex m_transformsMutex;
    mutable std::shared_ptr<const Transforms> m_transforms;
};

} // namespace graph
