#ifndef KEL_PLUGIN_FRAME_H
#define KEL_PLUGIN_FRAME_H
// The frame every class plug-in, scroll-bar image class and kellocale stands on. A plug-in
// file is its class code, written with the class-support header as the built-in classes
// are (kel/class_support.h: its dispatcher in either form), plus one of the KEL_PLUGIN_*
// lines at its end; the frame gives it the resident record and creation tags (through the
// platform's module frame), the "main" interface with KCC_Query in slot 4, the 68k jump
// table, the library globals, class creation and deletion by the rules of its kind, the
// delayed expunge and DoSuperNew.
//
// The four kinds:
//   .kel plain     the class is made at the open that raises the count from 0 and deleted
//                  at the close that lowers it to 0; kelmaster is opened at the first open
//                  and kept until the expunge.
//   .kel locale    as plain, and kellocale is held from the first open to the last close.
//   .kcc           the class lives from the load to the expunge; KCC_Query also answers 6
//                  with the plug-in's preference-class names.
//   .image         a public platform image class, added at the first open and removed at
//                  the last close; no main functions and no 68k table.
// Open, close and expunge of every kind run under the base semaphore (the module
// frame's), so exactly one class is made per 0 -> 1 transition of the open count.
#include <tavro/frame.h>
#include <kel/kelmaster.h>
#include <kel/class_support.h>
#include <proto/dos.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <proto/utility.h>

// The library globals of a plug-in file: NULL while the library is not held.
extern struct Library *NewlibBase;
extern struct Library *UtilityBase;
// DOSBase, GfxBase and IntuitionBase: as the platform's headers declare them.
extern struct Library *KELMasterBase;
extern struct KelmasterIFace *IKELMaster;
extern struct Library *KELLocaleBase;
extern struct Interface *IKELLocale;

#define KEL_PLUGIN_VERSION 20
#define KCCQUERY_USEDKCPS 6 // a .kcc plug-in's NULL-terminated preference-class names

// The $VER text of a plug-in file: name, "20.", the file's revision, the build date and
// the maker's notice.
#define KEL_PLUGIN_TEXT_OF(x) #x
#define KEL_PLUGIN_TEXT(x) KEL_PLUGIN_TEXT_OF(x)
#define KEL_PLUGIN_DATE "29.07.2012"
#define KEL_PLUGIN_NOTICE "(C) 2012 KEL Developers"
#define KEL_PLUGIN_VERSION_TEXT(name, revision) \
    "$VER: " name " 20." KEL_PLUGIN_TEXT(revision) " (" KEL_PLUGIN_DATE ") " KEL_PLUGIN_NOTICE " [TV4/PPC]\r\n"

namespace kel::plugin {

// The revision goes into the $VER text as written, so it must be a number, not a name.
constexpr bool IsNumberText(const char *text) {
    if (*text == 0) return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9') return false;
    return true;
}

enum class Kind { Kel, KelLocale, Kcc, Image };

// What a plug-in file says of itself; KEL_PLUGIN_* fill it.
struct Description {
    Kind kind;
    const char *name;           // library name, node name and (.kel, .kcc) class name
    const char *superclass;     // "Area.kel"; the .image kind: a platform class ("imageclass")
    ULONG instanceSize;
    APTR dispatcher;            // KEL_CustomDispatcher; .image: the class record's hook entry
    KEL_CustomClass **customClass;     // the class global of a .kel or .kcc plug-in
    struct IClass **imageClass;        // the class global of an .image plug-in
    struct Library **baseGlobal;       // the base global (.kel); NULL where none is kept
    const char *const *usedKcps;       // .kcc: NULL-terminated preference-class names
    // A plug-in's own libraries: called under the base semaphore after the frame's open
    // steps (first: the count just became 1) and before its close steps (last: it is
    // about to become 0). An open hook that fails refuses the open; the frame then undoes
    // its own steps of that open.
    BOOL (*openHook)(bool first);
    void (*closeHook)(bool last);
    // Called under the base semaphore when the library leaves memory, before the frame's
    // own expunge steps: frees what the plug-in keeps for as long as it is loaded.
    void (*expungeHook)();
};

// The frame's steps, shared by every plug-in file.
BOOL Init(FrameBase *base);
void Expunge(FrameBase *base);
BOOL Open(FrameBase *base);
void Close(FrameBase *base);
KEL_CustomClass *Query(KCCIFace *self, ULONG which);
ULONG Query68k(Regs68k *regs);

// The libraries each kind opens before its init: newlib 3, then dos, utility, graphics
// and intuition 36 (.kel); dos, graphics, intuition, utility 39 and kelmaster 20 (.kcc);
// dos and utility 36 (.image and kellocale).
extern const FrameDependency kKelNeeds[];
extern const FrameDependency kKccNeeds[];
extern const FrameDependency kDosUtilityNeeds[];

} // namespace kel::plugin

