#include "7QGUI/gshell.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    pf::start(pf::Place::Alternate, argc, argv);
    GShell_Main();
}
