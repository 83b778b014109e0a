#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// Hand-made zip archives for the cases the zip program does not write:
// descriptors with and without their signature, flags and methods it never
// sets, local names that differ from the directory.
namespace ziptest {

enum class Descriptor { None, Plain, Signed };

struct Entry {
    QByteArray name;
    QByteArray data;
    std::uint16_t method = 8; // 0 stored, 8 deflated; others are stored under that number
    std::uint16_t flags = 0;
    Descriptor descriptor = Descriptor::None;
    QByteArray localName; // empty: the directory's name
    QByteArray payloadTail; // bytes after the stored or deflated data, counted in its size
    qint64 declaredSizeChange = 0; // added to the uncompressed size both headers declare
};

struct Built {
    QByteArray bytes;
    qint64 firstDataOffset = 0;
    qint64 firstCompressedSize = 0;
};

QByteArray rawDeflate(const QByteArray& data);
Built build(const QList<Entry>& entries);

// Layer-like bytes: long runs with noise between them, so deflate works and
// the data spans several 64 KiB chunks.
QByteArray layerBytes(int size, unsigned seed);

bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Runs a program in a folder; gives its exit code (-1 when it cannot start).
int run(const QString& program, const QStringList& args, const QString& folder, QByteArray* out = nullptr);

} // namespace ziptest
