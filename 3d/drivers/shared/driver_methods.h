// The 3D driver interface as a driver implements it: each method's function type (the
// interface first), the answers of methods a driver leaves alone, the "main" vector
// built from a driver's table and the driver library's frame record. A driver keeps
// only its table: which of its functions fills each slot.
#ifndef Z3D_DRIVER_METHODS_H
#define Z3D_DRIVER_METHODS_H

#include <zelt3d/zelt3d.h>
#include <interfaces/zelt3dgfx.h>
#include <proto/exec.h>
#include <tavro/frame.h>
#include <type_traits>

namespace z3d_driver {

template <typename Sig> struct WithSelf;
template <typename R, typename... A> struct WithSelf<R(A...)> { using type = R(Z3D_DriverInterface *, A...); };

// z3d_driver::Z3DDrv_SetState is the function type of the SetState slot.
#define Z3D_DRIVER_FUNCTION_TYPE(slot, name, sig) using name = WithSelf<sig>::type;
Z3D_DRIVER_METHODS(Z3D_DRIVER_FUNCTION_TYPE, Z3D_DRIVER_RESERVED)
#undef Z3D_DRIVER_FUNCTION_TYPE

// Each slot's name as a template argument: k_Z3DDrv_SetState.
#define Z3D_DRIVER_SLOT_NAME(slot, name, sig) constexpr char k_##name[] = #name;
Z3D_DRIVER_METHODS(Z3D_DRIVER_SLOT_NAME, Z3D_DRIVER_RESERVED)
#undef Z3D_DRIVER_SLOT_NAME

// A method whose part of the driver is not there yet answers as a driver that cannot
// serve the call.
template <typename Sig> struct NotServed;
template <typename R, typename... A> struct NotServed<R(A...)> {
    static R fn(Z3D_DriverInterface *, A...) {
        if constexpr (std::is_same_v<R, LONG>) return Z3DERR_OldDriver;
        else if constexpr (!std::is_void_v<R>) return R(0);
    }
};

// A method with one answer whatever it is given.
template <typename Sig, LONG Value> struct Constant;
template <typename... A, LONG Value> struct Constant<LONG(A...), Value> {
    static LONG fn(Z3D_DriverInterface *, A...) { return Value; }
};

// What fills slot Name in the vector of Driver (the driver's own record, declared with
// Z3D_DRIVER_TABLE): not served unless the driver's table says otherwise with
// Z3D_DRIVER_SERVES or Z3D_DRIVER_ANSWERS.
template <typename Driver, const char *Name, typename Sig> struct Method {
    static constexpr auto fn = Driver::template Fill<Name, Sig>::fn;
};

#define Z3D_DRIVER_ENTRY(slot, name, sig) , TAVRO_SLOT(Z3D_DriverInterface, name, (Method<Driver, k_##name, sig>::fn))
// The table itself rather than MainVector, so that the frame record is a constant.
template <const char *Module, typename... E>
constexpr const APTR *kVectorOf =
    tavro::frame::MainTable<Z3D_DriverInterface, Z3D_DRIVER_SLOTS, Module, tavro::frame::Counting::Counted,
                            tavro::frame::SlotList<E...>, std::make_integer_sequence<int, Z3D_DRIVER_SLOTS>>::vector;
template <typename Driver, const char *Module>
constexpr const APTR *kMainVector = kVectorOf<Module Z3D_DRIVER_METHODS(Z3D_DRIVER_ENTRY, Z3D_DRIVER_RESERVED)>;
#undef Z3D_DRIVER_ENTRY

// The library's frame record: a plain library whose base is the frame's own.
struct LibraryRecord {
    const char *versionText;
    UWORD version, revision;
    const FrameDependency *needs;
    BOOL (*init)(FrameBase *);
    void (*expunge)(FrameBase *);
};
template <typename Driver, const char *Module> constexpr FrameSpecRecord LibrarySpec(const LibraryRecord &l) {
    FrameSpecRecord spec = {};
    spec.name = Module;
    spec.versionText = l.versionText;
    spec.version = l.version;
    spec.revision = l.revision;
    spec.baseSize = sizeof(FrameBase);
    spec.type = NT_LIBRARY;
    spec.mainVector = kMainVector<Driver, Module>;
    spec.dependencies = l.needs;
    spec.init = l.init;
    spec.expunge = l.expunge;
    return spec;
}

// The board's 2D driver that the last probe found, held until the next probe or the
// expunge; its interface is kept in the driver's variable too (gGfx), where its parts
// reach it.
struct GfxHold {
    Z3D_GfxDriverInterface **iface;
    Library *library = nullptr;

    void Release() {
        if (*iface) IExec->DropInterface(reinterpret_cast<Interface *>(*iface));
        if (library) IExec->CloseLibrary(library);
        *iface = nullptr;
        library = nullptr;
    }
    // Takes gfx's "main" interface; the last probe wins and the one before is let go.
    bool Take(Library *gfx) {
        if (!gfx) return false;
        Library *lib = IExec->OpenLibrary(gfx->lib_Node.ln_Name, 0);
        if (!lib) return false;
        auto *found = reinterpret_cast<Z3D_GfxDriverInterface *>(IExec->GetInterface(lib, "main", 1, nullptr));
        if (!found) {
            IExec->CloseLibrary(lib);
            return false;
        }
        Release();
        *iface = found;
        library = lib;
        return true;
    }
};

} // namespace z3d_driver

// Declares a driver's function for the slot name: Z3D_DRIVER_DECLARE(SetState, SetState).
#define Z3D_DRIVER_DECLARE(name, function) ::z3d_driver::Z3DDrv_##name function;
// The driver's record of what fills its slots, named Driver in the scope that gives its
// table with the two below.
#define Z3D_DRIVER_TABLE                                                                                           \
    struct Driver {                                                                                                \
        template <const char *Name, typename Sig> struct Fill {                                                    \
            static constexpr auto fn = ::z3d_driver::NotServed<Sig>::fn;                                          \
        };                                                                                                         \
    }
// The driver's function fills slot name.
#define Z3D_DRIVER_SERVES(name, function)                                                                          \
    template <typename Sig> struct Driver::Fill<::z3d_driver::k_Z3DDrv_##name, Sig> {                               \
        static constexpr auto fn = function;                                                                        \
    };
// Slot name answers value whatever it is given.
#define Z3D_DRIVER_ANSWERS(name, value)                                                                            \
    template <typename Sig> struct Driver::Fill<::z3d_driver::k_Z3DDrv_##name, Sig> {                               \
        static constexpr auto fn = ::z3d_driver::Constant<Sig, value>::fn;                                        \
    };

#endif
