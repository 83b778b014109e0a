// VRML 2.0 tokens and node tree. Only the subset the program needs is read;
// everything else is passed over token by token.

#include "VrmlNode.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace VRMLWrapper {
namespace {

// The position is the type number, and 0 stands for an unknown word. PROTO must stay at kProto, or
// parseProtoNode would create nodes of another kind.
const char* const kNodeTypes[] = {"",          "Appearance", "Box",          "Cone",     "Coordinate",
                                  "Cylinder",  "Group",      "IndexedFaceSet", "IndexedLineSet", "Material",
                                  "Shape",     "Sphere",     "Transform",    "PROTO",    "Color"};
constexpr std::uint32_t kProto = 13;

// Positions must match the Field values below, so a name added in the middle shifts those after
// it. No name here equals a node type; color and Color differ in case, and parseNode depends on
// that.
const char* const kFields[] = {"",
    "rotation", "scaleFactor", "translation", "set_orientation", "set_position", "solid", "tessellation", "scale",
    "radius", "point", "normal", "color", "index", "position", "scaleOrientation", "location", "colorPerVertex",
    "center", "normalPerVertex", "segments", "texture", "colorIndex", "geometry", "data", "string", "children",
    "bottomRadius", "name", "texCoord", "texCoordIndex", "url", "coord", "shaders", "coordIndex", "orientation",
    "appearance", "height", "size", "bottom", "side", "top", "diffuseColor"};

// The fields getField acts on. For the rest, the value stays in the text and parseNode goes
// through it word by word, which is how the node after geometry or appearance is found.
enum Field {
    kRotation = 1, kTranslation = 3, kScale = 8, kRadius = 9, kPoint = 10, kColor = 12, kColorPerVertex = 17,
    kColorIndex = 22, kBottomRadius = 27, kCoordIndex = 34, kHeight = 37, kSize = 38, kDiffuseColor = 42
};

// A comma is skipped before a token but does not end one, so 1,2 would be a single word. The
// blanks formatString puts round commas keep the numbers apart.
bool isSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }
bool endsToken(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' '; }

const char* skipSeparators(const char* p)
{
    for (;;) {
        while (isSeparator(*p)) {
            ++p;
        }
        if (*p != '#') {
            return p;
        }
        while (*p && *p != '\n' && *p != '\r' && static_cast<unsigned char>(*p) != 255) {
            ++p;
        }
    }
}

} // namespace

std::uint32_t NODETYPE::findNodeType(const std::string& keyword)
{
    for (std::uint32_t i = 1; i < std::size(kNodeTypes); ++i) {
        if (keyword == kNodeTypes[i]) {
            return i;
        }
    }
    return 0;
}

int findFieldName(const std::string& token)
{
    for (int i = 1; i < static_cast<int>(std::size(kFields)); ++i) {
        if (token == kFields[i]) {
            return i;
        }
    }
    return 0;
}

void formatString(std::string& text)
{
    // Sets brackets and braces on lines of their own, because getNextWord ends a word at a blank
    // or line end: [0 1] becomes the words [, 0, 1 and ]. A # moves to a new line since
    // skipSeparators sees a comment only where a word would start.
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char c : text) {
        switch (c) {
        case '#': out += "\n# "; break;
        case '{': case '}': case '[': case ']': out += '\n'; out += c; out += '\n'; break;
        case ',': out += " , "; break;
        default: out += c;
        }
    }
    text.swap(out);
}

// Over-long tokens fail the whole load instead of being cut, so a token is
// never silently read as a different one.
const char* PARSER::getNextWord(std::string& word)
{
    // Null means end of text or failure, yet at the end word still holds the last token. Loops
    // that test the result therefore pass over a token that touches the end; the line end
    // formatString adds after a brace keeps a closing one clear of it.
    word.clear();
    if (m_failed) {
        return nullptr;
    }
    const char* p = skipSeparators(m_ptr ? m_ptr : m_text);
    const char* start = p;
    while (!endsToken(*p)) {
        ++p;
    }
    if (static_cast<std::size_t>(p - start) > kMaxToken) {
        // Once set, the flag makes later calls return null at once, so the nested loops run out
        // and parseScene returns false.
        m_failed = true;
        m_ptr = p;
        return nullptr;
    }
    word.assign(start, p);
    m_ptr = p;
    return *m_ptr == '\0' ? nullptr : m_ptr;
}

