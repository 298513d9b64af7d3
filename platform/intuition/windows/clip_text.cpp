// Text clips on clipboard.device unit 0: FORM ... FTXT, CHRS chunk, pad byte when odd.
#include "clip_text.h"
#include "../../exec/kernel.h"
#include <devices/clipboard.h>
#include <string.h>

namespace tavro {
namespace intuition {
namespace {

constexpr ULONG kForm = 0x464F524D, kFtxt = 0x46545854, kChrs = 0x43485253;

// The clipboard opened for one transfer, closed again when it goes.
class Clipboard {
public:
    Clipboard() {
        port_ = gIExec->CreateMsgPort();
        if (port_) io_ = reinterpret_cast<IOClipReq *>(gIExec->CreateIORequest(port_, sizeof(IOClipReq)));
        if (io_ && gIExec->OpenDevice("clipboard.device", PRIMARY_CLIP, reinterpret_cast<IORequest *>(io_), 0) == 0)
            open_ = true;
    }
    ~Clipboard() {
        if (open_) gIExec->CloseDevice(reinterpret_cast<IORequest *>(io_));
        gIExec->DeleteIORequest(reinterpret_cast<IORequest *>(io_));
        gIExec->DeleteMsgPort(port_);
    }
    Clipboard(const Clipboard &) = delete;
    Clipboard &operator=(const Clipboard &) = delete;

    bool Open() const { return open_; }
    void Start() {
        io_->io_Offset = 0;
        io_->io_ClipID = 0;
    }
    bool Transfer(UWORD command, APTR data, ULONG length) {
        io_->io_Command = command;
        io_->io_Data = static_cast<STRPTR>(data);
        io_->io_Length = length;
        return gIExec->DoIO(reinterpret_cast<IORequest *>(io_)) == 0 && io_->io_Actual == length;
    }
    bool Word(UWORD command, ULONG *word) { return Transfer(command, word, 4); }
    // Reads on to the end, which tells the device the read is over.
    void Finish() {
        while (Transfer(CMD_READ, nullptr, 0x10000)) {}
    }

private:
    MsgPort *port_ = nullptr;
    IOClipReq *io_ = nullptr;
    bool open_ = false;
};

} // namespace

bool WriteClipText(const char *text, ULONG length) {
    Clipboard clip;
    if (!clip.Open()) return false;
    clip.Start();
    const ULONG pad = length & 1;
    ULONG header[5] = {kForm, 12 + length + pad, kFtxt, kChrs, length};
    UBYTE zero = 0;
    bool ok = clip.Transfer(CMD_WRITE, header, sizeof(header)) &&
              clip.Transfer(CMD_WRITE, const_cast<char *>(text), length) && (!pad || clip.Transfer(CMD_WRITE, &zero, 1));
    ok = clip.Transfer(CMD_UPDATE, nullptr, 0) && ok;
    return ok;
}

ULONG ReadClipText(char *buf, ULONG max) {
    Clipboard clip;
    if (!clip.Open()) return 0;
    clip.Start();
    ULONG got = 0, form[3];
    if (clip.Transfer(CMD_READ, form, sizeof(form)) && form[0] == kForm && form[2] == kFtxt) {
        // The chunks of the form, until the first CHRS.
        ULONG left = form[1] >= 4 ? form[1] - 4 : 0;
        ULONG chunk[2];
        while (left >= 8 && clip.Transfer(CMD_READ, chunk, sizeof(chunk))) {
            left -= 8;
            // In 64 bits: a size of 0xFFFFFFFF padded in 32 would wrap to 0 and skip nothing.
            const ULONG size = chunk[1];
            const UQUAD padded = UQUAD(size) + (size & 1);
            if (chunk[0] == kChrs) {
                got = size < max ? size : max;
                if (!clip.Transfer(CMD_READ, buf, got)) got = 0;
                break;
            }
            if (padded > left || !clip.Transfer(CMD_READ, nullptr, ULONG(padded))) break;
            left -= ULONG(padded);
        }
    }
    clip.Finish();
    return got;
}

} // namespace intuition
} // namespace tavro
