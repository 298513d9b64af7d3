#ifndef TAVRO_HW_SCSI_BYTES_H
#define TAVRO_HW_SCSI_BYTES_H
// Big-endian fields of command blocks and answers, for the SCSI target core's files.
#include <exec/types.h>
#include <vector>

namespace tavro::hw::scsi_bytes {

inline ULONG Be16(const UBYTE *p) { return ULONG(p[0]) << 8 | p[1]; }
inline ULONG Be24(const UBYTE *p) { return ULONG(p[0]) << 16 | Be16(p + 1); }
inline ULONG Be32(const UBYTE *p) { return ULONG(p[0]) << 24 | Be24(p + 1); }
inline UQUAD Be64(const UBYTE *p) { return UQUAD(Be32(p)) << 32 | Be32(p + 4); }
inline void Put16(std::vector<UBYTE> &v, ULONG x) {
    v.push_back(UBYTE(x >> 8));
    v.push_back(UBYTE(x));
}
inline void Put32(std::vector<UBYTE> &v, ULONG x) {
    Put16(v, x >> 16);
    Put16(v, x & 0xFFFF);
}
// An answer cut to the allocation length of its command.
inline void Trim(std::vector<UBYTE> &v, ULONG allocation) {
    if (v.size() > allocation) v.resize(allocation);
}

} // namespace tavro::hw::scsi_bytes

#endif
