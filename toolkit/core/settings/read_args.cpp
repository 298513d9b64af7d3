// Template parsing of a text with the platform's argument reader.
#include "../render/render.h"
#include <dos/rdargs.h>
#include <dos/dostags.h>
#include <string.h>

RDArgs *KELP_ReadArgsString(CONST_STRPTR s, CONST_STRPTR argTemplate, LONG *array) {
    auto *args = static_cast<RDArgs *>(IDOS->AllocDosObject(DOS_RDARGS, nullptr));
    if (!args) return nullptr;
    // A null or empty text becomes a bare line end, so the reader finds an empty line and s[length
    // - 1] below exists.
    if (!s || !*s) s = "\n";
    const size_t length = strlen(s);
    char stackCopy[1024];
    char *copy = nullptr;
    const char *text = s;
    if (s[length - 1] != '\n') {
        // The copy needs two bytes more than the text: 1021 characters take 1023 of the 1024.
        copy = length <= 1021 ? stackCopy : static_cast<char *>(IExec->AllocVec(ULONG(length + 2), MEMF_SHARED));
        if (!copy) {
            IDOS->FreeDosObject(DOS_RDARGS, args);
            return nullptr;
        }
        memcpy(copy, s, length);
        copy[length] = '\n';
        copy[length + 1] = 0;
        text = copy;
    }
    args->RDA_Source.CS_Buffer = reinterpret_cast<UBYTE *>(const_cast<char *>(text));
    args->RDA_Source.CS_Length = LONG(strlen(text));
    args->RDA_Source.CS_CurChr = 0;
    RDArgs *parsed = IDOS->ReadArgs(argTemplate, array, args);
    if (copy && copy != stackCopy) IExec->FreeVec(copy);
    // The reader keeps no pointer into the text once it has parsed it.
    args->RDA_Source.CS_Buffer = nullptr;
    // The caller gets the object allocated here and has to give it to KELP_FreeArgs.
    if (parsed) return args;
    IDOS->FreeDosObject(DOS_RDARGS, args);
    return nullptr;
}

// FreeArgs comes first, since it still needs the RDArgs that FreeDosObject then releases.
void KELP_FreeArgs(RDArgs *args) {
    if (!args) return;
    IDOS->FreeArgs(args);
    IDOS->FreeDosObject(DOS_RDARGS, args);
}
