// The plug-in frame's steps, linked into every plug-in file. The module frame already
// counts opens, defers an expunge while open, serialises the steps on the base semaphore
// and opens the kind's libraries before Init; what is left here is where each kind makes,
// keeps and deletes its class and which libraries it holds from open to close.
#include <kel/plugin_frame.h>
#include <tavro/tagwalk.h>
#include <string.h>

namespace kel::plugin {
namespace {

const Description &Self() { return KelPluginDescription; }

template <typename B, typename I> bool OpenHeld(const char *name, UWORD version, B **base, I **iface) {
    if (!*base) *base = reinterpret_cast<B *>(IExec->OpenLibrary(name, version));
    if (*base && !*iface)
        *iface = reinterpret_cast<I *>(IExec->GetInterface(reinterpret_cast<Library *>(*base), "main", 1, nullptr));
    return *base && *iface;
}

template <typename B, typename I> void CloseHeld(B **base, I **iface) {
    if (*iface) IExec->DropInterface(reinterpret_cast<Interface *>(*iface));
    if (*base) IExec->CloseLibrary(reinterpret_cast<Library *>(*base));
    *iface = nullptr;
    *base = nullptr;
}

void DeleteCustomClass() {
    KEL_CustomClass **cls = Self().customClass;
    if (*cls) IKELMaster->KEL_DeleteCustomClass(*cls);
    *cls = nullptr;
}

bool CreateCustomClass(FrameBase *base) {
    const Description &d = Self();
    *d.customClass = IKELMaster->KEL_CreateCustomClass(&base->lib, d.superclass, nullptr, LONG(d.instanceSize),
                                                       d.dispatcher);
    return *d.customClass != nullptr;
}

// The public name of an image class: its file name without ".image".
const char *ImageClassName() {
    static char name[64];
    if (!name[0]) {
        strncpy(name, Self().name, sizeof name - 1);
        if (char *dot = strrchr(name, '.'); dot && strcmp(dot, ".image") == 0) *dot = 0;
    }
    return name;
}

void CloseImageLibraries() {
    CloseHeld(&IntuitionBase, &IIntuition);
    CloseHeld(&GfxBase, &IGraphics);
}

bool OpenImageClass() {
    const Description &d = Self();
    if (!OpenHeld("graphics.library", 39, &GfxBase, &IGraphics) ||
        !OpenHeld("intuition.library", 39, &IntuitionBase, &IIntuition)) {
        CloseImageLibraries();
        return false;
    }
    IClass *cl = IIntuition->MakeClass(ImageClassName(), d.superclass, nullptr, d.instanceSize, 0);
    if (!cl) {
        CloseImageLibraries();
        return false;
    }
    cl->cl_Dispatcher.h_Entry = reinterpret_cast<HOOKFUNC>(d.dispatcher);
    IIntuition->AddClass(cl);
    *d.imageClass = cl;
    return true;
}

void CloseImageClass() {
    IClass **cl = Self().imageClass;
    if (*cl) {
        IIntuition->RemoveClass(*cl);
        IIntuition->FreeClass(*cl);
    }
    *cl = nullptr;
    CloseImageLibraries();
}

// A .kel plug-in's open: kelmaster once, the class at the first open, kellocale with it
// in the locale variant. A refused open leaves no class behind; kelmaster stays open
// until the expunge.
BOOL OpenKel(FrameBase *base, bool first) {
    const Description &d = Self();
    if (!OpenHeld(KELMASTERNAME, KELMASTER_VERSION, &KELMasterBase, &IKELMaster)) {
        CloseHeld(&KELMasterBase, &IKELMaster);
        return FALSE;
    }
    if (!first) return TRUE;
    if (!CreateCustomClass(base)) return FALSE;
    if (d.kind == Kind::KelLocale &&
        !OpenHeld("kellocale.library", KEL_PLUGIN_VERSION, &KELLocaleBase, &IKELLocale)) {
        CloseHeld(&KELLocaleBase, &IKELLocale);
        DeleteCustomClass();
        return FALSE;
    }
    return TRUE;
}

void CloseKel() {
    if (Self().kind == Kind::KelLocale) CloseHeld(&KELLocaleBase, &IKELLocale);
    DeleteCustomClass();
}

} // namespace

BOOL Init(FrameBase *base) {
    const Description &d = Self();
    if (d.kind == Kind::Kcc && !CreateCustomClass(base)) return FALSE;
    if (d.baseGlobal) *d.baseGlobal = &base->lib;
    return TRUE;
}

void Expunge(FrameBase *) {
    const Description &d = Self();
    if (d.expungeHook) d.expungeHook();
    switch (d.kind) {
    case Kind::Kcc: DeleteCustomClass(); break;
    case Kind::Kel:
    case Kind::KelLocale: CloseHeld(&KELMasterBase, &IKELMaster); break;
    case Kind::Image: break;
    }
    if (d.baseGlobal) *d.baseGlobal = nullptr;
}

BOOL Open(FrameBase *base) {
    const Description &d = Self();
    const bool first = base->lib.lib_OpenCnt == 1;
    BOOL ok = TRUE;
    switch (d.kind) {
    case Kind::Kel:
    case Kind::KelLocale: ok = OpenKel(base, first); break;
    case Kind::Kcc: break;
    case Kind::Image: ok = !first || OpenImageClass(); break;
    }
    if (ok && d.openHook && !d.openHook(first)) {
        if (first && d.kind == Kind::Image) CloseImageClass();
        else if (first && d.kind != Kind::Kcc) CloseKel();
        ok = FALSE;
    }
    return ok;
}

void Close(FrameBase *base) {
    const Description &d = Self();
    const bool last = base->lib.lib_OpenCnt == 1;
    if (d.closeHook) d.closeHook(last);
    if (!last) return;
    switch (d.kind) {
    case Kind::Kel:
    case Kind::KelLocale: CloseKel(); break;
    case Kind::Kcc: break;
    case Kind::Image: CloseImageClass(); break;
    }
}

KEL_CustomClass *Query(KCCIFace *, ULONG which) {
    const Description &d = Self();
    if (which == KCCQUERY_CLASS) return d.customClass ? *d.customClass : nullptr;
    // The names travel in the class record's place, as the core's callers expect.
    if (which == KCCQUERY_USEDKCPS && d.kind == Kind::Kcc)
        return reinterpret_cast<KEL_CustomClass *>(const_cast<char **>(d.usedKcps));
    return nullptr;
}

// 68k callers: the selector in D0, the base in A6.
ULONG Query68k(Regs68k *regs) {
    auto *self = reinterpret_cast<KCCIFace *>(tavro::frame::MainOf68k(regs));
    return reinterpret_cast<ULONG>(self->KCC_Query(self, regs->d[0]));
}

} // namespace kel::plugin

Object *DoSuperNew(KELP_Class *cl, Object *obj, ...) {
    TAVRO_COLLECT_TAGS(obj, tags);
    if (!tags) return nullptr;
    opSet msg = {OM_NEW, const_cast<TagItem *>(tags), nullptr};
    return reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(&msg)));
}
