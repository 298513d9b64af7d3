#ifndef LAUNCHER_LIB_EXCEPTION_H
#define LAUNCHER_LIB_EXCEPTION_H
// The library's one exception: a four-character code and an optional message. Methods
// word their messages "class.method(); reason", procedures "module; procedure(); reason".
#include <cstdint>
#include <exception>
#include <string>

namespace classlib {

// Characters read from the most significant byte: "EMU" is 0x00454D55.
constexpr uint32_t PackCode(const char *text) {
    uint32_t code = 0;
    for (; *text; ++text) code = code << 8 | uint8_t(*text);
    return code;
}

class eException : public std::exception {
public:
    explicit eException(uint32_t code) : code_(code) {}
    eException(uint32_t code, std::string message) : code_(code), message_(std::move(message)), hasMessage_(true) {}
    uint32_t code() const { return code_; }
    bool hasMessage() const { return hasMessage_; }
    const std::string &message() const { return message_; }
    const char *what() const noexcept override { return message_.c_str(); }

private:
    uint32_t code_;
    std::string message_;
    bool hasMessage_ = false;
};

std::string MethodMessage(const char *className, const char *method, const char *reason);
std::string ProcedureMessage(const char *module, const char *procedure, const char *reason);

[[noreturn]] void Raise(const char *code);
[[noreturn]] void Raise(const char *code, const std::string &message);
// Raise("EMU", "cHostFile", "read", "lengthInBytes<0") raises "cHostFile.read(); lengthInBytes<0".
[[noreturn]] void RaiseMethod(const char *code, const char *className, const char *method, const char *reason);
[[noreturn]] void RaiseProcedure(const char *code, const char *module, const char *procedure, const char *reason);

} // namespace classlib

#endif
