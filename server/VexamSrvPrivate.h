// Inside VexamSrv.dll: the type information of its interfaces, loaded once
// from the module's own type library and shared by every object.
#pragma once

#include "atl/Dispatch.h"

namespace vexamsrv {

enum TypeInfoId { IVexDBInterface_tid, LAST_tid };

platform::atl::TypeInfoCache& TypeInfo(TypeInfoId id);

// For DispatchImpl.
inline platform::atl::TypeInfoCache& VexDBInterfaceTypeInfo()
{
    return TypeInfo(IVexDBInterface_tid);
}

// Lets every cached type information go (module unload).
void ClearTypeInfo();

}  // namespace vexamsrv
