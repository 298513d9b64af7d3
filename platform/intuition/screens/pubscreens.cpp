// Public screens: a list of named screens that programs lock by name (or the default one)
// to open visitor windows on. A screen with visitors (locks or windows) neither closes nor
// turns private; the owner's task is signalled when the last visitor leaves.
#include "../windows/window_system.h"
#include "../../core/charcase.h"
#include "../../exec/kernel.h"
#include <cstring>

namespace tavro::intuition {
namespace {

List gPubList;
SignalSemaphore gPubLock;
bool gPubReady = false;
char gDefaultName[MAXPUBSCREENNAME + 1] = DESKTOP_SCREEN_NAME;

void EnsurePubList() {
    if (gPubReady) return;
    gIExec->NewList(&gPubList);
    gIExec->InitSemaphore(&gPubLock);
    gPubReady = true;
}

// A public node with that name (case ignored), whatever its state.
PubScreenNode *FindPub(CONST_STRPTR name) {
    EnsurePubList();
    if (!name) return nullptr;
    return reinterpret_cast<PubScreenNode *>(gIExec->FindIName(&gPubList, name));
}

// The default public screen: the one named default, else the desktop.
PubScreenNode *DefaultPub() {
    PubScreenNode *psn = FindPub(reinterpret_cast<CONST_STRPTR>(gDefaultName));
    if (psn && !(psn->psn_Flags & PSNF_PRIVATE)) return psn;
    if (Screen *d = DesktopScreen()) return ExtraOf(d)->pub;
    return nullptr;
}

bool IsDesktopName(CONST_STRPTR name) {
    return Latin1Compare(reinterpret_cast<const char *>(name), DESKTOP_SCREEN_NAME, MAXPUBSCREENNAME + 1) == 0;
}

void Drop(PubScreenNode *psn) {
    if (psn->psn_VisitorCount > 0) psn->psn_VisitorCount--;
    if (psn->psn_VisitorCount == 0 && psn->psn_SigTask && psn->psn_SigBit < 32)
        gIExec->Signal(psn->psn_SigTask, 1UL << psn->psn_SigBit);
}

Screen *LockPubScreen(IntuitionIFace *, CONST_STRPTR name) {
    // The desktop opens on demand, before any lock is held: its clients hear of it.
    if (!DesktopScreen() && (!name || IsDesktopName(name))) DesktopScreenOpened();
    WindowSystemLock lock;
    EnsurePubList();
    gIExec->ObtainSemaphore(&gPubLock);
    PubScreenNode *psn = name ? FindPub(name) : DefaultPub();
    Screen *s = nullptr;
    if (psn && !(psn->psn_Flags & PSNF_PRIVATE)) {
        psn->psn_VisitorCount++;
        s = psn->psn_Screen;
    }
    gIExec->ReleaseSemaphore(&gPubLock);
    return s;
}

void UnlockPubScreen(IntuitionIFace *, CONST_STRPTR name, Screen *s) {
    WindowSystemLock lock;
    EnsurePubList();
    gIExec->ObtainSemaphore(&gPubLock);
    PubScreenNode *psn = nullptr;
    if (ScreenExtra *se = OpenScreenRecord(s)) psn = se->pub;
    else if (!s) psn = FindPub(name);
    if (psn) Drop(psn);
    gIExec->ReleaseSemaphore(&gPubLock);
}

List *LockPubScreenList(IntuitionIFace *) {
    EnsurePubList();
    gIExec->ObtainSemaphore(&gPubLock);
    return &gPubList;
}

void UnlockPubScreenList(IntuitionIFace *) { gIExec->ReleaseSemaphore(&gPubLock); }

// The name of the public screen after s in the list (from the start again at the end).
STRPTR NextPubScreen(IntuitionIFace *, const Screen *s, STRPTR nameBuffer) {
    if (!nameBuffer) return nullptr;
    EnsurePubList();
    gIExec->ObtainSemaphore(&gPubLock);
    Node *start = nullptr;
    for (Node *n = gPubList.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (reinterpret_cast<PubScreenNode *>(n)->psn_Screen == s) start = n;
    STRPTR result = nullptr;
    Node *n = start ? start->ln_Succ : gPubList.lh_Head;
    for (int pass = 0; pass < 2 && !result; pass++) {
        for (; n->ln_Succ; n = n->ln_Succ) {
            auto *psn = reinterpret_cast<PubScreenNode *>(n);
            if (psn->psn_Flags & PSNF_PRIVATE || n == start) continue;
            strcpy(reinterpret_cast<char *>(nameBuffer), n->ln_Name);
            result = nameBuffer;
            break;
        }
        n = gPubList.lh_Head;
    }
    gIExec->ReleaseSemaphore(&gPubLock);
    return result;
}

void SetDefaultPubScreen(IntuitionIFace *, CONST_STRPTR name) {
    EnsurePubList();
    gIExec->ObtainSemaphore(&gPubLock);
    const char *n = name ? reinterpret_cast<const char *>(name) : DESKTOP_SCREEN_NAME;
    strncpy(gDefaultName, n, MAXPUBSCREENNAME);
    gDefaultName[MAXPUBSCREENNAME] = 0;
    gIExec->ReleaseSemaphore(&gPubLock);
}

void GetDefaultPubScreen(IntuitionIFace *, STRPTR nameBuffer) {
    if (!nameBuffer) return;
    EnsurePubList();
    gIExec->ObtainSemaphore(&gPubLock);
    PubScreenNode *psn = FindPub(reinterpret_cast<CONST_STRPTR>(gDefaultName));
    const char *name = psn && !(psn->psn_Flags & PSNF_PRIVATE) ? gDefaultName : DESKTOP_SCREEN_NAME;
    strcpy(reinterpret_cast<char *>(nameBuffer), name);
    gIExec->ReleaseSemaphore(&gPubLock);
}

// Makes the screen public (flags without PSNF_PRIVATE) or private. Answers 1 when the
// screen now has the status asked for, 0 when it was refused: a screen with visitors
// stays public, and only public screens have a status.
UWORD PubScreenStatus(IntuitionIFace *, Screen *s, ULONG flags) {
    UWORD result = 0;
    bool changed = false;
    char name[MAXPUBSCREENNAME + 1] = "";
    {
        WindowSystemLock lock;
        ScreenExtra *se = OpenScreenRecord(s);
        if (!se || !se->pub) return 0;
        gIExec->ObtainSemaphore(&gPubLock);
        PubScreenNode *psn = se->pub;
        const bool wantPrivate = (flags & PSNF_PRIVATE) != 0;
        const bool isPrivate = (psn->psn_Flags & PSNF_PRIVATE) != 0;
        if (wantPrivate == isPrivate) {
            result = 1;
        } else if (wantPrivate && psn->psn_VisitorCount > 0) {
            KernelLog("intuition: screen \"%s\" stays public: it has visitors\n", psn->psn_Node.ln_Name);
        } else {
            psn->psn_Flags = UWORD(wantPrivate ? psn->psn_Flags | PSNF_PRIVATE : psn->psn_Flags & ~PSNF_PRIVATE);
            result = 1;
            changed = true;
        }
        strncpy(name, psn->psn_Node.ln_Name, MAXPUBSCREENNAME);
        gIExec->ReleaseSemaphore(&gPubLock);
    }
    if (changed) NotifyScreenEvent(SNOTIFY_PUBSCREENSTATE, s, flags & PSNF_PRIVATE, name);
    return result;
}

} // namespace

bool AddPublicScreen(ScreenExtra *se, CONST_STRPTR name) {
    EnsurePubList();
    gIExec->ObtainSemaphore(&gPubLock);
    if (FindPub(name)) {
        gIExec->ReleaseSemaphore(&gPubLock);
        KernelLog("intuition: a public screen named \"%s\" is already open\n", reinterpret_cast<const char *>(name));
        return false;
    }
    const size_t len = strlen(reinterpret_cast<const char *>(name));
    auto *psn = static_cast<PubScreenNode *>(gIExec->AllocVec(sizeof(PubScreenNode) + len + 1, MEMF_SHARED | MEMF_CLEAR));
    if (!psn) {
        gIExec->ReleaseSemaphore(&gPubLock);
        return false;
    }
    char *copy = reinterpret_cast<char *>(psn + 1);
    memcpy(copy, name, len + 1);
    psn->psn_Node.ln_Name = copy;
    psn->psn_Node.ln_Type = NT_UNKNOWN;
    psn->psn_Screen = &se->screen;
    // Public screens start private, so the owner can finish setting them up.
    psn->psn_Flags = PSNF_PRIVATE;
    psn->psn_Size = sizeof(PubScreenNode);
    psn->psn_SigTask = se->pubTask;
    psn->psn_SigBit = se->pubSignal >= 0 && se->pubSignal < 32 ? UBYTE(se->pubSignal) : 0xFF;
    gIExec->AddTail(&gPubList, &psn->psn_Node);
    se->pub = psn;
    gIExec->ReleaseSemaphore(&gPubLock);
    return true;
}

void RemovePublicScreen(ScreenExtra *se) {
    if (!se->pub) return;
    gIExec->ObtainSemaphore(&gPubLock);
    gIExec->Remove(&se->pub->psn_Node);
    gIExec->FreeVec(se->pub);
    se->pub = nullptr;
    gIExec->ReleaseSemaphore(&gPubLock);
}

void AddVisitor(ScreenExtra *se) {
    if (!se->pub) return;
    gIExec->ObtainSemaphore(&gPubLock);
    se->pub->psn_VisitorCount++;
    gIExec->ReleaseSemaphore(&gPubLock);
}

void DropVisitor(ScreenExtra *se) {
    if (!se->pub) return;
    gIExec->ObtainSemaphore(&gPubLock);
    Drop(se->pub);
    gIExec->ReleaseSemaphore(&gPubLock);
}

void InstallPubScreenMethods(IntuitionIFace *i) {
    i->LockPubScreen.fn = LockPubScreen;
    i->UnlockPubScreen.fn = UnlockPubScreen;
    i->LockPubScreenList.fn = LockPubScreenList;
    i->UnlockPubScreenList.fn = UnlockPubScreenList;
    i->NextPubScreen.fn = NextPubScreen;
    i->SetDefaultPubScreen.fn = SetDefaultPubScreen;
    i->GetDefaultPubScreen.fn = GetDefaultPubScreen;
    i->PubScreenStatus.fn = PubScreenStatus;
}

} // namespace tavro::intuition
