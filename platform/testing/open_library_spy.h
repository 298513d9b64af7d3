#ifndef TAVRO_TESTING_OPEN_LIBRARY_SPY_H
#define TAVRO_TESTING_OPEN_LIBRARY_SPY_H
// Sees every OpenLibrary call while it lives, and makes the libraries it is told to
// refuse look as if they were not installed.
#include <proto/exec.h>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tavro::testing {

// Every library the kernel is asked to open while the spy lives, in order, with the
// version asked for; the names it refuses open as if they were not installed.
class OpenLibrarySpy {
public:
    struct Request {
        std::string name;
        ULONG version;
        bool operator==(const Request &) const = default;
    };
    explicit OpenLibrarySpy(std::vector<std::string> refused = {}) : refused_(std::move(refused)) {
        active_ = this;
        Library *(*spy)(ExecIFace *, CONST_STRPTR, ULONG) = Spy;
        old_ = IExec->SetMethod(reinterpret_cast<Interface *>(IExec), offsetof(ExecIFace, OpenLibrary),
                                reinterpret_cast<APTR>(spy));
    }
    ~OpenLibrarySpy() {
        IExec->SetMethod(reinterpret_cast<Interface *>(IExec), offsetof(ExecIFace, OpenLibrary), old_);
        active_ = nullptr;
    }
    OpenLibrarySpy(const OpenLibrarySpy &) = delete;
    OpenLibrarySpy &operator=(const OpenLibrarySpy &) = delete;
    // The requests since the last take.
    std::vector<Request> Take() { return std::exchange(seen_, {}); }

private:
    static Library *Spy(ExecIFace *self, CONST_STRPTR name, ULONG version) {
        OpenLibrarySpy *s = active_;
        s->seen_.push_back({name ? name : "", version});
        for (const std::string &r : s->refused_)
            if (name && r == name) return nullptr;
        return reinterpret_cast<Library *(*)(ExecIFace *, CONST_STRPTR, ULONG)>(s->old_)(self, name, version);
    }
    static inline OpenLibrarySpy *active_ = nullptr;
    std::vector<std::string> refused_;
    std::vector<Request> seen_;
    APTR old_ = nullptr;
};

} // namespace tavro::testing

#endif
