// asl.library: file, font and screen-mode requesters. No requester waits for a person:
// each is answered by the scripted responder with the choice queued for its kind, and
// logged with the settings it was opened with. A filter hook sees what the requester
// would list, and a choice it hid is not answered.
#include <tavro/frame.h>
#include <tavro/requesters.h>
#include <tavro/tagwalk.h>
#include <interfaces/asl.h>
#include <interfaces/dos.h>
#include <interfaces/graphics.h>
#include <interfaces/utility.h>
#include <dos/dosasl.h>
#include <graphics/displayinfo.h>
#include <algorithm>
#include <new>
#include <stdarg.h>
#include <stddef.h>
#include <strings.h>
#include <string>
#include <vector>

// Implements requesters that open, get an answer from a script and close within one call. The
// caller holds the public part of a private Request, which also keeps the settings and owns the
// strings, names and locks the public part points to. Each request merges its tags into the kept
// settings, describes them to the responder, checks the choice against a filter hook and writes it
// into the public part. The three interface pointers here are filled through kNeeds, and the code
// uses them without null tests.
struct DOSIFace *IDOS = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct UtilityIFace *IUtility = nullptr;

namespace {

// Written when a request is allocated and cleared when it is freed, so RequestOf can refuse a
// handle that does not carry it.
constexpr ULONG kRequestMagic = 0x41534C52; // "ASLR"

// What a requester is opened with, from its allocation's tags and each request's.
struct Settings {
    // "#?" is the AmigaDOS pattern that matches every name.
    std::string title, drawer, file, pattern = "#?", acceptPattern, rejectPattern, fontName;
    // The raw flag words are what tags change; the save, multiSelect, patterns, drawersOnly,
    // rejectIcons and filterDrawers values below are worked out from them at the end of Apply.
    ULONG flags1 = 0, flags2 = 0;
    bool save = false, multiSelect = false, patterns = false, drawersOnly = false, rejectIcons = false,
         showVolumes = false, style = false, filterDrawers = false;
    Hook *fileFilter = nullptr, *modeFilter = nullptr;
    UWORD fontSize = 8;
    UBYTE fontStyle = 0;
    // These sizes also fill in for a screen-mode choice that leaves its width, height or depth at
    // zero.
    ULONG displayID = 0, displayWidth = 640, displayHeight = 480;
    UWORD displayDepth = 8;
};

// Callers get the address of pub, never of the Request. A Request must stay where it was
// allocated, because pub holds raw pointers into the strings and vectors that follow it. Which
// member of the union is in use depends on kind.
struct Request {
    ULONG magic;
    ULONG kind;
    union {
        FileRequester file;
        FontRequester font;
        ScreenModeRequester mode;
    } pub;
    Settings settings;
    // What the last accepted request answered; the public record points into these.
    std::string file, drawer, pattern, fontName;
    // Each wa_Name in args points into one of these strings, so the vector must not change while
    // args is in use.
    std::vector<std::string> names;
    // Each entry owns the lock in its wa_Lock, which DropArgs gives back.
    std::vector<WBArg> args;
};

// Steps back from the public part to the Request around it and accepts it only with the right
// magic. Null and foreign handles both give null.
Request *RequestOf(APTR handle) {
    if (!handle) return nullptr;
    auto *r = reinterpret_cast<Request *>(static_cast<char *>(handle) - offsetof(Request, pub));
    return r->magic == kRequestMagic ? r : nullptr;
}

// Null data gives an empty string, so a tag can also clear a setting made earlier.
std::string Text(const TagItem *t) { return t->ti_Data ? reinterpret_cast<const char *>(t->ti_Data) : ""; }

// Changes one flag and keeps the others: with flags 5 and bit 4, off gives 1 and on leaves 5.
void SetBit(ULONG &flags, ULONG bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

// Changes only what the tags name, so everything else carries over from the allocation and from
// earlier requests. Tags act in order and a later one wins.
void Apply(Request &r, const TagItem *tags) {
    Settings &s = r.settings;
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case ASLFR_TitleText: s.title = Text(t); break;
        case ASLFR_InitialFile: s.file = Text(t); break;
        case ASLFR_InitialDrawer: s.drawer = Text(t); break;
        // Both names stand for the same tag value, so only the requester's kind tells which
        // setting is meant.
        case ASLFR_InitialPattern: // ASLFO_InitialName for fonts
            (r.kind == ASL_FontRequest ? s.fontName : s.pattern) = Text(t);
            break;
        case ASLFO_InitialSize: s.fontSize = UWORD(t->ti_Data); break;
        case ASLFO_InitialStyle: s.fontStyle = UBYTE(t->ti_Data); break;
        // Replaces the whole word, including bits set by tags before it: ASLFR_DoSaveMode followed
        // by ASLFR_Flags1 with only FRF_DOMULTISELECT leaves save mode off.
        case ASLFR_Flags1: s.flags1 = t->ti_Data; break;
        case ASLFR_Flags2: s.flags2 = t->ti_Data; break;
        case ASLFR_DoSaveMode: SetBit(s.flags1, FRF_DOSAVEMODE, t->ti_Data); break;
        case ASLFR_DoMultiSelect: SetBit(s.flags1, FRF_DOMULTISELECT, t->ti_Data); break;
        case ASLFR_DoPatterns: // ASLFO_DoStyle for fonts
            if (r.kind == ASL_FontRequest) s.style = t->ti_Data;
            else SetBit(s.flags1, FRF_DOPATTERNS, t->ti_Data);
            break;
        case ASLFR_DrawersOnly: SetBit(s.flags2, FRF_DRAWERSONLY, t->ti_Data); break;
        case ASLFR_FilterDrawers: SetBit(s.flags2, FRF_FILTERDRAWERS, t->ti_Data); break;
        case ASLFR_FilterFunc: s.fileFilter = reinterpret_cast<Hook *>(t->ti_Data); break;
        case ASLSM_FilterFunc: s.modeFilter = reinterpret_cast<Hook *>(t->ti_Data); break;
        case ASLFR_RejectIcons: SetBit(s.flags2, FRF_REJECTICONS, t->ti_Data); break;
        case ASLFR_AcceptPattern: s.acceptPattern = Text(t); break;
        case ASLFR_RejectPattern: s.rejectPattern = Text(t); break;
        case ASLFR_InitialShowVolumes: s.showVolumes = t->ti_Data; break;
        case ASLSM_InitialDisplayID: s.displayID = t->ti_Data; break;
        case ASLSM_InitialDisplayWidth: s.displayWidth = t->ti_Data; break;
        case ASLSM_InitialDisplayHeight: s.displayHeight = t->ti_Data; break;
        case ASLSM_InitialDisplayDepth: s.displayDepth = UWORD(t->ti_Data); break;
        default: break; // windows, screens, positions and hooks change nothing headless
        }
    }
    // Worked out after the last tag, so a flag counts the same whether it came through a flag word
    // or through its own tag.
    s.save = s.flags1 & FRF_DOSAVEMODE;
    s.multiSelect = s.flags1 & FRF_DOMULTISELECT;
    s.patterns = s.flags1 & FRF_DOPATTERNS;
    s.drawersOnly = s.flags2 & FRF_DRAWERSONLY;
    s.rejectIcons = s.flags2 & FRF_REJECTICONS;
    s.filterDrawers = s.flags2 & FRF_FILTERDRAWERS;
}

