// Backdropedit.kel: the object tree by the kind of editor, the text attribute (with its
// notification held back while the pointer moves), swatch picks, drops and the texture
// kept between editors.
#include "backdropedit.h"
#include <kel/application.h>
#include <kel/kellocale.h>
#include <kel/imageparams.h>
#include <kel/renderinfo.h>
#include <dos/var.h>
#include <intuition/intuition.h>
#include <libraries/asl.h>
#include <proto/dos.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>
#include "look_texts.h"

#define BACKDROPEDIT_REVISION 20

namespace {

using namespace kel::backdrop;
using kel::looks::Answers;
using kel::looks::CopyText;
using kel::looks::TextOf;

constexpr const char *kSwatchFrame = "B02222:\xa7VIS=50";
constexpr const char *kDefaultTexture = "5:KEL:Images/default_TV4/smallerw.png";
constexpr const char *kTextureVariable = "kel/DefaultTexture";
constexpr ULONG kGradientLabels[kGradients] = {649, 650, 651, 651};
constexpr ULONG kAreaFlags2KeepBackground = 0x100, kAreaFlags2Swatch = 0x800;
constexpr UWORD kSelectDown = 0x68;
// Pens and patterns: texts a swatch shows and sets; they never change.
char gPenTexts[8][8] = {"2:m4", "2:m3", "2:m2", "2:m1", "2:m0", "2:m5", "2:m6", "2:m7"};
char gPatternTexts[14][8] = {"0:132", "0:133", "0:134", "0:135", "0:136", "0:137", "0:138",
                             "0:139", "0:140", "0:141", "0:142", "0:143", "0:144", "0:145"};

// Gives an empty text when the locale interface isn't there, so labels can still be made.
CONST_STRPTR LocaleText(LONG id) {
    return IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : reinterpret_cast<CONST_STRPTR>("");
}

Object *Make(CONST_STRPTR cls, std::initializer_list<TagItem> tags) {
    // Room for 23 tags and the terminator; a longer list would run past the end. Swatch(), the
    // longest caller here, passes 13.
    TagItem list[24];
    size_t n = 0;
    // A part that could not be had is left out rather than failing the whole group.
    for (const TagItem &t : tags)
        if (t.ti_Tag != KELA_Group_Child || t.ti_Data) list[n++] = t;
    list[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA(cls, list);
}

// Locale strings outlast the label, so it doesn't copy them.
Object *Label(LONG text) { return Make("Text.kel", {{KELA_Text_Contents, ULONG(LocaleText(text))}, {KELA_Text_Copy, FALSE}}); }

// Either argument may be null. Together with Make() leaving out null children, this lets a page be
// built without checking every part.
void Add(Object *group, Object *child) {
    if (group && child) IIntuition->IDoMethod(group, OM_ADDMEMBER, ULONG(child));
}

// A swatch shows its text as its background and sets it when picked; the same buffer is
// both, so a rewritten buffer shows at once.
Object *Swatch(char *spec, CONST_STRPTR label, bool fitHeight = true) {
    char contents[50];
    // A label too long for the buffer is cut. The buffer is local, so the object is told to copy
    // its contents below.
    snprintf(contents, sizeof contents, "\x1bI[6:16,STATE=1]%s%s", label ? " " : "", label ? label : "");
    // The object keeps a pointer to spec as its user data, which HandleEvent() reads back on a
    // pick. So spec must live at least as long as the swatch: in the instance data or in the
    // static tables, never on the stack.
    Object *s = Make("Text.kel", {{KELA_Text_PreParse, ULONG("\x1b" "h")},
                                  {KELA_Area_CycleChain, TRUE},
                                  {KELA_Notify_UserData, ULONG(spec)},
                                  {KELA_Area_Background, ULONG(spec)},
                                  {KELA_Area_Frame, ULONG(kSwatchFrame)},
                                  {KELA_Area_InnerLeft, 4},
                                  {KELA_Area_InnerRight, 4},
                                  {KELA_Area_InnerTop, 4},
                                  {KELA_Area_InnerBottom, 4},
                                  {KELA_Text_Contents, ULONG(contents)},
                                  {KELA_Text_CentreVertically, FALSE},
                                  {KELA_Text_Copy, TRUE},
                                  {KELA_Text_FitMaxHeight, ULONG(fitHeight)}});
    if (s) KEL_AREADATA(s)->mad_Flags2 |= kAreaFlags2KeepBackground | kAreaFlags2Swatch;
    return s;
}

Object *Spacer() { return Make("Rectangle.kel", {{KELA_Area_VertWeight, 0}, {KELA_Rectangle_MinHeight, 4}}); }

// Whenever attr changes to any value, the editor gets KELM_Backdropedit_Change with argument,
// which tells Change() which control to read. The 2 counts the method and its argument. A null
// source is skipped, so parts that could not be made need no check.
void NotifyChange(Object *source, ULONG attr, Object *editor, Object *argument) {
    if (!source) return;
    ULONG msg[] = {KELM_Notify_Notify, attr, KELV_AnyValue, ULONG(editor), 2, KELM_Backdropedit_Change, ULONG(argument)};
    IIntuition->IDoMethodA(source, reinterpret_cast<Msg>(msg));
}

void ReadTexture(BackdropeditData *d) {
    char value[256] = "";
    // GetVar() returns -1 on failure. A value is taken only if it starts with "5:"; a missing
    // variable or another kind of text gives the default texture.
    const LONG n = IDOS->GetVar(kTextureVariable, value, sizeof value, GVF_GLOBAL_ONLY);
    if (n > 0 && value[0] == '5' && value[1] == ':') CopyText(d->textureSpec, sizeof d->textureSpec, value);
    else CopyText(d->textureSpec, sizeof d->textureSpec, kDefaultTexture);
}

// Fills the left column from top to bottom and adds the pages that go with it. It must run on the
// object's final data, because swatches and the file chooser are given pointers to buffers inside
// d.
void AddPages(Object *obj, BackdropeditData *d, bool image, bool pens, bool gradients, bool patterns) {
    if (image) {
        d->browserLabel = Label(643);
        d->browser = Make("Glyphgallery.kel", {{KELA_Glyphgallery_Directory, ULONG("KEL:Images")}});
        Object *row = Make("Group.kel", {{KELA_Group_Horiz, TRUE},
                                         {KELA_Group_Child, ULONG(d->browser)},
                                         {KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(KELO_HSpace, ULONG(-1)))}});
        Object *virt = Make("Virtgroup.kel", {{KELA_Area_Frame, 6},
                                              {KELA_Group_Child, ULONG(row)},
                                              {KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(KELO_VSpace, ULONG(-1)))}});
        d->browserPage = Make("Scrollgroup.kel", {{KELA_Scrollgroup_Contents, ULONG(virt)}});
        Add(d->swatchColumn, d->browserLabel);
        Add(d->pageGroup, d->browserPage);
        // A browser with no page to show it is forgotten, so that later code doesn't take it for a
        // usable control.
        if (d->browserPage) NotifyChange(d->browser, KELA_Glyphgallery_Value, obj, d->browser);
        else d->browser = nullptr;
    }
    if (d->sameAsParent) {
        d->parentSwatch = Swatch(d->parentSpec, nullptr);
        d->parentLabel = Label(644);
        Add(d->swatchColumn, Make("Group.kel", {{KELA_Group_Horiz, TRUE}, {KELA_Group_Child, ULONG(d->parentSwatch)},
                                                {KELA_Group_Child, ULONG(d->parentLabel)}}));
        Add(d->swatchColumn, Spacer());
        if (d->parentSwatch) IIntuition->SetAttrs(d->parentSwatch, KELA_Area_HorizWeight, 0, TAG_DONE);
        // The slider reports changes just in editors that offer the parent's background.
        NotifyChange(d->brightnessSlider, KELA_Numeric_Value, obj, d->brightnessSlider);
    }
    if (pens) {
        // The text is written before the swatch is made, since the swatch uses this buffer as its
        // background from the start.
        strcpy(d->colourSpec, "2:raa00aa");
        d->pensLabel = Label(646);
        Add(d->swatchColumn, d->pensLabel);
        Object *row = Make("Group.kel", {{KELA_Group_Horiz, TRUE}, {KELA_Group_HorizSpacing, 2}, {KELA_Group_SameWidth, TRUE}});
        // These swatches aren't remembered in d: a pick finds their text through the user data.
        // Only those whose buffers are part of d are kept.
        for (int i = 0; i < 8; i++) Add(row, Swatch(gPenTexts[i], nullptr));
        d->colourSwatch = Swatch(d->colourSpec, LocaleText(647));
        Add(d->swatchColumn, Make("Group.kel", {{KELA_Group_VertSpacing, 2}, {KELA_Group_Child, ULONG(row)},
                                                {KELA_Group_Child, ULONG(d->colourSwatch)}}));
        Add(d->swatchColumn, Spacer());
    }
    if (gradients) {
        // Builds one text per gradient that differs in the first number, from
        // "7:0|r97a5e4|r626b94|H" to "7:3|r97a5e4|r626b94|H".
        for (int i = 0; i < kGradients; i++) snprintf(d->gradientSpec[i], kSpecSize, "7:%d|r97a5e4|r626b94|H", i);
        d->gradientLabel = Label(648);
        Add(d->swatchColumn, d->gradientLabel);
        // The swatches are made only once their grid exists, so without it the gradientSwatch
        // entries stay null.
        if (Object *grid = Make("Group.kel", {{KELA_Group_Columns, 2}, {KELA_Group_SameWidth, TRUE},
                                              {KELA_Group_HorizSpacing, 2}, {KELA_Group_VertSpacing, 2}})) {
            for (int i = 0; i < kGradients; i++) Add(grid, d->gradientSwatch[i] = Swatch(d->gradientSpec[i], LocaleText(LONG(kGradientLabels[i]))));
            Add(d->swatchColumn, grid);
        }
        Add(d->swatchColumn, Spacer());
    }
    if (patterns) {
        // The texture is read first because both the parsed file name and the swatch below depend
        // on it.
        ReadTexture(d);
        d->patternLabel = Label(652);
        Add(d->swatchColumn, d->patternLabel);
        Object *grid = Make("Group.kel", {{KELA_Group_Columns, 7}, {KELA_Group_HorizSpacing, 2}, {KELA_Group_VertSpacing, 2}});
        for (int i = 0; i < 14; i++) Add(grid, Swatch(gPatternTexts[i], nullptr));
        KEL_ImageParams params{};
        IKELMaster->KELP_ParseImageParams(d->textureSpec, &params);
        // The label is the last part of the texture's path. It can come from the local params
        // because Swatch() formats it into its own text and the object copies that.
        d->textureSwatch = Swatch(d->textureSpec, reinterpret_cast<CONST_STRPTR>(IDOS->FilePart(params.FileName)), false);
        Add(d->swatchColumn, Make("Group.kel", {{KELA_Group_Spacing, 2}, {KELA_Group_Child, ULONG(grid)},
                                                {KELA_Group_Child, ULONG(d->textureSwatch)}}));
        // The parsed pattern needs up to twice the source length plus 2 bytes: 27 characters make
        // 56, well within the 128 of filePattern. The buffer is part of d because the chooser is
        // handed a pointer to it.
        IDOS->ParsePatternNoCase("#?.(mb[01r]|mf[01]|mi1|mim)", d->filePattern, sizeof d->filePattern);
        // The pattern names the image files the chooser offers: it is the chooser's accept
        // pattern (as a reject pattern it would list everything but them).
        d->fileChooser = Make("Pathpicker.kel", {{ASLFR_InitialDrawer, ULONG("ram:")}, {ASLFR_AcceptPattern, ULONG(d->filePattern)}});
        // Without a file chooser there is no file page to show.
        if (d->fileChooser) {
            d->filePage = Make("Group.kel", {{KELA_Group_Horiz, TRUE}, {KELA_Group_Child, ULONG(d->fileChooser)}});
            Add(d->pageGroup, d->filePage);
            if (d->filePage) NotifyChange(d->fileChooser, KELA_Panel_Confirmed, obj, d->fileChooser);
            else d->fileChooser = nullptr;
        }
    } else {
        Add(d->swatchColumn, IKELMaster->KEL_MakeObject(KELO_VSpace, ULONG(-1)));
    }
}

