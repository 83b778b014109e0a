#pragma once
// Finds what is broken in a zip package that a reader refused, so the user
// can be told more than "damaged".

#include <string>

namespace graph::model {

struct ArchiveDamage
{
    // The package's table of contents (the zip's central directory) is
    // missing or unreadable: the file was cut short or is no zip at all.
    bool noDirectory = false;
    // Else the first part whose data cannot be read back whole; empty when
    // every part reads.
    std::string part;
};

ArchiveDamage probeArchive(const std::string& path);
// Notes the damage probeArchive finds as the read's load fault; nothing
// when every part reads (the fault lies in what the parts hold).
void noteArchiveDamage(const std::string& path);

} // namespace graph::model
