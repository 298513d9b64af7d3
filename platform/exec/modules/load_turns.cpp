// One load of a module at a time per name: the first task that asks for a library,
// device or resource that is not there yet loads and starts it; any other that asks for
// the same name meanwhile waits for that and then finds it in the list. Loading it twice
// would run a module's start-up twice on the same loaded file (its globals shared), which
// a module with a process of its own cannot survive.
#include "../kernel.h"
#include <cstring>
#include <new>
#include <vector>

namespace tavro {
namespace {

struct LoadTurn {
    const List *list;
    char *name;
    Task *loader;
    SignalSemaphore done; // held by the loader until the module is there (or not)
    int waiters;
    bool finished;
};

std::vector<LoadTurn *> gTurns; // under Forbid

LoadTurn *TurnFor(const List *list, const char *name) {
    for (LoadTurn *t : gTurns)
        if (t->list == list && strcmp(t->name, name) == 0) return t;
    return nullptr;
}

void FreeTurn(LoadTurn *turn) {
    KernelFree(turn->name);
    turn->~LoadTurn();
    KernelFree(turn);
}

} // namespace

Library *FindOrLoadModule(List *list, const char *name, const std::function<Library *()> &load) {
    Task *self = InInterrupt() ? nullptr : gIExec->FindTask(nullptr);
    gIExec->Forbid();
    if (!self) {
        // No task to wait with (start-up code outside any task): load as asked.
        if (Node *n = gIExec->FindName(list, name)) return reinterpret_cast<Library *>(n);
        gIExec->Permit();
        Library *lib = load();
        gIExec->Forbid();
        return lib;
    }
    for (;;) {
        if (Node *n = gIExec->FindName(list, name)) return reinterpret_cast<Library *>(n);
        LoadTurn *turn = TurnFor(list, name);
        if (!turn) break;
        if (turn->loader == self) {
            // Its own start-up asks for it: waiting would never end.
            KernelLog("exec: %s asked for again while it is being started\n", name);
            return nullptr;
        }
        turn->waiters++;
        gIExec->ObtainSemaphore(&turn->done); // waits inside Forbid: the loader runs meanwhile
        gIExec->ReleaseSemaphore(&turn->done);
        if (--turn->waiters == 0 && turn->finished) FreeTurn(turn);
    }
    void *mem = KernelAlloc(sizeof(LoadTurn), MEMF_CLEAR);
    char *nameCopy = mem ? KernelStrDup(name) : nullptr;
    if (!nameCopy) {
        KernelFree(mem);
        return nullptr;
    }
    auto *turn = new (mem) LoadTurn{list, nameCopy, self, {}, 0, false};
    gIExec->InitSemaphore(&turn->done);
    gIExec->ObtainSemaphore(&turn->done);
    gTurns.push_back(turn);
    gIExec->Permit();

    Library *lib = load();

    gIExec->Forbid();
    for (auto it = gTurns.begin(); it != gTurns.end(); ++it)
        if (*it == turn) {
            gTurns.erase(it);
            break;
        }
    turn->finished = true;
    gIExec->ReleaseSemaphore(&turn->done); // the waiters run from the caller's Permit on
    if (turn->waiters == 0) FreeTurn(turn);
    return lib;
}

} // namespace tavro
