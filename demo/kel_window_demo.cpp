// A toolkit window: an application of kelmaster.library opens a window holding a row of
// three test areas on a screen of its own, a click and a key come through the input path
// to the areas' event handlers, and the screen is written as a picture.
//
//     KelWindowDemo TO=<host file>     writes the screen as a PNG file there
#include "demo_program.h"
#include <kel/kelmaster.h>
#include <kel/ids.h>
#include <kel/area.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <tavro/input_driver.h>
#include <tavro/intuition_host.h>
#include <tavro/tagwalk.h>

struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;

namespace {

constexpr char kName[] = "KelWindowDemo";
constexpr ULONG kAreaPen = 0x7e570101, kAreaTakesKeys = 0x7e570102; // the test areas' creation tags
constexpr ULONG kClickedPen = 7, kKeyedPen = 6;

KelmasterIFace *gKel = nullptr;

// A test area: a box of one pen that asks its window for clicks (and keys, when told to),
// and takes another pen when one arrives.
struct TestArea {
    ULONG pen;
    bool takesKeys;
    int clicks, keys;
    KEL_EventHandlerNode node;
};

TestArea *Data(KELP_Class *cl, Object *obj) { return static_cast<TestArea *>(INST_DATA(cl, obj)); }
ULONG Super(KELP_Class *cl, Object *obj, Msg msg) {
    KELP_Class *super = cl->cl_Super;
    return super->cl_Dispatcher.h_Entry(&super->cl_Dispatcher, obj, msg);
}
Object *WindowOf(Object *obj) {
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    return ri ? ri->WindowObject : nullptr;
}

ULONG TestAreaDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(Super(cl, obj, msg));
        if (!made) return 0;
        TestArea *t = Data(cl, made);
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        t->pen = 1;
        const TagItem *cursor = tags;
        while (const TagItem *tag = tavro::NextTag(&cursor)) {
            if (tag->ti_Tag == kAreaPen) t->pen = tag->ti_Data;
            if (tag->ti_Tag == kAreaTakesKeys) t->takesKeys = tag->ti_Data != 0;
        }
        t->node.ehn_Object = made;
        t->node.ehn_Events = IDCMP_MOUSEBUTTONS | (t->takesKeys ? IDCMP_RAWKEY : 0);
        t->node.ehn_Flags = KEL_EHF_ALLKEYS;
        return reinterpret_cast<ULONG>(made);
    }
    case KELM_Area_Setup:
        if (!Super(cl, obj, msg)) return 0;
        if (Object *win = WindowOf(obj)) IIntuition->DoMethod(win, KELM_Window_AddEventHandler, &Data(cl, obj)->node);
        return 1;
    case KELM_Area_Cleanup:
        if (Object *win = WindowOf(obj)) IIntuition->DoMethod(win, KELM_Window_RemEventHandler, &Data(cl, obj)->node);
        return Super(cl, obj, msg);
    case KELM_Area_AskMinMax: {
        Super(cl, obj, msg);
        KEL_MinMax &mm = KEL_AREADATA(obj)->mad_MinMax;
        mm.MinWidth += 60, mm.MinHeight += 40, mm.DefWidth += 100, mm.DefHeight += 60;
        mm.MaxWidth += 300, mm.MaxHeight += 200;
        return 0;
    }
    case KELM_Area_Draw: {
        Super(cl, obj, msg);
        KEL_AreaData *a = KEL_AREADATA(obj);
        if (a->mad_RenderInfo && a->mad_Width > 8 && a->mad_Height > 8) {
            RastPort *rp = a->mad_RenderInfo->RastPort;
            IGraphics->SetAPen(rp, Data(cl, obj)->pen);
            IGraphics->FillRastRect(rp, WORD(a->mad_Left + 4), WORD(a->mad_Top + 4), WORD(a->mad_Left + a->mad_Width - 5),
                                    WORD(a->mad_Top + a->mad_Height - 5));
        }
        return 0;
    }
    case KELM_Area_HandleEvent: {
        auto *im = reinterpret_cast<const IntuiMessage *>(w[1]);
        TestArea *t = Data(cl, obj);
        const KEL_AreaData *a = KEL_AREADATA(obj);
        if (!im) return 0;
        if (im->Class == IDCMP_MOUSEBUTTONS && im->Code == SELECTDOWN && im->MouseX >= a->mad_Left &&
            im->MouseX < a->mad_Left + a->mad_Width && im->MouseY >= a->mad_Top && im->MouseY < a->mad_Top + a->mad_Height) {
            t->clicks++;
            t->pen = kClickedPen;
            gKel->KEL_Redraw(obj, KELADF_DRAWUPDATE);
            return KEL_EHR_EAT;
        }
        if (im->Class == IDCMP_RAWKEY && !(im->Code & IECODE_UP_PREFIX)) {
            t->keys++;
            t->pen = kKeyedPen;
            gKel->KEL_Redraw(obj, KELADF_DRAWUPDATE);
        }
        return 0;
    }
    }
    return Super(cl, obj, msg);
}

