// A program written as plain C: it talks only through the C library's standard streams
// and system(), so the test sees where they lead.
#include <tavro/program.h>
#include <cstdio>
#include <cstdlib>

// A plain task is no process: its printf stays the host's.
static ULONG PlainTask() {
    printf("from a plain task\n");
    return 0;
}

static LONG CStreamsProbe(STRPTR, LONG) {
    IExec->CreateTask("plain", 5, reinterpret_cast<APTR>(&PlainTask), 16384, nullptr); // runs to its end at once
    printf("printf %d %s\n", 42, "words");
    puts("puts line");
    putchar('c');
    putchar('\n');
    fwrite("fwrite\n", 1, 7, stdout);
    fprintf(stderr, "to stderr\n");
    // Echo stdin in capitals until its end.
    for (int c; (c = getchar()) != EOF;) putchar(c >= 'a' && c <= 'z' ? c - 32 : c);
    fflush(stdout);
    int rc = system("Echo from the shell");
    printf("system gave %d\n", rc);
    printf("missing gave %d\n", system("NoSuchCommandHere"));
    return 3;
}

TAVRO_PROGRAM(CStreamsProbe)
