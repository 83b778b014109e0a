#pragma once
// Writes a file through a temporary beside it that replaces the target only
// when every byte was written: a failed save never destroys the user's
// earlier file and never reports success.

#include <QSaveFile>

#include <initializer_list>
#include <string>
#include <string_view>

namespace graph::model {

class SafeFileWriter
{
public:
    explicit SafeFileWriter(const std::string& path);
    bool isOpen() const { return m_open; }
    void write(std::string_view bytes);
    void write(const void* data, std::size_t size) { write(std::string_view(static_cast<const char*>(data), size)); }
    // The prefix, then the numbers in the stream's default format ("%g":
    // six significant digits) separated by spaces, then a line feed.
    void writeFloats(std::string_view prefix, std::initializer_list<float> values);
    // printf-style text for numbers; "%g" gives the stream's default format.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Flushes and renames over the target; false when anything failed.
    bool commit();

private:
    void flush();

    QSaveFile m_file;
    std::string m_buffer;
    bool m_open = false;
    bool m_failed = false;
};

} // namespace graph::model
