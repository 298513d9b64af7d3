#ifndef TAVRO_HW_RADEON_QUEUE_H
#define TAVRO_HW_RADEON_QUEUE_H
// The command processor's programmed-I/O queue and its packet decoder. Words pushed into
// the queue wait until the processor consumes them (at once, a number per read of the
// pointer register, never, or when a test says); consumed words are decoded as packets:
// type 0 and 1 become register writes, type 2 is a filler, type 3 is recorded (and
// handed to the chip, which executes the host-data blit).
#include <exec/types.h>
#include <deque>
#include <vector>

namespace tavro::hw {

enum class Consumption : UBYTE {
    Instant,       // every word is consumed as it is pushed
    PerStatusRead, // each read of the pointer register consumes up to wordsPerRead words
    Never,         // the queue never drains
    Manual,        // only ConsumeQueue consumes
};

struct QueuePacket {
    ULONG header = 0;
    UBYTE type = 0;
    UBYTE opcode = 0;            // type 3
    std::vector<ULONG> data;     // the words after the header
    size_t writesBefore = 0;     // register writes made before the packet was decoded
    // Draw packets (opcodes 0x29 and 0x35): the control word's fields and the vertices.
    ULONG vertexFormat = 0;      // the R100 packet's format word
    ULONG control = 0;
    ULONG vertexCount = 0;
    UBYTE primitive = 0;         // control bits 0-3
    ULONG vertexWords = 0;       // words per vertex (0: the data does not divide)
    // Vertex i, word k.
    ULONG VertexWord(ULONG i, ULONG k) const;
    float VertexFloat(ULONG i, ULONG k) const;
    ULONG firstVertex = 0;       // index into data of vertex 0
};

// What the decoder hands back to the chip.
class QueueSink {
public:
    virtual ~QueueSink() = default;
    virtual void QueueRegisterWrite(ULONG reg, ULONG value) = 0;
    virtual void QueuePacket3(const QueuePacket &packet) = 0;
    virtual size_t RegisterWritesSoFar() const = 0;
    virtual void QueueNote(const char *text) = 0;
};

class CommandQueue {
public:
    CommandQueue(QueueSink &sink, ULONG entries, unsigned pointerBits);
    // Switching to Instant consumes what waits.
    void SetConsumption(Consumption c, ULONG wordsPerRead);
    Consumption GetConsumption() const { return consumption_; }
    // Whether decoded packets are kept for Packets().
    void SetRecording(bool on) { recording_ = on; }
    // A write of the queue control register: programmed-I/O mode on or off.
    void Control(ULONG value);
    ULONG ControlValue() const;
    // One word stored into the queue window (as the processor reads it).
    void Push(ULONG word);
    // The pointer register; a whole read may consume words first.
    ULONG Status(bool whole);
    void Consume(ULONG words);
    // A soft reset of the command processor: the queue empties and goes off.
    void Reset();

    bool On() const { return on_; }
    ULONG Entries() const { return entries_; }
    ULONG ReadPointer() const { return read_; }
    ULONG WritePointer() const { return write_; }
    ULONG Pending() const { return ULONG(words_.size()); }
    ULONG Overruns() const { return overruns_; }
    ULONG DroppedWhileOff() const { return droppedOff_; }
    ULONG Consumed() const { return consumed_; }
    const std::vector<QueuePacket> &Packets() const { return packets_; }
    void ClearPackets() { packets_.clear(); }

private:
    void Decode(ULONG word);
    void FinishPacket();

    QueueSink &sink_;
    ULONG entries_;
    unsigned pointerBits_;
    ULONG control_ = 0;
    bool on_ = false;
    Consumption consumption_ = Consumption::Instant;
    ULONG wordsPerRead_ = 16;
    std::deque<ULONG> words_;
    ULONG read_ = 0, write_ = 0;
    ULONG overruns_ = 0, droppedOff_ = 0, consumed_ = 0;
    // The packet being decoded.
    bool inPacket_ = false;
    QueuePacket current_;
    ULONG left_ = 0;
    ULONG nextRegister_ = 0;
    std::vector<QueuePacket> packets_;
    bool recording_ = true;
};

} // namespace tavro::hw

#endif
