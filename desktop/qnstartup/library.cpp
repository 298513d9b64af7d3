// qnstartup.library: the library frame and its "main" interface. The six libraries it
// works with are opened with it and kept for its whole life; without any of them it
// does not come up.
#include "qnstartup_private.h"
#include <interfaces/dos.h>
#include <interfaces/graphics.h>
#include <interfaces/icon.h>
#include <interfaces/quarn.h>
#include <interfaces/rivet.h>
#include <interfaces/utility.h>
#include <tavro/frame.h>

struct DOSIFace *IDOS = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct IconIFace *IIcon = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct QuarnIFace *IQuarn = nullptr;
struct ListBrowserIFace *IListBrowser = nullptr;

namespace qnstartup {
namespace {

// The interface is shared by every opener and lives with the library: its reference
// operations answer 0 (Counting::None).
void NoExpunge(QNStartupIFace *) {}
Interface *NoClone(QNStartupIFace *) { return nullptr; }

#define QNSTARTUP_NEEDS(lib, var) \
    {.name = lib, .version = 53, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &var}
const FrameDependency kNeeds[] = {QNSTARTUP_NEEDS("dos.library", IDOS),
                                  QNSTARTUP_NEEDS("utility.library", IUtility),
                                  QNSTARTUP_NEEDS("icon.library", IIcon),
                                  QNSTARTUP_NEEDS("graphics.library", IGraphics),
                                  QNSTARTUP_NEEDS("quarn.library", IQuarn),
                                  QNSTARTUP_NEEDS("gadgets/listbrowser.gadget", IListBrowser),
                                  {}};
#undef QNSTARTUP_NEEDS

constexpr char kName[] = QNSTARTUPNAME;

const APTR *const kMain = tavro::frame::MainVector<
    QNStartupIFace, TAVRO_QNSTARTUP_SLOTS, kName, tavro::frame::Counting::None,
    TAVRO_SLOT(QNStartupIFace, Expunge, NoExpunge), TAVRO_SLOT(QNStartupIFace, Clone, NoClone),
    TAVRO_SLOT(QNStartupIFace, GetModulePriority, GetModulePriority),
    TAVRO_SLOT(QNStartupIFace, AddStartupModule, AddStartupModule),
    TAVRO_SLOT(QNStartupIFace, LoadStartupPrefs, LoadStartupPrefs),
    TAVRO_SLOT(QNStartupIFace, SaveStartupPrefs, SaveStartupPrefs),
    TAVRO_SLOT(QNStartupIFace, GetModuleToolTypes, GetModuleToolTypes)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: qnstartup.library 53.7 (12.2.2012)",
    .version = 53,
    .revision = 7,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = nullptr,
    .dependencies = kNeeds,
    .idString = "qnstartup.library 53.7 (12.2.2012)\r\n",
};

} // namespace
} // namespace qnstartup

using qnstartup::kSpec;
TAVRO_MODULE(kSpec);
