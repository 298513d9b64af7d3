/*
 * Words the messages and throws eException; RaiseMethod and RaiseProcedure both end in the Raise
 * that takes a message, and both Raise overloads pack the code into a number.
 */
#include "exception.h"

namespace classlib {

std::string MethodMessage(const char *className, const char *method, const char *reason) {
    return std::string(className) + "." + method + "(); " + reason;
}

std::string ProcedureMessage(const char *module, const char *procedure, const char *reason) {
    return std::string(module) + "; " + procedure + "(); " + reason;
}

// No message is passed, so hasMessage() stays false and what() gives an empty string.
void Raise(const char *code) { throw eException(PackCode(code)); }

void Raise(const char *code, const std::string &message) { throw eException(PackCode(code), message); }

void RaiseMethod(const char *code, const char *className, const char *method, const char *reason) {
    Raise(code, MethodMessage(className, method, reason));
}

void RaiseProcedure(const char *code, const char *module, const char *procedure, const char *reason) {
    Raise(code, ProcedureMessage(module, procedure, reason));
}

} // namespace classlib
