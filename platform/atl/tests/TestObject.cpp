#include "atl/tests/TestObject.h"

#include "atl/Boundary.h"
#include "com/Automation.h"
#include "mfc/CException.h"

#include <stdexcept>

int CAtlTestObject::living = 0;

platform::atl::TypeInfoCache& AtlTestTypeInfo()
{
    static platform::atl::TypeInfoCache cache(IID_IAtlTestObject);
    return cache;
}

STDMETHODIMP CAtlTestObject::get_Item(long index, long* value)
{
    *value = index * 10;
    return S_OK;
}

STDMETHODIMP CAtlTestObject::Echo(BSTR text, BSTR* result)
{
    *result = SysAllocString(text ? text : L"");
    return S_OK;
}

// Throws what how names; the boundary answers -1 and keeps the text.
STDMETHODIMP CAtlTestObject::Fail(long how, long* value)
try {
    *value = 7;
    switch (how) {
    case 1:
        throw std::runtime_error("standard failure");
    case 2:
        throw new CMemoryException;
    case 3:
        throw std::bad_alloc();
    case 4:
        throw 42;
    case 5:
        throw platform::com::ComError(E_FAIL, "platform failure");
    case 6:
        throw platform::Error(E_ACCESSDENIED, "");
    }
    return S_OK;
} catch (...) {
    return platform::atl::Failed(*this, platform::atl::Neutral(value, -1));
}

STDMETHODIMP CAtlTestObject::get_LastError(BSTR* text)
{
    *text = platform::com::Bstr(error_).release();
    return S_OK;
}
