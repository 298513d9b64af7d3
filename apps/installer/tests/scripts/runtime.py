# What the embedded interpreter is: the machine's byte order, where its library comes
# from, and that nothing of the host's environment reaches it.
import sys, struct, encodings, site
print("byteorder", sys.byteorder)
print("struct", struct.unpack(">I", struct.pack(">I", 0x01020304))[0] == 0x01020304)
print("encodings", encodings.__file__)
print("site", site.__file__)
print("file", __file__)
print("path", "|".join(sys.path))
print("isolated", sys.flags.isolated, sys.flags.ignore_environment, sys.flags.no_user_site)
try:
    import intruder
except ImportError:
    print("intruder unreachable")
import installer
print("installer", installer.__name__)
