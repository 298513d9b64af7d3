// A resident module for the boot-sequence test: built twice, with different names and
// priorities; each says when it starts.
#include <tavro/frame.h>

namespace {

BOOL Init(FrameBase *) {
    IExec->DebugPrintF("boot: %s started\n", BOOT_NAME);
    return TRUE;
}

const FrameSpecRecord kSpec = {
    .name = BOOT_NAME,
    .versionText = "$VER: " BOOT_NAME " 1.0 (21.12.2026)",
    .version = 1,
    .revision = 0,
    .baseSize = sizeof(FrameBase),
    .type = BOOT_TYPE,
    .priority = BOOT_PRI,
    .residentFlags = BOOT_FLAGS,
    .init = Init,
};

} // namespace

TAVRO_MODULE(kSpec);
