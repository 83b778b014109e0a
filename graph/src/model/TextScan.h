#pragma once
// Internal: the line and token scanning shared by the text mesh formats.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace graph::model::text {

// Lines longer than this are dropped whole by the text readers.
constexpr std::size_t kMaxLine = 1023;

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

inline std::string_view trim(std::string_view s)
{
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// True when `s` begins with `word`, letters compared upper-cased.
inline bool startsWithNoCase(std::string_view s, std::string_view word)
{
    if (s.size() < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(s[i])) != std::toupper(static_cast<unsigned char>(word[i]))) {
            return false;
        }
    }
    return true;
}

inline std::vector<std::string_view> splitWs(std::string_view s)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) {
            ++i;
        }
        const std::size_t b = i;
        while (i < s.size() && !isSpace(s[i])) {
            ++i;
        }
        if (i > b) {
            out.push_back(s.substr(b, i - b));
        }
    }
    return out;
}

// Walks the lines of a text held in memory; over-long lines are flagged so
// the caller can drop them whole.
class LineReader
{
public:
    explicit LineReader(std::string_view text) : m_text(text) {}
    bool next(std::string_view& line, bool& tooLong)
    {
        if (m_pos >= m_text.size()) {
            return false;
        }
        const std::size_t end = std::min(m_text.find('\n', m_pos), m_text.size());
        line = m_text.substr(m_pos, end - m_pos);
        tooLong = line.size() > kMaxLine;
        m_pos = end + 1;
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

inline bool readWholeFile(const std::string& path, std::string& data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return false;
    }
    data.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(data.data(), size));
}

} // namespace graph::model::text
