// The screen-mode check: warns when the emulator's default screen size has no mode of
// its own in the display database and only bigger ones would be used.
#include "../launcher.h"
#include "config_services.h"
#include "../utilities.h"
#include "../../lib/base/estring.h"
#include <graphics/displayinfo.h>
#include <proto/exec.h>
#include <proto/graphics.h>

namespace emulaunch {
namespace {

constexpr uint32_t kDimsBufferSize = 176;

struct ModeSize {
    int32_t width, height, depth;
};

// The mode's nominal size and maximum depth; false when it cannot be read.
bool ReadMode(uint32_t id, UBYTE *buffer, ModeSize &out) {
    DisplayInfoHandle handle = IGraphics->FindDisplayEntry(id);
    if (!handle) return false;
    if (!IGraphics->GetDisplayInfoData(handle, buffer, kDimsBufferSize, DTAG_DIMS, 0)) return false;
    const auto *dims = reinterpret_cast<const DimensionInfo *>(buffer);
    out.width = int32_t(dims->Nominal.MaxX) - dims->Nominal.MinX + 1;
    out.height = int32_t(dims->Nominal.MaxY) - dims->Nominal.MinY + 1;
    out.depth = dims->MaxDepth;
    return true;
}

struct Buffer {
    UBYTE *bytes = static_cast<UBYTE *>(IExec->AllocVec(kDimsBufferSize, MEMF_CLEAR));
    ~Buffer() { IExec->FreeVec(bytes); }
};

} // namespace

uint32_t bestScreenModeFor(int32_t width, int32_t height) {
    Buffer buffer;
    if (!buffer.bytes) return INVALID_ID;
    uint32_t best = INVALID_ID, largest = INVALID_ID;
    int32_t bestW = 0x7FFFFFFF, bestH = 0x7FFFFFFF, largestW = 0, largestH = 0;
    for (uint32_t id = IGraphics->NextDisplayId(INVALID_ID); id != INVALID_ID; id = IGraphics->NextDisplayId(id)) {
        ModeSize m;
        if (!ReadMode(id, buffer.bytes, m) || m.depth <= 15) continue;
        if (m.height >= largestH && m.width >= largestW) largest = id, largestW = m.width, largestH = m.height;
        if (m.width >= width && m.height >= height && m.width <= bestW && m.height <= bestH)
            best = id, bestW = m.width, bestH = m.height;
    }
    return best != INVALID_ID ? best : largest;
}

void checkScreenModes(const void *passOn) {
    StringPtr config = emulatorFile(kLiveConfigName);
    StringPtr w = getUaeConfigValue(config->text(), "gfx_width_windowed");
    StringPtr h = getUaeConfigValue(config->text(), "gfx_height_windowed");
    StringPtr type = getUaeConfigValue(config->text(), "tavro.screen_type");
    const int32_t width = textToNumber(w ? w->text() : "").value;
    const int32_t height = textToNumber(h ? h->text() : "").value;
    if ((width > 639 && height > 479) || SameText(type ? type->text() : "", "public")) return;
    const uint32_t id = bestScreenModeFor(width, height);
    if (id == INVALID_ID) return;
    Buffer buffer;
    ModeSize m;
    if (!buffer.bytes || !ReadMode(id, buffer.bytes, m)) return;
    if (m.width > 639 && m.height > 479) {
        StringPtr size = classlib::NewString(100);
        size->format("%ldx%ld", long(width), long(height));
        showNotification(passOn,
                         "WARNING: Your default screen size will not be full-screen, because your Monitor is "
                         "missing a ",
                         size->text(), " ScreenMode");
    }
}

} // namespace emulaunch
