#ifndef TAVRO_REXX_PRIVATE_H
#define TAVRO_REXX_PRIVATE_H
// The parts of rexxsyslib.library: argument strings and messages, the clip list, and
// the "TRexx" host with its public port "REXX".
#include <rexx/storage.h>
#include <rexx/errors.h>
#include <interfaces/rexxsyslib.h>
#include <tavro/frame.h>

namespace tavro::rexx {

static_assert(sizeof(FrameBase) == sizeof(RxsLib::rl_Frame), "the base's frame record");

extern RxsLib *gBase;

// Argument strings the library made; messages and the host accept no other.
STRPTR NewArgstring(CONST_STRPTR text, ULONG length);
void FreeArgstring(STRPTR text);
bool IsArgstring(CONST_STRPTR text);
ULONG ArgstringLength(CONST_STRPTR text);
bool IsRexxMessage(const RexxMsg *msg);

// Clip list, each under the base lock. Set replaces a value; answers false without memory.
bool SetClip(CONST_STRPTR name, CONST_STRPTR value, ULONG length);
bool RemoveClip(CONST_STRPTR name);
void ClearClips();

// The host process: started with the library, ended before its expunge.
bool StartHost();
void StopHost();

} // namespace tavro::rexx

#endif
