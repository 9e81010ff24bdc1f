// The COM module of an in-process server: its object map, the lock count
// that tells the COM library when the module may unload, the cached class
// factory of each class, and registration from the module's own registrar
// scripts and type library. One module per DLL: Module().
#pragma once

#include <windows.h>
#include <objbase.h>

#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace platform::atl {

// Makes an object of a class: aggregated when outer is given.
using CreatorFunction = HRESULT (*)(IUnknown* outer, REFIID iid, void** object);

// One creatable class of the module.
struct ObjectEntry {
    const CLSID* clsid;
    UINT registryScript;  // REGISTRY resource of its registrar script
    CreatorFunction create;
};

class ComModule {
public:
    ComModule() = default;
    ComModule(const ComModule&) = delete;
    ComModule& operator=(const ComModule&) = delete;

    // At load: the classes and the module's instance handle. The module's
    // type library is its resource TYPELIB 1.
    void Init(std::span<const ObjectEntry> objects, HINSTANCE instance);
    // At unload: frees the cached class factories.
    void Term();

    HINSTANCE Instance() const { return instance_; }
    // The full path of the module file.
    std::wstring ModulePath() const;

    // Interlocked; each answers the count after the change.
    LONG Lock();
    LONG Unlock();
    LONG LockCount() const { return locks_; }

    // DllGetClassObject: the class factory of clsid (made once and cached),
    // or CLASS_E_CLASSNOTAVAILABLE.
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);

    // DllCanUnloadNow: S_OK when nothing is locked, else S_FALSE.
    HRESULT CanUnloadNow() const { return locks_ == 0 ? S_OK : S_FALSE; }

    // DllRegisterServer / DllUnregisterServer: every class's registrar
    // script with %MODULE% set to the module path, then (when asked) the
    // type library. The first failing HRESULT is returned.
    HRESULT RegisterServer(bool typeLibrary);
    HRESULT UnregisterServer(bool typeLibrary);

private:
    HRESULT Registration(bool registering, bool typeLibrary);

    std::span<const ObjectEntry> objects_;
    HINSTANCE instance_ = nullptr;
    volatile LONG locks_ = 0;
    std::mutex factoryLock_;                 // client threads may ask for class objects at once
    std::vector<IClassFactory*> factories_;  // one per object entry, made on first use
};

ComModule& Module();

}  // namespace platform::atl
