// nonvolatile.library: named text settings over one of three stores, chosen once at
// initialisation in this order: the firmware's "/options" node, the resident text
// "nvram.config", the NVRAM resource's image. Only the image can be written.
#include "nvram_image.h"
#include <interfaces/nonvolatile.h>
#include <resources/nvram.h>
#include <resources/openfirmware.h>
#include <tavro/frame.h>
#include <cstring>

namespace {

struct NVBase {
    // Must stay first: Init casts the FrameBase pointer it is given to NVBase.
    struct FrameBase frame;
    struct ExecIFace *exec;
    struct Library *nvramResource;
    struct NVRAMIFace *nvram;
    struct Library *firmware;
    struct Resident *config;
    struct Library *newlib;
    struct Interface *inewlib;
    // Sets read, change and write the whole image: one at a time, so none is lost.
    struct SignalSemaphore setLock;
};

// The variable functions ignore their interface argument and find the stores through this pointer,
// so Init sets it before anything else.
NVBase *gBase = nullptr;
// Handed out for a null name. It is not allocated, so NVFreeVariable recognises it by its address
// and leaves it alone.
char gEmpty[] = "";

OFIFace *Firmware() { return reinterpret_cast<OFIFace *>(tavro::frame::MainOfLibrary(gBase->firmware)); }

// The block has one byte more than length for the closing NUL, so a zero length still gives a
// valid empty text. The bytes may contain NULs, as the image's list does.
STRPTR Copy(const void *bytes, ULONG length, ULONG flags) {
    auto *copy = static_cast<char *>(IExec->AllocVec(length + 1, MEMF_SHARED | flags));
    if (!copy) return nullptr;
    memcpy(copy, bytes, length);
    copy[length] = 0;
    return copy;
}

// The firmware's properties of "/options": one value, or the whole list as
// "name=value\0 ... \0".
STRPTR GetFromFirmware(CONST_STRPTR name) {
    OFIFace *of = Firmware();
    APTR node = of->FindDeviceNode("/options");
    if (!node) return nullptr;
    if (*name) {
        APTR prop = of->FindProperty(node, name);
        if (!prop) return nullptr;
        ULONG len = of->GetPropertyLength(prop);
        // The extra cleared byte ends a value stored without a NUL: "abc" with length 3 gets 4
        // bytes, the last one 0.
        auto *copy = static_cast<char *>(IExec->AllocVec(len + 1, MEMF_SHARED | MEMF_CLEAR));
        if (copy) of->GetPropertyValue(prop, copy, len);
        return copy; // terminated even when the stored bytes are not
    }
    // The properties are walked twice, to measure and then to fill. Other tasks are held off until
    // Permit, so that none can add or lengthen a property in between and make the list outgrow its
    // block.
    IExec->Forbid();
    // The 1 is for the NUL that ends the list; the 2 added per property covers "=" and the entry's
    // own NUL. A property "raw" of 3 bytes counts 3 + 3 + 2 = 8.
    ULONG total = 1;
    for (APTR p = of->FirstProperty(node); p; p = of->NextProperty(p))
        total += of->GetPropertyName(p, nullptr, 0) + of->GetPropertyLength(p) + 2;
    auto *list = static_cast<char *>(IExec->AllocVec(total, MEMF_SHARED | MEMF_CLEAR));
    if (list) {
        char *at = list;
        for (APTR p = of->FirstProperty(node); p; p = of->NextProperty(p)) {
            ULONG nameLen = of->GetPropertyName(p, nullptr, 0);
            of->GetPropertyName(p, at, nameLen + 1);
            at += nameLen;
            *at++ = '=';
            char value[512] = {};
            of->GetPropertyValue(p, value, sizeof value - 1);
            // Stay inside what the first pass measured, whatever the value holds.
            ULONG valueLen = ULONG(strnlen(value, of->GetPropertyLength(p)));
            memcpy(at, value, valueLen);
            at += valueLen + 1;
        }
    }
    IExec->Permit();
    return list;
}

// The resident text: "name=value" lines separated by line feeds.
STRPTR GetFromConfig(CONST_STRPTR name) {
    const char *text = static_cast<const char *>(gBase->config->rt_Init);
    if (!text) return nullptr;
    if (!*name) return Copy(text, ULONG(strlen(text)), 0);
    size_t n = strlen(name);
    for (const char *line = text; *line;) {
        const char *eol = strchr(line, '\n');
        size_t len = eol ? size_t(eol - line) : strlen(line);
        // The "=" must follow right after the name, so a longer name that starts the same is
        // passed over. For "kbddev_numlock" (n = 14), "kbddev_numlockx=1" has "x" at index 14;
        // "kbddev_numlock=on" has len 17 and yields 17 - 14 - 1 = 2 bytes.
        if (len > n && memcmp(line, name, n) == 0 && line[n] == '=')
            return Copy(line + n + 1, ULONG(len - n - 1), MEMF_CLEAR);
        if (!eol) break;
        line = eol + 1;
    }
    return nullptr;
}

// Gives a fresh copy of the whole image that the caller must free, or null when the allocation or
// the read fails. size is set in either case.
UBYTE *ReadImage(ULONG *size) {
    *size = gBase->nvram->ImageSize();
    auto *image = static_cast<UBYTE *>(IExec->AllocVec(*size, MEMF_SHARED | MEMF_CLEAR));
    if (image && gBase->nvram->ReadImage(image) != 1) {
        IExec->FreeVec(image);
        image = nullptr;
    }
    return image;
}

STRPTR GetFromImage(CONST_STRPTR name) {
    ULONG size;
    UBYTE *image = ReadImage(&size);
    if (!image) return nullptr;
    STRPTR result = nullptr;
    if (!*name) {
        // The range stops before the final NUL and Copy puts one back. With "p=1" and "q=two"
        // stored, end is 14, so 10 bytes are copied and an eleventh, 0, is added. An empty list
        // has end 4 and gives a lone NUL.
        ULONG end = nonvolatile::ListEnd(image, size);
        if (end) result = Copy(image + nonvolatile::kImageHeader, end - nonvolatile::kImageHeader, MEMF_CLEAR);
    } else if (ULONG at = nonvolatile::FindEntry(image, size, name)) {
        const char *value = reinterpret_cast<const char *>(image + at + strlen(name) + 1);
        result = Copy(value, ULONG(strnlen(value, size - (at + strlen(name) + 1))), MEMF_CLEAR);
    }
    IExec->FreeVec(image);
    return result;
}

ULONG OldOperation(NonvolatileIFace *) { return 0; }
void OldFreeData(NonvolatileIFace *) {}

// An empty name asks for the whole store. The first store present answers alone: a name it lacks
// gives null, with no search in the next one. The result goes back through NVFreeVariable.
STRPTR NVGetVariable(NonvolatileIFace *, CONST_STRPTR name) {
    if (!name) return gEmpty;
    if (gBase->firmware) return GetFromFirmware(name);
    if (gBase->config) return GetFromConfig(name);
    return GetFromImage(name);
}

ULONG NVSetVariable(NonvolatileIFace *, CONST_STRPTR name, CONST_STRPTR value) {
    // nvram is set only when Init fell through to the image, so with the firmware or the resident
    // text a set answers 0.
    if (!name || !value || !gBase->nvram) return 0;
    // A name with "=" in it could never be read back and would split other entries.
    if (!*name || strchr(name, '=')) return 0;
    IExec->ObtainSemaphore(&gBase->setLock);
    ULONG size;
    UBYTE *image = ReadImage(&size);
    ULONG ok = 0;
    if (image) {
        if (nonvolatile::SetEntry(image, size, name, value)) ok = gBase->nvram->WriteImage(image) ? 1 : 0;
        IExec->FreeVec(image);
    }
    IExec->ReleaseSemaphore(&gBase->setLock);
    return ok;
}

void NVFreeVariable(NonvolatileIFace *, STRPTR copy) {
    if (copy && copy != gEmpty) IExec->FreeVec(copy);
}

BOOL Init(FrameBase *frame) {
    auto *base = reinterpret_cast<NVBase *>(frame);
    gBase = base;
    base->exec = IExec;
    IExec->InitSemaphore(&base->setLock);
    // The assignments inside the conditions are the selection: the first store found ends the
    // search, and the NVRAM resource is not opened when an earlier one exists.
    if ((base->firmware = static_cast<Library *>(IExec->OpenResource(OPENFIRMWARENAME)))) {
    } else if ((base->config = IExec->FindResident("nvram.config"))) {
    } else {
        base->nvramResource = static_cast<Library *>(IExec->OpenResource(NVRAMNAME));
        if (!base->nvramResource) return FALSE;
        base->nvram = reinterpret_cast<NVRAMIFace *>(IExec->GetInterface(base->nvramResource, "main", 1, nullptr));
        if (!base->nvram) return FALSE;
    }
    return TRUE;
}

ULONG OldCall68k(Regs68k *) { return 0; }
TAVRO_TRAP68K(Old68kCell, TRAPTYPE_RESULT, OldCall68k);

// A named array, because a string literal cannot be a template argument and MainVector takes the
// name as one.
constexpr char kName[] = NONVOLATILENAME;

// The old calls (slots 4-10) only answer 0, natively and from 68k code.
const APTR *const kMain =
    tavro::frame::MainVector<NonvolatileIFace, TAVRO_NONVOLATILE_SLOTS, kName, tavro::frame::Counting::Counted,
                             TAVRO_SLOT(NonvolatileIFace, OldGetCopy, OldOperation),
                             TAVRO_SLOT(NonvolatileIFace, OldFreeData, OldFreeData),
                             TAVRO_SLOT(NonvolatileIFace, OldStoreData, OldOperation),
                             TAVRO_SLOT(NonvolatileIFace, OldDeleteData, OldOperation),
                             TAVRO_SLOT(NonvolatileIFace, OldGetInfo, OldOperation),
                             TAVRO_SLOT(NonvolatileIFace, OldGetList, OldOperation),
                             TAVRO_SLOT(NonvolatileIFace, OldSetProtection, OldOperation),
                             TAVRO_SLOT(NonvolatileIFace, NVSetVariable, NVSetVariable),
                             TAVRO_SLOT(NonvolatileIFace, NVGetVariable, NVGetVariable),
                             TAVRO_SLOT(NonvolatileIFace, NVFreeVariable, NVFreeVariable)>;
using Old68k = tavro::frame::Cell68k<&Old68kCell>;
// Seven entries, one for each old slot from 4 to 10; they share one cell since their answers do
// not differ.
const APTR *const k68k = tavro::frame::Jump68k<Old68k, Old68k, Old68k, Old68k, Old68k, Old68k, Old68k>::table;

// The empty record ends the list, as kSpec passes no count.
const FrameDependency kNeeds[] = {{.name = "newlib.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1,
                                   .libraryAt = offsetof(NVBase, newlib), .interfaceAt = offsetof(NVBase, inewlib)},
                                  {}};

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: nonvolatile.library 53.5 (11.1.2012)\r\n",
    .version = 53,
    .revision = 5,
    .baseSize = sizeof(NVBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = k68k,
    .dependencies = kNeeds,
    .init = Init,
    .idString = "nonvolatile.library 53.5 (11.1.2012)\r\n",
    .neverExpunge = true,
};

} // namespace

TAVRO_MODULE(kSpec);
