// The programmed-I/O command queue: pointers, consumption and the packet decoder.
#include "radeon_queue.h"
#include "radeon_regs.h"
#include <cstdio>
#include <cstring>

namespace tavro::hw {

// The bounds check makes a short packet, or one whose data did not divide (vertexWords 0), read as
// 0 instead of past the end of data. With firstVertex 2 and vertexWords 4, word 3 of vertex 1 is
// data[2 + 4 + 3] = data[9].
ULONG QueuePacket::VertexWord(ULONG i, ULONG k) const {
    size_t at = firstVertex + size_t(i) * vertexWords + k;
    return vertexWords && k < vertexWords && at < data.size() ? data[at] : 0;
}

float QueuePacket::VertexFloat(ULONG i, ULONG k) const {
    ULONG w = VertexWord(i, k);
    float f;
    // Copies the bits without converting the number: 0x3F800000 becomes 1.0f.
    memcpy(&f, &w, sizeof f);
    return f;
}

// The size must fit the pointer fields and the size field of the control register.
CommandQueue::CommandQueue(QueueSink &sink, ULONG entries, unsigned pointerBits)
    : sink_(sink), entries_(entries), pointerBits_(pointerBits) {
    // With 8 pointer bits the limit is 255; a size of 256 would read back as 0 in the field
    // ControlValue() fills.
    ULONG most = (1UL << pointerBits) - 1;
    if (entries_ < 2 || entries_ > most) {
        entries_ = entries_ < 2 ? 2 : most;
        sink_.QueueNote("queue size outside what the pointer fields hold: limited");
    }
}

void CommandQueue::SetConsumption(Consumption c, ULONG wordsPerRead) {
    consumption_ = c;
    wordsPerRead_ = wordsPerRead;
    if (c == Consumption::Instant) Consume(ULONG(words_.size()));
}

void CommandQueue::Control(ULONG value) {
    bool on = value & RADEON_CSQ_PRIPIO;
    if (on_ && !on && !words_.empty()) {
        sink_.QueueNote("queue switched off with words not consumed: they are lost");
        words_.clear();
    }
    // Only the step from off to on moves the read pointer. Doing it on a repeated "on" would make
    // the pointers disagree with the words still waiting.
    if (on && !on_) read_ = write_; // starts empty
    // The size field is masked out because ControlValue() fills it from entries_, so a register
    // write cannot resize the queue.
    control_ = value & ~((1UL << pointerBits_) - 1);
    on_ = on;
}

ULONG CommandQueue::ControlValue() const { return control_ | (entries_ & ((1UL << pointerBits_) - 1)); }

void CommandQueue::Push(ULONG word) {
    if (!on_) {
        if (droppedOff_++ == 0) sink_.QueueNote("word pushed while the queue is off: dropped");
        return;
    }
    // The queue holds one entry less than its size, so full and empty differ.
    if (words_.size() + 1 >= entries_) {
        if (overruns_++ == 0) sink_.QueueNote("word pushed into a full queue: lost");
        return;
    }
    words_.push_back(word);
    // Both pointers wrap at entries_, so while the queue is on their distance modulo entries_
    // equals words_.size().
    write_ = (write_ + 1) % entries_;
    if (consumption_ == Consumption::Instant) Consume(ULONG(words_.size()));
}

ULONG CommandQueue::Status(bool whole) {
    // Consumption comes first, so the value returned already shows the advanced read pointer.
    if (whole && consumption_ == Consumption::PerStatusRead) Consume(wordsPerRead_);
    return read_ | write_ << pointerBits_;
}

void CommandQueue::Consume(ULONG words) {
    while (words-- && !words_.empty()) {
        ULONG w = words_.front();
        words_.pop_front();
        read_ = (read_ + 1) % entries_;
        consumed_++;
        Decode(w);
    }
}

// Clearing inPacket_ makes the next word a header even if the reset cut a packet short. The
// counters, the recorded packets and the consumption mode survive.
void CommandQueue::Reset() {
    words_.clear();
    read_ = write_ = 0;
    on_ = false;
    control_ = 0;
    inPacket_ = false;
}

void CommandQueue::Decode(ULONG word) {
    if (!inPacket_) {
        current_ = QueuePacket();
        current_.header = word;
        current_.type = UBYTE(RADEON_PACKET_TYPE(word));
        current_.writesBefore = sink_.RegisterWritesSoFar();
        switch (current_.type) {
        case 0:
            // The count field holds one less than the data words. Header 0x00010500 gives left_ =
            // 2 and register 0x1400, so its words go to 0x1400 and 0x1404.
            left_ = RADEON_PACKET_COUNT(word) + 1;
            nextRegister_ = RADEON_PACKET0_REGISTER(word);
            break;
        case 1: left_ = 2; break;
        case 2: left_ = 0; break;
        default:
            current_.opcode = UBYTE(RADEON_PACKET3_OPCODE(word));
            left_ = RADEON_PACKET_COUNT(word) + 1;
            break;
        }
        inPacket_ = true;
        // A filler must end at its header: the decrement further down would wrap a left_ of 0.
        if (!left_) FinishPacket();
        return;
    }
    current_.data.push_back(word);
    if (current_.type == 0) {
        sink_.QueueRegisterWrite(nextRegister_, word);
        if (!(current_.header & RADEON_PACKET0_ONE_REG)) nextRegister_ += 4;
    } else if (current_.type == 1) {
        ULONG h = current_.header;
        // The word is already in data, so size 1 means the first of the two registers the header
        // names.
        sink_.QueueRegisterWrite(current_.data.size() == 1 ? (h & 0x7FF) << 2 : ((h >> 11) & 0x7FF) << 2, word);
    }
    if (--left_ == 0) FinishPacket();
}

void CommandQueue::FinishPacket() {
    inPacket_ = false;
    QueuePacket &p = current_;
    if (p.type == 3 && (p.opcode == RADEON_OP_DRAW_IMMD || p.opcode == RADEON_OP_DRAW_IMMD_2)) {
        size_t head = p.opcode == RADEON_OP_DRAW_IMMD ? 2 : 1;
        if (p.data.size() >= head) {
            if (head == 2) p.vertexFormat = p.data[0];
            p.control = p.data[head - 1];
            p.vertexCount = p.control >> 16;
            p.primitive = UBYTE(p.control & 0xF);
            p.firstVertex = ULONG(head);
            size_t words = p.data.size() - head;
            // 14 data words with a head of 2 and 3 vertices give 12 / 3 = 4 words per vertex.
            // Otherwise vertexWords stays 0.
            if (p.vertexCount && words % p.vertexCount == 0) p.vertexWords = ULONG(words / p.vertexCount);
            else if (p.vertexCount || words) sink_.QueueNote("draw packet whose vertex count does not divide its data");
        }
    }
    if (p.type == 3) sink_.QueuePacket3(p);
    // The move comes last because the sink reads the packet first; the next header replaces
    // current_ entirely.
    if (recording_) packets_.push_back(std::move(p));
}

} // namespace tavro::hw
