/*
 * Declares what library.cpp places in the interface table, so each signature has to agree with its
 * slot in midr.h. A program's call comes in through the table and lands in one of these functions.
 * Nodes, links and clusters pass through as pointers, and the library lock guards the lists behind
 * them.
 */
#ifndef MIDR_INTERFACE_H
#define MIDR_INTERFACE_H
// The "main" interface's functions, each taking the interface first.
#include "midr_private.h"
#include <tavro/tagwalk.h>

namespace midr {

// The returned pointer is what UnlockMIDR expects back. The lock is shared, whatever kind is
// passed.
APTR LockMIDR(MidrIFace *, ULONG kind);
void UnlockMIDR(MidrIFace *, APTR lock);
MidiNode *CreateMidiA(MidrIFace *, const TagItem *tags);
// The variadic forms take their tags inline, while the forms ending in A take a pointer to a tag
// list.
MidiNode *CreateMidi(MidrIFace *, ULONG tag1, ...);
void DeleteMidi(MidrIFace *, MidiNode *node);
BOOL SetMidiAttrsA(MidrIFace *, MidiNode *node, const TagItem *tags);
BOOL SetMidiAttrs(MidrIFace *, MidiNode *node, ...);
ULONG GetMidiAttrsA(MidrIFace *, MidiNode *node, const TagItem *tags);
ULONG GetMidiAttrs(MidrIFace *, MidiNode *node, ...);
MidiNode *NextMidi(MidrIFace *, MidiNode *node);
MidiNode *FindMidi(MidrIFace *, CONST_STRPTR name);
void FlushMidi(MidrIFace *, MidiNode *node);
MidiLink *AddMidiLinkA(MidrIFace *, MidiNode *node, LONG type, const TagItem *tags);
MidiLink *AddMidiLink(MidrIFace *, MidiNode *node, LONG type, ...);
void RemoveMidiLink(MidrIFace *, MidiLink *link);
BOOL SetMidiLinkAttrsA(MidrIFace *, MidiLink *link, const TagItem *tags);
BOOL SetMidiLinkAttrs(MidrIFace *, MidiLink *link, ...);
ULONG GetMidiLinkAttrsA(MidrIFace *, MidiLink *link, const TagItem *tags);
ULONG GetMidiLinkAttrs(MidrIFace *, MidiLink *link, ...);
MidiLink *NextClusterLink(MidrIFace *, MidiCluster *cluster, MidiLink *link, LONG type);
MidiLink *NextMidiLink(MidrIFace *, MidiNode *node, MidiLink *link, LONG type);
BOOL MidiLinkConnected(MidrIFace *, MidiLink *link);
MidiCluster *NextCluster(MidrIFace *, MidiCluster *cluster);
MidiCluster *FindCluster(MidrIFace *, CONST_STRPTR name);
void PutMidi(MidrIFace *, MidiLink *link, ULONG message);
BOOL GetMidi(MidrIFace *, MidiNode *node, MidiMsg *msg);
BOOL WaitMidi(MidrIFace *, MidiNode *node, MidiMsg *msg);
void PutSysEx(MidrIFace *, MidiLink *link, const UBYTE *block);
ULONG GetSysEx(MidrIFace *, MidiNode *node, UBYTE *buffer, ULONG length);
ULONG QuerySysEx(MidrIFace *, MidiNode *node);
void SkipSysEx(MidrIFace *, MidiNode *node);
UBYTE GetMidiErr(MidrIFace *, MidiNode *node);
LONG MidiMsgType(MidrIFace *, const MidiMsg *msg);
LONG MidiMsgLen(MidrIFace *, ULONG status);
void ParseMidi(MidrIFace *, MidiLink *link, const UBYTE *buffer, ULONG length);
// Named apart from the OpenMidiDevice and CloseMidiDevice that drivers.cpp uses itself, which take
// no interface argument.
MidiDeviceData *OpenMidiDeviceSlot(MidrIFace *, CONST_STRPTR name);
void CloseMidiDeviceSlot(MidrIFace *, MidiDeviceData *device);
LONG RethinkMIDR(MidrIFace *);
void StartClusterNotify(MidrIFace *, ClusterWatch *watch);
void EndClusterNotify(MidrIFace *, ClusterWatch *watch);

} // namespace midr

#endif
