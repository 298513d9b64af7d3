#ifndef TAVRO_DATATYPES_CLIP_H
#define TAVRO_DATATYPES_CLIP_H
// A unit's current clip of clipboard.device read whole or written whole: how datatype
// objects come from the clipboard and go to it. Used by the library and its classes.
#include <devices/clipboard.h>
#include <exec/io.h>
#include <proto/exec.h>
#include <vector>

namespace tavro::datatypes {

class ClipUnit {
public:
    explicit ClipUnit(ULONG unit) {
        port_ = IExec->CreateMsgPort();
        if (port_) req_ = reinterpret_cast<IOClipReq *>(IExec->CreateIORequest(port_, sizeof(IOClipReq)));
        if (req_ && IExec->OpenDevice(CLIPBOARDNAME, unit, reinterpret_cast<IORequest *>(req_), 0) == 0) open_ = true;
    }
    ~ClipUnit() {
        if (open_) IExec->CloseDevice(reinterpret_cast<IORequest *>(req_));
        if (req_) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(req_));
        if (port_) IExec->DeleteMsgPort(port_);
    }
    ClipUnit(const ClipUnit &) = delete;
    ClipUnit &operator=(const ClipUnit &) = delete;
    explicit operator bool() const { return open_; }

    // The current clip, up to limit bytes; false when it cannot be read or is longer.
    bool Read(std::vector<UBYTE> *out, size_t limit) {
        out->clear();
        req_->io_Offset = 0;
        req_->io_ClipID = 0;
        bool ok = true;
        for (;;) {
            UBYTE chunk[4096];
            if (!Do(CMD_READ, chunk, sizeof chunk)) {
                ok = false;
                break;
            }
            if (req_->io_Actual == 0) break;
            if (out->size() + req_->io_Actual > limit) {
                ok = false;
                break;
            }
            out->insert(out->end(), chunk, chunk + req_->io_Actual);
        }
        // A read is ended by reading past the clip's end.
        if (!ok) {
            while (Do(CMD_READ, nullptr, 0x7FFFFFFF) && req_->io_Actual) {
            }
        }
        return ok;
    }

    bool Write(const std::vector<UBYTE> &bytes) {
        req_->io_Offset = 0;
        req_->io_ClipID = 0;
        if (!Do(CMD_WRITE, const_cast<UBYTE *>(bytes.data()), ULONG(bytes.size()))) return false;
        return Do(CMD_UPDATE, nullptr, 0);
    }

private:
    bool Do(UWORD command, void *data, ULONG length) {
        req_->io_Command = command;
        req_->io_Data = static_cast<STRPTR>(data);
        req_->io_Length = length;
        return IExec->DoIO(reinterpret_cast<IORequest *>(req_)) == 0;
    }

    MsgPort *port_ = nullptr;
    IOClipReq *req_ = nullptr;
    bool open_ = false;
};

} // namespace tavro::datatypes

#endif
