// A ".image" class module as the image cache loads them: opening it adds a public image
// class named like the file without ".image". The class ignores the cache's size query.
// It draws its box in the shine pen when normal and the fill pen in any other state, with
// the state's number in its top-left pixel.
#include <tavro/frame.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <intuition/classes.h>
#include <intuition/imageclass.h>
#include <intuition/screens.h>
#include <kel/class_support.h>

struct IntuitionIFace *IIntuition = nullptr;
struct GfxIFace *IGraphics = nullptr;

namespace {

ULONG Dispatcher(KELP_Class *cl, Object *o, Msg msg) {
    switch (msg->MethodID) {
    case IM_DRAW: {
        auto *d = reinterpret_cast<impDraw *>(msg);
        auto *image = reinterpret_cast<Image *>(o);
        const UWORD *pens = d->imp_DrInfo ? d->imp_DrInfo->dri_Pens : nullptr;
        const LONG x = image->LeftEdge + d->imp_Offset.X, y = image->TopEdge + d->imp_Offset.Y;
        IGraphics->SetAPen(d->imp_RPort, pens ? pens[d->imp_State ? FILLPEN : SHINEPEN] : 1);
        IGraphics->FillRastRect(d->imp_RPort, WORD(x), WORD(y), WORD(x + image->Width - 1), WORD(y + image->Height - 1));
        IGraphics->SetAPen(d->imp_RPort, d->imp_State & 0xff);
        IGraphics->PutPixel(d->imp_RPort, WORD(x), WORD(y));
        return 1;
    }
    }
    return kel::DoSuper(cl, o, msg);
}

BOOL ClassInit(FrameBase *) {
    IClass *cl = IIntuition->MakeClass(IMAGECLASS_NAME, "imageclass", nullptr, 0, 0);
    if (!cl) return FALSE;
    cl->cl_Dispatcher.h_Entry = kel::ClassDispatch<Dispatcher>::HookEntry;
    IIntuition->AddClass(cl);
    return TRUE;
}

const FrameDependency kNeeds[] = {
    {.name = "intuition.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IIntuition},
    {.name = "graphics.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGraphics},
    {}};

constexpr char kName[] = IMAGECLASS_NAME ".image";
const APTR *const kMain = tavro::frame::MainVector<Interface, 4, kName, tavro::frame::Counting::None>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: " IMAGECLASS_NAME ".image 1.0 (27.12.2026)",
    .version = 1,
    .revision = 0,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .init = ClassInit,
    .neverExpunge = true,
};

} // namespace

TAVRO_MODULE(kSpec);
