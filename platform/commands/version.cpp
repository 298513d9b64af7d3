// C:version, the command that programs run by its path ("c:version NAME FILE FULL"): the
// shell's built-in Version does the work, with this command's arguments, output and
// return code.
#include <proto/dos.h>
#include <dos/dostags.h>
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <string>

struct DOSIFace *IDOS = nullptr;

namespace {

LONG Main(STRPTR args, LONG length) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 36);
    IDOS = dos.get();
    if (!IDOS) return RETURN_FAIL;
    const std::string line = "Version " + std::string(reinterpret_cast<const char *>(args), size_t(length > 0 ? length : 0));
    const LONG rc = IDOS->SystemTags(line.c_str(), SYS_Input, IDOS->Input(), SYS_Output, IDOS->Output(),
                                     SYS_Error, IDOS->ErrorOutput(), TAG_DONE);
    return rc < 0 ? RETURN_FAIL : rc;
}

} // namespace

TAVRO_PROGRAM(Main)
