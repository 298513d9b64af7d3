# Keeps the processor a little, then sleeps off it, then says so.
import time
total = 0
for i in range(200000):
    total += i * i
time.sleep(0.2)
print("busy done", total)