// Serves the application until a call finds nothing to do.
void Serve(Object *app) {
    for (int k = 0; k < 100; k++)
        if (IIntuition->DoMethod(app, KELM_Application_NewInput, 0) == 0) return;
}

LONG Show(KEL_CustomClass *areas, Screen *screen, const char *pictureFile) {
    Object *row[3];
    const ULONG pens[3] = {2, 3, 5};
    for (int k = 0; k < 3; k++)
        row[k] = static_cast<Object *>(IIntuition->NewObject(areas->kcc_Class, nullptr, kAreaPen, pens[k], kAreaTakesKeys,
                                                             k == 2, TAG_DONE));
    Object *group = gKel->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_Child, row[0], KELA_Group_Child,
                                        row[1], KELA_Group_Child, row[2], TAG_DONE);
    Object *window = gKel->KEL_NewObject("Window.kel", KELA_Window_Title, "A toolkit window", KELA_Window_Screen, screen,
                                         KELA_Window_LeftEdge, 40, KELA_Window_TopEdge, 40, KELA_Window_Width, 420,
                                         KELA_Window_Height, 180, KELA_Window_RootObject, group, TAG_DONE);
    Object *app = gKel->KEL_NewObject("Application.kel", KELA_Application_Base, "KelWindowDemo", KELA_Application_Title,
                                      "KelWindowDemo", KELA_Application_Window, window, TAG_DONE);
    if (!app) return demo::Fail(kName, "cannot make the application with its window");
    LONG rc = RETURN_OK;
    IIntuition->SetAttrs(window, KELA_Window_Open, TRUE, TAG_DONE);
    ULONG open = 0;
    IIntuition->GetAttr(KELA_Window_Open, window, &open);
    Window *w = nullptr;
    IIntuition->GetAttr(KELA_Window_Window, window, reinterpret_cast<ULONG *>(&w));
    if (!open || !w) {
        rc = demo::Fail(kName, "the window does not open");
    } else {
        IDOS->Printf("opened \"%s\" at %ld,%ld, %ld x %ld, with a row of three test areas\n", w->Title,
                     LONG(w->LeftEdge), LONG(w->TopEdge), LONG(w->Width), LONG(w->Height));
        Serve(app);
        const KEL_AreaData *middle = KEL_AREADATA(row[1]);
        tavro::driver::ClickAt(w, WORD(middle->mad_Left + middle->mad_Width / 2), WORD(middle->mad_Top + middle->mad_Height / 2));
        tavro::driver::TypeKey(RAWKEY_SPACE);
        Serve(app);
        const TestArea *clicked = Data(areas->kcc_Class, row[1]), *keyed = Data(areas->kcc_Class, row[2]);
        IDOS->Printf("the middle area took %ld click(s), the right one %ld key press(es)\n", LONG(clicked->clicks),
                     LONG(keyed->keys));
        if (clicked->clicks != 1 || keyed->keys != 1)
            rc = demo::Fail(kName, "the click and the key did not reach the areas through the window");
        else if (tavro::WriteScreenPNG(screen, pictureFile))
            IDOS->Printf("picture of the screen: %s\n", pictureFile);
        else
            rc = demo::Fail(kName, "cannot write the picture of the screen");
    }
    gKel->KEL_DisposeObject(app); // closes and disposes the window and its objects
    return rc;
}

LONG KelWindowDemo(STRPTR, LONG) {
    LONG words[1] = {0};
    RDArgs *args = IDOS->ReadArgs("TO/A", words, nullptr);
    if (!args) return demo::Fail(kName, "usage: KelWindowDemo TO=<host file for the picture>");
    demo::OpenedLibrary<GfxIFace> graphics("graphics.library", 54);
    demo::OpenedLibrary<IntuitionIFace> intuition("intuition.library", 54);
    demo::OpenedLibrary<KelmasterIFace> kel(KELMASTERNAME, KELMASTER_VERSION);
    LONG rc = RETURN_OK;
    if (!graphics || !intuition || !kel) {
        rc = demo::Fail(kName, "cannot open graphics.library, intuition.library and " KELMASTERNAME);
    } else {
        IGraphics = graphics.get();
        IIntuition = intuition.get();
        gKel = kel.get();
        KEL_CustomClass *areas = gKel->KEL_CreateCustomClass(nullptr, "Area.kel", nullptr, sizeof(TestArea),
                                                             reinterpret_cast<APTR>(TestAreaDispatcher));
        Screen *screen = IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 400, SA_Depth, 3, SA_Title,
                                                    "Toolkit window demo", TAG_END);
        if (!areas || !screen) rc = demo::Fail(kName, "cannot make the test area class and the screen");
        else rc = Show(areas, screen, reinterpret_cast<const char *>(words[0]));
        if (screen && !IIntuition->CloseScreen(screen) && rc == RETURN_OK) rc = demo::Fail(kName, "the screen did not close");
        if (areas) gKel->KEL_DeleteCustomClass(areas);
    }
    IDOS->FreeArgs(args);
    return rc;
}

} // namespace

DEMO_PROGRAM(KelWindowDemo)