// Sends OM_NEW with the tags that follow (ending with TAG_DONE) and no gadget info to
// the superclass of `cl`; answers the new object or NULL.
Object *DoSuperNew(KELP_Class *cl, Object *obj, ...);

// Every plug-in file defines its description under this name (the KEL_PLUGIN_* lines do).
extern const kel::plugin::Description KelPluginDescription;

// The frame's records of one plug-in file. `Prefix` names the main vector and the query
// (Pixmap -> Pixmap_LibVectors, Pixmap_Query).
#define KEL_PLUGIN_RECORDS(Prefix, libName, rev, needs, withMain, with68k)                       \
    static_assert(kel::plugin::IsNumberText(KEL_PLUGIN_TEXT(rev)),                                     \
                  "the revision of a plug-in file is a number or a macro holding one");                \
    static KEL_CustomClass *Prefix##_Query(KCCIFace *self, ULONG which) {                               \
        return kel::plugin::Query(self, which);                                                         \
    }                                                                                                   \
    static constexpr char Prefix##_UserLibName[] = libName;                                            \
    __attribute__((used)) static const char Prefix##_UserLibID[] = KEL_PLUGIN_VERSION_TEXT(libName, rev); \
    __attribute__((used)) static const char stack_size[] = "$STACK:16384\n";                           \
    static const APTR *const Prefix##_LibVectors =                                                      \
        tavro::frame::MainVector<KCCIFace, 5, Prefix##_UserLibName, tavro::frame::Counting::None,       \
                                 TAVRO_SLOT(KCCIFace, KCC_Query, Prefix##_Query)>;                      \
    static const APTR *const Prefix##_LibVectorsNoQuery =                                               \
        tavro::frame::MainVector<Interface, 4, Prefix##_UserLibName, tavro::frame::Counting::None>;     \
    TAVRO_TRAP68K(stub_KCC_Query, TRAPTYPE_RESULT, kel::plugin::Query68k);                              \
    static const APTR *const VecTable68K = tavro::frame::Jump68k<tavro::frame::Cell68k<&stub_KCC_Query>>::table; \
    static const FrameSpecRecord Prefix##_FrameRecord = {                                               \
        .name = Prefix##_UserLibName,                                                                   \
        .versionText = Prefix##_UserLibID,                                                              \
        .version = KEL_PLUGIN_VERSION,                                                                  \
        .revision = rev,                                                                           \
        .baseSize = sizeof(FrameBase),                                                                  \
        .type = NT_LIBRARY,                                                                             \
        .priority = 0,                                                                                  \
        .residentFlags = 0,                                                                             \
        .mainVector = (withMain) ? Prefix##_LibVectors : Prefix##_LibVectorsNoQuery,                   \
        .vector68k = (with68k) ? VecTable68K : nullptr,                                                 \
        .dependencies = needs,                                                                          \
        .init = kel::plugin::Init,                                                                      \
        .expunge = kel::plugin::Expunge,                                                                \
        .open = kel::plugin::Open,                                                                      \
        .close = kel::plugin::Close,                                                                    \
        .managerCountsBefore = false,                                                                   \
    };                                                                                                  \
    /* Run as a program, a plug-in file only answers 20. */                                             \
    TAVRO_MODULE_RUN_ANSWER(nullptr, 20)                                                                \
    TAVRO_MODULE(Prefix##_FrameRecord);

// A .kel plug-in: KEL_PLUGIN_KEL(Pixmap, "Pixmap.kel", 26, "Area.kel", PixmapData,
// Pixmap_Dispatcher) defines Pixmap_Class and Pixmap_Base; extra designated members of
// the description (.openHook, .closeHook) may follow.
#define KEL_PLUGIN_KEL_KIND(kindValue, Prefix, libName, rev, super, Instance, dispatcherFn, ...)    \
    KEL_CustomClass *Prefix##_Class = nullptr;                                                          \
    struct Library *Prefix##_Base = nullptr;                                                            \
    const kel::plugin::Description KelPluginDescription = {                                             \
        .kind = kindValue, .name = libName, .superclass = super, .instanceSize = sizeof(Instance),       \
        .dispatcher = reinterpret_cast<APTR>(kel::ClassDispatch<dispatcherFn>::Custom),                      \
        .customClass = &Prefix##_Class, .imageClass = nullptr, .baseGlobal = &Prefix##_Base,            \
        .usedKcps = nullptr, __VA_ARGS__};                                                              \
    KEL_PLUGIN_RECORDS(Prefix, libName, rev, kel::plugin::kKelNeeds, true, true)

#define KEL_PLUGIN_KEL(Prefix, libName, rev, super, Instance, dispatcherFn, ...) \
    KEL_PLUGIN_KEL_KIND(kel::plugin::Kind::Kel, Prefix, libName, rev, super, Instance, dispatcherFn, __VA_ARGS__)
#define KEL_PLUGIN_KEL_LOCALE(Prefix, libName, rev, super, Instance, dispatcherFn, ...) \
    KEL_PLUGIN_KEL_KIND(kel::plugin::Kind::KelLocale, Prefix, libName, rev, super, Instance, dispatcherFn, __VA_ARGS__)

// A .kcc plug-in: KEL_PLUGIN_KCC("Lamp.kcc", 34, "Area.kel", LampData, Lamp_Dispatcher,
// "Lamp.kcp") defines ThisClass and used_kcps (the names after the dispatcher, maybe none).
#define KEL_PLUGIN_KCC(libName, rev, super, Instance, dispatcherFn, ...)                            \
    KEL_CustomClass *ThisClass = nullptr;                                                               \
    const char *const used_kcps[] = {__VA_ARGS__ __VA_OPT__(, ) nullptr};                               \
    const kel::plugin::Description KelPluginDescription = {                                             \
        .kind = kel::plugin::Kind::Kcc, .name = libName, .superclass = super,                           \
        .instanceSize = sizeof(Instance),                                                               \
        .dispatcher = reinterpret_cast<APTR>(kel::ClassDispatch<dispatcherFn>::Custom),                      \
        .customClass = &ThisClass, .imageClass = nullptr, .baseGlobal = nullptr, .usedKcps = used_kcps}; \
    KEL_PLUGIN_RECORDS(main, libName, rev, kel::plugin::kKccNeeds, true, true)

// An .image class: KEL_PLUGIN_IMAGE(ridgebar, "ridgebar.image", 213, "imageclass",
// RidgeData, Ridge_Dispatcher) makes the public class named as the file without
// ".image" ("ridgebar"), held in ImageClass.
#define KEL_PLUGIN_IMAGE(Prefix, libName, rev, super, Instance, dispatcherFn)                     \
    struct IClass *ImageClass = nullptr;                                                                \
    const kel::plugin::Description KelPluginDescription = {                                             \
        .kind = kel::plugin::Kind::Image, .name = libName, .superclass = super,                         \
        .instanceSize = sizeof(Instance), .dispatcher = reinterpret_cast<APTR>(kel::ClassDispatch<dispatcherFn>::HookEntry),\
        .customClass = nullptr, .imageClass = &ImageClass, .baseGlobal = nullptr, .usedKcps = nullptr}; \
    KEL_PLUGIN_RECORDS(Prefix, libName, rev, kel::plugin::kDosUtilityNeeds, false, false)

#endif
