#include "halvane/halvane.h"

#include <cstdio>

int main()
{
    std::printf("Tolvik %s\n", halvane_get_version());
    return 0;
}
