/*
 * Starts the host platform, then hands control to FShell_Main, which never returns.
 */
#include "7QF30/fshell.h"
#include "platform/host/host.h"

int main(int argc, char** argv) {
    pf::start(pf::Place::Alternate, argc, argv);
    FShell_Main();
}
