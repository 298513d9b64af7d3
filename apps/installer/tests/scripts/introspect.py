# The module as a script sees it: its functions with their documentation, then its
# integer constants, each in the module's own order.
import installer

for name, value in vars(installer).items():
    if name.startswith("__"):
        continue
    if callable(value):
        print("%s: %s" % (name, value.__doc__))
    else:
        print("%s = %d (%#x)" % (name, value, value))
