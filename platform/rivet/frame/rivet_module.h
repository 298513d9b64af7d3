#ifndef TAVRO_RIVET_MODULE_H
#define TAVRO_RIVET_MODULE_H
// The one frame of the GUI class libraries: a library that makes its class when it loads
// and stays loaded (objects of the class may outlive every opener), opening the window
// system and graphics, and answering its class in slot 4 of "main".
#include <tavro/frame.h>
#include <interfaces/rivet.h>
#include <interfaces/intuition.h>
#include <interfaces/graphics.h>

namespace tavro::rivet {

// The module's class, made by its init.
extern IClass *gClass;

extern const FrameDependency kNeeds[];

} // namespace tavro::rivet

// The record of a class library without functions of its own. MAKE answers the class.
#define RIVET_MODULE_RECORD(NAME, VERSIONTEXT, MAKE, MAINVECTOR)                                   \
    namespace {                                                                                   \
    BOOL RivetInit(FrameBase *) { return (tavro::rivet::gClass = MAKE()) ? TRUE : FALSE; }       \
    const FrameSpecRecord kRivetSpec = {                                                          \
        .name = NAME,                                                                             \
        .versionText = VERSIONTEXT,                                                               \
        .version = 53,                                                                            \
        .revision = 1,                                                                            \
        .baseSize = sizeof(FrameBase),                                                            \
        .type = NT_LIBRARY,                                                                       \
        .priority = 0,                                                                            \
        .residentFlags = 0,                                                                       \
        .mainVector = MAINVECTOR,                                                                 \
        .dependencies = tavro::rivet::kNeeds,                                                     \
        .init = RivetInit,                                                                        \
        .neverExpunge = true,                                                                     \
    };                                                                                            \
    }                                                                                             \
    TAVRO_MODULE(kRivetSpec);

#define RIVET_CLASS_MODULE(NAME, VERSIONTEXT, MAKE)                                                \
    namespace {                                                                                   \
    constexpr char kRivetName[] = NAME;                                                           \
    const APTR *const kRivetMain =                                                                \
        tavro::frame::MainVector<RivetClassIFace, 8, kRivetName, tavro::frame::Counting::None,    \
                                 TAVRO_SLOT(RivetClassIFace, GetClass, tavro::rivet::GetClassOf)>; \
    }                                                                                             \
    RIVET_MODULE_RECORD(NAME, VERSIONTEXT, MAKE, kRivetMain)

namespace tavro::rivet {
inline IClass *GetClassOf(RivetClassIFace *) { return gClass; }
} // namespace tavro::rivet

#endif
