// The module of VexamSrv.dll: its start and end, the object map with its one
// class, and the four exports of an in-process COM server.
#include "atl/ComObject.h"
#include "atl/Module.h"
#include "server/VexDBInterface.h"
#include "server/VexamSrv.h"
#include "server/VexamSrvPrivate.h"
#include "server/resource.h"

using platform::atl::Module;

namespace vexamsrv {

platform::atl::TypeInfoCache& TypeInfo(TypeInfoId id)
{
    static platform::atl::TypeInfoCache caches[LAST_tid] = {
        platform::atl::TypeInfoCache(IID_IVexDBInterface),
    };
    return caches[id];
}

void ClearTypeInfo()
{
    for (int id = 0; id < LAST_tid; ++id)
        TypeInfo(TypeInfoId(id)).Clear();
}

}  // namespace vexamsrv

namespace {

const platform::atl::ObjectEntry kObjects[] = {
    {&CLSID_VexDBInterface, IDR_VEXDBINTERFACE, &platform::atl::CreateComObject<CVexDBInterface>},
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        Module().Init(kObjects, instance);
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        // Unloaded by the COM library while the process lives on. (At process
        // exit nothing is freed: other threads are gone mid-way.)
        Module().Term();
        vexamsrv::ClearTypeInfo();
    }
    return TRUE;
}

STDAPI DllCanUnloadNow()
{
    return Module().CanUnloadNow();
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return Module().GetClassObject(clsid, iid, object);
}

STDAPI DllRegisterServer()
{
    return Module().RegisterServer(true);
}

STDAPI DllUnregisterServer()
{
    return Module().UnregisterServer(true);
}
