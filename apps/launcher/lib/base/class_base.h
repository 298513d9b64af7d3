#ifndef LAUNCHER_LIB_CLASS_BASE_H
#define LAUNCHER_LIB_CLASS_BASE_H
// The root of every class of the library: objects come zero-filled from the system's
// allocator (no memory raises "MEM"), answer their class name, and release what they hold
// in their destructor, which lets no exception out.
#include <cstddef>
#include <cstring>

namespace classlib {

// A zero-filled block of the system's memory; raises "MEM" when there is none.
void *AllocCleared(size_t size);
void FreeBlock(void *block);

class class_base {
public:
    virtual ~class_base() = default;
    virtual const char *className() const = 0;
    bool isSameClassAs(const char *name) const { return name && strcmp(className(), name) == 0; }
    // True for the object's class and every class it derives from.
    virtual bool isOfClass(const char *name) const { return name && strcmp(name, "class_base") == 0; }

    static void *operator new(size_t size) { return AllocCleared(size); }
    static void operator delete(void *block) { FreeBlock(block); }

protected:
    class_base() = default;
    class_base(const class_base &) = delete;
    class_base &operator=(const class_base &) = delete;
};

} // namespace classlib

// One line per class: its name and its place in the tree.
#define CLASSLIB_CLASS(Name, Base)                                                           \
    const char *className() const override { return #Name; }                                  \
    bool isOfClass(const char *name) const override {                                         \
        return (name && strcmp(name, #Name) == 0) || Base::isOfClass(name);                   \
    }

#endif
