// Text, path, name and time helpers of PublicFunc.

#include <cctype>
#include <cstring>
#include <ctime>

#include <QDir>
#include <QString>

#include "graph/PublicFunc.h"

namespace graph {

namespace {

// C-locale classes; bytes of 0x80 and above are neither space nor letters.
bool isSpace(char c)
{
    // The cast comes first because passing a negative char to the cctype functions is undefined.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && std::isspace(u) != 0;
}

char upper(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 ? static_cast<char>(std::toupper(u)) : c;
}

char lower(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 ? static_cast<char>(std::tolower(u)) : c;
}

} // namespace

// Shifts the text within its own buffer and returns the pointer it was given, so an allocated
// buffer can still be released through the result.
char* PublicFunc::leftTrim(char* text)
{
    char* p = text;
    while (*p && isSpace(*p))
        ++p;
    // The ranges overlap, hence memmove; the + 1 carries the terminator along.
    if (p != text)
        std::memmove(text, p, std::strlen(p) + 1);
    return text;
}

// Works in place, so the buffer must be writable. Text made only of spaces is already empty after
// leftTrim, and n stays 0.
char* PublicFunc::trim(char* text)
{
    leftTrim(text);
    std::size_t n = std::strlen(text);
    while (n > 0 && isSpace(text[n - 1]))
        --n;
    text[n] = '\0';
    return text;
}

std::string& PublicFunc::trim(std::string& text)
{
    std::size_t begin = 0;
    while (begin < text.size() && isSpace(text[begin]))
        ++begin;
    // Stopping at begin keeps the length from going negative when the whole text is space.
    std::size_t end = text.size();
    while (end > begin && isSpace(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);
    return text;
}

// Matches a whole word at the start: "solid part" starts with "solid", "solids" does not. A byte
// of 0x80 or above also ends the word, so non-ASCII text may follow directly.
bool PublicFunc::startWithWord(const char* text, const char* word, bool caseSensitive)
{
    const std::size_t n = std::strlen(word);
    // This also keeps the reads below in bounds: text[n] is at worst the terminator.
    if (std::strlen(text) < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const bool same = caseSensitive ? text[i] == word[i] : upper(text[i]) == upper(word[i]);
        if (!same)
            return false;
    }
    const char next = text[n];
    return next == '\0' || isSpace(next) || static_cast<unsigned char>(next) >= 0x80;
}

// Runs of space act as one separator, so " a  b " gives "a" and "b" and no word is ever empty.
std::vector<std::string> PublicFunc::split(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        std::size_t j = i;
        while (j < text.size() && !isSpace(text[j]))
            ++j;
        // j equals i only when trailing space was skipped and the text has ended.
        if (j > i)
            words.push_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

// Unlike the version that splits on space, this keeps empty fields: "a,,b," gives "a", "", "b",
// "". Only an empty text gives no fields at all.
std::vector<std::string> PublicFunc::split(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    if (text.empty())
        return fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = text.find(separator, start);
        if (pos == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

std::string PublicFunc::toUpper(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = upper(c);
    return out;
}

std::string PublicFunc::toLower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = lower(c);
    return out;
}

// A backslash is looked for only when the path has no forward slash; a path with neither is
// returned whole.
std::string PublicFunc::getFileName(const std::string& path)
{
    std::size_t pos = path.rfind('/');
    if (pos == std::string::npos)
        pos = path.rfind('\\');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

// Cuts at the last dot only, so "a.tar.gz" gives "a.tar".
std::string PublicFunc::getBaseName(const std::string& path)
{
    const std::string name = getFileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string PublicFunc::getFileExt(const std::string& path)
{
    // Only the file name counts: a dot in a folder name is no extension.
    const std::string name = getFileName(path);
    const std::size_t dot = name.rfind('.');
    // The extension comes without its dot and in lower case, so callers can compare it directly.
    return dot == std::string::npos ? std::string() : toLower(name.substr(dot + 1));
}

// Keeps the trailing separator and searches just as getFileName does, so the two results joined
// give the original path.
std::string PublicFunc::getFilePath(const std::string& path)
{
    std::size_t pos = path.rfind('/');
    if (pos == std::string::npos)
        pos = path.rfind('\\');
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

QString PublicFunc::joinPath(const QString& a, const QString& b)
{
    // Returning b alone avoids a leading separator, which would turn a relative path into an
    // absolute one.
    if (a.isEmpty())
        return b;
    if (a.endsWith(QLatin1Char('/')))
        return a + b;
    return a + QDir::separator() + b;
}

bool PublicFunc::openFileStream(std::fstream& stream, const std::string& path, bool binary, bool write)
{
    // open fails on a stream that is already open, so an earlier file is closed first.
    if (stream.is_open())
        stream.close();
    // Writing discards the old content of the file; it never appends.
    std::ios::openmode mode = write ? (std::ios::out | std::ios::trunc) : std::ios::in;
    if (binary)
        mode |= std::ios::binary;
    stream.clear();
    stream.open(path, mode);
    if (stream.is_open())
        stream.clear();
    else
        stream.setstate(std::ios::failbit);
    return stream.is_open();
}

// Makes "part(2)" from "part" and 2; zero or a negative number leaves the name as it is.
std::string PublicFunc::makeSequenceName(const std::string& name, int n)
{
    return n > 0 ? name + "(" + std::to_string(n) + ")" : name;
}

std::string PublicFunc::getTimeString()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct, so no static buffer is shared between threads.
    localtime_r(&now, &local);
    char buffer[80] = {};
    std::strftime(buffer, sizeof(buffer), "%Y%m%d %I:%M:%S", &local);
    return buffer;
}

} // namespace graph