// Builds the children first, since the superclass takes them as tags in its OM_NEW, then copies
// their pointers into the new object and adds the pages. The controls aren't moved to the text
// yet; KELM_Area_Setup does that.
ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    const TagItem *specTag = tavro::FindTag(KELA_Backdropedit_Spec, given);
    const TagItem *typeTag = tavro::FindTag(KELA_Backdropedit_Type, given);
    const ULONG type = typeTag ? typeTag->ti_Data : 2;
    // Types 0 and 1 edit images and 3 edits a pen; 2, which is also the default, and any other
    // value edit a background.
    const bool image = type == 0 || type == 1, penEditor = type == 3, background = !image && !penEditor;
    // A page tag from the creator overrides the kind's default, even when it is FALSE. With no
    // such tags, type 3 gets the pens alone, while type 2 gets the parent, pens, gradients and
    // patterns.
    auto flag = [&](ULONG tag, bool byDefault) {
        const TagItem *t = tavro::FindTag(tag, given);
        return t ? t->ti_Data != 0 : byDefault;
    };
    const bool same = flag(KELA_Backdropedit_SameAsParent, background);
    const bool pens = flag(KELA_Backdropedit_PenPage, background || penEditor);
    const bool gradients = flag(KELA_Backdropedit_GradientPage, background);
    const bool patterns = flag(KELA_Backdropedit_PatternPage, background);
    // An image browser or pens alone leave the column above the page group. Any of these three
    // pages puts them side by side, with a bar between.
    const bool horizontal = same || gradients || patterns;

    // The instance data doesn't exist until the superclass has made the object, so the pointers
    // are gathered here. No address of a buffer in local may be handed out, as it would dangle
    // after the copy.
    BackdropeditData local{};
    local.swatchColumn = Make("Group.kel", {{KELA_Group_VertSpacing, 1}, {KELA_Group_HorizAlign, 0},
                                            {KELA_Area_HorizWeight, 0}, {KELA_Area_VertWeight, 0}});
    // Starts disabled and runs from -100 to 100, the same range as the scale under it.
    local.brightnessSlider = Make("Slider.kel", {{KELA_Numeric_Min, ULONG(-100)}, {KELA_Numeric_Max, 100},
                                                 {KELA_Numeric_Format, ULONG("%ld%%")}, {KELA_Area_Disabled, TRUE}});
    local.brightnessPage = Make("Group.kel", {{KELA_Group_VertSpacing, 1},
                                              {KELA_Group_Child, ULONG(Label(645))},
                                              {KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(KELO_VSpace, 2))},
                                              {KELA_Group_Child, ULONG(local.brightnessSlider)},
                                              {KELA_Group_Child, ULONG(Make("Scale.kel", {{KELA_Scale_Min, ULONG(-100)}, {KELA_Scale_Max, 100}}))},
                                              {KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(KELO_VSpace, 0))}});
    local.wheel = Make("Huewheel.kel", {{KELA_Area_CycleChain, TRUE}});
    local.colourSource = local.wheel;
    local.pageGroup = Make("Group.kel", {{KELA_Group_PageMode, TRUE}, {KELA_Group_Child, ULONG(local.brightnessPage)},
                                         {KELA_Group_Child, ULONG(local.wheel)}});
    Object *bar = horizontal ? IKELMaster->KEL_MakeObject(KELO_VBar, 6) : nullptr;
    // A missing bar turns its tag into TAG_IGNORE instead of passing a null child. The creator's
    // own tags follow at the end.
    Object *made = DoSuperNew(cl, obj, KELA_Group_Horiz, ULONG(horizontal), KELA_Group_Child, ULONG(local.swatchColumn),
                              bar ? ULONG(KELA_Group_Child) : ULONG(TAG_IGNORE), ULONG(bar), KELA_Group_Child,
                              ULONG(local.pageGroup), TAG_MORE, ULONG(given), TAG_DONE);
    if (!made) return 0;
    BackdropeditData *d = Data(cl, made);
    *d = local;
    // Has to come after the copy above, which would otherwise reset it to 0, and before
    // AddPages(), which reads it.
    d->sameAsParent = same;
    if (specTag) CopyText(d->spec, sizeof d->spec, reinterpret_cast<const char *>(specTag->ti_Data));
    AddPages(made, d, image, pens, gradients, patterns);
    // Both colours of the wheel report the same source, so Change() handles either in one way.
    NotifyChange(d->wheel, KELA_Huewheel_Changed, made, d->colourSource);
    NotifyChange(d->wheel, KELA_Huewheel_Color2, made, d->colourSource);
    // The node is only filled in here. Setup adds it to the window and Cleanup takes it out, so it
    // receives keys and mouse buttons only in between.
    d->eventHandler.ehn_Priority = 0;
    d->eventHandler.ehn_Flags = 3;
    d->eventHandler.ehn_Object = made;
    d->eventHandler.ehn_Class = cl;
    d->eventHandler.ehn_Events = IDCMP_RAWKEY | IDCMP_MOUSEBUTTONS;
    return ULONG(made);
}

