#pragma once

// Typed readers of the configuration tree and the enumeration name tables.
// Boost stays inside the library: only its sources include this header.

#include <boost/bimap.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <string>

namespace Ambrine {

using NameTable = boost::bimap<std::int32_t, std::string>;

// Process-wide value/name tables, filled once by fillNameTables() (the
// ConfigParser constructor calls it) and read-only afterwards.
extern NameTable g_infillFillTypes;
extern NameTable g_supportTypes;
extern NameTable g_colorManagerTypes;
void fillNameTables();

// The text of `path` ("section.key") cut at the first '#' and without
// trailing white space. Throws boost::property_tree::ptree_bad_path when the
// section or key is missing.
std::string get_config_string(const boost::property_tree::ptree& tree, const std::string& path);

// The parsed value of `path`, or `fallback` when the key is missing or its
// text does not parse. Never throws. Instantiated for float, int and bool; a
// non-finite float counts as unparsable.
template <class T>
T get_config_value(const boost::property_tree::ptree& tree, const std::string& path, T fallback);
template <>
float get_config_value<float>(const boost::property_tree::ptree& tree, const std::string& path, float fallback);
template <>
int get_config_value<int>(const boost::property_tree::ptree& tree, const std::string& path, int fallback);
template <>
bool get_config_value<bool>(const boost::property_tree::ptree& tree, const std::string& path, bool fallback);

// For enumerations: the value whose name (case-sensitive) is the text.
template <class E>
E get_config_value(const boost::property_tree::ptree& tree, const std::string& path, E fallback,
                   const NameTable& names);

namespace detail {
bool findConfigString(const boost::property_tree::ptree& tree, const std::string& path, std::string& text);
}

template <class E>
E get_config_value(const boost::property_tree::ptree& tree, const std::string& path, E fallback,
                   const NameTable& names)
{
    std::string text;
    if (!detail::findConfigString(tree, path, text))
        return fallback;
    const auto it = names.right.find(text);
    return it == names.right.end() ? fallback : static_cast<E>(it->second);
}

} // namespace Ambrine
