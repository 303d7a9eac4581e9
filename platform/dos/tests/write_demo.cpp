// Writes one DOS file as a program does: dos_write_demo FOLDER NAME BYTES
// maps drive C over FOLDER, opens C:\NAME for output, writes BYTES and
// closes it. Exit code 0 when every step succeeded, else the step's number.
#include <string>

#include "platform/dos/dos.h"
#include "platform/pc/headless.h"

int main(int argc, char** argv) {
    if (argc != 4) return 10;
    pf::headless::reset();
    pf::dos::clear_drives();
    pf::dos::Drive d;
    d.letter = 'C';
    d.kind = pf::dos::DriveKind::Fixed;
    d.host_dir = argv[1];
    pf::dos::map_drive(d);
    pf::dos::set_current_drive('C');
    const std::string name = std::string("C:\\") + argv[2];
    if (pf::dos::open(1, name, pf::dos::Mode::Output) != pf::dos::Ok) return 1;
    if (pf::dos::write(1, argv[3]) != pf::dos::Ok) return 2;
    if (pf::dos::close(1) != pf::dos::Ok) return 3;
    return 0;
}
