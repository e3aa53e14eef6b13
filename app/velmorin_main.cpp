/*
 * Hands straight over to runClient, whose result is the exit code.
 */
#include "app/client_main.h"

int main(int argc, char *argv[])
{
    return runClient(argc, argv);
}
