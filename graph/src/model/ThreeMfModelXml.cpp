/*
 * Opens a 3MF package with minizip, parses its XML parts with tinyxml2, and collects colours,
 * multi-properties and triangle properties along with a worded description of what is wrong. A
 * read goes from the root relationships to the model part, whose resources are then scanned in two
 * passes, ids first and references second, with the results written straight into the model
 * object. The package check takes a wider path through the same archive: content types,
 * relationship parts, each model part, and last a full read for the resource faults. Along each
 * path the first fault found is the one reported, so the order of the checks decides which message
 * a user sees.
 */
#include "ThreeMfModelXml.h"

#include <graph_model/MeshData.h>

#include <tinyxml2.h>
#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string_view>

namespace graph::model {
namespace {

// lib3mf has read the same package before this, so only a cap against
// entries whose size cannot be true is needed here.
constexpr std::uint64_t kMaxPartBytes = std::uint64_t(1) << 32;
// Matched with strcmp, so case and every character count. It selects the model part in read() and
// is also among the relationship types whose targets are checked.
constexpr const char* kModelRelationship = "http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel";

std::string lower(std::string_view text)
{
    std::string out(text);
    // The cast to unsigned char matters: tolower on a negative char, as a UTF-8 byte can be, is
    // undefined.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Part names compare without their leading '/' and without case, as the
// package format says.
std::string partKey(std::string_view name)
{
    // Strips every leading slash, so "/3D/A.model", "//3D/A.model" and "3d/a.model" all give the
    // key "3d/a.model".
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    return lower(name);
}

struct ZipCloser
{
    void operator()(void* z) const { unzClose(z); }
};

// An open archive with an index of its part names. Lookups use the index, but read() moves the
// archive's single current-entry position, so it is not const and two reads must not overlap.
// open() must have succeeded before read() is called.
class Package
{
public:
    bool open(const std::string& path)
    {
        m_zip.reset(unzOpen64(path.c_str()));
        if (!m_zip)
            return false;
        for (int rc = unzGoToFirstFile(m_zip.get()); rc == UNZ_OK; rc = unzGoToNextFile(m_zip.get())) {
            char name[4096];
            unz_file_info64 info{};
            if (unzGetCurrentFileInfo64(m_zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                return false;
            // The set holds folded keys for has(); the vector keeps the spelling and order of the
            // archive for messages and for walking the parts.
            m_parts.insert(partKey(name));
            m_names.emplace_back(name);
        }
        return true;
    }
    bool has(std::string_view name) const { return m_parts.count(partKey(name)) != 0; }
    // The parts' names as the archive gives them, in archive order.
    const std::vector<std::string>& names() const { return m_names; }
    // Walks the entries from the start on each call and takes the first whose key matches, so when
    // two names differ just in case the earlier one wins. `bytes` is overwritten, and after a
    // failure its content must not be used.
    bool read(std::string_view name, std::string& bytes)
    {
        const std::string wanted = partKey(name);
        for (int rc = unzGoToFirstFile(m_zip.get()); rc == UNZ_OK; rc = unzGoToNextFile(m_zip.get())) {
            char entry[4096];
            unz_file_info64 info{};
            if (unzGetCurrentFileInfo64(m_zip.get(), &info, entry, sizeof entry, nullptr, 0, nullptr, 0) != UNZ_OK)
                return false;
            if (partKey(entry) != wanted)
                continue;
            // The declared size is tested before the resize, so an absurd value in the entry's
            // header does not become an allocation.
            if (info.uncompressed_size > kMaxPartBytes || unzOpenCurrentFile(m_zip.get()) != UNZ_OK)
                return false;
            bytes.resize(info.uncompressed_size);
            std::size_t done = 0;
            bool ok = true;
            while (ok && done < bytes.size()) {
                // At most 16 MiB are asked for per call: the whole remainder may not fit the
                // unsigned length that minizip takes, nor the int it returns.
                const unsigned want = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
                const int got = unzReadCurrentFile(m_zip.get(), bytes.data() + done, want);
                // Zero here means the data ended before the declared size and a negative value is
                // an error; both end the loop, which would otherwise spin without progress.
                ok = got > 0;
                done += ok ? static_cast<std::size_t>(got) : 0;
            }
            char extra;
            // One more byte must report the end of the data, otherwise the entry holds more than
            // its header declares. For an empty part this is the sole read.
            ok = ok && unzReadCurrentFile(m_zip.get(), &extra, 1) == 0;
            // The close stands left of && so that it runs even when the read failed. It is also
            // where minizip reports a CRC mismatch, once the entry has been read to its end.
            return unzCloseCurrentFile(m_zip.get()) == UNZ_OK && ok;
        }
        return false;
    }

private:
    // Owns the archive handle; unique_ptr skips the closer for a null handle, so a failed open
    // needs no special case.
    std::unique_ptr<void, ZipCloser> m_zip;
    std::set<std::string> m_parts;
    std::vector<std::string> m_names;
};

// Success includes having a root element, so callers can use RootElement() without a null test.
bool parsed(tinyxml2::XMLDocument& doc, const std::string& bytes)
{
    return doc.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS && doc.RootElement();
}

// Splits at white space; null gives an empty list.
std::vector<std::string> words(const char* text)
{
    std::vector<std::string> out;
    std::string word;
    // The terminating zero is handled like a space, so a last word with nothing after it is stored
    // before the return.
    for (const char* p = text ? text : ""; ; ++p) {
        if (*p && !std::isspace(static_cast<unsigned char>(*p))) {
            word.push_back(*p);
            continue;
        }
        if (!word.empty())
            out.push_back(std::move(word));
        // A moved-from string has an unspecified value; clearing it makes it certain that the next
        // word starts empty.
        word.clear();
        if (!*p)
            return out;
    }
}

// The part after the first colon: "m:colorgroup" gives "colorgroup", and a name without a colon
// comes back whole. Elements are therefore recognised whatever prefix the file chose. The view
// points into `name` and lives no longer than the parsed document.
std::string_view localName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

std::string_view prefixOf(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? std::string_view(name, static_cast<std::size_t>(colon - name)) : std::string_view();
}

// Accepts "#RRGGBB" and "#RRGGBBAA" with nothing around them; `rgba` is left untouched on failure.
bool hexColor(const char* text, std::uint32_t& rgba)
{
    if (!text || text[0] != '#')
        return false;
    const std::size_t n = std::strlen(text + 1);
    // Each character is tested because strtoul would otherwise skip white space, take a sign or
    // stop early without complaint.
    if ((n != 6 && n != 8) || !std::all_of(text + 1, text + 1 + n, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return false;
    const unsigned long value = std::strtoul(text + 1, nullptr, 16);
    // Byte 0 is the leftmost pair. For "#FF8000" n is 6, so byte(0) shifts by 16 and gives 255,
    // byte(1) shifts by 8 and gives 128, byte(2) gives 0, and alpha becomes 255. With eight digits
    // the first shift is 24.
    const auto byte = [&](int i) { return static_cast<std::uint8_t>((value >> (8 * (static_cast<int>(n) / 2 - 1 - i))) & 0xFF); };
    rgba = packRgba(byte(0), byte(1), byte(2), n == 8 ? byte(3) : 255);
    return true;
}

// Unsigned numbers separated by white space; false on anything else.
bool numberList(const char* text, std::vector<std::uint32_t>& out)
{
    out.clear();
    if (!text)
        return false;
    const char* p = text;
    while (*p) {
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (!*p)
            break;
        // strtoull would accept "-1" and wrap it round, so a number has to start with a digit.
        // This also rejects what follows a number: in "12,3" the comma is met on the next turn.
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
        char* end = nullptr;
        const unsigned long long v = std::strtoull(p, &end, 10);
        // An overflowing value needs no errno test, since strtoull then returns its maximum, which
        // is above this limit as well.
        if (v > 0xFFFFFFFFull)
            return false;
        out.push_back(static_cast<std::uint32_t>(v));
        p = end;
    }
    // An empty or blank text counts as a failure. After a failure part way, `out` still holds the
    // numbers read before it: "1 2 x" leaves 1 and 2.
    return !out.empty();
}

} // namespace

// One pass over a parsed model, writing its findings into a ThreeMfModelXml. It keeps references
// to that object and to the package, so both must outlive it.
class ThreeMfXmlScan
{
public:
    // Other stands for an element not listed here and also for an id that was never declared;
    // kind() does not tell them apart.
    enum class Kind { Object, BaseMaterials, ColorGroup, Texture2d, Texture2dGroup, Composite, Multi, Other };

    ThreeMfXmlScan(ThreeMfModelXml& out, const Package& package) : m_out(out), m_package(package) {}

    void scan(const tinyxml2::XMLElement* model)
    {
        checkPrefixes(model);
        if (!m_out.m_fault.empty())
            return;
        // If there are several resources elements, the last one is used.
        const tinyxml2::XMLElement* resources = nullptr;
        for (const auto* e = model->FirstChildElement(); e; e = e->NextSiblingElement())
            if (localName(e->Name()) == "resources")
                resources = e;
        if (!resources || !m_out.m_fault.empty())
            return;
        // All ids are declared before any resource is checked, so a reference is resolved even
        // when its target stands later in the file. With a single pass, an object placed before
        // its property group would see that group as Other.
        for (const auto* e = resources->FirstChildElement(); e && m_out.m_fault.empty(); e = e->NextSiblingElement())
            declare(e);
        for (const auto* e = resources->FirstChildElement(); e && m_out.m_fault.empty(); e = e->NextSiblingElement())
            check(e);
    }

    // The first element or attribute of the tree whose prefix is declared
    // nowhere above it, as a fault; empty when there is none.
    void checkPrefixes(const tinyxml2::XMLElement* root) { checkNames(root, std::set<std::string>{"xml", "xmlns"}); }

private:
    // Keeps the first fault and drops later ones; the loops over elements test m_fault to stop
    // early.
    void fail(std::string text)
    {
        if (m_out.m_fault.empty())
            m_out.m_fault = std::move(text);
    }

    // Every prefix of an element or attribute must be declared on it or
    // above it; `declared` holds the ones in scope.
    void checkNames(const tinyxml2::XMLElement* e, const std::set<std::string>& inherited)
    {
        // Declarations sit on few elements: the set is copied only there.
        std::set<std::string> own;
        for (const auto* a = e->FirstAttribute(); a; a = a->Next())
            if (std::strncmp(a->Name(), "xmlns:", 6) == 0) {
                // `inherited` is never empty, as it starts with "xml" and "xmlns", so an empty
                // `own` reliably means that no declaration has been seen on this element yet.
                if (own.empty())
                    own = inherited;
                own.insert(a->Name() + 6);
            }
        // Chosen after all attributes were read, because an element may use a prefix that it
        // declares itself, in any attribute position.
        const std::set<std::string>& declared = own.empty() ? inherited : own;
        // A name without a prefix passes: it needs no declaration.
        const auto known = [&](std::string_view prefix) { return prefix.empty() || declared.count(std::string(prefix)); };
        if (!known(prefixOf(e->Name()))) {
            fail("undeclared namespace prefix in " + std::string(e->Name()));
            return;
        }
        for (const auto* a = e->FirstAttribute(); a; a = a->Next()) {
            if (!known(prefixOf(a->Name()))) {
                fail("undeclared namespace prefix in " + std::string(a->Name()));
                return;
            }
            // Attributes that list prefixes name namespaces too.
            if (localName(a->Name()) == "Ignorable" || std::strcmp(a->Name(), "requiredextensions") == 0) {
                // The value is a list of prefixes: requiredextensions="m p" needs both xmlns:m and
                // xmlns:p in scope.
                for (const std::string& listed : words(a->Value()))
                    if (!known(listed)) {
                        fail("undeclared namespace prefix " + listed + " in " + std::string(a->Name()));
                        return;
                    }
            }
        }
        // Recorded as a flag of its own and not through fail(), so the scan goes on and other
        // faults can still be found.
        if (localName(e->Name()) == "metadata" && !e->Attribute("name"))
            m_out.m_metadataFault = true;
        for (const auto* c = e->FirstChildElement(); c && m_out.m_fault.empty(); c = c->NextSiblingElement())
            checkNames(c, declared);
    }

    static Kind kindOf(std::string_view name)
    {
        if (name == "object") return Kind::Object;
        if (name == "basematerials") return Kind::BaseMaterials;
        if (name == "colorgroup") return Kind::ColorGroup;
        if (name == "texture2d") return Kind::Texture2d;
        if (name == "texture2dgroup") return Kind::Texture2dGroup;
        if (name == "compositematerials") return Kind::Composite;
        if (name == "multiproperties") return Kind::Multi;
        return Kind::Other;
    }

    Kind kind(std::uint32_t id) const
    {
        const auto it = m_kinds.find(id);
        return it == m_kinds.end() ? Kind::Other : it->second;
    }
    bool exists(std::uint32_t id) const { return m_kinds.count(id) != 0; }

    // Ids share one space across all kinds of resource, so a colour group 4 and an object 4
    // collide. An element without a readable id is left out, and nothing can refer to it.
    void declare(const tinyxml2::XMLElement* e)
    {
        unsigned id = 0;
        if (e->QueryUnsignedAttribute("id", &id) != tinyxml2::XML_SUCCESS)
            return;
        if (!m_kinds.emplace(id, kindOf(localName(e->Name()))).second)
            fail("resource id " + std::to_string(id) + " is used twice");
    }

    void check(const tinyxml2::XMLElement* e)
    {
        unsigned id = 0;
        e->QueryUnsignedAttribute("id", &id);
        switch (kindOf(localName(e->Name()))) {
        case Kind::ColorGroup: colorGroup(e, id); break;
        case Kind::Texture2d:
            // has() compares folded names, so a path that differs in case or in its leading slash
            // still finds the part.
            if (!e->Attribute("path") || !m_package.has(e->Attribute("path")))
                fail("texture " + std::to_string(id) + " names no part of the package");
            break;
        case Kind::Texture2dGroup: {
            unsigned texture = 0;
            if (e->QueryUnsignedAttribute("texid", &texture) != tinyxml2::XML_SUCCESS || kind(texture) != Kind::Texture2d)
                fail("texture group " + std::to_string(id) + " names no texture");
            break;
        }
        case Kind::Composite: {
            unsigned base = 0;
            std::vector<std::uint32_t> indices;
            // The indices are read just to prove that the list is well formed; their values are
            // not kept.
            if (e->QueryUnsignedAttribute("matid", &base) != tinyxml2::XML_SUCCESS || kind(base) != Kind::BaseMaterials ||
                !numberList(e->Attribute("matindices"), indices))
                fail("composite materials " + std::to_string(id) + " name no base materials");
            break;
        }
        case Kind::Multi: multiProperties(e, id); break;
        case Kind::Object: object(e, id); break;
        default: break;
        }
    }

    void colorGroup(const tinyxml2::XMLElement* e, std::uint32_t id)
    {
        // Taking the reference creates the entry, so a group without colours is present too, as an
        // empty list. Colours are appended in file order, which makes a colour's position its
        // property index.
        auto& colors = m_out.m_colors[id];
        for (const auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            std::uint32_t rgba = 0;
            if (localName(c->Name()) != "color")
                continue;
            // A missing attribute arrives as null, which hexColor refuses like a malformed value.
            if (!hexColor(c->Attribute("color"), rgba))
                return fail("colour group " + std::to_string(id) + " has a colour without a value");
            colors.push_back(rgba);
        }
    }

    // Checks the layers a group combines, then stores its entries. The group is built locally and
    // moved into the result at the end, so a faulty one is never stored.
    void multiProperties(const tinyxml2::XMLElement* e, std::uint32_t id)
    {
        ThreeMfModelXml::MultiProperties group;
        const std::string name = "multi-properties group " + std::to_string(id);
        if (!numberList(e->Attribute("pids"), group.pids))
            return fail(name + " names no property groups");
        // Base and composite materials share one count, because a group may have a single material
        // layer of either sort. Texture groups are not limited: pids naming one material group,
        // one colour group and two texture groups pass.
        int materials = 0, colours = 0;
        for (std::uint32_t pid : group.pids) {
            switch (kind(pid)) {
            case Kind::BaseMaterials:
            case Kind::Composite: ++materials; break;
            case Kind::ColorGroup: ++colours; break;
            case Kind::Texture2dGroup: break;
            case Kind::Multi: return fail(name + " refers to another multi-properties group");
            default: break; // not a property group: its layer gives nothing, as in lib3mf
            }
        }
        if (materials > 1)
            return fail(name + " refers to more than one material group");
        if (colours > 1)
            return fail(name + " refers to more than one colour group");
        for (const auto* m = e->FirstChildElement(); m; m = m->NextSiblingElement()) {
            if (localName(m->Name()) != "multi")
                continue;
            // The entry is added before its list is read, so each multi element takes a place. A
            // bad list becomes an empty entry, without the numbers read before the error; skipping
            // it would shift the index of every later entry.
            group.entries.emplace_back();
            if (!numberList(m->Attribute("pindices"), group.entries.back()))
                group.entries.back().clear();
        }
        m_out.m_multi[id] = std::move(group);
    }

    // Triangles that give property indices need a property group, their
    // own or their object's; those on a multi-properties group are kept.
    void object(const tinyxml2::XMLElement* e, std::uint32_t id)
    {
        // Both stay 0 when the attribute is absent, as a failed query leaves its argument alone.
        // That is why the pid has a separate flag, while a missing pindex simply means index 0.
        unsigned objectPid = 0, objectIndex = 0;
        const bool hasObjectPid = e->QueryUnsignedAttribute("pid", &objectPid) == tinyxml2::XML_SUCCESS;
        e->QueryUnsignedAttribute("pindex", &objectIndex);
        const tinyxml2::XMLElement* mesh = e->FirstChildElement();
        while (mesh && localName(mesh->Name()) != "mesh")
            mesh = mesh->NextSiblingElement();
        const tinyxml2::XMLElement* triangles = mesh ? mesh->FirstChildElement() : nullptr;
        while (triangles && localName(triangles->Name()) != "triangles")
            triangles = triangles->NextSiblingElement();
        // An object without a mesh or a triangles element has nothing to check here.
        if (!triangles)
            return;
        std::vector<ThreeMfModelXml::TriangleProperty> list;
        // Starts from the object's own group, since triangles without a pid inherit it; a
        // triangle's pid can still turn it on below.
        bool usesMulti = hasObjectPid && kind(objectPid) == Kind::Multi;
        // Without a default property, triangles that carry none beside
        // triangles that do have no defined property.
        bool withProperty = false, withoutProperty = false;
        for (const auto* t = triangles->FirstChildElement(); t; t = t->NextSiblingElement()) {
            if (localName(t->Name()) != "triangle")
                continue;
            ThreeMfModelXml::TriangleProperty p;
            unsigned pid = 0, p1 = 0;
            const bool hasPid = t->QueryUnsignedAttribute("pid", &pid) == tinyxml2::XML_SUCCESS;
            const bool hasIndex = t->QueryUnsignedAttribute("p1", &p1) == tinyxml2::XML_SUCCESS;
            // p2 or p3 alone is enough to need a group, so they are tested here beside p1.
            if (!hasPid && !hasObjectPid && (hasIndex || t->Attribute("p2") || t->Attribute("p3")))
                return fail("object " + std::to_string(id) + " has triangle properties without a property group");
            (hasPid || hasIndex ? withProperty : withoutProperty) = true;
            // Tested for each triangle, so the order does not matter: one with pid="3" and one
            // with no attributes fail either way round, unless the object has a pid to fall back
            // on.
            if (!hasObjectPid && withProperty && withoutProperty)
                return fail("object " + std::to_string(id) +
                            " has triangles with and without properties and no default property");
            // The triangle's pid wins over the object's. Take an object with pid 5 and pindex 2: a
            // bare triangle gets group 5 with 2, 2, 2; one with p1="7" gets group 5 with 7, 7, 7;
            // one with pid="6" gets group 6 with 0, 0, 0.
            p.pid = hasPid ? pid : hasObjectPid ? objectPid : 0;
            // A triangle that names its own group must not take the object's pindex, which counts
            // in a different group.
            p.index[0] = hasIndex ? p1 : hasPid ? 0 : objectIndex;
            // The second and third corners start from the first corner's index, and the queries
            // below replace them just where p2 or p3 is present.
            unsigned p2 = p.index[0], p3 = p.index[0];
            t->QueryUnsignedAttribute("p2", &p2);
            t->QueryUnsignedAttribute("p3", &p3);
            p.index[1] = p2;
            p.index[2] = p3;
            usesMulti = usesMulti || (hasPid && kind(pid) == Kind::Multi);
            list.push_back(p);
        }
        // The whole list is kept, with triangles on other groups included, so a position in it is
        // the position of the triangle element in the mesh.
        if (usesMulti)
            m_out.m_triangles[id] = std::move(list);
    }

    ThreeMfModelXml& m_out;
    const Package& m_package;
    // Kind of each declared resource by id; complete once the first loop of scan() has ended.
    std::map<std::uint32_t, Kind> m_kinds;
};

// False means the model part could not be reached or parsed, with the reason in `error`. A faulty
// model that parses still returns true, and its fault is held in the object, so callers must look
// at both.
bool ThreeMfModelXml::read(const std::string& path, std::string& error)
{
    *this = ThreeMfModelXml();
    Package package;
    std::string rels;
    if (!package.open(path) || !package.read("_rels/.rels", rels)) {
        error = "the package cannot be opened";
        return false;
    }
    tinyxml2::XMLDocument relsDoc;
    if (!parsed(relsDoc, rels)) {
        error = "the package's relationships cannot be read";
        return false;
    }
    std::string modelPart;
    // The first relationship of the model type decides. Its target may start with a slash, as part
    // keys ignore it.
    for (const auto* r = relsDoc.RootElement()->FirstChildElement(); r; r = r->NextSiblingElement()) {
        const char* type = r->Attribute("Type");
        const char* target = r->Attribute("Target");
        if (type && target && std::strcmp(type, kModelRelationship) == 0) {
            modelPart = target;
            break;
        }
    }
    std::string xml;
    if (modelPart.empty() || !package.read(modelPart, xml)) {
        error = "the model part cannot be read";
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (!parsed(doc, xml)) {
        error = "the model part is not well-formed XML";
        return false;
    }
    // tinyxml2 parses its own copy of the text, so the string is released before the scan; a large
    // mesh would otherwise stay in memory twice.
    xml.clear();
    xml.shrink_to_fit();
    ThreeMfXmlScan(*this, package).scan(doc.RootElement());
    return true;
}

} // namespace graph::model

namespace graph::model {
namespace {

bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The package format requires UTF-8 (or UTF-16, which 3MF excludes) for its
// XML parts; lib3mf reports another encoding as a broken element name.
std::string encodingFault(const std::string& part, const std::string& bytes)
{
    // Past the end this gives 0x100, which equals no byte, so short parts need no length tests.
    // Masked with 0xC0 it gives 0, so a sequence cut off by the end of the part fails the
    // continuation test below.
    const auto at = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u; };
    // The first two pairs are byte-order marks. The other two catch UTF-16 without a mark, where
    // the opening '<' has a zero byte beside it.
    if ((at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0 && at(1) == '<') ||
        (at(0) == '<' && at(1) == 0))
        return "part " + part + " is encoded in UTF-16, not UTF-8";
    const std::size_t start = at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF ? 3 : 0;
    if (bytes.compare(start, 5, "<?xml") == 0) {
        const std::string declaration = bytes.substr(start, bytes.find("?>", start) - start);
        // Each step passes npos on, so a declaration without an encoding, or with an unclosed
        // quote, reaches the test with npos and is accepted. The closing quote must be the same
        // character as the opening one.
        const std::size_t key = declaration.find("encoding");
        const std::size_t open = key == std::string::npos ? key : declaration.find_first_of("\"'", key);
        const std::size_t close = open == std::string::npos ? open : declaration.find(declaration[open], open + 1);
        if (close != std::string::npos) {
            const std::string name = declaration.substr(open + 1, close - open - 1);
            if (lower(name) != "utf-8")
                return "part " + part + " is encoded in " + name + ", not UTF-8";
        }
    }
    // Byte by byte: a lead byte and the continuation bytes it announces.
    for (std::size_t i = start; i < bytes.size();) {
        const unsigned c = at(i);
        // The top bits give the number of bytes to follow: 0x41 none, 0xC3 one, 0xE2 two, 0xF0
        // three. A continuation byte such as 0x80 in lead position gives -1 and fails.
        const int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        bool ok = more >= 0;
        for (int k = 1; ok && k <= more; ++k)
            ok = (at(i + static_cast<std::size_t>(k)) & 0xC0) == 0x80;
        if (!ok)
            return "part " + part + " is not UTF-8 text (byte " + std::to_string(i) + ")";
        i += static_cast<std::size_t>(more) + 1;
    }
    return {};
}

// An XML part's encoding, form and namespace prefixes.
std::string xmlFault(Package& package, const std::string& part, const std::string& bytes, tinyxml2::XMLDocument& doc)
{
    // Encoding comes first, because the parser would report such a part as broken markup and hide
    // the real cause. When the result is empty, `doc` is parsed and has a root element for the
    // caller to use.
    if (std::string fault = encodingFault(part, bytes); !fault.empty())
        return fault;
    if (doc.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement())
        return "part " + part + " is not well-formed XML (line " + std::to_string(doc.ErrorLineNum()) + ")";
    // The prefix check reports through a model object, so a throwaway one receives the fault, and
    // the part's name is put in front of it.
    ThreeMfModelXml scratch;
    ThreeMfXmlScan(scratch, package).checkPrefixes(doc.RootElement());
    return scratch.fault().empty() ? std::string() : "part " + part + ": " + scratch.fault();
}

// The part a relationship target names: absolute, or relative to the folder
// of the part whose relationships these are.
std::string resolveTarget(const std::string& relsPart, std::string target)
{
    target = target.substr(0, target.find('#'));
    std::string base;
    if (target.empty() || target.front() != '/') {
        // A relationships part sits in a _rels folder beside its source, so the base is what
        // precedes that folder: "/3D/_rels/a.model.rels" gives "/3D/".
        const std::size_t rels = relsPart.rfind("_rels/");
        base = rels == std::string::npos ? std::string() : relsPart.substr(0, rels);
    }
    std::vector<std::string> segments;
    std::string segment;
    // The added slash closes the last segment. From "/3D/_rels/a.model.rels" the target
    // "../Textures/b.png" becomes "/3D/../Textures/b.png/", where ".." removes "3D" and the result
    // is "/Textures/b.png". A ".." at the root has nothing to remove and is ignored.
    for (const char c : base + target + "/") {
        if (c != '/') {
            segment.push_back(c);
            continue;
        }
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        segment.clear();
    }
    std::string out;
    for (const std::string& s : segments)
        out += "/" + s;
    return out;
}

// Part names may stand percent-encoded in a target.
std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two hex digits must follow, so "a%20b" becomes "a b" while the sign in "100%" is copied
        // as it stands. Decoded characters are not looked at again: "%2520" gives "%20".
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The relationships a 3MF reader follows (its model, thumbnails and
// textures); others it passes over, whatever they point at.
bool isFollowed(const char* type)
{
    static const char* const kFollowed[] = {kModelRelationship,
                                            "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail",
                                            "http://schemas.microsoft.com/3dmanufacturing/2013/01/3dtexture"};
    // A relationship without a type is not followed; the null test also guards strcmp.
    return type && std::any_of(std::begin(kFollowed), std::end(kFollowed),
                               [type](const char* t) { return std::strcmp(t, type) == 0; });
}

std::string relationshipFault(Package& package, const std::string& part, const tinyxml2::XMLElement* root)
{
    for (const auto* r = root->FirstChildElement(); r; r = r->NextSiblingElement()) {
        if (localName(r->Name()) != "Relationship" || !isFollowed(r->Attribute("Type")))
            continue;
        const std::string id = r->Attribute("Id") ? r->Attribute("Id") : "";
        const char* target = r->Attribute("Target");
        const char* mode = r->Attribute("TargetMode");
        const std::string where = "relationship " + id + " of " + part;
        // Tested before the target is resolved, since an external address is not a part name and
        // would be reported as a missing part.
        if (mode && std::strcmp(mode, "External") == 0)
            return where + " points outside the package, to " + (target ? target : "");
        if (!target || !*target)
            return where + " names no target";
        const std::string named = resolveTarget(part, target);
        // An archive may store the name either as the target spells it or decoded, so a match on
        // either form is accepted.
        if (!package.has(named) && !package.has(percentDecoded(named)))
            return where + " names the part " + named + ", which the package does not hold";
    }
    return {};
}

// Whether the content types part gives `part` a type, by its name or its extension.
bool hasContentType(const tinyxml2::XMLElement* types, const std::string& part)
{
    const std::size_t dot = part.rfind('.');
    // Extensions compare in lower case and without the dot: "/3D/Cube.MODEL" is covered by a
    // Default for "model".
    const std::string extension = dot == std::string::npos ? std::string() : lower(part.substr(dot + 1));
    for (const auto* t = types->FirstChildElement(); t; t = t->NextSiblingElement()) {
        const char* name = t->Attribute("PartName");
        const char* ext = t->Attribute("Extension");
        if ((localName(t->Name()) == "Override" && name && partKey(name) == partKey(part)) ||
            (localName(t->Name()) == "Default" && ext && lower(ext) == extension))
            return true;
    }
    return false;
}

} // namespace

// Names the first fault found in the package, or returns an empty text. Empty is also the answer
// when the archive cannot be opened or one of the parts walked here cannot be read, so it does not
// prove that the package can be loaded.
std::string ThreeMfModelXml::packageFault(const std::string& path)
{
    Package package;
    if (!package.open(path))
        return {};
    std::string bytes;
    if (!package.read("[Content_Types].xml", bytes))
        return "the package has no content types part ([Content_Types].xml)";
    // Stays alive until the end, because the model parts are looked up in it below; reusing
    // `bytes` for other parts does not disturb it.
    tinyxml2::XMLDocument types;
    if (std::string fault = xmlFault(package, "/[Content_Types].xml", bytes, types); !fault.empty())
        return fault;
    if (!package.has("_rels/.rels"))
        return "the package has no relationships part (/_rels/.rels)";
    // The package's own relationships first: they lead to every other part.
    std::vector<std::string> rels{"_rels/.rels"};
    for (const std::string& name : package.names())
        if (endsWith(lower(name), ".rels") && partKey(name) != "_rels/.rels")
            rels.push_back(name);
    for (const std::string& name : rels) {
        tinyxml2::XMLDocument doc;
        // Gives the name exactly one leading slash if the archive had none or one, the form that
        // messages and resolveTarget use.
        const std::string part = "/" + std::string(name.front() == '/' ? name.substr(1) : name);
        if (!package.read(name, bytes))
            return {};
        if (std::string fault = xmlFault(package, part, bytes, doc); !fault.empty())
            return fault;
        if (std::string fault = relationshipFault(package, part, doc.RootElement()); !fault.empty())
            return fault;
    }
    for (const std::string& name : package.names()) {
        if (!endsWith(lower(name), ".model"))
            continue;
        const std::string part = "/" + std::string(name.front() == '/' ? name.substr(1) : name);
        // Checked before the part is read, so a missing type is reported ahead of any fault in the
        // part's own XML.
        if (!hasContentType(types.RootElement(), part))
            return "part " + part + " has no content type in /[Content_Types].xml";
        tinyxml2::XMLDocument doc;
        if (!package.read(name, bytes))
            return {};
        if (std::string fault = xmlFault(package, part, bytes, doc); !fault.empty())
            return fault;
    }
    // The model part's own faults, as a read lib3mf accepted is checked.
    ThreeMfModelXml xml;
    std::string error;
    // This opens and parses the package afresh. Just the fault of a completed read is passed on;
    // when the read itself fails, its error text is dropped and the result is empty.
    return xml.read(path, error) ? xml.fault() : std::string();
}

} // namespace graph::model
