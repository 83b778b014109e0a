// The union module's entry (UnionModule.h).
#include "UnionModule.h"

#include "WorkerPasses.h"

extern "C" __attribute__((visibility("default"))) const tolvik::unionmodule::Module* tolvik_union_module()
{
    // The table is a function-local static, so the pointer handed out stays good as long as the
    // module stays loaded.
    static const tolvik::unionmodule::Module module{tolvik::unionmodule::kAbi, sizeof(repairwire::Mesh),
                                                    &tolvik::componentUnion};
    return &module;
}