bool PARSER::peekStartsWith(char c)
{
    const char* p = skipSeparators(m_ptr ? m_ptr : m_text);
    return *p == c;
}

float PARSER::readFloat()
{
    std::string w;
    getNextWord(w);
    return static_cast<float>(std::atof(w.c_str()));
}

void PARSER::getSFVec3f(float* v)
{
    v[0] = readFloat();
    // A short value stops before the brace, which parseNode still has to count, and the other
    // components keep what they held: size 3 } turns a new Box from 2 2 2 into 3 2 2.
    if (peekStartsWith('}')) {
        return;
    }
    v[1] = readFloat();
    if (peekStartsWith('}')) {
        return;
    }
    v[2] = readFloat();
}

void PARSER::getSFVec4f(float* v)
{
    for (int i = 0; i < 4; ++i) {
        v[i] = readFloat();
    }
}

void PARSER::getPoint(std::vector<float>& out)
{
    std::string w;
    getNextWord(w); // the opening bracket
    while (getNextWord(w) && w[0] != ']') {
        if (w[0] != ',') {
            out.push_back(static_cast<float>(std::atof(w.c_str())));
        }
    }
}

void PARSER::getCoordIndex(std::vector<std::int32_t>& out)
{
    std::string w;
    getNextWord(w);
    std::vector<std::int32_t> poly;
    auto fan = [&] {
        for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
            out.insert(out.end(), {poly[0], poly[k], poly[k + 1]});
        }
        poly.clear();
    };
    while (getNextWord(w)) {
        if (w[0] == ']') {
            if (poly.size() >= 3) {
                fan();
            }
            return;
        }
        const int idx = std::atoi(w.c_str());
        if (idx != -1) {
            poly.push_back(idx);
        } else if (poly.size() >= 3) {
            fan();
        }
    }
}

void PARSER::getFaceSetIndices(NODE& n, std::vector<std::int32_t>& out)
{
    std::string w;
    if (!getNextWord(w) || w != "[") {
        n.valid = false;
        return;
    }
    while (getNextWord(w)) {
        if (w == "]") {
            return;
        }
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(w.c_str(), &end, 10);
        // Refuses words without digits, trailing characters such as 7x, overflow, and negatives
        // below -1. The -1 itself is kept, as checkFaceSet and faceSetPolyRep need it to find the
        // faces.
        if (end == w.c_str() || *end != '\0' || errno != 0 || v < -1 || v > 2147483647L) {
            n.valid = false;
            return;
        }
        out.push_back(static_cast<std::int32_t>(v));
    }
    n.valid = false;
}

void PARSER::getField(int field, NODE& n)
{
    switch (field) {
    case kRotation:
        getSFVec4f(n.rotation.data());
        // The file gives the axis first and the angle last. The matrix is computed when the field
        // is read; without a rotation field a Transform keeps the identity from createNewNode.
        NODE::matrotate(n.matrix.data(), n.rotation[3], n.rotation[0], n.rotation[1], n.rotation[2]);
        break;
    case kTranslation: getSFVec3f(n.translation.data()); break;
    case kScale: getSFVec3f(n.scale.data()); break;
    case kSize: getSFVec3f(n.size.data()); break;
    case kRadius: n.radius = readFloat(); break;
    case kBottomRadius: n.bottomRadius = readFloat(); break;
    case kHeight: n.height = readFloat(); break;
    case kDiffuseColor: getSFVec3f(n.diffuseColor.data()); break;
    case kPoint: getPoint(n.point); break;
    case kColor:
        // In other nodes the value of color is a node, such as Color { ... }, and must be left in
        // the text for parseNode.
        if (n.name == "Color") {
            getPoint(n.color);
        }
        break;
    case kCoordIndex:
        // Face sets keep the raw list with its -1 marks for later checks against colorIndex; other
        // nodes get triangles right away.
        if (n.name == "IndexedFaceSet") {
            getFaceSetIndices(n, n.coordIndex);
        } else {
            getCoordIndex(n.triIndex);
        }
        break;
    case kColorIndex:
        if (n.name == "IndexedFaceSet") {
            getFaceSetIndices(n, n.colorIndex);
        }
        break;
    case kColorPerVertex:
        if (n.name == "IndexedFaceSet") {
            std::string w;
            getNextWord(w);
            n.colorPerVertex = w != "FALSE";
            if (w != "FALSE" && w != "TRUE") {
                n.valid = false;
            }
        }
        break;
    default: break;
    }
}

