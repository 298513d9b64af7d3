#ifndef TAVRO_CORE_FORMAT_H
#define TAVRO_CORE_FORMAT_H
// The platform's one formatter: the kernel's RawDoFmt and SNPrintfVec, utility's
// SNPrintf family and the debug output all format through it.
//
// Arguments are an array of 32-bit words read in order, one word per conversion:
//   %ld %lu %lx %lX %lc %lD %lU   32-bit forms (D and U group thousands with ',')
//   %d %u %x %X %c %D %U          16-bit forms: the word's low 16 bits (sign-extended for d, D)
//   %s                            a NUL-terminated string ("(null)" for NULL)
//   %b                            a BPTR to a length-prefixed string (nothing for 0)
//   %%                            a percent sign
// Between '%' and the conversion: flags '-' (left-justify) and '0' (zero pad, numbers
// only), a width, and ".n" (at most n characters of a %s or %b string). A conversion the
// formatter does not know is printed as written and reads no argument.
#include <exec/types.h>

namespace tavro {

// Receives one formatted character.
typedef void (*FormatPutFn)(char ch, void *data);

// An argument array whose length the caller does not know (the kernel's RawDoFmt).
constexpr ULONG kFormatArgsUnbounded = 0xFFFFFFFFUL;
// The kernel's formatter writes at most this many characters before the terminator.
constexpr ULONG kKernelFormatLimit = 4095;

struct FormatResult {
    ULONG length;   // characters produced (at most the limit)
    ULONG argWords; // argument words the format read
};

// Formats to put, producing at most maxChars characters (the rest of the format is still
// read, so argWords counts every argument). Arguments past argCount read as 0; a NULL
// args reads every argument as 0. No terminator is produced.
FormatResult FormatTo(CONST_STRPTR fmt, const ULONG *args, ULONG argCount, FormatPutFn put, void *data,
                      ULONG maxChars);

// Formats into buf of size bytes: at most size - 1 characters, always NUL-terminated
// (nothing is written when size is 0). The length is the number of characters written.
FormatResult FormatToBuffer(STRPTR buf, ULONG size, CONST_STRPTR fmt, const ULONG *args,
                     ULONG argCount = kFormatArgsUnbounded);

// The number of argument words the format reads: what a varargs caller must collect.
ULONG FormatArgCount(CONST_STRPTR fmt);

} // namespace tavro

#endif