Object *ApplicationOf(Object *obj) { return reinterpret_cast<Object *>(AttrOf(obj, KELA_Notify_ApplicationObject)); }

// Edits the tag list in place before the dispatcher passes the same message to the superclass.
// Whatever is turned into TAG_IGNORE here is therefore neither set nor notified there.
void Set(KELP_Class *, Object *obj, BackdropeditData *d, TagItem *tags) {
    bool changed = false;
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        if (t->ti_Tag != KELA_Backdropedit_Spec) continue;
        const char *text = t->ti_Data ? reinterpret_cast<const char *>(t->ti_Data) : "";
        // Setting the same text again is dropped, which also ends a loop of two objects that
        // notify each other.
        if (!strcmp(text, d->spec)) {
            t->ti_Tag = TAG_IGNORE;
            continue;
        }
        CopyText(d->spec, sizeof d->spec, text);
        // The superclass and its listeners get the object's own copy, not the caller's buffer,
        // which may be a local one as in KELM_Area_DragDrop.
        t->ti_Data = ULONG(d->spec);
        changed = true;
        Object *app = ApplicationOf(obj);
        if ((KEL_AREADATA(obj)->mad_Flags & KELADF_SHOWN) && app && AttrOf(app, KELA_Application_MoveDelay)) {
            // One notification once the pointer rests, not one per step of a drag.
            t->ti_Tag = TAG_IGNORE;
            // The text itself is already stored, so reading the attribute gives the new value at
            // once; just the notification waits. KELM_Backdropedit_NotifySpec later sends whatever
            // spec holds by then.
            kel::DoMethod(app, KELM_Application_PushMethod, ULONG(obj), KEL_PUSH_COUNT(1, 0, KELV_Push_Single | KELV_Push_MoveDelay),
                          KELM_Backdropedit_NotifySpec);
        }
    }
    // Runs once after the whole list, and also when the notification is held back, so the controls
    // follow the drag without delay.
    if (changed) UpdateObject(obj, d);
}

