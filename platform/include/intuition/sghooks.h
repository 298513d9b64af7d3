#ifndef INTUITION_SGHOOKS_H
#define INTUITION_SGHOOKS_H
// String gadget extensions and the edit-hook protocol.
#include <intuition/intuition.h>

struct GadgetInfo;

TAVRO_PACK_BEGIN
// StringInfo.Extension (GFLG_STRINGEXTEND or GACT_STRINGEXTEND).
struct StringExtend {
    struct TextFont *Font;       // +0 NULL: the window's font
    UBYTE Pens[2];               // +4 foreground, background while inactive
    UBYTE ActivePens[2];         // +6 ... while active
    ULONG InitialModes;          // +8 SGM_*
    struct Hook *EditHook;       // +12 called with SGWork for every key and click
    STRPTR WorkBuffer;           // +16 at least MaxChars bytes
    ULONG Reserved[4];           // +20
};

// What the edit hook is given: the edit the gadget would do, which it may change.
struct SGWork {
    struct Gadget *Gadget;       // +0
    struct StringInfo *StringInfo; // +4
    STRPTR WorkBuffer;           // +8 the text after the edit
    STRPTR PrevBuffer;           // +12 the text before it
    ULONG Modes;                 // +16 SGM_*
    struct InputEvent *IEvent;   // +20 the key or click (raw code and qualifier)
    UWORD Code;                  // +24 the character typed, for a key
    WORD BufferPos;              // +26 cursor after the edit
    WORD NumChars;               // +28 characters in WorkBuffer
    ULONG Actions;               // +30 SGA_*
    LONG LongInt;                // +34 GACT_LONGINT: the value
    struct GadgetInfo *GadgetInfo; // +38
    UWORD EditOp;                // +42 EO_*
};
TAVRO_PACK_END
TAVRO_LAYOUT(StringExtend, 36);
TAVRO_OFFSET(StringExtend, Pens, 4);
TAVRO_OFFSET(StringExtend, ActivePens, 6);
TAVRO_OFFSET(StringExtend, EditHook, 12);
TAVRO_OFFSET(StringExtend, WorkBuffer, 16);
TAVRO_LAYOUT(SGWork, 44);
TAVRO_OFFSET(SGWork, IEvent, 20);
TAVRO_OFFSET(SGWork, Code, 24);
TAVRO_OFFSET(SGWork, BufferPos, 26);
TAVRO_OFFSET(SGWork, Actions, 30);
TAVRO_OFFSET(SGWork, EditOp, 42);

// Edit-hook message kinds: the hook message is a pointer to one of these words.
#define SGH_KEY 1   // a key was pressed
#define SGH_CLICK 2 // the text was clicked

// SGWork.EditOp: what the gadget did
#define EO_NOOP 0x0001
#define EO_DELBACKWARD 0x0002
#define EO_DELFORWARD 0x0003
#define EO_MOVECURSOR 0x0004
#define EO_ENTER 0x0005       // Return or Enter: the edit ends
#define EO_RESET 0x0006       // back to the undo buffer
#define EO_REPLACECHAR 0x0007
#define EO_INSERTCHAR 0x0008
#define EO_BADFORMAT 0x0009
#define EO_BIGCHANGE 0x000A
#define EO_UNDO 0x000B
#define EO_CLEAR 0x000C
#define EO_SPECIAL 0x000D

// SGWork.Actions: what happens after the hook
#define SGA_USE 0x00000001    // take WorkBuffer and BufferPos
#define SGA_END 0x00000002    // end the edit (GADGETUP with Code)
#define SGA_BEEP 0x00000004   // beep the screen
#define SGA_REUSE 0x00000008  // pass the event on to the window
#define SGA_REDISPLAY 0x00000010
#define SGA_NEXTACTIVE 0x00000020
#define SGA_PREVACTIVE 0x00000040

// Modes
#define SGM_REPLACE 0x00000001    // typing overwrites
#define SGM_FIXEDFIELD 0x00000002 // the length never changes
#define SGM_NOFILTER 0x00000004   // control characters are typed too
#define SGM_EXITHELP 0x00000080   // Help ends the edit with the Help code
#define SGM_NOCHANGE 0x00000008
#define SGM_NOWORKB 0x00000010
#define SGM_CONTROL 0x00000020
#define SGM_LONGINT 0x00000040

#endif
