#include "TAVIINCL/viewmain.h"

int main(int argc, char** argv) { tavi::VIEWMAIN(argc, argv); }
