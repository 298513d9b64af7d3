#ifndef EXEC_TYPES_H
#define EXEC_TYPES_H
// Basic types of the system: 32-bit big-endian PowerPC, records laid out with 2-byte
// packing as the platform's own headers lay them out.
#include <stddef.h>
#include <stdint.h>

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t UWORD;
typedef int16_t WORD;
typedef uint8_t UBYTE;
typedef int8_t BYTE;
typedef uint64_t UQUAD;
typedef int64_t QUAD;
typedef void *APTR;
typedef const void *CONST_APTR;
typedef char *STRPTR;
typedef const char *CONST_STRPTR;
typedef uint8_t TEXT;
typedef int16_t BOOL;
typedef int32_t BPTR;   // a pointer shifted right by two, as dos keeps them
typedef uint32_t uint32;
typedef int32_t int32;
typedef uint16_t uint16;
typedef int16_t int16;
typedef uint8_t uint8;
typedef int8_t int8;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MKBADDR(p) ((BPTR)(((ULONG)(p)) >> 2))
#define BADDR(b) ((APTR)(((ULONG)(b)) << 2))

// Every record of the platform uses the platform's 2-byte packing.
#define TAVRO_PACK_BEGIN _Pragma("pack(push, 2)")
#define TAVRO_PACK_END _Pragma("pack(pop)")

// Compile-time layout checks for records whose layout the system relies on.
#define TAVRO_LAYOUT(type, size) static_assert(sizeof(type) == (size), #type " has the wrong size")
#define TAVRO_OFFSET(type, field, off) \
    static_assert(offsetof(type, field) == (off), #type "." #field " is at the wrong offset")

#if defined(__GNUC__)
#define TAVRO_EXPORT __attribute__((visibility("default")))
#else
#define TAVRO_EXPORT
#endif

#endif
