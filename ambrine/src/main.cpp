#include "driver/OptParser.h"

int main(int argc, char** argv)
{
    return Ambrine::runEngine(argc, argv);
}
