#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define HALVANE_API __attribute__((visibility("default")))

// Version text of the library, for logs and the worker's -V.
HALVANE_API const char* halvane_version(void);

#ifdef __cplusplus
}
#endif
