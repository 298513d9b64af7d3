#!/usr/bin/env python3
"""A small CDDB server over HTTP/1.0 for the CD player's tests.

cddb_server.py PORTFILE LOGFILE MODE RECORD: listens on 127.0.0.1 (a free port, written
to PORTFILE), logs each request line to LOGFILE and answers "cddb query" and "cddb read"
from RECORD (the disc's record lines). MODE makes the answers go wrong in one way:
good, matches (status 211 with two matches), header (no HTTP status line), type (not
text/plain), query (status 202), badid (a disc id that is not hexadecimal), silent (the
read reply stops halfway and the server stays silent), read (status 401). It ends after
60 seconds."""
import http.server
import sys
import threading
import time
import urllib.parse

port_file, log_file, mode, record_file = sys.argv[1:5]
with open(record_file, encoding="latin-1") as f:
    record = f.read().splitlines()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def reply(self, body, content_type="text/plain; charset=ISO-8859-1"):
        if mode == "header":
            self.wfile.write(b"CDDB server ready\r\n\r\n" + body.encode("latin-1"))
            return
        self.send_response(200)
        self.send_header("Content-Type", content_type if mode != "type" else "text/html")
        self.end_headers()
        self.wfile.write(body.encode("latin-1"))

    def do_GET(self):
        with open(log_file, "a", encoding="latin-1") as log:
            log.write(self.requestline + "\n")
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        command = query.get("cmd", [""])[0].split()
        if command[:2] == ["cddb", "query"]:
            if mode == "query":
                return self.reply("202 No match for disc ID %s.\r\n" % command[2])
            if mode == "badid":
                return self.reply("200 misc 12zz34 Someone / Something\r\n")
            if mode == "matches":
                return self.reply("211 Found inexact matches, list follows\r\n"
                                  "rock 0badc0de Other / Album\r\nmisc %s Right / Album\r\n.\r\n" % command[2])
            return self.reply("200 misc %s Someone / Something\r\n" % command[2])
        if command[:2] == ["cddb", "read"]:
            if mode == "read":
                return self.reply("401 misc %s No such CD entry in database.\r\n" % command[3])
            body = "210 %s %s CD database entry follows\r\n" % (command[2], command[3])
            if mode == "silent":
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.end_headers()
                self.wfile.write((body + "\r\n".join(record[:2]) + "\r\n").encode("latin-1"))
                self.wfile.flush()
                time.sleep(20)
                return
            return self.reply(body + "\r\n".join(record) + "\r\n.\r\n")
        self.reply("500 Unrecognized command.\r\n")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
threading.Timer(60, server.shutdown).start()
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
