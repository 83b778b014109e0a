#include "ProjectionSurface.h"
