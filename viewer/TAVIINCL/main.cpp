#include "TAVIINCL/viewmain.h"
#include "platform/dos/dos.h"
#include "platform/host/host.h"

int main(int argc, char** argv) {
    pf::dos::read_ahead_for_start();
    pf::start(pf::Place::Primary, argc, argv);
    tavi::VIEWMAIN();
}