// What the person would have seen: the settings that shape the requester.
std::string Describe(const Request &r) {
    const Settings &s = r.settings;
    auto quoted = [](const char *name, const std::string &v) { return std::string(name) + "=\"" + v + "\""; };
    // Brings its own leading space, so flags that are off leave no gap in the text.
    auto flag = [](const char *name, bool on) { return on ? std::string(" ") + name : std::string(); };
    if (r.kind == ASL_FontRequest)
        return quoted("font", s.fontName) + " size=" + std::to_string(s.fontSize) + " style=" +
               std::to_string(s.fontStyle) + flag("dostyle", s.style);
    if (r.kind == ASL_ScreenModeRequest)
        return "mode=" + std::to_string(s.displayID) + " width=" + std::to_string(s.displayWidth) +
               " height=" + std::to_string(s.displayHeight) + " depth=" + std::to_string(s.displayDepth) +
               flag("filter", s.modeFilter);
    // Gives text such as: drawer="SYS:" file="old.iff" pattern="#?.ilbm" save patterns. Accept and
    // reject patterns appear only when set.
    std::string text = quoted("drawer", s.drawer) + " " + quoted("file", s.file) + " " + quoted("pattern", s.pattern);
    if (!s.acceptPattern.empty()) text += " " + quoted("accept", s.acceptPattern);
    if (!s.rejectPattern.empty()) text += " " + quoted("reject", s.rejectPattern);
    return text + flag("save", s.save) + flag("multiselect", s.multiSelect) + flag("patterns", s.patterns) +
           flag("drawersonly", s.drawersOnly) + flag("rejecticons", s.rejectIcons) + flag("volumes", s.showVolumes) +
           flag("filter", s.fileFilter) + flag("filterdrawers", s.filterDrawers);
}

