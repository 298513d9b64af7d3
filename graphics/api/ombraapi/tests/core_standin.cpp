// A graphics core of a chosen version and revision with an empty main interface: what
// OmbraAPI.library's first open judges before it uses anything of the core.
#include <interfaces/vidcore.h>
#include <tavro/frame.h>

namespace {

constexpr char kName[] = "vidcore.library";

const APTR *const kMain = tavro::frame::MainVector<VidcoreIFace, TAVRO_VIDCORE_SLOTS, kName, tavro::frame::Counting::None>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: vidcore.library (test core)",
    .version = CORE_STANDIN_VERSION,
    .revision = CORE_STANDIN_REVISION,
    .baseSize = sizeof(FrameBase) + 4096,
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = nullptr,
};

} // namespace

TAVRO_MODULE(kSpec);
