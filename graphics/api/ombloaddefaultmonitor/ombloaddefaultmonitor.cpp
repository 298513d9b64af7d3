// OMBLoadDefaultMonitor [QUIET]: brings the primary graphics board up with fixed settings
// while the system still runs on the boot display. It asks OmbraAPI for board 0's name,
// has vidcore set that board up with a fixed tool-type list and enters its screen modes.
// Exit code 10 when a library cannot be had, or (unless quiet) the board's name; 0 else,
// also when the board cannot be set up.
#include <tavro/program.h>
#include <tavro/library_interface.h>
#include <interfaces/ombraapi.h>
#include <interfaces/vidcore.h>
#include <interfaces/graphics.h>
#include <graphics/displayinfo.h>
#include <proto/dos.h>
#include <dos/dos.h>
#include <cstring>
#include <strings.h>

struct DOSIFace *IDOS = nullptr;

namespace {

const char kVersion[] __attribute__((used)) = "$VER: OMBLoadDefaultMonitor 53.1 (8.6.2012)";

constexpr LONG kFailed = 10;
const char kBootModePrefix[] = "BootVGA";

// The settings the primary board gets.
CONST_STRPTR kToolTypes[] = {"FAKENATIVEMODES=No", "DDCMODE=ALL",     "BLITTER=Yes",
                             "INTERRUPT=Yes",      "DISPLAYCHAIN=NO", nullptr};

// The libraries in the order they are opened, each with the two messages for a library
// or an interface that cannot be had.
struct Needed {
    const char *name;
    const char *noLibrary, *noInterface;
};
constexpr Needed kOmbra = {"OmbraAPI.library", "Could not open the Ombra library.\n",
                           "Could not open the OmbraAPI library's main interface\n"};
constexpr Needed kVidcore = {"vidcore.library", "Could not open the VIDCORE library.\n",
                             "Could not open the VIDCORE library's main interface\n"};
constexpr Needed kGraphics = {"graphics.library", "Could not open the graphics library.\n",
                              "Could not open the graphics library's main interface\n"};

bool gQuiet = false;

template <typename... A> void Say(CONST_STRPTR format, A... args) {
    if (!gQuiet) IDOS->Printf(format, args...);
}

// Opens one library with its "main" interface; says which of the two is missing.
template <typename IFace> bool Open(tavro::LibraryInterface<IFace> &holder, const Needed &what) {
    if (holder.open(what.name, 0)) return true;
    Say(holder.library() ? what.noInterface : what.noLibrary);
    holder.close();
    return false;
}

// Any argument "QUIET" (letter case ignored, quoted or not) makes the program quiet;
// the others are passed over, however long.
bool QuietAsked(CONST_STRPTR args, LONG length) {
    const char kWord[] = "QUIET";
    const char *end = args && length > 0 ? args + length : args;
    for (const char *p = args; p < end;) {
        while (p < end && strchr(" \t\n\r", *p)) p++;
        const char *start = p;
        while (p < end && !strchr(" \t\n\r", *p)) p++;
        const char *first = start, *last = p;
        if (last - first >= 2 && *first == '"' && last[-1] == '"') first++, last--;
        if (last - first == LONG(sizeof kWord - 1) && !strncasecmp(first, kWord, sizeof kWord - 1)) return true;
    }
    return false;
}

// Whether the system still shows the boot display: an available mode named "BootVGA...".
bool OnBootDisplay(GfxIFace *gfx) {
    for (ULONG id = gfx->NextDisplayId(INVALID_ID); id != INVALID_ID; id = gfx->NextDisplayId(id)) {
        NameInfo name = {};
        DisplayInfo info = {};
        if (!gfx->GetDisplayData(nullptr, &name, sizeof name, DTAG_NAME, id)) continue;
        if (!gfx->GetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, id) || info.NotAvailable) continue;
        if (!strncmp(reinterpret_cast<const char *>(name.Name), kBootModePrefix, sizeof kBootModePrefix - 1))
            return true;
    }
    return false;
}

LONG LoadDefaultMonitor(STRPTR args, LONG length) {
    gQuiet = QuietAsked(args, length);
    tavro::LibraryInterface<OmbraAPIIFace> ombra;
    if (!Open(ombra, kOmbra)) return kFailed;
    tavro::LibraryInterface<VidcoreIFace> vidcore;
    if (!Open(vidcore, kVidcore)) return kFailed;
    tavro::LibraryInterface<GfxIFace> gfx;
    if (!Open(gfx, kGraphics)) return kFailed;

    if (!OnBootDisplay(gfx.get())) {
        Say("Primary graphics card already initialised\n");
        return RETURN_OK;
    }
    Say("Setting the primary graphics card to default settings\n");
    CONST_STRPTR name = nullptr;
    ombra->ApiQueryBoardTags(0, OMBBQ_BoardName, &name, TAG_END);
    if (!name) {
        Say("Error: Could not get the name of the primary graphics card\n");
        return gQuiet ? RETURN_OK : kFailed;
    }
    BoardContext *board = vidcore->InitBoardTags(name, VCBT_ToolTypes, kToolTypes, TAG_END);
    if (!board) {
        Say("Could not create graphics board context for '%s',\nplease check your Ombra installation!\n", name);
        return RETURN_OK;
    }
    if (!vidcore->CreateScreenModes(board))
        Say("Ombra: Could not create screen modes for '%s'!\n", board->CardName);
    return RETURN_OK;
}

LONG Entry(STRPTR args, LONG length) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 0);
    if (!dos) return kFailed;
    IDOS = dos.get();
    const LONG rc = LoadDefaultMonitor(args, length);
    IDOS = nullptr;
    return rc;
}

} // namespace

TAVRO_PROGRAM(Entry)
