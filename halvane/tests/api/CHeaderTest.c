/* Compiled as C: the header must stand alone in C, its layout assertions
 * included, and the exported functions must link from C. */
#include "halvane/halvane.h"

#include <string.h>

int halvane_c_header_check(void)
{
    RepairPipelineResult result;
    RepairDefectsView defects;
    RepairPipelineHandle* handle;
    int status;

    if (strcmp(halvane_get_version(), "2.0.0") != 0) {
        return 1;
    }
    if (halvane_check_compatibility(halvane_get_version(), halvane_get_build_id()) != 0) {
        return 2;
    }
    handle = repair_pipeline_init();
    if (!handle) {
        return 3;
    }
    memset(&result, 0, sizeof result);
    result.structSize = (uint32_t)sizeof result;
    status = repair_pipeline_process(handle, NULL, NULL, &result);
    if (status != 1 || result.status != 1) {
        return 4;
    }
    memset(&defects, 0, sizeof defects);
    defects.structSize = (uint32_t)sizeof defects;
    if (repair_pipeline_get_defects(handle, 1, &defects) != 10) {
        return 5;
    }
    repair_pipeline_deinit(handle);
    repair_pipeline_deinit(NULL);
    return 0;
}
