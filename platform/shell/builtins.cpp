// The table of built-in commands and what they share: arguments by template (dos's
// ReadArgs on the argument line RunCommand gave them) and their output.
#include "shell_private.h"
#include <interfaces/dos.h>

namespace tavro::shell {

BuiltinEntry FindBuiltin(const std::string &name) {
    static const struct {
        const char *name;
        BuiltinEntry entry;
    } kBuiltins[] = {{"Assign", CmdAssign},   {"CD", CmdCD},         {"ChangeTaskPri", CmdChangeTaskPri},
                     {"Copy", CmdCopy},       {"Delete", CmdDelete}, {"Echo", CmdEcho},
                     {"Execute", CmdExecute}, {"FailAt", CmdFailAt}, {"GetEnv", CmdGetEnv}, {"List", CmdList},
                     {"SetEnv", CmdSetEnv},   {"Stack", CmdStack},   {"Type", CmdType},
                     {"Version", CmdVersion}};
    for (const auto &b : kBuiltins)
        if (SameName(name, b.name)) return b.entry;
    return nullptr;
}

Arguments::Arguments(const char *templ, int count) : values_(size_t(count), 0) {
    rd_ = Dos()->ReadArgs(templ, values_.data(), nullptr);
}

Arguments::~Arguments() {
    if (rd_) Dos()->FreeArgs(rd_);
}

LONG Arguments::fail(const char *command) const { return Fail(command, Dos()->IoErr(), RETURN_ERROR); }

std::vector<std::string> Arguments::list(int i) const {
    std::vector<std::string> out;
    for (auto **p = reinterpret_cast<char **>(values_[size_t(i)]); p && *p; p++) out.push_back(*p);
    return out;
}

bool Print(const std::string &text) {
    DOSIFace *dos = Dos();
    BPTR out = dos->Output();
    if (!out) return true;
    const bool written = dos->FWrite(out, text.data(), 1, ULONG(text.size())) == ULONG(text.size());
    return dos->Flush(out) && written;
}

// Failures go to the error output (the output unless redirected with *>).
LONG Fail(const std::string &header, LONG error, LONG returnCode) {
    char text[256];
    const bool known = error && Dos()->Fault(error, nullptr, text, sizeof text) > 0;
    return FailBecause(header, known ? text : "failed", error, returnCode);
}

LONG FailBecause(const std::string &header, const char *reason, LONG error, LONG returnCode) {
    DOSIFace *dos = Dos();
    const std::string line = header + ": " + reason + "\n";
    if (BPTR err = dos->ErrorOutput()) {
        dos->FWrite(err, line.data(), 1, ULONG(line.size()));
        dos->Flush(err);
    }
    dos->SetIoErr(error);
    return returnCode;
}

} // namespace tavro::shell
