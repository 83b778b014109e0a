#include "StepFixtures.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_StepModelType.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

namespace modeltest {
namespace {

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
    ~Doc() { app->Close(doc); }

    TDF_Label addBox(double dx, double dy, double dz, const char* name, double r, double g, double b)
    {
        TDF_Label l = shapes->AddShape(BRepPrimAPI_MakeBox(dx, dy, dz).Shape(), Standard_False);
        TDataStd_Name::Set(l, TCollection_ExtendedString(name, Standard_True));
        colors->SetColor(l, Quantity_Color(r, g, b, Quantity_TOC_sRGB), XCAFDoc_ColorGen);
        return l;
    }

    bool write(const std::string& path)
    {
        STEPCAFControl_Writer writer;
        writer.SetColorMode(true);
        writer.SetNameMode(true);
        return writer.Transfer(doc, STEPControl_AsIs) && writer.Write(path.c_str()) == IFSelect_RetDone;
    }
};

} // namespace

bool writeColouredBoxStep(const std::string& path, const std::string& utf8Name)
{
    Doc d;
    d.addBox(10, 20, 30, utf8Name.c_str(), 0.8, 0.2, 0.1);
    return d.write(path);
}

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
