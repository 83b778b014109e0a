#include "overlay/AppLinks.h"
