// Linked into test programs of sanitizer builds (TES_SANITIZE=ON) so that a
// test run from ctest or by hand behaves the same.

extern "C" {

// Undefined behaviour fails the test. Leaks are matched on full stacks, as
// Debian's libraries keep no frame pointers.
const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

// Leaks inside Debian's libraries that our code cannot free; each names a
// library-internal frame, never ours.
const char* __lsan_default_suppressions()
{
    return
        // OpenCASCADE: STEP/XCAF controllers and static tables built once.
        "leak:STEPControl_Controller::STEPControl_Controller\n"
        "leak:STEPControl_Controller::Init\n"
        "leak:STEPCAFControl_Controller::STEPCAFControl_Controller\n"
        "leak:STEPCAFControl_Controller::Init\n"
        "leak:Interface_Static::Init\n"
        "leak:MoniTool_TypedValue::AddEnum\n"
        "leak:IFSelect_Editor::IFSelect_Editor\n"
        "leak:GeomToStep_MakeDirection::GeomToStep_MakeDirection\n"
        "leak:STEPConstruct_ContextTool::GetDefaultAxis\n"
        "leak:TPrsStd_DriverTable::Get\n"
        "leak:XCAFApp_Application::XCAFApp_Application\n"
        "leak:XSAlgo::Init\n"
        // lib3MF 1.8: the zip source of a package it fails to open, and the
        // zip entries it opens, are never freed.
        "leak:NMR::COpcPackageReader::COpcPackageReader\n"
        "leak:NMR::COpcPackageReader::openZIPEntryIndexed\n";
}

} // extern "C"
