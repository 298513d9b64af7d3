#ifndef REXX_ERRORS_H
#define REXX_ERRORS_H
// Return codes (rm_Result1) and error codes (rm_Result2) of REXX messages.
#define RC_OK 0
#define RC_WARN 5
#define RC_ERROR 10
#define RC_FATAL 20

#define ERR10_001 1   // program not found
#define ERR10_003 3   // no memory available
#define ERR10_010 10  // invalid message packet
#define ERR10_011 11  // unknown command
#define ERR10_017 17  // wrong number of arguments
#define ERR10_018 18  // invalid argument
#define ERR10_040 40  // invalid variable name
#endif
