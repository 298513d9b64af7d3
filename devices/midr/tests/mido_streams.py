#!/usr/bin/python3
"""Random well-formed MIDI byte streams and the messages mido reads from them.

Usage: mido_streams.py SEED COUNT OUTPUT

Each stream is built from random messages: channel messages (sent with running status
where the rules allow it), system common messages, SysEx blocks, and real-time bytes
dropped in between any two bytes, also inside a message or a block. The stream is then
read back by mido's own parser, whose messages are the reference. Output, per stream:
    stream <hex bytes>
    msg <hex bytes>        (one line per message mido read, in order)
    end
"""
import random
import sys

import mido

CHANNEL_KINDS = ["note_off", "note_on", "polytouch", "control_change", "program_change", "aftertouch", "pitchwheel"]
COMMON_KINDS = ["quarter_frame", "songpos", "song_select", "tune_request"]
REALTIME = [0xF8, 0xFA, 0xFB, 0xFC, 0xFE, 0xFF]


def random_message(rng):
    pick = rng.random()
    if pick < 0.7:
        kind = rng.choice(CHANNEL_KINDS)
        ch = rng.randrange(16)
        if kind in ("note_off", "note_on", "polytouch"):
            args = {"note": rng.randrange(128)}
            args["value" if kind == "polytouch" else "velocity"] = rng.randrange(128)
            return mido.Message(kind, channel=ch, **args)
        if kind == "control_change":
            return mido.Message(kind, channel=ch, control=rng.randrange(128), value=rng.randrange(128))
        if kind == "program_change":
            return mido.Message(kind, channel=ch, program=rng.randrange(128))
        if kind == "aftertouch":
            return mido.Message(kind, channel=ch, value=rng.randrange(128))
        return mido.Message(kind, channel=ch, pitch=rng.randrange(-8192, 8192))
    if pick < 0.85:
        kind = rng.choice(COMMON_KINDS)
        if kind == "quarter_frame":
            return mido.Message(kind, frame_type=rng.randrange(8), frame_value=rng.randrange(16))
        if kind == "songpos":
            return mido.Message(kind, pos=rng.randrange(16384))
        if kind == "song_select":
            return mido.Message(kind, song=rng.randrange(128))
        return mido.Message(kind)
    return mido.Message("sysex", data=[rng.randrange(128) for _ in range(rng.randrange(1, 25))])


def random_stream(rng):
    out = []
    running = None  # the channel status the receiver would still be running on
    for _ in range(rng.randrange(1, 40)):
        raw = random_message(rng).bytes()
        status = raw[0]
        if status < 0xF0 and status == running and rng.random() < 0.6:
            raw = raw[1:]
        running = status if status < 0xF0 else None
        for b in raw:
            while rng.random() < 0.08:
                out.append(rng.choice(REALTIME))
            out.append(b)
    return bytes(out)


def main():
    seed, count, output = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    with open(output, "w") as f:
        for _ in range(count):
            stream = random_stream(rng)
            parser = mido.Parser()
            parser.feed(stream)
            f.write("stream " + stream.hex(" ") + "\n")
            for message in parser:
                f.write("msg " + bytes(message.bytes()).hex(" ") + "\n")
            f.write("end\n")


if __name__ == "__main__":
    main()
