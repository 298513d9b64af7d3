#!/usr/bin/env python3
"""A time server on 127.0.0.1 that answers each request as the next word of its
arguments says, so the client's checks can be driven one reply at a time.

Options first: "--port N" serves that port (else any free one), "--bind A" that
address (else 127.0.0.1), "--wait S" gives up after S seconds (else 20). Prints "port N" first
("unavailable" when the port cannot be had), then, once every word was used (or the wait is over), one line per
request received: "request SECONDS LENGTH BYTE0 TRANSMIT" (monotonic arrival time,
datagram length, first byte and transmit stamp in hex).

Words: good (version 3, mode 4, stratum 2, stamps from the host clock), fixed:S
(receive and transmit stamps S seconds, fraction 0), echo (receive and transmit stamps
equal the request's), oneunit (transmit one fraction unit above the request's),
version4, short (47 bytes), stratum0, leap3 (leap indicator 3, the server's clock not
synchronised), zerotransmit (a good answer whose transmit stamp is zero), ignore (no
answer), wrongorigin (originate one second off), otherport (a good answer from another
socket).
"""
import socket
import struct
import sys
import time

NTP_EPOCH = 2208988800


def host_stamp():
    now = time.time()
    seconds = int(now)
    return ((seconds + NTP_EPOCH) << 32) | int((now - seconds) * 2**32)


def reply(request, word):
    transmit = struct.unpack(">Q", request[40:48])[0]
    header, stratum, origin = 0x1C, 2, transmit  # version 3, mode 4
    if word == "good":
        received = sent = host_stamp()
    elif word.startswith("fixed:"):
        received = sent = int(word[6:]) << 32
    elif word == "echo":
        received = sent = transmit
    elif word == "oneunit":
        received, sent = transmit, transmit + 1
    elif word == "version4":
        header, received, sent = 0x24, host_stamp(), host_stamp()
    elif word == "leap3":
        header, received, sent = 0xDC, host_stamp(), host_stamp()
    elif word == "zerotransmit":
        received, sent = host_stamp(), 0
    elif word == "stratum0":
        stratum, received, sent = 0, host_stamp(), host_stamp()
    elif word == "wrongorigin":
        origin, received, sent = transmit + (1 << 32), host_stamp(), host_stamp()
    else:
        received = sent = host_stamp()
    packet = struct.pack(">BBbbIII", header, stratum, 4, -20, 0, 0, 0x4C4F434C)
    packet += struct.pack(">QQQQ", received, origin, received, sent)
    return packet[:47] if word == "short" else packet


def main():
    words, port, address, wait = sys.argv[1:], 0, "127.0.0.1", 20.0
    while words[:1] in (["--port"], ["--bind"], ["--wait"]):
        if words[0] == "--port":
            port = int(words[1])
        elif words[0] == "--bind":
            address = words[1]
        else:
            wait = float(words[1])
        words = words[2:]
    server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        server.bind((address, port))
    except OSError as e:
        print("unavailable", e, flush=True)
        return
    other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    other.bind((address, 0))
    print("port", server.getsockname()[1], flush=True)
    seen = []
    deadline = time.monotonic() + wait
    while len(seen) < len(words) and time.monotonic() < deadline:
        server.settimeout(max(0.1, deadline - time.monotonic()))
        try:
            request, client = server.recvfrom(512)
        except socket.timeout:
            break
        word = words[len(seen)]
        seen.append((time.monotonic(), request))
        if word == "ignore" or len(request) < 48:
            continue
        (other if word == "otherport" else server).sendto(reply(request, word), client)
    for at, request in seen:
        transmit = request[40:48].hex() if len(request) >= 48 else "-"
        print("request %.3f %d %02x %s" % (at, len(request), request[0], transmit), flush=True)


if __name__ == "__main__":
    main()
