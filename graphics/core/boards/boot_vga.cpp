// The boot mode "BootVGA:Productivity": shown or hidden through the "not available" word
// of its display information.
#include "../frame/vidcore_private.h"
#include <graphics/displayinfo.h>
#include <cstring>

namespace vidcore {
namespace {

constexpr ULONG kBootModeId = 0x000F9024;
constexpr UWORD kHiddenBit = 0x1000;
const char kBootModeName[] = "BootVGA:Productivity";

// The boot mode's ID: its own when the database has it, else whichever mode bears its name.
ULONG BootModeId() {
    if (IGraphics->FindDisplayEntry(kBootModeId)) return kBootModeId;
    for (ULONG id = IGraphics->NextDisplayId(INVALID_ID); id != INVALID_ID; id = IGraphics->NextDisplayId(id)) {
        NameInfo name = {};
        if (IGraphics->GetDisplayData(nullptr, &name, sizeof(name), DTAG_NAME, id) &&
            !strncmp(reinterpret_cast<const char *>(name.Name), kBootModeName, sizeof(name.Name)))
            return id;
    }
    return INVALID_ID;
}

} // namespace

void FindBootVGAMode(BOOL available) {
    const ULONG id = BootModeId();
    if (id == INVALID_ID) return;
    DisplayInfo info = {};
    if (!IGraphics->GetDisplayData(nullptr, &info, sizeof(info), DTAG_DISP, id)) return;
    const UWORD before = info.NotAvailable;
    info.NotAvailable = available ? UWORD(before & ~kHiddenBit) : UWORD(before | kHiddenBit);
    if (info.NotAvailable != before) IGraphics->SetDisplayData(nullptr, &info, sizeof(info), DTAG_DISP, id);
}

} // namespace vidcore
