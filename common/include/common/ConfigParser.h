#pragma once

#include "common/SlicerConfig.h"
#include "common/Variant.h"

#include <iosfwd>
#include <string>
#include <vector>

class QString;

namespace Ambrine {

// Reads and writes the slicer configuration INI text. Holds no state; the
// variant picks the engine's or the main program's key set and defaults.
// Safe to use from several threads on different records.
// One value of the text that load() did not take as written: unreadable
// (the key's default is used instead) or outside its range (the bound, or
// the value the precision rules allow, is used).
struct ConfigFallback {
    std::string key;  // "section.key"
    std::string text; // the value as read, without comment and trailing blanks
    std::string used; // the value kept, written as save() writes it
};

class ConfigParser
{
public:
    explicit ConfigParser(Variant variant = processVariant());

    // Defaults, then every known key present in the text, then set_range().
    // Missing keys and unreadable values keep the default; non-finite numbers
    // take the key's default. Malformed INI (including a repeated section or
    // key) throws the INI reader's exception (a std::runtime_error) and
    // leaves `cfg` untouched. The path form throws the file layer's
    // std::runtime_error when the file cannot be opened.
    // With `fallbacks`, every key present in the text whose value was not
    // taken as written is appended there, in key-table order. Missing keys
    // take their defaults without a word.
    void load(const QString& path, slicer_config_t& cfg, std::vector<ConfigFallback>* fallbacks = nullptr) const;
    void load(std::istream& in, slicer_config_t& cfg, std::vector<ConfigFallback>* fallbacks = nullptr) const;

    // Writes a clamped copy of `cfg` as INI text, booleans as words (the
    // stream keeps boolalpha). An enumeration value without a name throws
    // std::out_of_range "bimap<>: invalid key" after the key text is
    // written. The path form creates or empties the file and throws on any
    // failed write.
    void save(const QString& path, const slicer_config_t& cfg) const;
    void save(std::ostream& out, const slicer_config_t& cfg) const;

    // Every value this variant reads, in key order, each with its key and its
    // exact bits: equal for two records that run alike, whatever text they
    // were read from (spacing, comments, order, keys the variant ignores).
    std::string valueBytes(const slicer_config_t& cfg) const;

    void set_default(slicer_config_t& cfg) const;
    // Replaces non-finite numbers with their defaults, clamps every ranged
    // key, then keeps precision.support <= hollow and
    // precision.general <= min(support, infill).
    void set_range(slicer_config_t& cfg) const;

    Variant variant() const { return m_variant; }

private:
    Variant m_variant;
};

} // namespace Ambrine
