// Opens the sample library by name, calls it through its interface and its 68k jump
// table, closes and removes it, and says what happened.
#include <tavro/program.h>
#include <tavro/library_interface.h>
#include "../testing/modules/sample.h"
#include <exec/emulation.h>
#include <cstdio>

// Runs as a straight line from opening to expunge, and a failed open leaves early with code 20.
// The loaded state is judged by looking the name up in the exec library list: the lookup runs
// under Forbid, as other tasks may change that list, and only a yes or no leaves it.
static bool Loaded() {
    IExec->Forbid();
    bool loaded = IExec->FindName(&SysBase->LibList, "sample.library") != nullptr;
    IExec->Permit();
    return loaded;
}

static LONG SampleDemo(STRPTR, LONG) {
    tavro::LibraryInterface<SampleIFace> sample("sample.library", SAMPLE_LIBRARY_VERSION);
    Library *lib = sample.library();
    if (!sample) {
        printf("SampleDemo: cannot open sample.library %d\n", SAMPLE_LIBRARY_VERSION);
        return 20;
    }
    printf("Opened %s version %d.%d: \"%s\"\n", lib->lib_Node.ln_Name, lib->lib_Version, lib->lib_Revision,
           static_cast<char *>(lib->lib_IdString));
    printf("main interface slot 4: Add(40, 2) = %lu\n", (unsigned long)sample->Add(40, 2));
    printf("varargs twin: SumTags(1, 2, 3) = %lu\n",
           (unsigned long)sample->SumTags(TAG_USER + 1, 1, TAG_USER + 2, 2, TAG_USER + 3, 3, TAG_DONE));
    // The jump-table call takes its arguments from this register image, with D0 = 1000 and D1 =
    // 26. LIB_USERDEF is -30 because four reserved six-byte vectors come first.
    Regs68k regs{};
    regs.d[0] = 1000;
    regs.d[1] = 26;
    printf("68k jump table at -30: D0 = %lu\n", (unsigned long)IExec->Call68kFunction(lib, LIB_USERDEF, &regs));
    printf("refused above its version: %s\n",
           IExec->OpenLibrary("sample.library", SAMPLE_LIBRARY_VERSION + 1) ? "no (fault)" : "yes");
    sample.close();
    printf("closed: %s\n", Loaded() ? "stays loaded for the next opener" : "gone (fault)");
    // Comes after the close, once the first check has been printed.
    IExec->RemLibrary(lib);
    printf("removed: %s\n", Loaded() ? "still loaded (fault)" : "expunged");
    return 0;
}

TAVRO_PROGRAM(SampleDemo)
