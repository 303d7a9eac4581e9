#include "TAVIINCL/viewmain.h"
#include "platform/host/host.h"

int main(int argc, char** argv) {
    pf::start(pf::Place::Primary, argc, argv);
    tavi::VIEWMAIN();
}
