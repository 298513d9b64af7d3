// The library globals of a plug-in file and the libraries each kind opens before its
// init. Apart from the frame's steps, so that kellocale, which has steps of its own,
// links only these.
#include <kel/plugin_frame.h>

struct Library *NewlibBase = nullptr;
struct DosLibrary *DOSBase = nullptr;
struct Library *UtilityBase = nullptr;
struct GfxBase *GfxBase = nullptr;
struct IntuitionBase *IntuitionBase = nullptr;
struct Library *KELMasterBase = nullptr;
struct KelmasterIFace *IKELMaster = nullptr;
struct Library *KELLocaleBase = nullptr;
struct Interface *IKELLocale = nullptr;
struct DOSIFace *IDOS = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;

namespace kel::plugin {

namespace {

// A library opened with its "main" interface, both kept in the file's globals.
template <typename Base, typename Iface>
constexpr FrameDependency Needs(const char *name, UWORD version, Base **base, Iface **iface) {
    return {.name = name, .version = version, .interfaceName = "main", .interfaceVersion = 1,
            .libraryVar = reinterpret_cast<Library **>(base), .interfaceVar = iface};
}

// The C library is called directly; only its open is needed.
constexpr FrameDependency kNewlib = {.name = "newlib.library", .version = 3, .libraryVar = &NewlibBase};

} // namespace

const FrameDependency kKelNeeds[] = {kNewlib,
                                     Needs("dos.library", 36, &DOSBase, &IDOS),
                                     Needs("utility.library", 36, &UtilityBase, &IUtility),
                                     Needs("graphics.library", 36, &GfxBase, &IGraphics),
                                     Needs("intuition.library", 36, &IntuitionBase, &IIntuition),
                                     {}};

const FrameDependency kKccNeeds[] = {kNewlib,
                                     Needs("dos.library", 39, &DOSBase, &IDOS),
                                     Needs("graphics.library", 39, &GfxBase, &IGraphics),
                                     Needs("intuition.library", 39, &IntuitionBase, &IIntuition),
                                     Needs("utility.library", 39, &UtilityBase, &IUtility),
                                     Needs(KELMASTERNAME, KELMASTER_VERSION, &KELMasterBase, &IKELMaster),
                                     {}};

const FrameDependency kDosUtilityNeeds[] = {kNewlib,
                                            Needs("dos.library", 36, &DOSBase, &IDOS),
                                            Needs("utility.library", 36, &UtilityBase, &IUtility),
                                            {}};

} // namespace kel::plugin
