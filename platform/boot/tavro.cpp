// The host program that boots a system: it starts the platform on the system tree
// (TAVRO_ROOT, else the folder this program lies in), starts the resident modules, then
// runs the program named on its command line from C: (or a path) with the remaining
// arguments, and exits with the program's return code.
#include <tavro/host.h>
#include <tavro/program.h>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string FolderOf(const char *path) {
    char buf[4096];
    if (!realpath(path, buf)) return ".";
    std::string s(buf);
    size_t cut = s.find_last_of('/');
    return cut == std::string::npos ? "." : s.substr(0, cut);
}

// Arguments are passed as one line; ones with blanks or quotes are quoted, with the
// platform's escape character '*' before an embedded quote or asterisk.
std::string ArgumentLine(int argc, char **argv) {
    std::string line;
    for (int i = 0; i < argc; i++) {
        std::string a = argv[i];
        if (i) line += ' ';
        if (a.empty() || a.find_first_of(" \t\"*") != std::string::npos) {
            line += '"';
            for (char c : a) {
                if (c == '"' || c == '*') line += '*';
                line += c;
            }
            line += '"';
        } else {
            line += a;
        }
    }
    return line + "\n";
}

} // namespace

int main(int argc, char **argv) {
    const char *rootEnv = getenv("TAVRO_ROOT");
    std::string root = rootEnv && *rootEnv ? rootEnv : FolderOf(argv[0]);
    tavro::BootOptions options;
    options.root = root.c_str();
    options.taskName = "Initial CLI";
    ExecIFace *exec = tavro::Boot(options);
    int residents = tavro::RunResidents();
    if (argc < 2) {
        printf("TavroOS stand-in booted on %s (%d resident module%s started)\n", root.c_str(), residents,
               residents == 1 ? "" : "s");
        return 0;
    }
    std::string name = argv[1];
    std::string path = tavro::HostPath(name.find(':') != std::string::npos || name.find('/') != std::string::npos
                                           ? name.c_str()
                                           : ("C:" + name).c_str());
    void *handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        fprintf(stderr, "%s: unknown command\n", name.c_str());
        return 20;
    }
    auto entry = reinterpret_cast<ProgramEntry>(dlsym(handle, TAVRO_PROGRAM_SYMBOL));
    if (!entry) {
        fprintf(stderr, "%s: not a program of this system\n", name.c_str());
        return 20;
    }
    tavro::SetProgramDir(FolderOf(path.c_str()));
    std::string line = ArgumentLine(argc - 2, argv + 2);
    return int(entry(line.data(), LONG(line.size()), exec));
}
