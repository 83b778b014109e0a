/*
 * Collects why a load failed and what it warned about, in one LoadNotes object per thread. Readers
 * add notes from deep inside a load without passing anything along, and takeLoadNotes hands them
 * over and leaves an empty set. Notes must therefore be taken on the thread that did the loading.
 */
#include <graph_model/LoadNotes.h>

#include <algorithm>
#include <utility>

namespace graph::model {

namespace {

thread_local LoadNotes notes;

} // namespace

void clearLoadNotes() { notes = LoadNotes(); }

void noteLoadFault(LoadFault fault, const std::string& detail)
{
    // The first fault wins, so a general one noted later by an outer step cannot hide the specific
    // cause.
    if (notes.fault != LoadFault::None)
        return;
    notes.fault = fault;
    notes.faultDetail = detail;
}

void noteLoadWarning(LoadWarning kind, const std::string& detail)
{
    // A texture named by several materials is told once.
    const auto same = [&](const LoadNote& n) { return n.kind == kind && n.detail == detail; };
    if (std::none_of(notes.warnings.begin(), notes.warnings.end(), same))
        notes.warnings.push_back({kind, detail});
}

std::string shortReason(const std::string& reason)
{
    // Readers append context after a line break (offsets, file dumps).
    std::string text = reason.substr(0, reason.find_first_of("\r\n"));
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && space(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && space(text[start]))
        ++start;
    text.erase(0, start);
    constexpr std::size_t kMax = 200;
    if (text.size() > kMax) {
        // text[cut] is the first byte dropped. If a three-byte character fills bytes 199 to 201,
        // the cut moves back to 199 and the character goes whole.
        std::size_t cut = kMax;
        // Never split a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text = text.substr(0, cut) + "...";
    }
    return text;
}

void noteReaderRefusal(const std::string& reason)
{
    const std::string text = shortReason(reason);
    // A blank reason notes nothing, which leaves room for a later fault.
    if (!text.empty())
        noteLoadFault(LoadFault::ReaderRefused, text);
}

LoadNotes takeLoadNotes() { return std::exchange(notes, LoadNotes()); }

const LoadNotes& currentLoadNotes() { return notes; }

void MissingVertexList::add(std::uint64_t number)
{
    // Holds at most one number more than text() names; that extra one is what makes it end in ",
    // ...".
    if (m_numbers.size() <= kNamed)
        m_numbers.insert(number);
}

std::string MissingVertexList::text() const
{
    std::string text;
    std::size_t named = 0;
    for (const std::uint64_t n : m_numbers) {
        if (named++ == kNamed)
            return text + ", ...";
        text += (text.empty() ? "" : ", ") + std::to_string(n);
    }
    return text;
}

// True tells the caller to refuse the file.
bool MissingVertexList::note() const
{
    if (m_numbers.empty())
        return false;
    noteLoadFault(LoadFault::MissingVertices, text());
    return true;
}

} // namespace graph::model
