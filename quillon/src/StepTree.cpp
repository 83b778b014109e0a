// Reading, transfer and tessellation over OpenCASCADE's XCAF document: names
// and colours come from the document labels, locations are baked into the
// vertices so callers apply no transform.

#include "StepTree.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Poly_Triangulation.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Face.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace quillon {
namespace {

// What the reader told while the read this thread runs: its first failure,
// and its first error of any weight (a parse error on a frame that is whole
// comes only as a trace). Null while no read runs.
struct Told
{
    std::string failure;
    std::string error;
};
// Being per thread, it keeps simultaneous reads from mixing their messages.
thread_local Told* t_told = nullptr;

// OpenCASCADE tells why a STEP text cannot be parsed only to its default
// messenger (whose printer writes it to the standard output): a printer of
// our own passes it to the read running on the sending thread.
class FailureCatcher : public Message_Printer
{
protected:
    // The printer serves the whole process, so it also hears messages sent while this thread has
    // no read running; those are dropped. Only the first text of each kind is kept, so later ones
    // cannot replace it.
    void send(const TCollection_AsciiString& text, const Message_Gravity gravity) const override
    {
        if (!t_told) {
            return;
        }
        const char* message = text.ToCString();
        if (gravity == Message_Fail && t_told->failure.empty()) {
            t_told->failure = plainMessage(message);
        }
        // Looks for the marker anywhere in the text and at any gravity, independently of the test
        // above; one message may fill both fields.
        if (t_told->error.empty() && std::strstr(message, "ERR ")) {
            t_told->error = plainMessage(message);
        }
    }
};

// Keeps what the reader tells while the read runs.
class CatchFailures
{
public:
    explicit CatchFailures(Told& told)
    {
        // Once for the process, before any read: the messenger's printer
        // list is not guarded against a change while another thread sends.
        static std::once_flag installed;
        std::call_once(installed, [] {
            Handle(FailureCatcher) catcher = new FailureCatcher;
            // A printer passes on only messages at least as grave as its trace level, so the
            // lowest level is needed to hear parse errors sent as traces.
            catcher->SetTraceLevel(Message_Trace);
            Message::DefaultMessenger()->AddPrinter(catcher);
        });
        t_told = &told;
    }
    // Runs on every way out of the read, exceptions included, so the thread never keeps a pointer
    // to a record that is gone. It resets to null and not to a former value, so reads must not
    // nest on one thread.
    ~CatchFailures() { t_told = nullptr; }
    CatchFailures(const CatchFailures&) = delete;
    CatchFailures& operator=(const CatchFailures&) = delete;
};

// State of one read, handed down through the tree walk. solidsTotal has to be final before the
// first solid is meshed, because it is the divisor of the reported progress.
struct Context
{
    Handle(XCAFDoc_ShapeTool) shapes;
    Handle(XCAFDoc_ColorTool) colors;
    double linear = 0.005;
    double angular = 1.0;
    StageFn stage = nullptr;
    void* user = nullptr;
    int solidsTotal = 0;
    int solidsDone = 0;
};

// Gives the label's name as UTF-8, or an empty string when it has none, which addLabel takes as a
// sign to look elsewhere.
std::string labelName(const TDF_Label& label)
{
    Handle(TDataStd_Name) attr;
    if (label.IsNull() || !label.FindAttribute(TDataStd_Name::GetID(), attr)) {
        return {};
    }
    const TCollection_ExtendedString& ext = attr->Get();
    std::string out(static_cast<std::size_t>(ext.LengthOfCString()), '\0');
    // The conversion takes the pointer by reference, hence the named variable. The string was
    // sized in UTF-8 bytes, and the resize below cuts it at the first zero byte.
    Standard_PCharacter buf = out.data();
    ext.ToUTF8CString(buf);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

// Finds solids at any depth of the shape. Both countSolids and addLabel go through here, which
// keeps the progress total equal to the number of solids meshed.
std::vector<TopoDS_Shape> solidsOf(const TopoDS_Shape& shape)
{
    std::vector<TopoDS_Shape> out;
    for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) {
        out.push_back(ex.Current());
    }
    // Open shells and loose faces still carry geometry the user wants to see.
    if (out.empty()) {
        // The whole shape then counts as one solid, however many shells or faces it has. A shape
        // without faces gives an empty list.
        TopExp_Explorer faces(shape, TopAbs_FACE);
        if (faces.More()) {
            out.push_back(shape);
        }
    }
    return out;
}

// A surface colour wins over a general one. When neither is set, c keeps its value, which
// meshSolid relies on for its fallback colours.
bool colorOf(Context& ctx, const TopoDS_Shape& s, Quantity_ColorRGBA& c)
{
    return ctx.colors->GetColor(s, XCAFDoc_ColorSurf, c) || ctx.colors->GetColor(s, XCAFDoc_ColorGen, c);
}

bool colorOf(Context& ctx, const TDF_Label& l, Quantity_ColorRGBA& c)
{
    return !l.IsNull()
        && (ctx.colors->GetColor(l, XCAFDoc_ColorSurf, c) || ctx.colors->GetColor(l, XCAFDoc_ColorGen, c));
}

// The style a solid's faces fall back to: the solid's own, else its part's,
// else the nearest enclosing component or assembly that carries one.
bool solidColorOf(Context& ctx, const TopoDS_Shape& solid, const TDF_Label& part,
                  const std::vector<TDF_Label>& enclosing, Quantity_ColorRGBA& c)
{
    if (colorOf(ctx, solid, c) || colorOf(ctx, part, c)) {
        return true;
    }
    // The list runs from the outermost label inwards, so walking it backwards meets the nearest
    // one first.
    for (auto it = enclosing.rbegin(); it != enclosing.rend(); ++it) {
        if (colorOf(ctx, *it, c)) {
            return true;
        }
    }
    return false;
}

// Adds the face's triangulation to out in the coordinates of the whole file. A face without
// triangles leaves out.corners empty, and meshSolid drops it.
void appendFace(const TopoDS_Face& face, const gp_Trsf& place, Face& out)
{
    TopLoc_Location faceLoc;
    const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(face, faceLoc);
    if (tri.IsNull() || tri->NbTriangles() == 0) {
        return;
    }
    // The right-hand factor acts first: nodes go from the triangulation's own frame into the
    // shape's, then into the place the assembly gives it.
    const gp_Trsf t = place * faceLoc.Transformation();
    const int nodes = tri->NbNodes();
    out.xyz.reserve(static_cast<std::size_t>(nodes) * 3);
    // Nodes are numbered from 1 and stored in order, so node i starts at position 3 * (i - 1). The
    // corners below are lowered by one to match.
    for (int i = 1; i <= nodes; ++i) {
        const gp_Pnt p = tri->Node(i).Transformed(t);
        out.xyz.push_back(static_cast<float>(p.X()));
        out.xyz.push_back(static_cast<float>(p.Y()));
        out.xyz.push_back(static_cast<float>(p.Z()));
    }
    // A reversed face or a mirroring placement turns the winding around.
    const bool flip = (face.Orientation() == TopAbs_REVERSED) != t.IsNegative();
    for (int i = 1; i <= tri->NbTriangles(); ++i) {
        int a = 0, b = 0, c = 0;
        tri->Triangle(i).Get(a, b, c);
        if (flip) {
            // Exchanging two corners reverses the winding: nodes 1, 2, 3 are stored as 0, 2, 1.
            std::swap(b, c);
        }
        out.corners.insert(out.corners.end(), {a - 1, b - 1, c - 1});
    }
}

// `enclosing` lists the component and assembly labels above the part,
// outermost first.
Solid meshSolid(Context& ctx, const TopoDS_Shape& shape, const TopLoc_Location& place, const TDF_Label& part,
                const std::vector<TDF_Label>& enclosing, std::string name)
{
    // The constructor does the meshing and leaves the triangulation on the shape's faces, where
    // appendFace finds it, so it must come before the face loop. The first flag makes the linear
    // deflection relative to size, the last keeps the meshing on one thread.
    BRepMesh_IncrementalMesh mesher(shape, ctx.linear, Standard_True, ctx.angular, Standard_False);
    Quantity_ColorRGBA solidColor;
    const bool solidColored = solidColorOf(ctx, shape, part, enclosing, solidColor);
    Solid solid;
    solid.name = std::move(name);
    const gp_Trsf t = place.Transformation();
    // A shell's style stands between a face's own and the solid's. Faces keep
    // the explorer's order, so meshes come out as they always did.
    TopTools_IndexedDataMapOfShapeListOfShape shellsOfFace;
    TopExp::MapShapesAndAncestors(shape, TopAbs_FACE, TopAbs_SHELL, shellsOfFace);
    std::vector<std::optional<Quantity_ColorRGBA>> shellColors;
    TopTools_IndexedMapOfShape shells;
    for (TopExp_Explorer ex(shape, TopAbs_SHELL); ex.More(); ex.Next()) {
        // Add returns an index counted from 1, and the old index for a shell already present. The
        // first shell gives 1 > 0 and stores a colour; met again it gives 1 > 1 and stores
        // nothing. So shellColors[index - 1] always belongs to shell index.
        if (shells.Add(ex.Current()) > static_cast<int>(shellColors.size())) {
            Quantity_ColorRGBA c;
            shellColors.push_back(colorOf(ctx, ex.Current(), c) ? std::optional(c) : std::nullopt);
        }
    }
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        Face f;
        Quantity_ColorRGBA c = solidColor;
        bool shellColored = false;
        // Starts from the solid's colour and replaces it with the shell's if that has one. For a
        // face shared by several shells, the first listed decides.
        if (const TopTools_ListOfShape* owners = shellsOfFace.Seek(face); owners && !owners->IsEmpty()) {
            const int index = shells.FindIndex(owners->First());
            if (index > 0 && shellColors[static_cast<std::size_t>(index - 1)]) {
                c = *shellColors[static_cast<std::size_t>(index - 1)];
                shellColored = true;
            }
        }
        // The face lookup must stand first: it has to run even when a fallback exists, because it
        // overwrites c with the face's own colour. If it finds none, c still holds the shell's or
        // the solid's.
        f.hasColor = colorOf(ctx, face, c) || shellColored || solidColored;
        if (f.hasColor) {
            Standard_Real r = 0, g = 0, b = 0;
            // OpenCASCADE keeps colours as linear RGB, so they are converted to sRGB here; alpha
            // is passed on as it is.
            c.GetRGB().Values(r, g, b, Quantity_TOC_sRGB);
            f.rgba = {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), c.Alpha()};
        }
        appendFace(face, t, f);
        if (!f.corners.empty()) {
            solid.faces.push_back(std::move(f));
        }
    }
    // Counted even when the solid gave no faces, so the fraction still reaches 1. Three solids
    // report 1/3, 2/3 and 1.
    ++ctx.solidsDone;
    if (ctx.stage && ctx.solidsTotal > 0) {
        ctx.stage(2, static_cast<float>(ctx.solidsDone) / static_cast<float>(ctx.solidsTotal), ctx.user);
    }
    return solid;
}

