// How fast a settings file loads: a file of N object-state items (IDs 1..N, 4 to 19
// bytes each) written by KELP_WritePrefs, read back by KELP_ReadPrefs into an empty data
// space, for N/2 and N so that the growth shows, beside a plain read of the same file's
// bytes through dos.library in the same run.
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <proto/dos.h>
#include <proto/intuition.h>
#include <kel/kelmaster.h>
#include <kel/ids/application.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

struct ExecIFace *IExec = nullptr;
struct IntuitionIFace *IIntuition = nullptr;

namespace {

template <typename Work> double Millis(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

ULONG Count(Object *space) {
    ULONG n = 0, cursor = 0;
    while (IIntuition->IDoMethod(space, KELM_Dataspace_Iterate, reinterpret_cast<ULONG>(&cursor))) n++;
    return n;
}

// Writes n items, loads them back; false when the load does not give them all.
bool Run(KelmasterIFace *kel, DOSIFace *dos, int n) {
    Object *source = kel->KEL_NewObjectA("Dataspace.kel", nullptr);
    Object *loaded = kel->KEL_NewObjectA("Dataspace.kel", nullptr);
    if (!source || !loaded) return false;
    char value[20];
    for (int i = 1; i <= n; i++) {
        const int length = 4 + i % 16;
        for (int k = 0; k < length; k++) value[k] = char('a' + (i + k) % 26);
        IIntuition->IDoMethod(source, KELM_Dataspace_Add, reinterpret_cast<ULONG>(value), ULONG(length), ULONG(i));
    }
    const bool wrote = kel->KELP_WritePrefs("T:bench.prefs", nullptr, nullptr, source);
    BOOL read = FALSE;
    const double load = Millis([&] { read = kel->KELP_ReadPrefs("T:bench.prefs", nullptr, nullptr, loaded); });
    size_t bytes = 0;
    const double plain = Millis([&] {
        BPTR file = dos->Open("T:bench.prefs", MODE_OLDFILE);
        if (!file) return;
        std::vector<char> all(1 << 16);
        for (LONG got; (got = dos->Read(file, all.data(), LONG(all.size()))) > 0;) bytes += size_t(got);
        dos->Close(file);
    });
    const ULONG got = Count(loaded);
    std::printf("%6d items (%7zu bytes): KELP_ReadPrefs %9.1f ms, plain read %7.2f ms, %7.2f us per item%s\n", n, bytes,
                load, plain, 1000.0 * load / n, wrote && read && got == ULONG(n) ? "" : "  (ITEMS LOST)");
    kel->KEL_DisposeObject(source);
    kel->KEL_DisposeObject(loaded);
    return wrote && read && got == ULONG(n);
}

} // namespace

int main(int argc, char **argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 50000;
    if (n < 2) {
        std::fprintf(stderr, "usage: kel_settings_load_bench [ITEMS]\n");
        return 1;
    }
    const std::string root = tavro::MakeBenchTree("kel_settings_load_bench");
    if (root.empty()) return 1;
    std::filesystem::create_directories(root + "/Libs");
    std::filesystem::copy_file(KELMASTER_FILE, root + "/Libs/kelmaster.library");
    tavro::BootOptions options;
    options.root = root.c_str();
    IExec = tavro::Boot(options);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    IIntuition = intuition.get();
    tavro::LibraryInterface<KelmasterIFace> kel(KELMASTERNAME, KELMASTER_VERSION);
    if (!kel || !IIntuition) {
        std::fprintf(stderr, "kel_settings_load_bench: no kelmaster.library\n");
        return 1;
    }
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 0);
    const bool ok = dos && Run(kel.get(), dos.get(), n / 2) && Run(kel.get(), dos.get(), n);
    kel.close();
    std::filesystem::remove_all(root);
    return ok ? 0 : 1;
}
