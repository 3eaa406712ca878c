#include "main/Toolkit.h"

int main(int argc, char **argv)
{
    vizo::Application app(argc, argv);
    return 0;
}