// Unlocks before clearing, because the list holds the only record of the locks. The public count
// and pointer are reset too, so the caller is not left with a pointer into the emptied list.
void DropArgs(Request &r) {
    for (WBArg &a : r.args) IDOS->UnLock(a.wa_Lock);
    r.args.clear();
    r.names.clear();
    r.pub.file.fr_NumArgs = 0;
    r.pub.file.fr_ArgList = nullptr;
}

// Has to run again after file, drawer or pattern changes, since assigning to a string can move its
// buffer.
void ShowFile(Request &r) {
    r.pub.file.fr_File = const_cast<STRPTR>(r.file.c_str());
    r.pub.file.fr_Drawer = const_cast<STRPTR>(r.drawer.c_str());
    r.pub.file.fr_Pattern = const_cast<STRPTR>(r.pattern.c_str());
}

// The files an answer picks in its drawer.
std::vector<std::string> ChosenNames(const Settings &s, const tavro::RequesterChoice &c) {
    if (s.drawersOnly) return {};
    // A multi-select answer that lists no files falls through to the single file, so a script may
    // fill in either one.
    if (s.multiSelect && !c.files.empty()) return c.files;
    return c.file.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.file};
}

// A hook answers in its low 16 bits; zero hides the entry or mode.
bool FilterOffers(Hook *hook, APTR requester, APTR message) {
    // The cast matters: a result of 0x10000 has low bits of zero and hides the entry, while
    // 0x10001 offers it.
    return UWORD(IUtility->CallHookPkt(hook, requester, message)) != 0;
}

// Reads the drawer as the requester lists it and gives the names the filter hook hid.
// Drawers are listed without asking unless drawers are filtered too. The hook finds the
// drawer being read in fr_Drawer.
std::vector<std::string> HiddenEntries(Request &r, const std::string &drawer) {
    std::vector<std::string> hidden;
    BPTR lock = IDOS->Lock(drawer.c_str(), SHARED_LOCK);
    // A drawer that cannot be locked hides nothing, so the filter raises no objection to a choice
    // in it.
    if (!lock) return hidden;
    STRPTR shown = r.pub.file.fr_Drawer;
    r.pub.file.fr_Drawer = const_cast<STRPTR>(drawer.c_str());
    FileInfoBlock fib;
    // ExNext continues from what Examine put into the same block, so Examine must come first. A
    // positive entry type is a directory; a drawer name that turns out to be a file is not listed.
    if (IDOS->Examine(lock, &fib) && fib.fib_DirEntryType > 0) {
        while (IDOS->ExNext(lock, &fib)) {
            if (fib.fib_DirEntryType > 0 && !r.settings.filterDrawers) continue;
            // Only ap_Info is filled in for the hook; the rest of the anchor is zero.
            AnchorPath anchor{};
            anchor.ap_Info = fib;
            if (!FilterOffers(r.settings.fileFilter, &r.pub.file, &anchor)) hidden.push_back(fib.fib_FileName);
        }
    }
    // The temporary pointer refers to the caller's string, so the earlier one is put back before
    // returning.
    r.pub.file.fr_Drawer = shown;
    IDOS->UnLock(lock);
    return hidden;
}

// Why a person could not have picked this file answer, or empty when they could.
std::string FileRefusal(Request &r, const tavro::RequesterChoice &c) {
    // Without a filter the drawer is not read at all.
    if (!r.settings.fileFilter) return {};
    std::vector<std::string> hidden = HiddenEntries(r, c.drawer);
    // One hidden name refuses the whole answer, even if the other names of a multi-select were
    // offered. A name that is not in the drawer passes, because only entries the hook actually saw
    // can be hidden.
    for (const std::string &name : ChosenNames(r.settings, c)) {
        auto same = [&](const std::string &h) { return strcasecmp(h.c_str(), name.c_str()) == 0; };
        if (std::any_of(hidden.begin(), hidden.end(), same))
            return "filter hid file=\"" + name + "\" drawer=\"" + c.drawer + "\"";
    }
    return {};
}

