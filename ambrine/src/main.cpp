#include "logging/BuildInfo.h"

#include <cstdio>

int main()
{
    std::printf("Ambrine %s\n", tes::appVersion());
    return 0;
}
