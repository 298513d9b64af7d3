// The translator's constant decoding tables: one row per 68k opcode word (table A),
// one per floating-point command word (table B), and the maps from 68k registers to
// the PowerPC registers that hold them. Read-only and shared by every context.
#pragma once

#include <cstddef>
#include <cstdint>

// Row of JITOpcodeTableA, indexed by the opcode word.
struct JITOpcodeRowA {
    uint16_t emitter;   // 0 = not translated, else an entry of JITEmitterTable
    uint8_t kind1;      // operand 1 kind (JIT_KIND_*), 0 = none
    uint8_t kind2;      // operand 2 kind
    uint8_t field1;     // register number or quick value of operand 1
    uint8_t field2;     // the same for operand 2
    uint16_t flags;     // JIT_ROW_* bits
};
static_assert(sizeof(JITOpcodeRowA) == 8);
static_assert(offsetof(JITOpcodeRowA, kind1) == 2 && offsetof(JITOpcodeRowA, kind2) == 3);
static_assert(offsetof(JITOpcodeRowA, field1) == 4 && offsetof(JITOpcodeRowA, field2) == 5);
static_assert(offsetof(JITOpcodeRowA, flags) == 6);

// Row of JITOpcodeTableB, indexed by the floating-point command word.
struct JITOpcodeRowB {
    uint16_t operation; // 0 = not translated, else floating-point operation 1-129
    uint8_t src_kind;   // JIT_FSRC_*
    uint8_t dst_kind;   // JIT_FDST_*
    uint8_t selector;   // low 3 bits source FP register, high nibble operand bytes,
                        // or the offset within an FMOVECR constant group
    uint8_t dst_reg;    // destination FP register
};
static_assert(sizeof(JITOpcodeRowB) == 6);
static_assert(offsetof(JITOpcodeRowB, src_kind) == 2 && offsetof(JITOpcodeRowB, dst_kind) == 3);
static_assert(offsetof(JITOpcodeRowB, selector) == 4 && offsetof(JITOpcodeRowB, dst_reg) == 5);

// Flag word of a table-A row. Flag bits as in the 68k CCR: X 0x10 N 0x08 Z 0x04
// V 0x02 C 0x01; the read set is the same bits shifted up by 8.
enum : uint16_t {
    JIT_ROW_WRITES = 0x001F,
    JIT_ROW_BLOCK_END = 0x0020,
    JIT_ROW_PRIVILEGED = 0x0040,
    JIT_ROW_READS = 0x1F00,
    JIT_ROW_EXT_SHIFT = 13,
};

// Extension bytes that follow the opcode word at instruction level. Used as a byte
// count straight from the flag word, so bit 12 (X read) stays out of it.
constexpr unsigned JITRowExtensionBytes(uint16_t flags) { return (flags >> 12) & 0xE; }

// Operand kinds.
enum : uint8_t {
    JIT_KIND_DN = 1, JIT_KIND_AN = 2, JIT_KIND_IND = 3,
    JIT_KIND_PREDEC_L = 4, JIT_KIND_PREDEC_W = 5, JIT_KIND_PREDEC_B = 6,
    JIT_KIND_POSTINC_L = 7, JIT_KIND_POSTINC_W = 8, JIT_KIND_POSTINC_B = 9,
    JIT_KIND_PREDEC_SAME_L = 10, JIT_KIND_PREDEC_SAME_W = 11,
    JIT_KIND_POSTINC_SAME_L = 13, JIT_KIND_POSTINC_SAME_W = 14,
    JIT_KIND_IMM_L = 16, JIT_KIND_IMM_W = 17, JIT_KIND_IMM_B = 18, JIT_KIND_QUICK = 19,
    JIT_KIND_D16 = 20, JIT_KIND_D16_PC = 21, JIT_KIND_ABS_W = 22, JIT_KIND_ABS_L = 23,
    JIT_KIND_INDEX = 24, JIT_KIND_INDEX_PC = 25,
    JIT_KIND_CC = 26, JIT_KIND_CS, JIT_KIND_EQ, JIT_KIND_GE, JIT_KIND_GT, JIT_KIND_HI,
    JIT_KIND_LE, JIT_KIND_LS, JIT_KIND_LT, JIT_KIND_MI, JIT_KIND_NE, JIT_KIND_PL,
    JIT_KIND_VC, JIT_KIND_VS = 39,
    JIT_KIND_NEVER = 41,          // TRAPF
    JIT_KIND_FPRED = 42,          // 42 + floating-point predicate 0-31
    JIT_KIND_COUNT = 74,
};

// Source and destination kinds of a table-B row.
enum : uint8_t {
    JIT_FSRC_NONE = 0, JIT_FSRC_FPREG = 1, JIT_FSRC_BYTE = 2, JIT_FSRC_WORD = 3,
    JIT_FSRC_LONG = 4, JIT_FSRC_SINGLE = 5, JIT_FSRC_DOUBLE = 6, JIT_FSRC_EXTENDED = 7,
    JIT_FSRC_CONSTANT_ROM = 8, JIT_FSRC_CONTROL = 9,
};
enum : uint8_t {
    JIT_FDST_NONE = 0, JIT_FDST_FPREG = 1, JIT_FDST_BYTE = 2, JIT_FDST_WORD = 3,
    JIT_FDST_LONG = 4, JIT_FDST_SINGLE = 5, JIT_FDST_DOUBLE = 6, JIT_FDST_EXTENDED = 7,
    JIT_FDST_CONTROL = 9,
};

constexpr unsigned JIT_EMITTER_COUNT = 416;        // entry 0 empty, 1-415 emitters
constexpr unsigned JIT_OPCODE_ROWS = 65536;
constexpr unsigned JIT_FP_OPERATION_COUNT = 129;

extern "C" {
extern const JITOpcodeRowA JITOpcodeTableA[JIT_OPCODE_ROWS];
extern const JITOpcodeRowB JITOpcodeTableB[JIT_OPCODE_ROWS];
// PowerPC register numbers of D0-D7 then A0-A7, and of FP0-FP7.
extern const uint8_t JITIntRegMap[16];
extern const uint8_t JITFpRegMap[8];
}
