// The host program that boots a system: it starts the platform on the system tree
// (TAVRO_ROOT, else the folder this program lies in; it must exist), starts the resident modules, then
// runs its command line through the shell stand-in (a built-in, or a program of C:, the
// current directory or a path) and exits with the command's return code. The machine's
// cards and drives come from its description (TAVRO_CARDS, else Machine.cards in the tree):
// the platform's own chip models, and the kinds of cards that the models libraries of the
// models folder add (the floppy card's among them), loaded by name at run time. A
// description with a line that cannot be used stops the boot before any command.
#include <tavro/host.h>
#include <tavro/drawn_requesters.h>
#include <machine/machine_description.h>
#include <machine/model_libraries.h>
#include <permedia2/permedia2_card.h>
#include <radeon/radeon_card.h>
#include <smiaudio/machine_card.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const char *path) {
    char buf[4096];
    if (!realpath(path, buf)) return ".";
    std::string s(buf);
    size_t cut = s.find_last_of('/');
    return cut == std::string::npos ? "." : s.substr(0, cut);
}

// Arguments are passed as one line; ones with blanks, quotes or line feeds are quoted,
// with the platform's escape character '*' before an embedded quote or asterisk and *N
// for a line feed.
std::string ArgumentLine(int argc, char **argv) {
    std::string line;
    for (int i = 0; i < argc; i++) {
        std::string a = argv[i];
        if (i) line += ' ';
        if (a.empty() || a.find_first_of(" \t\"*;<>\n") != std::string::npos) {
            line += '"';
            for (char c : a) {
                if (c == '\n') {
                    line += "*N";
                    continue;
                }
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

// One argument with a blank in it is a whole command line, read as the shell reads a
// line (redirections, quotes, comments); several arguments are words passed as they are.
std::string CommandLine(int argc, char **argv) {
    if (argc == 1 && strpbrk(argv[0], " \t")) return std::string(argv[0]) + "\n";
    return ArgumentLine(argc, argv);
}

int BootAndRun(int argc, char **argv) {
    const char *rootEnv = getenv("TAVRO_ROOT");
    std::string root = rootEnv && *rootEnv ? rootEnv : FolderOf(argv[0]);
    // A mistyped root must not become a fresh, empty system tree.
    struct stat st;
    const bool found = stat(root.c_str(), &st) == 0;
    if (!found || !S_ISDIR(st.st_mode)) {
        fprintf(stderr, "tavro: the system tree \"%s\"%s is not a folder: %s\n", root.c_str(),
                rootEnv && *rootEnv ? " (TAVRO_ROOT)" : "", found ? strerror(ENOTDIR) : strerror(errno));
        return 20;
    }
    tavro::BootOptions options;
    options.root = root.c_str();
    options.taskName = "Initial CLI";
    // TAVRO_CLOCK=virtual: time moves only when every task waits, so chip models slower
    // than real time (the audio chip's 8051 under qemu) keep the pace of their drivers.
    const char *clock = getenv("TAVRO_CLOCK");
    options.virtualClock = clock && strcmp(clock, "virtual") == 0;
    tavro::Boot(options);
    // A person meets the system here: requesters are drawn and wait for an answer.
    tavro::SetRequestersDrawn(true);
    tavro::hw::AddCardKind(tavro::hw::RadeonCardKind());
    tavro::hw::AddCardKind(tavro::hw::Permedia2CardKind());
    tavro::hw::AddCardKind(tavro::hw::SmiAudioCardKind());
    for (const std::string &e : tavro::hw::LoadModelLibraries(TAVRO_MODELS_DIR)) fprintf(stderr, "tavro: %s\n", e.c_str());
    const char *cards = getenv("TAVRO_CARDS");
    bool named = cards && *cards;
    tavro::hw::MachineReport machine =
        tavro::hw::LoadMachineDescription(named ? std::string(cards) : root + "/Machine.cards", !named);
    // A machine that is not as described is not booted: a mistyped line must not leave the
    // user on a machine without the card or drive it names.
    if (!machine.errors.empty()) {
        for (const std::string &e : machine.errors) fprintf(stderr, "tavro: %s\n", e.c_str());
        fprintf(stderr, "tavro: the machine description has %zu bad line%s; not booted\n", machine.errors.size(),
                machine.errors.size() == 1 ? "" : "s");
        return 20;
    }
    int residents = tavro::RunResidents(machine.bootModules);
    // The machine's start-up sequence: what its cards need before the first command.
    for (const std::string &line : machine.bootCommands) tavro::RunShellLine(line + "\n");
    if (argc < 2) {
        printf("TavroOS stand-in booted on %s (%d resident module%s started)\n", root.c_str(), residents,
               residents == 1 ? "" : "s");
        for (const std::string &b : machine.built) printf("  %s\n", b.c_str());
        return 0;
    }
    long rc = tavro::RunShellLine(CommandLine(argc - 1, argv + 1));
    return rc < 0 ? 20 : int(rc);
}

} // namespace

// Programs started in the background may still run when the command line is done.
int main(int argc, char **argv) { tavro::EndHostProcess(BootAndRun(argc, argv)); }
