// A stand-in icon.library for vidcore's tests: vidcore opens it (and its "main") when it
// starts from disk and at its first open after a boot start, and uses nothing of it yet.
// Built at two versions, so a test can offer one too old to open.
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
