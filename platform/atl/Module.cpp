#include "atl/Module.h"

#include "atl/ClassFactory.h"
#include "atl/Registrar.h"
#include "com/Automation.h"

#include <oleauto.h>

namespace platform::atl {

ComModule& Module()
{
    static ComModule module;
    return module;
}

void ComModule::Init(std::span<const ObjectEntry> objects, HINSTANCE instance)
{
    std::lock_guard<std::mutex> guard(factoryLock_);
    objects_ = objects;
    instance_ = instance;
    factories_.assign(objects.size(), nullptr);
}

void ComModule::Term()
{
    std::lock_guard<std::mutex> guard(factoryLock_);
    for (IClassFactory*& factory : factories_) {
        if (factory)
            factory->Release();
        factory = nullptr;
    }
}

std::wstring ComModule::ModulePath() const
{
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(instance_, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

LONG ComModule::Lock()
{
    return InterlockedIncrement(&locks_);
}

LONG ComModule::Unlock()
{
    return InterlockedDecrement(&locks_);
}

HRESULT ComModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    {
        std::lock_guard<std::mutex> guard(factoryLock_);
        for (size_t i = 0; i < objects_.size(); ++i) {
            if (*objects_[i].clsid != clsid)
                continue;
            if (!factories_[i]) {
                factories_[i] = new (std::nothrow) ClassFactory(objects_[i].create);
                if (!factories_[i])
                    return E_OUTOFMEMORY;
            }
            factory = factories_[i];
            factory->AddRef();  // held while the lock is released
            break;
        }
    }
    if (!factory)
        return CLASS_E_CLASSNOTAVAILABLE;
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

HRESULT ComModule::RegisterServer(bool typeLibrary)
{
    return Registration(true, typeLibrary);
}

HRESULT ComModule::UnregisterServer(bool typeLibrary)
{
    return Registration(false, typeLibrary);
}

HRESULT ComModule::Registration(bool registering, bool typeLibrary)
{
    const std::wstring path = ModulePath();
    if (path.empty())
        return HRESULT_FROM_WIN32(GetLastError());
    const RegistrarReplacements replacements{{L"MODULE", path}};
    for (const ObjectEntry& entry : objects_) {
        const HRESULT hr = RunRegistrarResource(instance_, entry.registryScript, replacements, registering);
        if (FAILED(hr))
            return hr;
    }
    if (!typeLibrary)
        return S_OK;
    // The type library of the module's resource TYPELIB 1.
    com::ComRef<ITypeLib> library;
    HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put());
    if (FAILED(hr))
        return hr;
    if (registering)
        return RegisterTypeLib(library.get(), const_cast<wchar_t*>(path.c_str()), nullptr);
    TLIBATTR* attributes = nullptr;
    hr = library->GetLibAttr(&attributes);
    if (FAILED(hr))
        return hr;
    hr = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum, attributes->lcid,
                           attributes->syskind);
    library->ReleaseTLibAttr(attributes);
    return hr;
}

}  // namespace platform::atl
