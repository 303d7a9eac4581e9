/*
 * Hands the command line to the platform layer, then runs the shell.
 */
#include "7QGUI/gshell.h"
#include "platform/host/host.h"

int main(int argc, char** argv) {
    pf::start(pf::Place::Alternate, argc, argv);
    GShell_Main();
}
