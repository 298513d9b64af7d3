# The script's own threads: what they print reaches the output, also while the program's
# task sleeps, waits for them, or has ended the script.
import threading, time

def worker(n):
    print("thread", n)

threads = [threading.Thread(target=worker, args=(n,)) for n in range(4)]
for t in threads:
    t.start()
for t in threads:
    t.join()
print("joined")

done = threading.Event()
def sleeper():
    time.sleep(0.05)
    print("after a sleep in a thread")
    try:
        open("RAM:made-by-a-thread", "w")
    except OSError as e:
        print("a thread opens no platform name:", e)
    done.set()
threading.Thread(target=sleeper).start()
while not done.is_set():
    time.sleep(0.01)
print("main saw it")

def late():
    time.sleep(0.1)
    print("late thread")
threading.Thread(target=late).start()
print("script ends")
