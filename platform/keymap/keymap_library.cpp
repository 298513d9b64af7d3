// keymap.library: the platform has one keymap, the US one, built in. A keymap argument
// of NULL or the default means it; any other is refused (logged), since there is no
// second layout to honour.
#include "key_mapping.h"
#include "keymap_record.h"
#include "us_keymap.h"
#include <tavro/vectors.h>
#include "../core/platform_library.h"
#include "../core/tagwalk.h"
#include "../exec/kernel.h"
#include <interfaces/keymap.h>

namespace tavro {
namespace keymap {
namespace {

// Puts the keymap functions behind a library and its main interface. Calls that take a keymap
// check it with IsOurs and then hand the work to the mapping code, while the query calls read a
// tag list and look up a scan code. MainVector gathers these functions into the method table,
// CreateKeymapLibrary describes the library with it, and RegisterKeymapLibrary enters that creator
// under the library's name.
const char kKeymapName[] = "keymap.library";
const char kKeymapId[] = "keymap 53.2 (21.12.2026)";

bool IsOurs(const KeyMap *map, const char *who) {
    if (!map || map == DefaultKeyMap()) return true;
    KernelLog("keymap: %s: only the built-in keymap exists here\n", who);
    return false;
}

void SetKeyMapDefault(KeymapIFace *, KeyMap *map) { IsOurs(map, "SetKeyMapDefault"); }

KeyMap *AskKeyMapDefault(KeymapIFace *) { return const_cast<KeyMap *>(DefaultKeyMap()); }

WORD MapRawKey(KeymapIFace *, const InputEvent *event, STRPTR buffer, LONG length, const KeyMap *map) {
    if (!IsOurs(map, "MapRawKey")) return 0;
    return WORD(MapEvent(event, buffer, length));
}

// A refused keymap gives -2, the same answer as a character that no key types, so callers cannot
// tell the two apart.
LONG MapANSI(KeymapIFace *, CONST_STRPTR text, LONG count, STRPTR buffer, LONG length, const KeyMap *map) {
    if (!IsOurs(map, "MapANSI")) return -2;
    return MapText(text, count, buffer, length);
}

// The one query kind: the raw key of a set-1 make code. 1 when answered.
ULONG QueryKeyInfoA(KeymapIFace *, const TagItem *tags) {
    // A missing kind reads as ~0 and a missing result pointer as null; either way the answer is 0
    // and nothing is written.
    ULONG kind = GetTag(KQ_Kind, ~0UL, tags);
    auto *result = reinterpret_cast<ULONG *>(GetTag(KQ_Result, 0, tags));
    if (kind != KQK_SET1SCANCODE || !result) return 0;
    *result = RawKeyForScanCode(GetTag(KQ_Value, 0, tags));
    // 1 means the query was understood, not that a key was found: scan code 0x5A stores 0xFF and
    // still returns 1.
    return 1;
}

ULONG QueryKeyInfo(KeymapIFace *self, ULONG first, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, first);
    tags.collect(first, ap);
    va_end(ap);
    return self->QueryKeyInfoA(tags.items);
}

constexpr char kKeymapLog[] = "keymap";

const APTR *MainVector() {
    static const APTR *const vector =
        frame::MainVector<KeymapIFace, TAVRO_KEYMAP_SLOTS, kKeymapLog, frame::Counting::Kernel,
        TAVRO_SLOT(KeymapIFace, SetKeyMapDefault, SetKeyMapDefault),
        TAVRO_SLOT(KeymapIFace, AskKeyMapDefault, AskKeyMapDefault),
        TAVRO_SLOT(KeymapIFace, MapRawKey, MapRawKey),
        TAVRO_SLOT(KeymapIFace, MapANSI, MapANSI),
        TAVRO_SLOT(KeymapIFace, QueryKeyInfoA, QueryKeyInfoA),
        TAVRO_SLOT(KeymapIFace, QueryKeyInfo, QueryKeyInfo)>;
    return vector;
}

Library *CreateKeymapLibrary() {
    PlatformLibrarySpec spec{};
    spec.name = kKeymapName;
    spec.version = 53;
    // Version and revision are repeated in kKeymapId as 53.2, so change them together.
    spec.revision = 2;
    spec.idString = kKeymapId;
    spec.baseSize = sizeof(Library);
    spec.nodeType = NT_LIBRARY;
    spec.mainVector = MainVector();
    return MakePlatformLibrary(spec);
}

} // namespace
} // namespace keymap

void RegisterKeymapLibrary() { RegisterBuiltinLibrary(keymap::kKeymapName, keymap::CreateKeymapLibrary); }

} // namespace tavro
