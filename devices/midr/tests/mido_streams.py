#!/usr/bin/python3
"""Random well-formed MIDI byte streams and the messages mido reads from them.

Usage: mido_streams.py SEED COUNT OUTPUT

Each stream is built from random messages: channel messages, system common messages,
SysEx blocks, and real-time bytes between messages and inside blocks. mido's stream
parser reads no running status and takes a real-time byte inside a short message as the
message's end, so streams keep to what it reads as the MIDI rules define; those two
cases are the library tests' own tables. The stream is read back by mido's parser, whose
messages are the reference. Output, per stream:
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


def real_time(rng, out):
    while rng.random() < 0.1:
        out.append(rng.choice(REALTIME))


def random_stream(rng):
    out = []
    for _ in range(rng.randrange(1, 40)):
        raw = random_message(rng).bytes()
        real_time(rng, out)
        out.append(raw[0])
        for b in raw[1:]:
            if raw[0] == 0xF0:
                real_time(rng, out)
            out.append(b)
    real_time(rng, out)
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