// A component label only points at the part or assembly it places; this follows that pointer. Any
// other label comes back unchanged.
TDF_Label referred(const TDF_Label& label)
{
    TDF_Label ref = label;
    if (XCAFDoc_ShapeTool::IsReference(label)) {
        XCAFDoc_ShapeTool::GetReferredShape(label, ref);
    }
    return ref;
}

// Has to walk the tree just as addLabel does. A part placed twice counts twice, because it is also
// meshed twice.
int countSolids(const TDF_Label& label)
{
    const TDF_Label ref = referred(label);
    if (XCAFDoc_ShapeTool::IsAssembly(ref)) {
        TDF_LabelSequence comps;
        XCAFDoc_ShapeTool::GetComponents(ref, comps);
        int n = 0;
        for (const TDF_Label& c : comps) {
            n += countSolids(c);
        }
        return n;
    }
    return static_cast<int>(solidsOf(XCAFDoc_ShapeTool::GetShape(ref)).size());
}

// Adds what one label stands for to parent: an assembly becomes a child component and is walked in
// turn, while a part puts its solids straight into parent. On both ways out enclosing is cut back
// to its former length, so sibling labels do not inherit each other's colours.
void addLabel(Context& ctx, const TDF_Label& label, const TopLoc_Location& parentLoc,
              std::vector<TDF_Label>& enclosing, Component& parent)
{
    const TDF_Label ref = referred(label);
    // The placement sits on the referring label, not on the part it refers to. The parent's
    // location stands on the left, so the inner placement is applied first and nested assemblies
    // add up.
    const TopLoc_Location here =
        ref == label ? parentLoc : parentLoc * XCAFDoc_ShapeTool::GetLocation(label);
    std::string name = labelName(ref);
    // The shared part's name is preferred; the name of this one placement is used only when the
    // part has none.
    if (name.empty()) {
        name = labelName(label);
    }
    const std::size_t depth = enclosing.size();
    // The placing label goes in ahead of the assembly it refers to, which keeps the list ordered
    // from the outside in. A part itself is not added, since meshSolid receives it separately.
    if (ref != label) {
        enclosing.push_back(label);
    }
    if (XCAFDoc_ShapeTool::IsAssembly(ref)) {
        enclosing.push_back(ref);
        Component child;
        child.name = name;
        TDF_LabelSequence comps;
        XCAFDoc_ShapeTool::GetComponents(ref, comps);
        for (const TDF_Label& c : comps) {
            addLabel(ctx, c, here, enclosing, child);
        }
        parent.children.push_back(std::move(child));
        enclosing.resize(depth);
        return;
    }
    const std::vector<TopoDS_Shape> solids = solidsOf(XCAFDoc_ShapeTool::GetShape(ref));
    for (std::size_t i = 0; i < solids.size(); ++i) {
        std::string solidName = name.empty() ? "solid" : name;
        // Numbers are added only when there are several: a part named Pin with two solids gives
        // Pin_1 and Pin_2, with one solid just Pin.
        if (solids.size() > 1) {
            solidName.append("_").append(std::to_string(i + 1));
        }
        Solid s = meshSolid(ctx, solids[i], here, ref, enclosing, std::move(solidName));
        parent.solids.push_back(std::move(s));
    }
    enclosing.resize(depth);
}

} // namespace