NODE* PARSER::createNewNode(std::uint32_t type)
{
    if (type == 0 || type >= std::size(kNodeTypes)) {
        return nullptr;
    }
    // m_pool owns the nodes, and parent and children are plain pointers, so they are valid while
    // the PARSER lives. Copies from USE and PROTO count towards the limit too, which bounds a
    // small text that multiplies itself.
    if (m_pool.size() >= kMaxNodes) {
        m_failed = true;
        return nullptr;
    }
    auto node = std::make_unique<NODE>();
    NODE& n = *node;
    n.type = type;
    n.name = kNodeTypes[type];
    const std::string& k = n.name;
    if (k == "Box") {
        n.size = {2, 2, 2};
    } else if (k == "Cone") {
        n.bottomRadius = 1;
        n.height = 2;
    } else if (k == "Cylinder") {
        n.radius = 1;
        n.height = 2;
    } else if (k == "Sphere") {
        n.radius = 1;
    } else if (k == "Transform") {
        n.scale = {1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            n.matrix[i * 5] = 1.0;
        }
    }
    if (k == "Box" || k == "Cone" || k == "Cylinder" || k == "Sphere" || k == "IndexedFaceSet"
        || k == "IndexedLineSet" || k == "Material") {
        // Outside the 0 to 1 colour range, so a colour that was not given can be told from black.
        n.diffuseColor = {-1, -1, -1};
    }
    m_pool.push_back(std::move(node));
    return m_pool.back().get();
}

void PARSER::copyNodeData(NODE& t, const NODE& s)
{
    // Copies what was parsed, not name, parent or children: createNewNode has set the name from
    // the same type, and copyNode links the tree. A field added to NODE has to be added here to
    // survive USE.
    t.type = s.type;
    t.color = s.color;
    t.coordIndex = s.coordIndex;
    t.colorIndex = s.colorIndex;
    t.colorPerVertex = s.colorPerVertex;
    t.valid = s.valid;
    const std::string& k = s.name;
    if (k == "Box") {
        t.size = s.size;
    } else if (k == "Cone") {
        t.bottomRadius = s.bottomRadius;
        t.height = s.height;
    } else if (k == "Coordinate") {
        t.point = s.point;
    } else if (k == "Cylinder") {
        t.radius = s.radius;
        t.height = s.height;
    } else if (k == "IndexedFaceSet" || k == "IndexedLineSet") {
        t.triIndex = s.triIndex;
    } else if (k == "Material") {
        t.diffuseColor = s.diffuseColor;
    } else if (k == "Sphere") {
        t.radius = s.radius;
    } else if (k == "Transform") {
        t.scale = s.scale;
        t.rotation = s.rotation;
        t.translation = s.translation;
        t.matrix = s.matrix;
    }
}

void PARSER::copyNode(NODE& target, const NODE& source, int depth)
{
    if (depth > kMaxDepth) {
        m_failed = true;
        return;
    }
    for (const NODE* child : source.children) {
        NODE* copy = createNewNode(child->type);
        if (!copy) {
            return;
        }
        copyNodeData(*copy, *child);
        copy->parent = &target;
        target.children.push_back(copy);
        copyNode(*copy, *child, depth + 1);
    }
}

NODE* PARSER::parsekwuse()
{
    std::string name;
    getNextWord(name);
    // Searched from the end, so that the latest DEF of a name wins. The caller gets a deep copy,
    // which lets each use have its own parent.
    for (std::size_t i = m_defNames.size(); i-- > 0;) {
        if (m_defNames[i] == name) {
            const NODE& def = *m_defNodes[i];
            NODE* copy = createNewNode(def.type);
            if (copy) {
                copyNodeData(*copy, def);
                copyNode(*copy, def, 0);
            }
            return copy;
        }
    }
    return nullptr;
}

