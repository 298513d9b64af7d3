#!/usr/bin/env python3
"""Prints the offset Debian's ntpdig measures against 127.0.0.1 at a given port (ntpdig
itself always asks port 123), using ntpdig's own query and packet code."""
import importlib.machinery
import importlib.util
import sys

loader = importlib.machinery.SourceFileLoader("ntpdig", "/usr/bin/ntpdig")
spec = importlib.util.spec_from_loader("ntpdig", loader)
ntpdig = importlib.util.module_from_spec(spec)
loader.exec_module(ntpdig)
# The settings its command line would give.
ntpdig.af, ntpdig.gap, ntpdig.debug, ntpdig.json = 2, 0, 0, False
ntpdig.keyid = ntpdig.keytype = ntpdig.passwd = ntpdig.credentials = None
ntpdig.server = "127.0.0.1"
ntpdig.log = lambda m: sys.stderr.write("ntpdig: %s\n" % m)
packets = ntpdig.clock_select(ntpdig.queryhost("127.0.0.1", 0, 5, int(sys.argv[1])))
if not packets:
    sys.exit("ntpdig: no answer")
packets[0].posixize()  # as its report does before reading the offset
print("%.6f" % packets[0].adjust())
