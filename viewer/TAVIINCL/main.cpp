#include "TAVIINCL/viewmain.h"
#include "platform/dos/dos.h"
#include "platform/host/host.h"

int main(int argc, char** argv) {
    // The folders the start looks in (its init-file search) are read meanwhile.
    pf::dos::read_ahead_for_start();
    pf::start(pf::Place::Primary, argc, argv);
    tavi::VIEWMAIN();
}
