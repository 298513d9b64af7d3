// A class plug-in from elsewhere, not built on the toolkit's plug-in frame: a subclass of
// Area.kel made when the library loads, answered by KCC_Query. Its name, version and
// settings class are chosen when it is built, so one source gives the plug-ins the
// loader must refuse (another version) and one that answers the settings-class query.
#include <tavro/frame.h>
#include <kel/kelmaster.h>
#include "testpane.h"

#define TESTPANE_TEXT_OF(x) #x
#define TESTPANE_TEXT(x) TESTPANE_TEXT_OF(x)

namespace {

struct PaneBase {
    struct FrameBase frame;
};

KelmasterIFace *IKelmaster = nullptr;
Library *KelmasterBase = nullptr;
KEL_CustomClass *gClass = nullptr;
KEL_CustomClass *gSettingsClass = nullptr;

KEL_CustomClass *Query(KCCIFace *, ULONG which) {
    if (which == KCCQUERY_CLASS) return gClass;
    if (which == KCCQUERY_SETTINGSCLASS) return gSettingsClass;
    return nullptr;
}

BOOL PaneInit(FrameBase *frame) {
    gClass = IKelmaster->KEL_CreateCustomClass(&frame->lib, TESTPANE_SUPER, nullptr, sizeof(TestpaneData),
                                               reinterpret_cast<APTR>(kel::ClassDispatch<TestpaneDispatcher>::Custom));
#ifdef TESTPANE_HAS_SETTINGS
    gSettingsClass = IKelmaster->KEL_CreateCustomClass(&frame->lib, "Notify.kel", nullptr, sizeof(TestpaneData),
                                                       reinterpret_cast<APTR>(kel::ClassDispatch<TestpaneDispatcher>::Custom));
#endif
    return gClass ? TRUE : FALSE;
}

void PaneExpunge(FrameBase *) {
    if (gSettingsClass) IKelmaster->KEL_DeleteCustomClass(gSettingsClass);
    IKelmaster->KEL_DeleteCustomClass(gClass);
}

const FrameDependency kNeeds[] = {{.name = KELMASTERNAME, .version = KELMASTER_VERSION, .interfaceName = "main",
                                   .interfaceVersion = 1, .libraryVar = &KelmasterBase, .interfaceVar = &IKelmaster},
                                  {}};

constexpr char kName[] = TESTPANE_NAME;
const APTR *const kMain = tavro::frame::MainVector<KCCIFace, 5, kName, tavro::frame::Counting::None,
                                                   TAVRO_SLOT(KCCIFace, KCC_Query, Query)>;

const FrameSpecRecord kSpec = {
    .name = TESTPANE_NAME,
    .versionText = "$VER: " TESTPANE_NAME " " TESTPANE_TEXT(TESTPANE_VERSION) "." TESTPANE_TEXT(TESTPANE_REVISION)
                   " (1.1.2026) Copyright (c) 2026 Tavro Tests\r\n",
    .version = TESTPANE_VERSION,
    .revision = TESTPANE_REVISION,
    .baseSize = sizeof(PaneBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .init = PaneInit,
    .expunge = PaneExpunge,
};

} // namespace

TAVRO_MODULE(kSpec);
