// An installed custom class for the settings editor's class scan, not built on the
// toolkit's plug-in frame: a plain class and, unless built without, a preferences class
// (a Kccprefs.kel page), answered by its query function, with the classes it uses, whether
// its settings are global only and whether it gives an image of its own chosen when it is
// built.
#include <tavro/frame.h>
#include <kel/kelmaster.h>
#include <kel/class_support.h>
#include <kel/ids/area.h>

#define CLASSPANE_TEXT_OF(x) #x
#define CLASSPANE_TEXT(x) CLASSPANE_TEXT_OF(x)

namespace {

struct PaneBase {
    struct FrameBase frame;
};

KelmasterIFace *IKelmaster = nullptr;
Library *KelmasterBase = nullptr;
KEL_CustomClass *gClass = nullptr;
KEL_CustomClass *gPrefsClass = nullptr;
const char *const kUsed[] = {CLASSPANE_USES nullptr};

ULONG PaneDispatcher(KELP_Class *cl, Object *obj, Msg msg) { return kel::DoSuper(cl, obj, msg); }

KEL_CustomClass *Query(KCCIFace *, ULONG which) {
    switch (which) {
    case 0: return gClass;
    case 1: return gPrefsClass;
    case 2: {
        // A class with an image of its own gives a new one each time it is asked: a plain
        // red block of the size of the page list's icons.
        if (!CLASSPANE_IMAGE) return nullptr;
        TagItem tags[] = {{KELA_Area_FixWidth, 24}, {KELA_Area_FixHeight, 20},
                          {KELA_Area_Background, ULONG("2:rffffffff,00000000,00000000")}, {TAG_DONE, 0}};
        return reinterpret_cast<KEL_CustomClass *>(IKelmaster->KEL_NewObjectA("Rectangle.kel", tags));
    }
    case 3: return reinterpret_cast<KEL_CustomClass *>(ULONG(CLASSPANE_GLOBAL_ONLY));
    case 5: return reinterpret_cast<KEL_CustomClass *>(const_cast<char **>(kUsed));
    }
    return nullptr;
}

BOOL PaneInit(FrameBase *frame) {
    gClass = IKelmaster->KEL_CreateCustomClass(&frame->lib, "Area.kel", nullptr, 4,
                                               reinterpret_cast<APTR>(kel::ClassDispatch<PaneDispatcher>::Custom));
#if CLASSPANE_PREFS
    gPrefsClass = IKelmaster->KEL_CreateCustomClass(&frame->lib, "Kccprefs.kel", nullptr, 4,
                                                    reinterpret_cast<APTR>(kel::ClassDispatch<PaneDispatcher>::Custom));
#endif
    return gClass ? TRUE : FALSE;
}

void PaneExpunge(FrameBase *) {
    if (gPrefsClass) IKelmaster->KEL_DeleteCustomClass(gPrefsClass);
    IKelmaster->KEL_DeleteCustomClass(gClass);
}

const FrameDependency kNeeds[] = {{.name = KELMASTERNAME, .version = KELMASTER_VERSION, .interfaceName = "main",
                                   .interfaceVersion = 1, .libraryVar = &KelmasterBase, .interfaceVar = &IKelmaster},
                                  {}};

constexpr char kName[] = CLASSPANE_NAME;
const APTR *const kMain = tavro::frame::MainVector<KCCIFace, 5, kName, tavro::frame::Counting::None,
                                                   TAVRO_SLOT(KCCIFace, KCC_Query, Query)>;

const FrameSpecRecord kSpec = {
    .name = CLASSPANE_NAME,
    .versionText = "$VER: " CLASSPANE_NAME " 20.1 (1.1.2026) Copyright (c) 2026 Tavro Tests\r\n",
    .version = 20,
    .revision = 1,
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
