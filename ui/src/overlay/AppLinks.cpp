#include "overlay/AppLinks.h"

#include "moc_AppLinks.cpp"
