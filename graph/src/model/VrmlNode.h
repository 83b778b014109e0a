#pragma once
// Internal to the VRML reader: the node tree and the state of one parse.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VRMLWrapper {

struct NODETYPE
{
    static std::uint32_t findNodeType(const std::string& keyword);
};

struct NODE
{
    NODE* parent = nullptr;
    std::uint32_t type = 0;
    std::vector<NODE*> children;
    std::string name;
    std::array<float, 3> scale{0, 0, 0};
    std::array<float, 4> rotation{0, 0, 0, 0};
    std::array<float, 3> translation{0, 0, 0};
    std::array<float, 3> size{0, 0, 0};
    std::array<float, 3> diffuseColor{0, 0, 0};
    float radius = 0;
    float bottomRadius = 0;
    float height = 0;
    std::array<double, 16> matrix{};
    std::vector<std::int32_t> triIndex;
    std::vector<float> point;
    std::vector<double> polyRep;
    std::vector<float> color;
    std::vector<float> polyColors;
    std::vector<std::int32_t> coordIndex;
    std::vector<std::int32_t> colorIndex;
    bool colorPerVertex = true;
    bool valid = true;

    NODE* getChildNodeByName(const std::string& wanted) const;
    static void matmultiply(double* out, const double* a, const double* b);
    static void matrotate(double* m, double angle, double x, double y, double z);

    // Geometry to flat triangles (x, y, z per corner in polyRep).
    static void sliceBox(NODE& n);
    static void sliceCone(NODE& n);
    static void sliceCylinder(NODE& n);
    static void sliceSphere(NODE& n);
    static void getPolyRep(NODE& n);
};

// One parse: owns every node it creates, and its own token cursor so two
// loads on different threads never share state.
class PARSER
{
public:
    explicit PARSER(const char* text) : m_text(text) {}

    // False when the text holds a token that is too long, nests too deep or
    // expands (DEF/USE, PROTO copies) beyond the node budget.
    bool parseScene();
    NODE& root() { return m_root; }
    static void getChildNodeList(const NODE& node, std::vector<NODE*>& out);

    static constexpr std::size_t kMaxToken = 511;
    static constexpr std::size_t kMaxNodes = 1'000'000;
    static constexpr int kMaxDepth = 256;

private:
    const char* getNextWord(std::string& word);
    bool peekStartsWith(char c);
    float readFloat();
    void getSFVec3f(float* v);
    void getSFVec4f(float* v);
    void getPoint(std::vector<float>& out);
    void getCoordIndex(std::vector<std::int32_t>& out);
    void getFaceSetIndices(NODE& n, std::vector<std::int32_t>& out);
    void getField(int field, NODE& n);

    NODE* createNewNode(std::uint32_t type);
    void copyNodeData(NODE& target, const NODE& source);
    void copyNode(NODE& target, const NODE& source, int depth);
    NODE* parseNodeString(const std::string& word, int depth);
    NODE* parseNode(const std::string& word, int depth);
    NODE* parseProtoNode(const std::string& word);
    NODE* parsekwuse();
    void skipProtoInterface();
    bool failed() const { return m_failed; }

    const char* m_text;
    const char* m_ptr = nullptr;
    bool m_failed = false;
    NODE m_root;
    std::vector<std::unique_ptr<NODE>> m_pool;
    std::vector<std::string> m_defNames;
    std::vector<NODE*> m_defNodes;
    std::vector<std::string> m_protoNames;
    std::vector<NODE*> m_protoNodes;
};

// Field-name table position (1 to 42) of a token, 0 when it is none.
int findFieldName(const std::string& token);
void formatString(std::string& text);

} // namespace VRMLWrapper
