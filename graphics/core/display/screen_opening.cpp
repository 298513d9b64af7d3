// Screen opening: before the window system opens a screen, the boot picture gives way
// (first screen only), requests for the platform's native modes go to the board's boot
// mode while it is available, a desktop-like request follows the stored desktop mode,
// and a depth of 8 is put ahead of the caller's tags when the depth asked for is 0 or
// above 8 or a display ID is put in. The rest is the window system's.
#include "../frame/vidcore_private.h"
#include "../frame/kept_slot.h"
#include <graphics/displayinfo.h>
#include <graphics/gfxbase.h>
#include <intuition/intuitionbase.h>
#include <intuition/screens.h>
#include <utility/tagitem.h>

namespace vidcore {
namespace {

using KeptOpenScreen = VIDCORE_KEPT(IntuitionIFace, OpenScreenPlain);
using KeptOpenScreenTags = VIDCORE_KEPT(IntuitionIFace, OpenScreenWithTags);

constexpr ULONG kDepthTag = 0x80000025, kDisplayIdTag = 0x80000032, kLikeDesktopTag = 0x80000047;
constexpr ULONG kBootModeId = 0x000F9024;
constexpr UWORD kHiddenBit = 0x1000;
constexpr UWORD kViewModeBits = 0x8CC4; // the mode bits of a record's view modes
constexpr ULONG kNoId = 0xFFFFFFFF;

struct Request {
    LONG depth;
    ULONG displayId;
    bool likeDesktop;
    bool listedDepth; // a tag list of the request carries the depth
};

void ReadTags(const TagItem *tags, Request *r) {
    if (!tags) return;
    if (IUtility->FindTagItem(kDepthTag, tags)) {
        r->depth = LONG(IUtility->GetTagData(kDepthTag, ULONG(r->depth), tags));
        r->listedDepth = true;
    }
    r->likeDesktop = UWORD(IUtility->GetTagData(kLikeDesktopTag, r->likeDesktop, tags)) != 0;
    r->displayId = IUtility->GetTagData(kDisplayIdTag, r->displayId, tags);
}

const TagItem *ExtensionOf(const NewScreen *ns) {
    return ns && (ns->Type & NS_EXTENDED) ? reinterpret_cast<const ExtNewScreen *>(ns)->Extension : nullptr;
}

// The stored desktop mode for a desktop-like screen, its depth kept to 8.
void FollowDesktop(Request *r) {
    auto *ib = reinterpret_cast<IntuitionBase *>(gBase->intuitionBase);
    if (!ib) return;
    if (ib->DesktopDepth > 8) ib->DesktopDepth = 8;
    if (IGraphics->FindDisplayEntry(ib->DesktopModeID)) r->displayId = ib->DesktopModeID;
}

bool BootModeAvailable() {
    DisplayInfo info = {};
    if (!IGraphics->GetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, kBootModeId)) return false;
    return !(info.NotAvailable & kHiddenBit);
}

// The display ID to put in ahead of the caller's tags, or kNoId for none.
ULONG ChosenDisplayId(ULONG id) {
    if (id == kBootModeId) {
        FindBootVGAMode(TRUE);
        return kNoId;
    }
    if ((id & 0xFFF00000) == 0 || id == kNoId) return BootModeAvailable() ? kBootModeId : kNoId;
    return kNoId;
}

} // namespace

Screen *OpenScreenWithTagsReplacement(IntuitionIFace *self, const NewScreen *ns, const TagItem *tags) {
    if (gBase->bootPictureResident) LetGoOfBootPicture();

    Request r = {2, kNoId, false, false};
    const TagItem *extension = nullptr;
    if (!ns) {
        r.displayId = ULONG(reinterpret_cast<GfxBase *>(gBase->gfxBase)->monitor_id) << 16;
    } else {
        r.depth = ns->Depth;
        r.displayId = ns->ViewModes & kViewModeBits;
        extension = ExtensionOf(ns);
        if (extension == tags) extension = nullptr;
        ReadTags(extension, &r);
    }
    ReadTags(tags, &r);
    if (r.likeDesktop) FollowDesktop(&r);

    const ULONG id = ChosenDisplayId(r.displayId);
    if (r.depth >= 1 && r.depth <= 8 && id == kNoId) return KeptOpenScreenTags::old(self, ns, tags);

    // The window system takes the last depth and display ID it reads, after the record and
    // its extension: a deeper depth the record alone asks for is put in itself, or the 8
    // would win; the boot mode put in is followed by a copy of the caller's items without
    // their display IDs, or theirs would. The chain goes on with the caller's tags, else
    // with the extension, whose items then still come after the ones put in.
    const LONG depth = r.depth > 8 && !r.listedDepth ? r.depth : 8;
    const TagItem *rest = tags ? tags : extension;
    TagItem *copy = nullptr;
    if (id != kNoId && rest && IUtility->FindTagItem(kDisplayIdTag, rest) && (copy = IUtility->CloneTagItems(rest))) {
        const Tag hidden[] = {kDisplayIdTag, TAG_DONE};
        IUtility->FilterTagItems(copy, hidden, TAGFILTER_NOT);
        rest = copy;
    }
    const TagItem extra[] = {
        {kDepthTag, ULONG(depth)},
        id == kNoId ? TagItem{TAG_IGNORE, 0} : TagItem{kDisplayIdTag, id},
        rest ? TagItem{TAG_MORE, reinterpret_cast<ULONG>(rest)} : TagItem{TAG_DONE, 0},
    };
    Screen *screen = KeptOpenScreenTags::old(self, ns, extra);
    IUtility->FreeTagItems(copy);
    return screen;
}

Screen *OpenScreenPlainReplacement(IntuitionIFace *self, const NewScreen *ns) {
    return OpenScreenWithTagsReplacement(self, ns, ExtensionOf(ns));
}

} // namespace vidcore
