#ifndef DISKMASON_LAYOUT_TERMS_H
#define DISKMASON_LAYOUT_TERMS_H
// Terms the checks, repairs, limits and edits of a unit's layout share.
#include <diskmason/records.h>

namespace dm {

inline RigidDiskBlock &Rdb(DM_UNIT *unit) { return unit->du_Model.um_RDB.ri_Block; }
inline const RigidDiskBlock &Rdb(const DM_UNIT *unit) { return unit->du_Model.um_RDB.ri_Block; }

inline ULONG HostId(const DM_UNIT *unit) { return unit->du_Defaults ? unit->du_Defaults->dd_HostID : 0; }
inline ULONG DeviceFlags(const DM_UNIT *unit) { return unit->du_Defaults ? unit->du_Defaults->dd_Flags : 0; }

// The DosEnvec of a partition entry, indexed by DE_*.
inline ULONG &Env(DM_PARTITION &p, int field) { return p.dp_Block.pb_Environment[field]; }
inline ULONG Env(const DM_PARTITION &p, int field) { return p.dp_Block.pb_Environment[field]; }

inline DM_PARTITION *Partitions(DM_UNIT *unit) { return unit->du_Model.um_Partitions; }
inline ULONG PartitionCount(const DM_UNIT *unit) { return dm_unit_entry_count(unit, DM_LIST_PARTITIONS); }
inline ULONG FileSysCount(const DM_UNIT *unit) { return dm_unit_entry_count(unit, DM_LIST_FILESYSTEMS); }

// Bytes of one cylinder of the rigid disk block.
inline UQUAD CylinderBytes(const DM_UNIT *unit) { return UQUAD(Rdb(unit).rdb_CylBlocks) * Rdb(unit).rdb_BlockBytes; }

// A quotient that is 0 where the divisor is: sizes from the front end may be 0.
inline ULONG Quotient(ULONG a, ULONG b) { return b ? a / b : 0; }

// A DOS type whose high three bytes are "DOS".
inline bool IsDosType(ULONG dosType) { return (dosType >> 8) == 0x444F53; }

} // namespace dm

#endif
