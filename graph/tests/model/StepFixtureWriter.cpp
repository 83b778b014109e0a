// The STEP fixtures' writer over OpenCASCADE: a module that the fixtures
// (StepFixtures.cpp) load on their first use.
#include "StepFixtures.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_StepModelType.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

namespace modeltest {
namespace {

// One open XCAF document with its shape and colour tools, for the length of one fixture. The tools
// work on labels inside the document, so they can be fetched only once it exists.
struct Doc
{
    Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) doc;
    Handle(XCAFDoc_ShapeTool) shapes;
    Handle(XCAFDoc_ColorTool) colors;

    Doc()
    {
        app->NewDocument("MDTV-XCAF", doc);
        shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
        colors = XCAFDoc_DocumentTool::ColorTool(doc->Main());
    }
    // The application object is shared by the whole process and would keep the document open after
    // this struct is gone.
    ~Doc() { app->Close(doc); }

    TDF_Label addBox(double dx, double dy, double dz, const char* name, double r, double g, double b)
    {
        // Standard_False adds the box as one part and does not break it up into an assembly.
        TDF_Label l = shapes->AddShape(BRepPrimAPI_MakeBox(dx, dy, dz).Shape(), Standard_False);
        // Standard_True has the name decoded as UTF-8; otherwise each byte of a non-ASCII name
        // would become a character of its own.
        TDataStd_Name::Set(l, TCollection_ExtendedString(name, Standard_True));
        colors->SetColor(l, Quantity_Color(r, g, b, Quantity_TOC_sRGB), XCAFDoc_ColorGen);
        return l;
    }

    // The modes must be set before Transfer, which carries colours and names over. Nothing is
    // written when Transfer fails, and true means that both steps succeeded.
    bool write(const std::string& path)
    {
        STEPCAFControl_Writer writer;
        writer.SetColorMode(true);
        writer.SetNameMode(true);
        return writer.Transfer(doc, STEPControl_AsIs) && writer.Write(path.c_str()) == IFSelect_RetDone;
    }
};

Quantity_Color rgb(double r, double g, double b) { return Quantity_Color(r, g, b, Quantity_TOC_sRGB); }

// The box face that lies in the plane z = height.
TopoDS_Face topFace(const TopoDS_Shape& box, double height)
{
    // The height alone is not enough, since an upright side may have its origin at that height
    // too. The plane's axis must also run along z, in either direction. For a box 10 high and
    // height 10, only the upper face passes.
    for (TopExp_Explorer ex(box, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face face = TopoDS::Face(ex.Current());
        BRepAdaptor_Surface surface(face);
        if (surface.GetType() == GeomAbs_Plane && std::abs(surface.Plane().Location().Z() - height) < 1e-9
            && std::abs(std::abs(surface.Plane().Axis().Direction().Z()) - 1) < 1e-9) {
            return face;
        }
    }
    // A null face when no plane fits.
    return {};
}

} // namespace

// Builds Outer with Inner and Cyl, and Inner with Box; Cyl is moved 30 along x. Each part has two
// labels that can take a colour: the part itself and its use inside an assembly. The styles differ
// only in which of these are painted, the shapes stay the same.
bool writeStyledAssemblyStep(const std::string& path, StepStyles styles)
{
    Doc d;
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(5, 10).Shape();
    // An empty shape label, which becomes an assembly once components are added to it.
    const TDF_Label outer = d.shapes->NewShape();
    TDataStd_Name::Set(outer, "Outer");
    const TDF_Label inner = d.shapes->NewShape();
    TDataStd_Name::Set(inner, "Inner");
    const TDF_Label boxPart = d.shapes->AddShape(box, Standard_False);
    TDataStd_Name::Set(boxPart, "Box");
    const TDF_Label cylPart = d.shapes->AddShape(cyl, Standard_False);
    TDataStd_Name::Set(cylPart, "Cyl");
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(30, 0, 0));
    const TDF_Label boxUse = d.shapes->AddComponent(inner, boxPart, TopLoc_Location());
    const TDF_Label innerUse = d.shapes->AddComponent(outer, inner, TopLoc_Location());
    const TDF_Label cylUse = d.shapes->AddComponent(outer, cylPart, TopLoc_Location(shift));
    // Needed after the last AddComponent, so that the assemblies' own shapes take in their
    // components.
    d.shapes->UpdateAssemblies();

