// An icon.library too old for vidcore (version 1), so a test can offer one that does not
// open; every other test installs the real icon.library.
#include <tavro/frame.h>

namespace {

struct IconStandInIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct IconStandInIFace *Self);
    ULONG (*Release)(struct IconStandInIFace *Self);
    void (*Expunge)(struct IconStandInIFace *Self);
    struct Interface *(*Clone)(struct IconStandInIFace *Self);
};

constexpr char kName[] = "icon.library";
const APTR *const kMain = tavro::frame::MainVector<IconStandInIFace, 4, kName, tavro::frame::Counting::None>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: icon.library (test stand-in)",
    .version = ICON_STANDIN_VERSION,
    .revision = 0,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .mainVector = kMain,
};

} // namespace

TAVRO_MODULE(kSpec);
