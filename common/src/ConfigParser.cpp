/*
 * Loads, saves, defaults and clamps a slicer configuration by walking the rows of configKeys(),
 * with the variant choosing which rows, defaults and ranges apply. Loading parses the ini text
 * into a tree, fills a fresh record with defaults, overwrites what the tree holds, clamps, and
 * only then hands the record to the caller. Saving clamps a copy and writes it section by section.
 * The helpers reach members through fieldOf, so a row's kind decides both the cast and the text
 * form.
 */
#include "common/ConfigParser.h"

#include "ConfigKeys.h"
#include "ConfigValues.h"
#include "common/FStream.h"
#include "common/VirtualFile.h"

#include <boost/property_tree/ini_parser.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>

namespace Ambrine {

namespace pt = boost::property_tree;

namespace {

// T must be the member's real type, because the pointer comes back as void* and the cast cannot
// check it. Callers choose T from def.kind.
template <class T>
T& fieldOf(const KeyDef& def, slicer_config_t& cfg)
{
    return *static_cast<T*>(def.field(cfg));
}

template <class T>
void clampField(T& value, const KeyRange& range)
{
    if (!range.has)
        return;
    // The bounds are narrowed to T before comparing, so a Float is held against the float nearest
    // to the table's double, and an Int against a whole number.
    const T lo = static_cast<T>(range.lo);
    const T hi = static_cast<T>(range.hi);
    if (value < lo)
        value = lo;
    else if (value > hi)
        value = hi;
}

// The member's current value serves as the fallback, so set_default must have run before. A
// missing key or unreadable text then leaves the default in place.
void readKey(const pt::ptree& tree, const KeyDef& def, slicer_config_t& cfg)
{
    const std::string path = std::string(def.section) + '.' + def.key;
    switch (def.kind) {
    case KeyKind::Float: {
        float& v = fieldOf<float>(def, cfg);
        v = get_config_value<float>(tree, path, v);
        break;
    }
    case KeyKind::Int: {
        std::int32_t& v = fieldOf<std::int32_t>(def, cfg);
        v = get_config_value<int>(tree, path, v);
        break;
    }
    case KeyKind::Bool: {
        bool& v = fieldOf<bool>(def, cfg);
        v = get_config_value<bool>(tree, path, v);
        break;
    }
    case KeyKind::FillType: {
        auto& v = fieldOf<infill_fill_type_t>(def, cfg);
        v = get_config_value(tree, path, v, g_infillFillTypes);
        break;
    }
    case KeyKind::SupportType: {
        auto& v = fieldOf<support_type_t>(def, cfg);
        v = get_config_value(tree, path, v, g_supportTypes);
        break;
    }
    case KeyKind::ColorManagerType: {
        auto& v = fieldOf<colorManager_type_t>(def, cfg);
        v = get_config_value(tree, path, v, g_colorManagerTypes);
        break;
    }
    }
}

template <class E>
void writeName(std::ostream& out, E value, const NameTable& names)
{
    // The key text is already out; an unnamed value throws bimap's
    // std::out_of_range here.
    out << names.left.at(static_cast<std::int32_t>(value));
}

// Bools follow the stream's own flags, so the caller sets boolalpha first; without it they would
// come out as 1 or 0. The record is taken by non-const reference only because KeyDef::field asks
// for one.
void writeFieldValue(std::ostream& out, const KeyDef& def, slicer_config_t& cfg)
{
    switch (def.kind) {
    case KeyKind::Float: out << fieldOf<float>(def, cfg); break;
    case KeyKind::Int: out << fieldOf<std::int32_t>(def, cfg); break;
    case KeyKind::Bool: out << fieldOf<bool>(def, cfg); break;
    case KeyKind::FillType: writeName(out, fieldOf<infill_fill_type_t>(def, cfg), g_infillFillTypes); break;
    case KeyKind::SupportType: writeName(out, fieldOf<support_type_t>(def, cfg), g_supportTypes); break;
    case KeyKind::ColorManagerType:
        writeName(out, fieldOf<colorManager_type_t>(def, cfg), g_colorManagerTypes);
        break;
    }
}

void writeValue(std::ostream& out, const KeyDef& def, slicer_config_t& cfg)
{
    out << def.key << " = ";
    writeFieldValue(out, def, cfg);
    out << '\n';
}

// Whether the key's text, read on its own, gives exactly what the record
// now holds. The typed readers return their fallback on failure, so a text
// that reads the same under two different fallbacks was understood.
bool takenAsWritten(const pt::ptree& tree, const std::string& path, const std::string& text, const KeyDef& def,
                    slicer_config_t& cfg)
{
    switch (def.kind) {
    case KeyKind::Float: {
        // "abc" reads as 0 and then as 1, so the two differ and the text was not understood. The
        // second test compares with the clamped record: a readable 9 that was cut to 5 also counts
        // as not taken.
        const float a = get_config_value<float>(tree, path, 0.0f);
        return a == get_config_value<float>(tree, path, 1.0f) && a == fieldOf<float>(def, cfg);
    }
    case KeyKind::Int: {
        const int a = get_config_value<int>(tree, path, 0);
        return a == get_config_value<int>(tree, path, 1) && a == fieldOf<std::int32_t>(def, cfg);
    }
    case KeyKind::Bool:
        // Only the two words: "yes", "1" or "truest" are read, but not as written.
        return (text == "true" || text == "false") && fieldOf<bool>(def, cfg) == (text == "true");
    case KeyKind::FillType:
        // Knowing the name is enough here, since set_range leaves the named kinds alone and the
        // member still holds what readKey found.
        return g_infillFillTypes.right.count(text) != 0;
    case KeyKind::SupportType:
        return g_supportTypes.right.count(text) != 0;
    case KeyKind::ColorManagerType:
        return g_colorManagerTypes.right.count(text) != 0;
    }
    return true;
}

// Runs after set_range, so it reports clamped values as well as unreadable ones: infill.rectSize =
// 9 yields the path, "9" and "5". A key absent from the file is not reported, but one with empty
// text is.
void collectFallbacks(const pt::ptree& tree, const KeyDef& def, slicer_config_t& cfg,
                      std::vector<ConfigFallback>& fallbacks)
{
    const std::string path = std::string(def.section) + '.' + def.key;
    std::string text;
    if (!detail::findConfigString(tree, path, text) || takenAsWritten(tree, path, text, def, cfg))
        return;
    std::ostringstream used;
    used << std::boolalpha;
    writeFieldValue(used, def, cfg);
    fallbacks.push_back({path, text, used.str()});
}

} // namespace

ConfigParser::ConfigParser(Variant variant)
    : m_variant(variant)
{
    fillNameTables();
}

void ConfigParser::load(const QString& path, slicer_config_t& cfg, std::vector<ConfigFallback>* fallbacks) const
{
    FStream in(m_variant);
    // FStream hands an engine mode straight to the file, while for the program it takes 0 as
    // reading and any other number as writing.
    in.open(path, m_variant == Variant::Engine ? int(IVirtualFile::OPEN_READ) : 0);
    load(in, cfg, fallbacks);
}

void ConfigParser::load(std::istream& in, slicer_config_t& cfg, std::vector<ConfigFallback>* fallbacks) const
{
    pt::ptree tree;
    // Malformed text makes read_ini throw here, before anything of the caller's has been touched.
    pt::read_ini(in, tree);

    // All work goes into a local record, so an exception on the way leaves cfg as it was.
    slicer_config_t parsed;
    set_default(parsed);
    for (const KeyDef& def : configKeys()) {
        if (isReadBy(def, m_variant))
            readKey(tree, def, parsed);
    }
    // Must follow all the reads, since the precision rules compare several keys with each other,
    // and must precede collectFallbacks, which compares the text with the final values.
    set_range(parsed);
    if (fallbacks) {
        // Gathered apart and appended in one go, so that a throw halfway does not leave a partial
        // report in the caller's list. Entries already there are kept.
        std::vector<ConfigFallback> found;
        for (const KeyDef& def : configKeys()) {
            if (isReadBy(def, m_variant))
                collectFallbacks(tree, def, parsed, found);
        }
        fallbacks->insert(fallbacks->end(), found.begin(), found.end());
    }
    cfg = parsed;
}

void ConfigParser::save(const QString& path, const slicer_config_t& cfg) const
{
    FStream out(m_variant);
    // Set before opening and writing so that a failed write throws instead of only marking the
    // stream.
    out.exceptions(std::ios::badbit | std::ios::failbit);
    out.open(path, m_variant == Variant::Engine ? int(IVirtualFile::OPEN_WRITE) : 1);
    save(out, cfg);
    // The device buffers; a late write error must still reach the caller.
    out.flush();
}

void ConfigParser::save(std::ostream& out, const slicer_config_t& cfg) const
{
    // Clamping works in place, so it is done on a copy and the caller's record stays unchanged.
    slicer_config_t copy = cfg;
    set_range(copy);
    if (m_variant == Variant::Program)
        copy.color.isCreateTiff = false;

    out << std::boolalpha;
    const char* section = nullptr;
    for (const KeyDef& def : configKeys()) {
        if (!isWrittenBy(def, m_variant))
            continue;
        // Names are compared by content, as equal literals need not share an address. The header
        // is written on the first row that passes the filter, so a section the variant does not
        // write, such as ContourCompensate for the engine, leaves no empty header.
        if (!section || std::strcmp(section, def.section) != 0) {
            if (section)
                out << '\n';
            section = def.section;
            out << '[' << section << "]\n";
        }
        writeValue(out, def, copy);
    }
}

// Builds a byte string that is equal for two records when the values this variant reads are equal,
// bit for bit. Numbers go in as raw memory in the host's byte order: raft.layerCnt gives its path,
// '=', four bytes and ';'. The result may contain zero bytes, so use its size and not a C string.
// Nothing is clamped here.
std::string ConfigParser::valueBytes(const slicer_config_t& cfg) const
{
    slicer_config_t copy = cfg;
    std::string out;
    const auto append = [&out](const auto& value) {
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    for (const KeyDef& def : configKeys()) {
        if (!isReadBy(def, m_variant))
            continue;
        out.append(def.section).append(1, '.').append(def.key).append(1, '=');
        switch (def.kind) {
        case KeyKind::Float: append(fieldOf<float>(def, copy) + 0.0f); break; // -0 as +0
        case KeyKind::Int: append(fieldOf<std::int32_t>(def, copy)); break;
        case KeyKind::Bool: append(char(fieldOf<bool>(def, copy) ? 1 : 0)); break;
        case KeyKind::FillType: append(std::int32_t(fieldOf<infill_fill_type_t>(def, copy))); break;
        case KeyKind::SupportType: append(std::int32_t(fieldOf<support_type_t>(def, copy))); break;
        case KeyKind::ColorManagerType: append(std::int32_t(fieldOf<colorManager_type_t>(def, copy))); break;
        }
        out.append(1, ';');
    }
    return out;
}

// Fills the rows of both variants, including those this variant does not read, so that no keyed
// member is left over from the record's earlier content.
void ConfigParser::set_default(slicer_config_t& cfg) const
{
    cfg = slicer_config_t{};
    const int v = variantIndex(m_variant);
    for (const KeyDef& def : configKeys()) {
        const double d = def.defaults[v];
        switch (def.kind) {
        case KeyKind::Float: fieldOf<float>(def, cfg) = static_cast<float>(d); break;
        case KeyKind::Int: fieldOf<std::int32_t>(def, cfg) = static_cast<std::int32_t>(d); break;
        case KeyKind::Bool: fieldOf<bool>(def, cfg) = d != 0; break;
        case KeyKind::FillType: fieldOf<infill_fill_type_t>(def, cfg) = infill_fill_type_t(int(d)); break;
        case KeyKind::SupportType: fieldOf<support_type_t>(def, cfg) = support_type_t(int(d)); break;
        case KeyKind::ColorManagerType: fieldOf<colorManager_type_t>(def, cfg) = colorManager_type_t(int(d)); break;
        }
    }
    // This member has no row in the table, so it is set by hand.
    cfg.ContourCompensate.z = 0;
}

// Limits each value by itself first and then brings the precision values into order. Rows the
// variant neither reads nor writes are left as they are.
void ConfigParser::set_range(slicer_config_t& cfg) const
{
    const int v = variantIndex(m_variant);
    for (const KeyDef& def : configKeys()) {
        if (!isReadBy(def, m_variant) && !isWrittenBy(def, m_variant))
            continue;
        if (def.kind == KeyKind::Float) {
            float& value = fieldOf<float>(def, cfg);
            // A NaN would slip through every comparison below.
            if (!std::isfinite(value))
                value = static_cast<float>(def.defaults[v]);
            clampField(value, def.ranges[v]);
        } else if (def.kind == KeyKind::Int) {
            clampField(fieldOf<std::int32_t>(def, cfg), def.ranges[v]);
        }
    }
    // The order of the two steps matters, since general is held against the support value already
    // lowered. With support 0.3, hollow 0.2, infill 0.15 and general 0.18, support becomes 0.2,
    // finest is 0.15 and general ends at 0.15. The lower bound of all four is 0.01, so lowering
    // cannot push one out of its range.
    auto& p = cfg.precision;
    if (p.support > p.hollow)
        p.support = p.hollow;
    const float finest = std::min(p.support, p.infill);
    if (p.general > finest)
        p.general = finest;
}

} // namespace Ambrine
