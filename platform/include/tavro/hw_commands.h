#ifndef TAVRO_HW_COMMANDS_H
#define TAVRO_HW_COMMANDS_H
// Commands of command-driven chips (disk, SCSI and floppy controllers): a table of command
// codes with their handlers, and a port that gathers a command's parameter bytes, runs it
// and hands back its result bytes.
//
// A chip whose parameters sit in registers (a task file) runs a table straight from its
// command register's write; one that takes its parameters as bytes after the code (a FIFO,
// a command block) feeds those bytes to a CommandPort. A code the table does not hold goes
// to the table's one default handler: the chip's abort or "invalid command" path.
#include <exec/types.h>
#include <initializer_list>
#include <span>
#include <vector>

namespace tavro::hw {

// One command under way: what its handler sees and gives back.
struct CommandCall {
    UBYTE code = 0;
    const char *name = "unknown"; // the table's name of the command
    std::span<const UBYTE> params; // the bytes after the code
    std::vector<UBYTE> results;    // what the chip gives back, read in this order
    // A handler that is not finished when it returns (the chip takes time) sets this and
    // ends the command later with CommandPort::Finish.
    bool pending = false;
};

template <typename Chip> class CommandTable {
public:
    using Handler = void (Chip::*)(CommandCall &call);
    struct Command {
        UBYTE code;
        const char *name;
        UBYTE params;  // parameter bytes after the code
        Handler run;
        UBYTE mask = 0xFF; // bits of the code that select the command (the rest are options)
    };

    CommandTable(std::initializer_list<Command> commands, Handler unknown) : commands_(commands), unknown_(unknown) {}

    // The command a code selects, or NULL.
    const Command *Find(UBYTE code) const {
        for (const Command &c : commands_)
            if ((code & c.mask) == c.code) return &c;
        return nullptr;
    }
    // Parameter bytes the code takes (0 for an unknown one).
    UBYTE Params(UBYTE code) const {
        const Command *c = Find(code);
        return c ? c->params : 0;
    }
    // Runs the command (or the default) with its parameters.
    void Run(Chip &chip, CommandCall &call) const {
        const Command *c = Find(call.code);
        call.name = c ? c->name : "unknown";
        (chip.*(c ? c->run : unknown_))(call);
    }
    // For a chip whose parameters are in its registers: the handler's results are dropped.
    void Run(Chip &chip, UBYTE code) const {
        CommandCall call;
        call.code = code;
        Run(chip, call);
    }

private:
    std::vector<Command> commands_;
    Handler unknown_;
};

// Bytes written to a chip's command FIFO: the code, its parameters, then (once the command
// has run) its results to read back. A write while results wait starts a new command;
// a read with none waiting gives the last result byte again, as a FIFO's latch does.
template <typename Chip> class CommandPort {
public:
    enum class Phase : UBYTE { Idle, Parameters, Executing, Results };

    explicit CommandPort(const CommandTable<Chip> &table) : table_(table) {}

    Phase State() const { return phase_; }
    // The chip takes a byte: the code of a new command, or its next parameter.
    // False (and nothing done) while a command runs.
    bool Write(Chip &chip, UBYTE byte) {
        if (phase_ == Phase::Executing) return false;
        if (phase_ != Phase::Parameters) {
            call_ = CommandCall{};
            call_.code = byte;
            bytes_.clear();
            wanted_ = table_.Params(byte);
            phase_ = Phase::Parameters;
        } else {
            bytes_.push_back(byte);
        }
        if (bytes_.size() == wanted_) Execute(chip);
        return true;
    }
    // The next result byte.
    UBYTE Read() {
        if (phase_ != Phase::Results) return last_;
        last_ = call_.results[next_++];
        if (next_ == call_.results.size()) phase_ = Phase::Idle;
        return last_;
    }
    // Ends a pending command with its results.
    void Finish(std::vector<UBYTE> results) {
        if (phase_ != Phase::Executing) return;
        call_.results = std::move(results);
        call_.pending = false;
        Deliver();
    }
    // The command under way (valid until the next one starts).
    const CommandCall &Current() const { return call_; }
    void Reset() {
        phase_ = Phase::Idle;
        bytes_.clear();
        call_ = CommandCall{};
    }

private:
    void Execute(Chip &chip) {
        phase_ = Phase::Executing;
        call_.params = std::span<const UBYTE>(bytes_.data(), bytes_.size());
        table_.Run(chip, call_);
        if (!call_.pending) Deliver();
    }
    void Deliver() {
        next_ = 0;
        phase_ = call_.results.empty() ? Phase::Idle : Phase::Results;
    }

    const CommandTable<Chip> &table_;
    Phase phase_ = Phase::Idle;
    CommandCall call_;
    std::vector<UBYTE> bytes_;
    size_t wanted_ = 0;
    size_t next_ = 0;
    UBYTE last_ = 0;
};

} // namespace tavro::hw

#endif
