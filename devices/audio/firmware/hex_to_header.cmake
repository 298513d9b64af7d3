# The 8051 program's Intel-HEX records written back to back as one C string.
file(STRINGS ${HEX} records NO_HEX_CONVERSION)
string(JOIN "" text ${records})
file(WRITE ${OUT} "// Generated from smiaudio_8051.asm by as31.\n#pragma once\nconstexpr char kSmiFirmware[] = \"${text}\";\n")
