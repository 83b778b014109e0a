/*
 * Turns the text of configuration keys into typed values and holds the tables that link
 * enumeration numbers to their names. The typed readers fetch their text through findConfigString,
 * which strips comments and trailing space, and return the caller's fallback when the key is
 * missing. fillNameTables must run before a table is used, or every name would count as unknown.
 */
#include "ConfigValues.h"

#include <boost/lexical_cast.hpp>

#include <cmath>
#include <mutex>

namespace Ambrine {

NameTable g_infillFillTypes;
NameTable g_supportTypes;
NameTable g_colorManagerTypes;

// The left side of each table maps number to name for writing, the right side name to number for
// reading. The numbers must match the enumerations, because both directions cast them directly.
void fillNameTables()
{
    // call_once rather than the test for emptiness alone: two first
    // constructions on different threads must not fill a table twice.
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        using V = NameTable::value_type;
        if (g_infillFillTypes.empty()) {
            g_infillFillTypes.insert(V(0, "rectGrid"));
            g_infillFillTypes.insert(V(1, "support"));
            g_infillFillTypes.insert(V(2, "supportGrid"));
        }
        if (g_supportTypes.empty()) {
            g_supportTypes.insert(V(0, "solid"));
            g_supportTypes.insert(V(1, "post"));
            g_supportTypes.insert(V(2, "grid"));
        }
        if (g_colorManagerTypes.empty()) {
            g_colorManagerTypes.insert(V(0, "ICC"));
            g_colorManagerTypes.insert(V(1, "AI"));
        }
    });
}

namespace detail {

// Returns false only for a missing key; a key with nothing after '=' gives true and an empty text.
bool findConfigString(const boost::property_tree::ptree& tree, const std::string& path, std::string& text)
{
    const auto child = tree.get_child_optional(boost::property_tree::ptree::path_type(path, '.'));
    if (!child)
        return false;
    text = child->data();
    // Cutting at '#' comes before trimming, so "1.5  # note" loses the note and then the spaces
    // before it, leaving "1.5".
    const auto hash = text.find('#');
    if (hash != std::string::npos)
        text.erase(hash);
    const auto last = text.find_last_not_of(" \t\n\v\f\r");
    // When only white space is left, last is npos and the whole text is erased.
    text.erase(last == std::string::npos ? 0 : last + 1);
    return true;
}

} // namespace detail

std::string get_config_string(const boost::property_tree::ptree& tree, const std::string& path)
{
    std::string text;
    if (!detail::findConfigString(tree, path, text))
        throw boost::property_tree::ptree_bad_path("No such node", boost::property_tree::ptree::path_type(path, '.'));
    return text;
}

template <>
float get_config_value<float>(const boost::property_tree::ptree& tree, const std::string& path, float fallback)
{
    std::string text;
    if (!detail::findConfigString(tree, path, text))
        return fallback;
    float value = 0;
    // The whole text has to convert, so "1.5mm" gives the fallback. "inf" and "nan" do convert,
    // which is why the finite test follows.
    if (!boost::conversion::try_lexical_convert(text, value) || !std::isfinite(value))
        return fallback;
    return value;
}

// Reads an optional sign and decimal digits by hand; "12.5", "0x10" or a sign alone give the
// fallback, as does a number outside the int range.
template <>
int get_config_value<int>(const boost::property_tree::ptree& tree, const std::string& path, int fallback)
{
    std::string text;
    if (!detail::findConfigString(tree, path, text))
        return fallback;
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        pos = 1;
    if (pos == text.size())
        return fallback;
    // The negative side reaches one further, so that -2147483648 is accepted while 2147483648 is
    // not.
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    long long magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9')
            return fallback;
        magnitude = magnitude * 10 + (c - '0');
        // Testing after each digit keeps magnitude far below the long long limit, however long the
        // text is.
        if (magnitude > limit)
            return fallback;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

template <>
bool get_config_value<bool>(const boost::property_tree::ptree& tree, const std::string& path, bool fallback)
{
    std::string text;
    if (!detail::findConfigString(tree, path, text) || text.empty())
        return fallback;
    // A prefix test that respects case: any other non-empty text, "True" and "1" included, reads
    // as false and does not use the fallback.
    return text.rfind("true", 0) == 0;
}

} // namespace Ambrine