// Reduces a reader message to its bare statement, as the C interface promises one line without a
// closing full stop. For example, "*** ERR StepFile : bad entity. ***" loses its frame, then
// everything up to the colon, then the stop, and becomes "bad entity". A text made only of frame
// characters becomes empty.
std::string plainMessage(const std::string& message)
{
    const auto frame = [](char c) { return c == '*' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0;
    std::size_t end = message.size();
    while (begin < end && frame(message[begin])) {
        ++begin;
    }
    while (end > begin && frame(message[end - 1])) {
        --end;
    }
    std::string text = message.substr(begin, end - begin);
    // "ERR StepFile : " names the reporting class, which tells the user nothing.
    if (text.compare(0, 4, "ERR ") == 0) {
        // Only the first separator counts, so later colons in the message survive. Without one the
        // text stays whole.
        const std::size_t colon = text.find(" : ");
        if (colon != std::string::npos) {
            text.erase(0, colon + 3);
        }
    }
    while (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

bool readStepTree(const std::string& path, const std::string& codePage, float linearDeflection,
                  float angularDeflection, StageFn stage, void* user, Component& root, std::string& why)
{
    why.clear();
    // Declared outside the try block, so the handlers can still use what was told after the
    // catching object is gone.
    Told told;
    // Picks the most telling reason: the first failure the reader sent, else its first error, else
    // the text given here. It returns false so that callers can return it directly.
    const auto refuse = [&](const char* otherwise) {
        why = !told.failure.empty() ? told.failure : !told.error.empty() ? told.error : std::string(otherwise);
        return false;
    };
    try {
        // Needs a name: a temporary would be destroyed at the end of this statement and catch
        // nothing. It stays active through transfer and meshing as well.
        const CatchFailures catching(told);
        Interface_Static::SetCVal("read.step.codepage", codePage.c_str());
        Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
        Handle(TDocStd_Document) doc;
        app->NewDocument("MDTV-XCAF", doc);
        STEPCAFControl_Reader reader;
        reader.SetColorMode(true);
        reader.SetNameMode(true);
        if (stage) {
            stage(0, 0.f, user);
        }
        switch (reader.ReadFile(path.c_str())) {
        case IFSelect_RetDone: break;
        // The reader says no more than this when the file does not open.
        case IFSelect_RetError: return refuse("the file cannot be opened as STEP text");
        case IFSelect_RetVoid: return refuse("the file holds no STEP entities");
        default: return refuse("the STEP text cannot be parsed");
        }
        if (stage) {
            stage(1, 0.f, user);
        }
        if (!reader.Transfer(doc)) {
            return refuse("no shape of the file can be built");
        }
        Context ctx;
        ctx.shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
        ctx.colors = XCAFDoc_DocumentTool::ColorTool(doc->Main());
        // Zero, negative and NaN values all fail the comparison and take the default.
        ctx.linear = linearDeflection > 0.f ? linearDeflection : 0.005;
        ctx.angular = angularDeflection > 0.f ? angularDeflection : 0.5;
        ctx.stage = stage;
        ctx.user = user;
        TDF_LabelSequence roots;
        ctx.shapes->GetFreeShapes(roots);
        // All roots are counted before any is meshed; otherwise the total would grow during the
        // work and the fraction could fall back.
        for (const TDF_Label& l : roots) {
            ctx.solidsTotal += countSolids(l);
        }
        // Reported even when there is nothing to mesh; from here on meshSolid sends the rising
        // fractions.
        if (stage) {
            stage(2, 0.f, user);
        }
        // This component matches no label: it gathers all free shapes of the document. A document
        // without any gives a bare root and still counts as success.
        root.name = "root";
        std::vector<TDF_Label> enclosing;
        for (const TDF_Label& l : roots) {
            addLabel(ctx, l, TopLoc_Location(), enclosing, root);
        }
        app->Close(doc);
        return true;
    } catch (const Standard_Failure& e) {
        // The exception may carry no message; then the name of its type serves as the reason,
        // unless the reader told something earlier.
        const std::string text = plainMessage(e.GetMessageString() ? e.GetMessageString() : "");
        return refuse(text.empty() ? e.DynamicType()->Name() : text.c_str());
    } catch (const std::bad_alloc&) {
        // Set directly and not through refuse, so that an earlier reader message cannot hide the
        // lack of memory.
        why = "out of memory";
        return false;
    } catch (const std::exception& e) {
        return refuse(e.what());
    }
}

} // namespace quillon
