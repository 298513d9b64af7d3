#ifndef TAVRO_HW_REGISTERS_H
#define TAVRO_HW_REGISTERS_H
// A model whose register windows hold declared registers of 1, 2 or 4 bytes. The frame
// fits every access a driver makes to them: an access wider than a register, or one that
// straddles two, becomes one access of each register it covers, in address order; an
// access narrower than a register reads the register and keeps its part, or changes its
// part and writes the register back. Bytes are numbered as the window's byte order says
// (I/O windows are little-endian). Device control registers need no layout: every number
// is one 32-bit register.
#include <tavro/hw.h>
#include <initializer_list>
#include <map>

namespace tavro::hw {

struct Register {
    ULONG offset;
    UBYTE width; // 1, 2 or 4
    UBYTE flags = 0;
};

// Writing the register does something (start bits, write-1-to-clear): a narrow write
// leaves the register's other bytes 0, not their current value.
constexpr UBYTE REGF_ACTION = 0x01;

class RegisterModel : public Model {
public:
    explicit RegisterModel(const char *name) : Model(name) {}

    // What the frame calls; a model that serves one window by itself overrides these and
    // passes the others on.
    ULONG ReadRegister(int window, ULONG offset, unsigned width) override;
    void WriteRegister(int window, ULONG offset, unsigned width, ULONG value) override;

protected:
    // Adds registers to a window's layout. False (and nothing added) when one has a bad
    // width or overlaps a register already there.
    bool DeclareRegisters(int window, std::initializer_list<Register> registers);
    // count registers of one width, one after the other from first.
    bool DeclareBank(int window, ULONG first, ULONG count, unsigned width, UBYTE flags = 0);

    // One declared register. whole is false when the access covers only part of it, or
    // the frame needs its value to merge a narrow write: answer then without the side
    // effects a read has (a FIFO keeps its value).
    virtual ULONG OnRead(int window, ULONG offset, bool whole) = 0;
    // mask holds the bits the access really wrote.
    virtual void OnWrite(int window, ULONG offset, ULONG value, ULONG mask) = 0;

private:
    const Register *Find(int window, ULONG offset) const;
    std::map<int, std::map<ULONG, Register>> layout_; // window -> offset -> register
};

} // namespace tavro::hw

#endif