bool Inside(Object *group, Object *o) { return o && kel::DoMethod(group, KELM_Notify_FindObject, ULONG(o)); }

// Turns a pick into a new text. Keys 0 and 1 take the window's active object and a press of the
// left button takes the object under the pointer. It returns 1 if a text was set and 0 in the
// other cases.
ULONG HandleEvent(Object *obj, BackdropeditData *d, const IntuiMessage *m, LONG key) {
    Object *window = reinterpret_cast<Object *>(AttrOf(obj, KELA_Area_WindowObject));
    if (!window) return 0;
    Object *pick = nullptr;
    if (key == 0 || key == 1) pick = reinterpret_cast<Object *>(AttrOf(window, KELA_Window_ActiveObject));
    if (m && m->Class == IDCMP_MOUSEBUTTONS && m->Code == kSelectDown)
        pick = reinterpret_cast<Object *>(AttrOf(window, KELA_Window_MouseObject));
    // The pages on the right handle their own input, so only objects in the swatch column count.
    if (!pick || !Inside(d->swatchColumn, pick)) return 0;
    const ULONG user = AttrOf(pick, KELA_Notify_UserData);
    // Labels and spacers in the column carry no text and are passed over.
    if (!user) return 0;
    // Goes through OM_SET like a set from outside, so the comparison, the notification and the
    // update in Set() apply to picks too.
    IIntuition->SetAttrs(obj, KELA_Backdropedit_Spec, user, TAG_DONE);
    return 1;
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: {
        BackdropeditData *d = Data(cl, obj);
        // Remembers the texture for the next editor, which reads it in ReadTexture(). An editor
        // without a pattern page has no texture swatch and leaves the variable alone, and so does
        // a text that is just "5:".
        if (d->textureSwatch && d->textureSpec[0] == '5' && d->textureSpec[1] == ':' && d->textureSpec[2])
            IDOS->SetVar(kTextureVariable, d->textureSpec, -1, GVF_GLOBAL_ONLY);
        break;
    }
    case OM_SET: Set(cl, obj, Data(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList); break;
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, BACKDROPEDIT_REVISION))
            return TRUE;
        switch (g->opg_AttrID) {
        // This is a pointer into the object, not a copy: its text changes with the next set, and
        // it is gone once the object is disposed.
        case KELA_Backdropedit_Spec: *g->opg_Storage = ULONG(Data(cl, obj)->spec); return TRUE;
        case KELA_Backdropedit_CloseRequest: *g->opg_Storage = 0; return TRUE;
        case KELA_Group_EditorTitle: *g->opg_Storage = ULONG("Background"); return TRUE;
        }
        break;
    }
    case KELM_Backdropedit_Change: return Change(obj, Data(cl, obj), reinterpret_cast<Object *>(w[1]));
    case KELM_Backdropedit_NotifySpec: {
        // Sends the held-back set straight to the superclass. Through this class's own OM_SET the
        // text would equal spec, and Set() would drop it without a notification.
        TagItem t[] = {{KELA_Backdropedit_Spec, ULONG(Data(cl, obj)->spec)}, {TAG_DONE, 0}};
        ULONG set[] = {OM_SET, ULONG(t), 0};
        kel::DoSuper(cl, obj, reinterpret_cast<Msg>(set));
        return 0;
    }
    case KELM_Area_Setup: {
        BackdropeditData *d = Data(cl, obj);
        UpdateObject(obj, d);
        // If the superclass can't set up, no event handler is added, so there is none to remove.
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        if (KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo; ri && ri->WindowObject)
            kel::DoMethod(ri->WindowObject, KELM_Window_AddEventHandler, ULONG(&d->eventHandler));
        // The pens' colours are the screen's only now.
        UpdateObject(obj, d);
        return 1;
    }
    case KELM_Area_Cleanup: {
        BackdropeditData *d = Data(cl, obj);
        // The handler node is part of this object, so the window must let go of it before the
        // object can be disposed. It is removed before the superclass cleans up.
        if (KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo; ri && ri->WindowObject)
            kel::DoMethod(ri->WindowObject, KELM_Window_RemEventHandler, ULONG(&d->eventHandler));
        // A notification still waiting for the pointer to rest is withdrawn.
        if (Object *app = ApplicationOf(obj)) kel::DoMethod(app, KELM_Application_UnpushMethod, ULONG(obj), 0, 0);
        break;
    }
    case KELM_Area_HandleEvent:
        return HandleEvent(obj, Data(cl, obj), reinterpret_cast<const IntuiMessage *>(w[1]), LONG(w[2]));
    case KELM_Area_DragQuery: {
        Object *source = reinterpret_cast<Object *>(w[1]);
        ULONG v;
        // Accepts a source that answers for a picture's or a pen's text, but never the editor
        // itself.
        return source && source != obj && (Answers(source, KELA_Pictureview_Spec, &v) || Answers(source, KELA_Inkview_Spec, &v));
    }
    case KELM_Area_DragDrop: {
        Object *source = reinterpret_cast<Object *>(w[1]);
        // A picture's text is taken as it is and is tried first. A pen's text gets the prefix "2:"
        // to make it a fill, so "m5" becomes "2:m5", the form used by the pen swatches.
        if (const char *spec = TextOf(source, KELA_Pictureview_Spec)) {
            IIntuition->SetAttrs(obj, KELA_Backdropedit_Spec, ULONG(spec), TAG_DONE);
        } else if (const char *pen = TextOf(source, KELA_Inkview_Spec)) {
            char fill[36];
            snprintf(fill, sizeof fill, "2:%s", pen);
            IIntuition->SetAttrs(obj, KELA_Backdropedit_Spec, ULONG(fill), TAG_DONE);
        }
        return 0;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL_LOCALE(Backdropedit, "Backdropedit.kel", BACKDROPEDIT_REVISION, "Group.kel", BackdropeditData, Dispatcher)