void PARSER::skipProtoInterface()
{
    std::string w;
    int depth = 0;
    bool opened = false;
    while (getNextWord(w)) {
        if (w[0] == '[') {
            ++depth;
            opened = true;
        } else if (w[0] == ']') {
            --depth;
        }
        if (opened && depth <= 0) {
            return;
        }
    }
}

NODE* PARSER::parseProtoNode(const std::string& word)
{
    for (std::size_t i = m_protoNames.size(); i-- > 0;) {
        if (m_protoNames[i] == word) {
            NODE* inst = createNewNode(kProto);
            if (inst) {
                // The instance holds copies of what the body contains, not the body node itself.
                copyNode(*inst, *m_protoNodes[i], 0);
            }
            return inst;
        }
    }
    return nullptr;
}

NODE* PARSER::parseNodeString(const std::string& word, int depth)
{
    if (word == "DEF") {
        std::string name;
        std::string keyword;
        getNextWord(name);
        getNextWord(keyword);
        NODE* node = parseNode(keyword, depth);
        if (node) {
            // Registered after its body is read, so a USE inside the body cannot copy the
            // unfinished node.
            m_defNames.push_back(name);
            m_defNodes.push_back(node);
        }
        return node;
    }
    if (word == "USE") {
        return parsekwuse();
    }
    if (word == "PROTO") {
        std::string name;
        getNextWord(name);
        skipProtoInterface();
        if (NODE* body = parseNode("PROTO", depth)) {
            m_protoNames.push_back(name);
            m_protoNodes.push_back(body);
        }
        // A declaration adds nothing to the tree; its instances do.
        return nullptr;
    }
    if (NODE* inst = parseProtoNode(word)) {
        return inst;
    }
    return parseNode(word, depth);
}

NODE* PARSER::parseNode(const std::string& word, int depth)
{
    // Checked before the built-in types, so a PROTO may replace one of them.
    if (NODE* inst = parseProtoNode(word)) {
        return inst;
    }
    const std::uint32_t type = NODETYPE::findNodeType(word);
    if (type == 0) {
        return nullptr;
    }
    if (depth > kMaxDepth) {
        m_failed = true;
        return nullptr;
    }
    NODE* node = createNewNode(type);
    if (!node) {
        return nullptr;
    }
    std::string w;
    getNextWord(w);
    if (w != "{") {
        std::printf("Experted open curly bracket at %s\n", w.c_str());
        return nullptr;
    }
    // Counts the braces of PROTO instances and of words that are no known node, neither of which
    // is read by a parseNode call of its own. Known nodes inside such a block become children of
    // this node.
    int braces = 1;
    while (getNextWord(w)) {
        if (const int field = findFieldName(w)) {
            getField(field, *node);
        }
        if (NODE* child = parseNodeString(w, depth + 1)) {
            child->parent = node;
            node->children.push_back(child);
        } else if (w == "}") {
            if (--braces == 0) {
                break;
            }
        } else if (w == "{") {
            ++braces;
        }
    }
    return node;
}

bool PARSER::parseScene()
{
    m_ptr = nullptr;
    std::string w;
    while (getNextWord(w)) {
        if (NODE* node = parseNodeString(w, 0)) {
            node->parent = &m_root;
            m_root.children.push_back(node);
        }
    }
    return !m_failed;
}

void PARSER::getChildNodeList(const NODE& node, std::vector<NODE*>& out)
{
    for (NODE* c : node.children) {
        // A parent comes before its children, in file order.
        out.push_back(c);
        getChildNodeList(*c, out);
    }
}

NODE* NODE::getChildNodeByName(const std::string& wanted) const
{
    for (NODE* c : children) {
        if (c->name == wanted) {
            return c;
        }
        // A whole subtree is searched before the next sibling, and the starting node itself is not
        // compared.
        if (NODE* deeper = c->getChildNodeByName(wanted)) {
            return deeper;
        }
    }
    return nullptr;
}

} // namespace VRMLWrapper
