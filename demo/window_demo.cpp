// The window system: a public screen with two titled windows on it, one drawn into, one
// holding a string gadget whose text is set by the program, a third built from the GUI
// class libraries, and a picture of the screen.
//
//     WindowDemo TO=<host file>     writes the screen as a PNG file there
#include "demo_program.h"
#include <tavro/arg_text.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <intuition/gadgetclass.h>
#include <classes/window.h>
#include <gadgets/button.h>
#include <gadgets/checkbox.h>
#include <gadgets/fuelgauge.h>
#include <gadgets/layout.h>
#include <images/label.h>
#include <interfaces/rivet.h>
#include <tavro/intuition_host.h>
#include <cstring>

// Control goes down through nested owners, and each one releases what it opened after the inner
// step returns. WindowDemo holds the arguments, libraries and screen, ShowOn the two windows, and
// FillAndPicture the gadget and the class window. The drawing helpers reach the system through the
// two global interface pointers, so these must be set before any helper runs. Failures travel back
// as a return code, not as an early exit, once there is something to clean up.
struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;

namespace {

constexpr char kName[] = "WindowDemo";
constexpr char kScreenName[] = "Demo";
constexpr char kTyped[] = "Hello from the demo";

Window *OpenWindowOn(CONST_STRPTR title, WORD left, WORD top, WORD width, WORD height) {
    // The screen is found by its public name, so it must already be public here. The result is
    // NULL when the window cannot be opened, and ShowOn checks for that.
    return IIntuition->OpenWindowTags(nullptr, WA_PubScreenName, kScreenName, WA_Title, title, WA_Left, left,
                                      WA_Top, top, WA_Width, width, WA_Height, height, WA_DragBar, TRUE,
                                      WA_DepthGadget, TRUE, WA_CloseGadget, TRUE, TAG_END);
}

void Frame(RastPort *rp, WORD left, WORD top, WORD right, WORD bottom) {
    IGraphics->Move(rp, left, top);
    IGraphics->Draw(rp, right, top);
    IGraphics->Draw(rp, right, bottom);
    IGraphics->Draw(rp, left, bottom);
    IGraphics->Draw(rp, left, top);
}

void Print(RastPort *rp, WORD x, WORD baseline, CONST_STRPTR text) {
    // Text starts at the current pen position, and y is the baseline, so the letters stand mostly
    // above it.
    IGraphics->Move(rp, x, baseline);
    IGraphics->Text(rp, text, UWORD(strlen(text)));
}

// Boxes in every pen, a frame with a diagonal, an ellipse and a line of text inside the
// window's borders.
void DrawInto(Window *w) {
    RastPort *rp = w->RPort;
    const WORD x0 = w->BorderLeft + 8, y0 = w->BorderTop + 8;
    // Three bitplanes give pens 0 to 7, and pen 0 is the background, so seven boxes are drawn.
    // Each is 18 pixels wide on a 22-pixel step: pen 1 covers x0 to x0+17, pen 7 covers x0+132 to
    // x0+149.
    for (WORD pen = 1; pen < 8; pen++) {
        IGraphics->SetAPen(rp, pen);
        IGraphics->FillRastRect(rp, WORD(x0 + 22 * (pen - 1)), y0, WORD(x0 + 22 * (pen - 1) + 17), WORD(y0 + 17));
    }
    IGraphics->SetAPen(rp, 2);
    Frame(rp, x0, WORD(y0 + 30), WORD(x0 + 150), WORD(y0 + 90));
    IGraphics->Move(rp, x0, WORD(y0 + 30));
    IGraphics->Draw(rp, WORD(x0 + 150), WORD(y0 + 90));
    IGraphics->SetAPen(rp, 3);
    // The centre is the middle of the 150 by 60 frame, so radii of 50 and 20 leave 25 pixels free
    // at each side and 10 above and below.
    IGraphics->StrokeEllipse(rp, WORD(x0 + 75), WORD(y0 + 60), 50, 20);
    IGraphics->SetAPen(rp, 1);
    Print(rp, x0, WORD(y0 + 110), "Drawn by the program");
}

// A string gadget in the typing window, its text set as a user would have typed it; NULL
// when that did not work.
Gadget *TypeInto(Window *typing) {
    auto *text = static_cast<Gadget *>(IIntuition->NewObject(
        nullptr, STRGCLASS, GA_Left, typing->BorderLeft + 10, GA_Top, typing->BorderTop + 20, GA_Width, 240,
        GA_Height, 12, GA_ID, 1, STRINGA_MaxChars, 64, TAG_DONE));
    if (!text) return nullptr;
    RastPort *rp = typing->RPort;
    IGraphics->SetAPen(rp, 1);
    Print(rp, WORD(typing->BorderLeft + 10), WORD(typing->BorderTop + 14), "Text set by the program:");
    // The frame stays clear of the gadget's own box: three pixels outside it left and right, two
    // above and below. The right edge adds only 2 because the last column is already LeftEdge +
    // Width - 1.
    Frame(rp, WORD(text->LeftEdge - 3), WORD(text->TopEdge - 2), WORD(text->LeftEdge + text->Width + 2),
          WORD(text->TopEdge + text->Height + 1));
    // Position ~0 puts the gadget at the end of the window's list, and the count of 1 adds just
    // this one.
    IIntuition->AddGList(typing, text, ~0UL, 1, nullptr);
    IIntuition->SetGadgetAttrs(text, typing, nullptr, STRINGA_TextVal, kTyped, TAG_DONE);
    IIntuition->RefreshGList(text, typing, nullptr, 1);
    ULONG held = 0;
    // The text is read back from the gadget and compared by content, so success means that it
    // really holds the string. The 19 characters of kTyped fit the limit of 64.
    IIntuition->GetAttr(STRINGA_TextVal, text, &held);
    const char *shown = reinterpret_cast<const char *>(held);
    IDOS->Printf("string gadget in \"%s\" holds \"%s\"\n", typing->Title, shown ? shown : "");
    if (shown && strcmp(shown, kTyped) == 0) return text;
    // The gadget must be off the window's list before it is disposed, or the window would keep a
    // pointer to freed memory. On success it stays attached, and the caller has to do both steps.
    IIntuition->RemoveGList(typing, text, 1);
    IIntuition->DisposeObject(text);
    return nullptr;
}

// A class library's class, by the name programs open it with.
IClass *ClassOf(demo::OpenedLibrary<RivetClassIFace> &library) { return library ? library->GetClass() : nullptr; }

// A window built from a layout of GUI classes, opened on the screen; NULL when the
// classes are not there.
Object *OpenClassWindow(Screen *screen, demo::OpenedLibrary<RivetClassIFace> *libs) {
    // The indexes follow the order of the libs array in FillAndPicture, so a change there must be
    // made here too.
    IClass *window = ClassOf(libs[0]), *layout = ClassOf(libs[1]), *button = ClassOf(libs[2]);
    IClass *check = ClassOf(libs[3]), *gauge = ClassOf(libs[4]), *label = ClassOf(libs[5]);
    // Tested before the first object is created, so there is nothing to dispose on this path.
    if (!window || !layout || !button || !check || !gauge || !label) return nullptr;
    // The inner NewObject calls run first, as arguments of the outer ones. A CHILD_ tag applies to
    // the child added just before it, so the order of the tags matters.
    Object *root = static_cast<Object *>(IIntuition->NewObject(
        layout, nullptr, LAYOUT_Orientation, LAYOUT_VERTICAL,
        LAYOUT_AddChild, IIntuition->NewObject(check, nullptr, GA_ID, 1, GA_Selected, TRUE, GA_Text, "Show _progress", TAG_DONE),
        CHILD_Label, IIntuition->NewObject(label, nullptr, LABEL_Text, "Options:", TAG_DONE),
        LAYOUT_AddChild, IIntuition->NewObject(gauge, nullptr, FUELGAUGE_Level, 60, TAG_DONE),
        CHILD_Label, IIntuition->NewObject(label, nullptr, LABEL_Text, "Copied:", TAG_DONE),
        LAYOUT_AddChild, IIntuition->NewObject(layout, nullptr,
            LAYOUT_AddChild, IIntuition->NewObject(button, nullptr, GA_ID, 2, GA_Text, "_Save", TAG_DONE), CHILD_WeightedWidth, 0,
            LAYOUT_AddChild, IIntuition->NewObject(button, nullptr, GA_ID, 3, GA_Text, "_Cancel", TAG_DONE), CHILD_WeightedWidth, 0,
            TAG_DONE),
        TAG_DONE));
    if (!root) return nullptr;
    Object *wo = static_cast<Object *>(IIntuition->NewObject(window, nullptr, WA_Title, "Classes", WA_PubScreen, screen,
                                                              WA_Left, 340, WA_Top, 210, WA_DragBar, TRUE, WA_DepthGadget, TRUE,
                                                              WA_CloseGadget, TRUE, WINDOW_Layout, root, TAG_DONE));
    if (wo && IIntuition->DoMethod(wo, WM_OPEN)) return wo;
    // Once the window object exists it owns the layout, so disposing it takes root along. Root is
    // disposed directly only when no window object was made; doing both would free it twice.
    IIntuition->DisposeObject(wo ? wo : root);
    return nullptr;
}

// Both windows filled in, then the picture of the whole screen.
LONG FillAndPicture(Screen *screen, Window *drawing, Window *typing, const char *pictureFile) {
    DrawInto(drawing);
    Gadget *text = TypeInto(typing);
    if (!text) return demo::Fail(kName, "the string gadget does not hold the text set into it");
    // The array lives until the function returns, so it outlasts the class objects, which are
    // disposed before that.
    demo::OpenedLibrary<RivetClassIFace> libs[] = {{"window.class", 44},          {"gadgets/layout.gadget", 44},
                                                   {"gadgets/button.gadget", 44}, {"gadgets/checkbox.gadget", 44},
                                                   {"gadgets/fuelgauge.gadget", 50}, {"images/label.image", 44}};
    Object *classes = OpenClassWindow(screen, libs);
    if (classes) IDOS->Printf("opened a window built from the GUI classes\n");
    else IDOS->Printf("%s: the GUI class libraries are not there\n", kName);
    LONG rc = RETURN_OK;
    // A failed picture only sets the code, so the clean-up below still runs. The picture is also
    // tried when the class window is absent, though the result is then a failure.
    if (tavro::WriteScreenPNG(screen, pictureFile))
        IDOS->Printf("picture of the screen: %s\n", pictureFile);
    else
        rc = demo::Fail(kName, "cannot write the picture of the screen");
    // The program's own gadget leaves the window before the window closes.
    IIntuition->RemoveGList(typing, text, 1);
    IIntuition->DisposeObject(text);
    if (classes) IIntuition->DisposeObject(classes);
    else rc = demo::Fail(kName, "no window from the GUI classes");
    return rc;
}

LONG ShowOn(Screen *screen, const char *pictureFile) {
    // The windows sit side by side on the 640 by 400 screen: Drawing spans x 20 to 319, Typing x
    // 340 to 619. Typing ends at y 189, above the class window at y 210.
    Window *drawing = OpenWindowOn("Drawing", 20, 30, 300, 200);
    Window *typing = OpenWindowOn("Typing", 340, 80, 280, 110);
    LONG rc;
    if (drawing && typing) {
        IDOS->Printf("opened windows \"%s\" and \"%s\" on it\n", drawing->Title, typing->Title);
        rc = FillAndPicture(screen, drawing, typing, pictureFile);
    } else {
        rc = demo::Fail(kName, "cannot open the two windows");
    }
    // Either window may be missing when the other opened, so each is tested by itself.
    if (typing) IIntuition->CloseWindow(typing);
    if (drawing) IIntuition->CloseWindow(drawing);
    return rc;
}

LONG WindowDemo(STRPTR, LONG) {
    LONG words[1] = {0};
    // TO is required, so a successful parse fills words[0]. That word points into memory held by
    // args, which is why FreeArgs waits until the picture is done.
    RDArgs *args = IDOS->ReadArgs("TO/A", words, nullptr);
    if (!args) return demo::Fail(kName, "usage: WindowDemo TO=<host file for the picture>");
    demo::OpenedLibrary<GfxIFace> graphics("graphics.library", 54);
    demo::OpenedLibrary<IntuitionIFace> intuition("intuition.library", 54);
    IGraphics = graphics.get();
    IIntuition = intuition.get();
    LONG rc = RETURN_OK;
    if (!graphics || !intuition) {
        rc = demo::Fail(kName, "cannot open graphics.library and intuition.library 54");
    } else {
        // A public screen starts private; it is made public so that windows find it by name.
        Screen *screen = IIntuition->OpenScreenTags(nullptr, SA_Type, PUBLICSCREEN, SA_PubName, kScreenName,
                                                    SA_Title, "Demo screen", SA_Width, 640, SA_Height, 400,
                                                    SA_Depth, 3, TAG_END);
        // PubScreenStatus answers with the earlier state in bit 0, so 1 means the screen was
        // private until this call.
        if (!screen || IIntuition->PubScreenStatus(screen, 0) != 1) {
            rc = demo::Fail(kName, "cannot open the public screen");
        } else {
            IDOS->Printf("opened public screen \"%s\", %ld x %ld\n", kScreenName, LONG(screen->Width),
                         LONG(screen->Height));
            rc = ShowOn(screen, tavro::ArgText(words[0]));
        }
        // CloseScreen refuses while windows are still open on the screen, so ShowOn must have
        // closed them. Its failure is reported only when nothing failed earlier, which keeps the
        // first error.
        if (screen && !IIntuition->CloseScreen(screen) && rc == RETURN_OK)
            rc = demo::Fail(kName, "the screen did not close");
    }
    IDOS->FreeArgs(args);
    return rc;
}

} // namespace

DEMO_PROGRAM(WindowDemo)
