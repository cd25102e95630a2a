/*
 * Hands the command line to RunQuillmoret and returns its exit status.
 */
#include "Startup.h"

int main(int argc, char *argv[])
{
    return RunQuillmoret(argc, argv);
}
