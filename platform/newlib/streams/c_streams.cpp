// The C library's standard streams for code that runs on the platform: in a module or
// program, stdout, stderr and stdin go to the calling process's DOS output, error output
// and input (so the shell's redirections and the console apply), and system() runs its
// command line through the shell. Linked into every module and kept inside it (the
// archive's symbols are not exported), so host code keeps the host's streams. Outside a process (or before the
// module has its kernel interface) every call is the host C library's.
#include <proto/exec.h>
#include <interfaces/dos.h>
#include <dos/dostags.h>
#include <dlfcn.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The host C library's own function of that name (this module's copies are not exported,
// so the global lookup finds the host's).
template <typename F> F *Host(const char *name) {
    return reinterpret_cast<F *>(dlsym(RTLD_DEFAULT, name));
}

// dos.library for the length of one call.
class Dos {
public:
    Dos() {
        if (!IExec) return;
        Task *t = IExec->FindTask(nullptr);
        if (!t || t->tc_Node.ln_Type != NT_PROCESS) return;
        lib_ = IExec->OpenLibrary("dos.library", 0);
        if (lib_) dos_ = reinterpret_cast<DOSIFace *>(IExec->GetInterface(lib_, "main", 1, nullptr));
    }
    ~Dos() {
        if (dos_) IExec->DropInterface(reinterpret_cast<Interface *>(dos_));
        if (lib_) IExec->CloseLibrary(lib_);
    }
    Dos(const Dos &) = delete;
    Dos &operator=(const Dos &) = delete;
    // The DOS stream standing for a standard C stream; 0 when the call stays on the host.
    BPTR StreamFor(FILE *f) const {
        if (!dos_) return 0;
        if (f == stdout) return dos_->Output();
        if (f == stderr) return dos_->ErrorOutput() ? dos_->ErrorOutput() : dos_->Output();
        if (f == stdin) return dos_->Input();
        return 0;
    }
    bool Ready() const { return dos_ != nullptr; }
    DOSIFace *operator->() const { return dos_; }

private:
    Library *lib_ = nullptr;
    DOSIFace *dos_ = nullptr;
};

int WriteFormatted(const Dos &dos, BPTR fh, const char *fmt, va_list ap) {
    char small[512];
    va_list copy;
    va_copy(copy, ap);
    int n = vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return n;
    if (size_t(n) < sizeof small) return dos->FWrite(fh, small, 1, ULONG(n)) == ULONG(n) ? n : EOF;
    std::vector<char> big(size_t(n) + 1);
    vsnprintf(big.data(), big.size(), fmt, ap);
    return dos->FWrite(fh, big.data(), 1, ULONG(n)) == ULONG(n) ? n : EOF;
}

int PutString(const Dos &dos, BPTR fh, const char *s) { return dos->FPuts(fh, s) == 0 ? 1 : EOF; }

int PutChar(const Dos &dos, BPTR fh, int c) {
    return dos->FPutC(fh, LONG(static_cast<unsigned char>(c))) < 0 ? EOF : static_cast<unsigned char>(c);
}

int GetChar(const Dos &dos, BPTR fh) {
    LONG c = dos->FGetC(fh);
    return c < 0 ? EOF : int(c);
}

} // namespace

extern "C" {

int vfprintf(FILE *f, const char *fmt, va_list ap) {
    Dos dos;
    if (BPTR fh = dos.StreamFor(f)) return WriteFormatted(dos, fh, fmt, ap);
    return Host<int(FILE *, const char *, va_list)>("vfprintf")(f, fmt, ap);
}

int vprintf(const char *fmt, va_list ap) { return vfprintf(stdout, fmt, ap); }

int fprintf(FILE *f, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = vfprintf(f, fmt, ap);
    va_end(ap);
    return n;
}

int printf(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = vfprintf(stdout, fmt, ap);
    va_end(ap);
    return n;
}

int fputs(const char *s, FILE *f) {
    Dos dos;
    if (BPTR fh = dos.StreamFor(f)) return PutString(dos, fh, s);
    return Host<int(const char *, FILE *)>("fputs")(s, f);
}

int puts(const char *s) {
    Dos dos;
    if (BPTR fh = dos.StreamFor(stdout)) return PutString(dos, fh, s) == EOF ? EOF : PutChar(dos, fh, '\n');
    return Host<int(const char *)>("puts")(s);
}

int fputc(int c, FILE *f) {
    Dos dos;
    if (BPTR fh = dos.StreamFor(f)) return PutChar(dos, fh, c);
    return Host<int(int, FILE *)>("fputc")(c, f);
}

int putc(int c, FILE *f) { return fputc(c, f); }
int putchar(int c) { return fputc(c, stdout); }

size_t fwrite(const void *p, size_t size, size_t count, FILE *f) {
    Dos dos;
    if (BPTR fh = dos.StreamFor(f)) return size && count ? dos->FWrite(fh, p, ULONG(size), ULONG(count)) : 0;
    return Host<size_t(const void *, size_t, size_t, FILE *)>("fwrite")(p, size, count, f);
}

int fflush(FILE *f) {
    Dos dos;
    if (f == nullptr || dos.StreamFor(f)) {
        for (FILE *s : {stdout, stderr})
            if (BPTR fh = dos.StreamFor(s); fh && (f == nullptr || f == s)) dos->Flush(fh);
        if (f) return 0;
    }
    return Host<int(FILE *)>("fflush")(f);
}

int fgetc(FILE *f) {
    Dos dos;
    if (BPTR fh = dos.StreamFor(f)) return GetChar(dos, fh);
    return Host<int(FILE *)>("fgetc")(f);
}

int getc(FILE *f) { return fgetc(f); }
int getchar(void) { return fgetc(stdin); }

char *fgets(char *buf, int n, FILE *f) {
    Dos dos;
    if (BPTR fh = dos.StreamFor(f)) return n > 0 ? dos->FGets(fh, buf, ULONG(n)) : nullptr;
    return Host<char *(char *, int, FILE *)>("fgets")(buf, n, f);
}

size_t fread(void *p, size_t size, size_t count, FILE *f) {
    Dos dos;
    if (BPTR fh = dos.StreamFor(f)) return size && count ? dos->FRead(fh, p, ULONG(size), ULONG(count)) : 0;
    return Host<size_t(void *, size_t, size_t, FILE *)>("fread")(p, size, count, f);
}

// The command line goes to the platform's shell with the caller's streams, never to the
// host's; the answer is the command's return code (-1: it could not be run).
int system(const char *command) {
    Dos dos;
    if (!dos.Ready()) return command ? -1 : 0; // outside a process there is no shell to ask
    if (!command) return 1;
    dos->Flush(dos->Output());
    TagItem none[] = {{TAG_DONE, 0}};
    return int(dos->SystemTagList(command, none));
}

} // extern "C"
