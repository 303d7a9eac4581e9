#include "7QF30/fshell.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    pf::start(pf::Place::Alternate, argc, argv);
    FShell_Main();
}
