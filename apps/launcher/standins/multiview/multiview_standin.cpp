// The help viewer's stand-in: logs the argument line it was started with to
// "T:standins.log" as "<its file name> <arguments>" ("MultiView ..." as it is installed
// for the launcher; other programs install it under other names) and ends.
#include <proto/dos.h>
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <string>

struct DOSIFace *IDOS = nullptr;

namespace {

LONG Main(STRPTR args, LONG length) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 39);
    IDOS = dos.get();
    if (!IDOS) return 20;
    std::string line(reinterpret_cast<const char *>(args), size_t(length > 0 ? length : 0));
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    char program[256];
    const char *self = IDOS->GetProgramName(program, sizeof program) && program[0] ? IDOS->FilePart(program) : "MultiView";
    line = std::string(self) + " " + line + "\n";
    BPTR fh = IDOS->Open("T:standins.log", MODE_READWRITE);
    if (!fh) return 20;
    IDOS->Seek(fh, 0, OFFSET_END);
    IDOS->Write(fh, line.data(), LONG(line.size()));
    IDOS->Close(fh);
    return 0;
}

} // namespace

TAVRO_PROGRAM(Main)