// The modes of the display database the filter hook offers.
std::vector<ULONG> OfferedModes(Request &r) {
    std::vector<ULONG> offered;
    // INVALID_ID both starts the walk and marks its end. The hook gets the mode's id itself as its
    // message, not a pointer to it.
    for (ULONG id = IGraphics->NextDisplayId(INVALID_ID); id != INVALID_ID; id = IGraphics->NextDisplayId(id))
        if (FilterOffers(r.settings.modeFilter, &r.pub.mode, reinterpret_cast<APTR>(id))) offered.push_back(id);
    return offered;
}

// An empty offered list means nothing unless there is a filter, so that is tested first. With a
// filter, an id the display database does not contain is refused as well, since it was never
// offered.
std::string ModeRefusal(const Request &r, const tavro::RequesterChoice &c, const std::vector<ULONG> &offered) {
    if (!r.settings.modeFilter || std::find(offered.begin(), offered.end(), c.displayID) != offered.end()) return {};
    return "filter hid mode=" + std::to_string(c.displayID);
}

// Puts an accepted choice into the request. Returns false only when a multi-select answer needs a
// lock on its drawer and cannot get one.
bool AnswerFile(Request &r, const tavro::RequesterChoice &c) {
    // Ends the life of the previous answer's argument list: its locks and names are gone once the
    // next answer is taken.
    DropArgs(r);
    r.drawer = c.drawer;
    r.file = r.settings.drawersOnly ? "" : c.file;
    r.pattern = c.pattern.empty() ? r.settings.pattern : c.pattern;
    if (r.settings.multiSelect && !r.settings.drawersOnly) {
        // All names are stored before the loop takes pointers to them; adding to the vector
        // afterwards could move the strings.
        r.names = ChosenNames(r.settings, c);
        for (const std::string &name : r.names) {
            // One lock per name, all on the drawer: two files give two locks, so that each
            // argument has its own to give back.
            BPTR lock = IDOS->Lock(r.drawer.c_str(), SHARED_LOCK);
            if (!lock) {
                // Gives back the locks taken for earlier names, so a failed answer leaves an empty
                // list.
                DropArgs(r);
                return false;
            }
            r.args.push_back({lock, const_cast<STRPTR>(name.c_str())});
        }
        r.pub.file.fr_NumArgs = LONG(r.args.size());
        r.pub.file.fr_ArgList = r.args.empty() ? nullptr : r.args.data();
    }
    // The next request starts where this one ended.
    r.settings.drawer = r.drawer;
    // Empty after a multi-select choice that filled in only its list of files.
    r.settings.file = r.file;
    r.settings.pattern = r.pattern;
    ShowFile(r);
    return true;
}

// The name is kept in the request because ta_Name only points to it. The settings stay as they
// are, so a later request is described with the font it was opened with, not the one chosen.
void AnswerFont(Request &r, const tavro::RequesterChoice &c) {
    r.fontName = c.fontName;
    r.pub.font.fo_Attr.ta_Name = const_cast<STRPTR>(r.fontName.c_str());
    r.pub.font.fo_Attr.ta_YSize = c.fontSize;
    r.pub.font.fo_Attr.ta_Style = c.fontStyle;
}

// A zero in the choice means it was left open and the setting is used: width 800 alone, with
// settings of 480 and depth 16, gives 800 by 480 at depth 16. The bitmap gets the same size as the
// display.
void AnswerMode(Request &r, const tavro::RequesterChoice &c) {
    ScreenModeRequester &m = r.pub.mode;
    m.sm_DisplayID = c.displayID;
    m.sm_DisplayWidth = m.sm_BitMapWidth = c.width ? c.width : r.settings.displayWidth;
    m.sm_DisplayHeight = m.sm_BitMapHeight = c.height ? c.height : r.settings.displayHeight;
    m.sm_DisplayDepth = c.depth ? c.depth : r.settings.displayDepth;
}

// Indexed by the requester's kind, so the order must follow the ASL constants. AllocAslRequest
// refuses larger kinds, which keeps the index in range.
const char *const kKindNames[] = {"file", "font", "screenmode"};

APTR AllocAslRequest(AslIFace *, ULONG kind, const TagItem *tags) {
    if (kind > ASL_ScreenModeRequest) return nullptr;
    void *memory = IExec->AllocVec(sizeof(Request), MEMF_CLEAR);
    if (!memory) return nullptr;
    // The strings and vectors need real construction in the allocated block. The empty parentheses
    // also zero the plain members, pub among them.
    auto *r = new (memory) Request();
    r->magic = kRequestMagic;
    r->kind = kind;
    Apply(*r, tags);
    // Lets the caller read the initial file, drawer and pattern from the public part before the
    // first request.
    if (kind == ASL_FileRequest) {
        r->file = r->settings.file;
        r->drawer = r->settings.drawer;
        r->pattern = r->settings.pattern;
        ShowFile(*r);
    }
    return &r->pub;
}

