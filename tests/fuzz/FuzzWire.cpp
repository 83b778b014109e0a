#include "FuzzTargets.h"

#include "tolvikwire/RepairWire.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <stdexcept>

namespace tes::fuzz {

namespace {

// The repair worker's wire files: a record that reads must be valid (its
// indices and lists within range), and must write back to the same bytes.
template <class Record>
int wireReader(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(repairwire::streamVersion);
    Record record;
    try {
        record.stream(in, true);
    } catch (const std::runtime_error&) {
        return 0;
    }
    try {
        record.validate();
        QByteArray written;
        QBuffer out(&written);
        out.open(QIODevice::WriteOnly);
        QDataStream stream(&out);
        stream.setVersion(repairwire::streamVersion);
        record.stream(stream, false);
        if (written != QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(buffer.pos())))
            __builtin_trap();
    } catch (const std::runtime_error&) {
        __builtin_trap();
    }
    return 0;
}

const Target kTargets[] = {
    {"tolvik_mesh", wireReader<repairwire::Mesh>},
    {"tolvik_snapshot", wireReader<inspectionwire::Snapshot>},
};

} // namespace

std::span<const Target> wireTargets()
{
    return kTargets;
}

} // namespace tes::fuzz
