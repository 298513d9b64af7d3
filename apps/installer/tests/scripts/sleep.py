# A long sleep that Ctrl-C ends: the program's task is off the processor while it sleeps.
import time
open("RAM:sleeping", "w").close()
started = time.monotonic()
try:
    time.sleep(600)
    print("slept")
except KeyboardInterrupt:
    print("interrupted", time.monotonic() - started < 300)