APTR AllocAslRequestTags(AslIFace *self, ULONG kind, ...) {
    TAVRO_COLLECT_TAGS(kind, items);
    // A tag list that could not be collected gives null, the same answer as a failed allocation.
    return items ? AllocAslRequest(self, kind, items) : nullptr;
}

// Null is accepted silently; a handle without the magic is reported and left alone.
void FreeAslRequest(AslIFace *, APTR handle) {
    Request *r = RequestOf(handle);
    if (!r) {
        if (handle) IExec->DebugPrintF("asl.library: FreeAslRequest of %p, which is no requester\n", handle);
        return;
    }
    // Must come before the destructor, which would free the list but not return the locks in it.
    DropArgs(*r);
    r->magic = 0;
    // The object was built with placement new, so it is destroyed by hand and its block goes back
    // through FreeVec. That takes r, the start of the block, not the handle inside it.
    r->~Request();
    IExec->FreeVec(r);
}

BOOL AslRequest(AslIFace *, APTR handle, const TagItem *tags) {
    Request *r = RequestOf(handle);
    if (!r) return FALSE;
    // Merged before the responder is asked, so the logged description includes this request's
    // tags, and they stay in force even if the request is cancelled.
    Apply(*r, tags);
    const char *kind = kKindNames[r->kind];
    std::vector<ULONG> offered;
    // Asked once before the loop; the later rounds only compare another choice with the same list.
    if (r->kind == ASL_ScreenModeRequest && r->settings.modeFilter) offered = OfferedModes(*r);
    // A choice the filter hid was never on offer: the script's next choice is taken, and
    // the requester is cancelled when none is left.
    for (;;) {
        tavro::RequesterChoice c = tavro::AnswerChoiceRequester(kind, r->settings.title, Describe(*r));
        // The public part is not touched on cancel, so the previous answer stays readable.
        if (!c.accept) return FALSE;
        std::string refusal = r->kind == ASL_FileRequest       ? FileRefusal(*r, c)
                              : r->kind == ASL_ScreenModeRequest ? ModeRefusal(*r, c, offered)
                                                                 : std::string();
        if (!refusal.empty()) {
            // Logs why the choice was passed over before the next one is taken.
            tavro::RecordShownMessage(kind, r->settings.title, refusal);
            continue;
        }
        switch (r->kind) {
        // An answer whose drawer cannot be locked ends the request with FALSE; unlike a filtered
        // choice, it does not move on to the next one.
        case ASL_FileRequest: return AnswerFile(*r, c) ? TRUE : FALSE;
        case ASL_FontRequest: AnswerFont(*r, c); return TRUE;
        default: AnswerMode(*r, c); return TRUE;
        }
    }
}

BOOL AslRequestTags(AslIFace *self, APTR handle, ...) {
    TAVRO_COLLECT_TAGS(handle, items);
    return items ? AslRequest(self, handle, items) : FALSE;
}

// A requester is answered as soon as it opens, so none is ever up to be aborted.
void AbortAslRequest(AslIFace *, APTR) {}

// The table is handed over as a bare pointer without a count, so the empty record at the end has
// to stay last.
const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS},
    {.name = "graphics.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGraphics},
    {.name = "utility.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IUtility},
    {}};

constexpr char kName[] = "asl.library";

const APTR *const kMain = tavro::frame::MainVector<
    AslIFace, TAVRO_ASL_SLOTS, kName, tavro::frame::Counting::None, TAVRO_SLOT(AslIFace, AllocAslRequest, AllocAslRequest),
    TAVRO_SLOT(AslIFace, AllocAslRequestTags, AllocAslRequestTags), TAVRO_SLOT(AslIFace, FreeAslRequest, FreeAslRequest),
    TAVRO_SLOT(AslIFace, AslRequest, AslRequest), TAVRO_SLOT(AslIFace, AslRequestTags, AslRequestTags),
    TAVRO_SLOT(AslIFace, AbortAslRequest, AbortAslRequest)>;

// There is no init or expunge function, because what a requester needs lives in its own Request
// and the interface pointers come through kNeeds.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: asl.library 53.1 (27.12.2026)",
    .version = 53,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
};

} // namespace

TAVRO_MODULE(kSpec);
