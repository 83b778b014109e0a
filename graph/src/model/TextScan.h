#pragma once
// Internal: the line and token scanning shared by the text mesh formats.

#include <algorithm>
#include <cctype>
#include <cstdint>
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

inline char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when `s` begins with `word`, ASCII letters compared upper-cased.
inline bool startsWithNoCase(std::string_view s, std::string_view word)
{
    if (s.size() < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (upperAscii(s[i]) != upperAscii(word[i])) {
            return false;
        }
    }
    return true;
}

// strtof's result for the plain decimals mesh files are made of, without
// its cost: up to 7 significant digits and a small exponent give an exact
// float mantissa and power of ten, so one float operation rounds correctly.
// False for anything else; the caller then falls back to strtof.
inline bool parseSimpleFloat(std::string_view t, float& out)
{
    static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    std::size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        ++i;
    }
    std::uint32_t mantissa = 0;
    int digits = 0;
    int scale = 0;
    bool any = false;
    bool dot = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            any = true;
            if (mantissa == 0 && c == '0') {
                scale -= dot ? 1 : 0;
                continue;
            }
            if (++digits > 7) {
                return false;
            }
            mantissa = mantissa * 10 + static_cast<std::uint32_t>(c - '0');
            scale -= dot ? 1 : 0;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            break;
        }
    }
    if (!any) {
        return false;
    }
    if (i < t.size()) {
        if ((t[i] != 'e' && t[i] != 'E') || i + 1 >= t.size()) {
            return false;
        }
        int sign = 1;
        std::size_t k = i + 1;
        if (t[k] == '-' || t[k] == '+') {
            sign = t[k] == '-' ? -1 : 1;
            ++k;
        }
        int e = 0;
        if (k >= t.size()) {
            return false;
        }
        for (; k < t.size(); ++k) {
            if (t[k] < '0' || t[k] > '9' || e > 1000) {
                return false;
            }
            e = e * 10 + (t[k] - '0');
        }
        scale += sign * e;
    }
    if (mantissa == 0) {
        out = negative ? -0.0f : 0.0f;
        return true;
    }
    if (scale < -10 || scale > 10) {
        return false;
    }
    const float m = static_cast<float>(mantissa);
    const float v = scale < 0 ? m / kPow10[-scale] : m * kPow10[scale];
    out = negative ? -v : v;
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

inline void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Some exporters write OBJ and MTL text as UTF-16 behind a byte-order mark;
// read as bytes every statement would start with a zero and the file hold
// nothing. The text becomes UTF-8 (a lone surrogate becomes U+FFFD), and a
// UTF-8 mark is dropped so the first statement is seen.
inline void decodeByteOrderMark(std::string& text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        text.erase(0, 3);
        return;
    }
    if (text.size() < 2 || !((byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE))) {
        return;
    }
    const bool big = byte(0) == 0xFE;
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        return big ? (byte(i) << 8) | byte(i + 1) : (byte(i + 1) << 8) | byte(i);
    };
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
        std::uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < text.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                cp = 0xFFFD;
            }
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    text = std::move(out);
}

} // namespace graph::model::text