    auto paint = [&](const TDF_Label& l, const Quantity_Color& c) { d.colors->SetColor(l, c, XCAFDoc_ColorGen); };
    // The face or shell must come from the same shape the part was added with, which is why
    // topFace searches `box` itself.
    auto paintSub = [&](const TDF_Label& part, const TopoDS_Shape& sub, const Quantity_Color& c) {
        d.colors->SetColor(d.shapes->AddSubShape(part, sub), c, XCAFDoc_ColorSurf);
    };
    // A value that matches no case leaves everything unpainted, as None does.
    switch (styles) {
    case StepStyles::None:
        break;
    case StepStyles::SolidAndFace:
        paint(boxPart, rgb(1, 0, 0));
        paintSub(boxPart, topFace(box, 10), rgb(0, 1, 0));
        paint(cylPart, rgb(0, 0, 1));
        break;
    // Three nested levels on one part: the solid red, its shell green and the top face yellow. The
    // cylinder stays unpainted.
    case StepStyles::Shell:
        paint(boxPart, rgb(1, 0, 0));
        paintSub(boxPart, TopExp_Explorer(box, TopAbs_SHELL).Current(), rgb(0, 1, 0));
        paintSub(boxPart, topFace(box, 10), rgb(1, 1, 0));
        break;
    case StepStyles::Component:
        paint(boxUse, rgb(1, 0, 0));
        paint(cylUse, rgb(0, 0, 1));
        break;
    // Only the use of Inner is painted, so Box has no colour of its own, and Cyl lies outside the
    // painted branch.
    case StepStyles::Assembly:
        paint(innerUse, rgb(1, 0, 0));
        break;
    // Colours compete here: Box has red from the use of Inner, green on its own use and magenta on
    // its top face; Cyl has blue on the part and yellow on its use.
    case StepStyles::Nearest:
        paint(innerUse, rgb(1, 0, 0));
        paint(boxUse, rgb(0, 1, 0));
        paintSub(boxPart, topFace(box, 10), rgb(1, 0, 1));
        paint(cylPart, rgb(0, 0, 1));
        paint(cylUse, rgb(1, 1, 0));
        break;
    }
    return d.write(path);
}

bool writeColouredBoxStep(const std::string& path, const std::string& utf8Name)
{
    Doc d;
    d.addBox(10, 20, 30, utf8Name.c_str(), 0.8, 0.2, 0.1);
    return d.write(path);
}

// Two boxes under "Pair": A spans 0 to 10 along x, B is 5 wide and moved by 50, so it spans 50 to
// 55 and they do not touch.
bool writeAssemblyStep(const std::string& path)
{
    Doc d;
    const TDF_Label assembly = d.shapes->NewShape();
    TDataStd_Name::Set(assembly, "Pair");
    const TDF_Label a = d.addBox(10, 10, 10, "A", 1, 0, 0);
    const TDF_Label b = d.addBox(5, 5, 5, "B", 0, 0, 1);
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(50, 0, 0));
    d.shapes->AddComponent(assembly, a, TopLoc_Location());
    d.shapes->AddComponent(assembly, b, TopLoc_Location(shift));
    d.shapes->UpdateAssemblies();
    return d.write(path);
}

} // namespace modeltest

// The module's entry points, looked up by name.
extern "C" __attribute__((visibility("default"))) bool stepFixtureStyledAssembly(const char* path, int styles)
{
    // The style crosses the C interface as an int and is cast unchecked, so the caller must pass a
    // value of the same enum.
    return modeltest::writeStyledAssemblyStep(path, static_cast<modeltest::StepStyles>(styles));
}

// C linkage keeps the name unmangled and default visibility exports it; without either, a lookup
// by this name would fail. Both pointers become std::string, so neither may be null.
extern "C" __attribute__((visibility("default"))) bool stepFixtureColouredBox(const char* path, const char* utf8Name)
{
    return modeltest::writeColouredBoxStep(path, utf8Name);
}

extern "C" __attribute__((visibility("default"))) bool stepFixtureAssembly(const char* path)
{
    return modeltest::writeAssemblyStep(path);
}
