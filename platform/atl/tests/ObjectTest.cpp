// The module's class factory, object lifetime and lock count, aggregation,
// IDispatch from the type library and the methods' boundary, on the test
// class of AtlTest.idl (the type library is this program's resource).
#include "atl/tests/TestObject.h"

#include "atl/ClassFactory.h"
#include "atl/Module.h"
#include "com/Automation.h"
#include "testenv/OuterObject.h"

#include <gtest/gtest.h>

using platform::atl::Module;
using platform::com::Apartment;
using platform::com::Bstr;
using platform::com::ComRef;
using platform::com::DispatchObject;
using platform::com::Variant;

namespace {

const platform::atl::ObjectEntry kObjects[] = {
    {&CLSID_AtlTestObject, 0, &platform::atl::CreateComObject<CAtlTestObject>},
};

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override { Module().Init(kObjects, GetModuleHandleW(nullptr)); }
    void TearDown() override
    {
        Module().Term();
        EXPECT_EQ(Module().LockCount(), 0);
        EXPECT_EQ(CAtlTestObject::living, 0);
    }

    ComRef<IClassFactory> Factory()
    {
        ComRef<IClassFactory> factory;
        EXPECT_EQ(
            Module().GetClassObject(CLSID_AtlTestObject, IID_IClassFactory, reinterpret_cast<void**>(factory.put())),
            S_OK);
        return factory;
    }

    Apartment apartment;
};

TEST_F(ModuleTest, ClassFactoryIsCachedAndItsReferencesAndLockServerKeepTheModule)
{
    ComRef<IClassFactory> factory;
    EXPECT_EQ(Module().GetClassObject(IID_IAtlTestObject, IID_IClassFactory, reinterpret_cast<void**>(factory.put())),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_FALSE(factory);

    factory = Factory();
    ComRef<IClassFactory> again = Factory();
    EXPECT_EQ(factory.get(), again.get());
    // A client's reference locks the module once, however many it holds.
    EXPECT_EQ(Module().LockCount(), 1);
    again = {};
    EXPECT_EQ(Module().LockCount(), 1);
    factory->LockServer(TRUE);
    factory->LockServer(TRUE);
    EXPECT_EQ(Module().LockCount(), 3);
    factory->LockServer(FALSE);
    factory->LockServer(FALSE);
    EXPECT_EQ(Module().CanUnloadNow(), S_FALSE);
    // The module's own reference alone does not lock it.
    factory = {};
    EXPECT_EQ(Module().CanUnloadNow(), S_OK);
    factory = Factory();
    factory->LockServer(TRUE);
    factory = {};
    EXPECT_EQ(Module().CanUnloadNow(), S_FALSE);
    Factory()->LockServer(FALSE);
    EXPECT_EQ(Module().CanUnloadNow(), S_OK);
}

TEST_F(ModuleTest, ObjectLocksTheModuleForItsLife)
{
    ComRef<IAtlTestObject> object;
    ASSERT_EQ(Factory()->CreateInstance(nullptr, IID_IAtlTestObject, reinterpret_cast<void**>(object.put())), S_OK);
    EXPECT_EQ(Module().LockCount(), 1);
    EXPECT_EQ(CAtlTestObject::living, 1);

    // One identity: IUnknown is the same pointer whichever interface asks.
    ComRef<IUnknown> unknown1, unknown2;
    ComRef<IDispatch> dispatch;
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown1.put())), S_OK);
    ASSERT_EQ(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.put())), S_OK);
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown2.put())), S_OK);
    EXPECT_EQ(unknown1.get(), unknown2.get());
    ComRef<IClassFactory> wrong;
    EXPECT_EQ(object->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(wrong.put())), E_NOINTERFACE);
    EXPECT_FALSE(wrong);

    object = {};
    unknown1 = {};
    unknown2 = {};
    EXPECT_EQ(Module().LockCount(), 1);  // dispatch still holds it
    dispatch = {};
    EXPECT_EQ(Module().LockCount(), 0);
    EXPECT_EQ(CAtlTestObject::living, 0);
}

TEST_F(ModuleTest, AggregatedObjectCountsOnTheOuterObject)
{
    testenv::OuterObject outer;
    ComRef<IAtlTestObject> refused;
    EXPECT_EQ(Factory()->CreateInstance(&outer, IID_IAtlTestObject, reinterpret_cast<void**>(refused.put())),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(CAtlTestObject::living, 0);

    ASSERT_EQ(Factory()->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), S_OK);
    EXPECT_EQ(outer.refs, 1u);
    EXPECT_EQ(Module().LockCount(), 1);

    // The inner object's interfaces count on the outer object and answer its
    // identity.
    IAtlTestObject* object = nullptr;
    ASSERT_EQ(outer.QueryInterface(IID_IAtlTestObject, reinterpret_cast<void**>(&object)), S_OK);
    EXPECT_EQ(outer.refs, 2u);
    IUnknown* identity = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
    identity->Release();
    long value = 0;
    EXPECT_EQ(object->get_Item(4, &value), S_OK);
    EXPECT_EQ(value, 40);
    object->Release();
    EXPECT_EQ(outer.refs, 1u);
    EXPECT_EQ(CAtlTestObject::living, 1);

    outer.ReleaseInner();
    EXPECT_EQ(CAtlTestObject::living, 0);
    EXPECT_EQ(Module().LockCount(), 0);
}

TEST_F(ModuleTest, DispatchAnswersFromTheTypeLibrary)
{
    ComRef<IDispatch> raw;
    ASSERT_EQ(Factory()->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(raw.put())), S_OK);
    UINT count = 0;
    EXPECT_EQ(raw->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);

    // Names without regard to letter case.
    struct Case {
        const wchar_t* name;
        HRESULT hr;
        DISPID id;
    };
    const Case cases[] = {
        {L"Item", S_OK, 1},
        {L"ECHO", S_OK, 2},
        {L"fail", S_OK, 3},
        {L"Nothing", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
    };
    for (const Case& c : cases) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
        DISPID id = 0;
        EXPECT_EQ(raw->GetIDsOfNames(IID_NULL, names, 1, 0, &id), c.hr) << c.name;
        EXPECT_EQ(id, c.id);
    }
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Item")};
    DISPID id = 0;
    EXPECT_EQ(raw->GetIDsOfNames(IID_IDispatch, names, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);

    // A property get with an argument, a method with an [out, retval] string.
    DispatchObject object(raw);
    EXPECT_EQ(object.Get("Item", {Variant(3)}).ToLong(), 30);
    EXPECT_EQ(object.Call("Echo", {Variant("text")}).ToText(), "text");
    // A number where the interface takes a string is converted by Invoke.
    EXPECT_EQ(object.Call("Echo", {Variant(12)}).ToText(), "12");
    EXPECT_THROW(object.Call("Echo"), platform::com::ComError);  // argument missing
}

TEST_F(ModuleTest, BoundaryGivesNeutralValueAndErrorTextAndSucceeds)
{
    ComRef<IAtlTestObject> object;
    ASSERT_EQ(Factory()->CreateInstance(nullptr, IID_IAtlTestObject, reinterpret_cast<void**>(object.put())), S_OK);
    struct Case {
        long how;
        long value;
        const char* text;
    };
    const Case cases[] = {
        {0, 7, "None"},
        {1, -1, "standard failure"},
        {2, -1, "There is not enough memory to complete the operation."},
        {3, -1, "Out of memory"},
        {4, -1, "An Error has occurred"},
        {5, -1, "platform failure"},
        {6, -1, "Error 0x80070005"},
    };
    for (const Case& c : cases) {
        long value = 0;
        EXPECT_EQ(object->Fail(c.how, &value), S_OK) << c.how;
        EXPECT_EQ(value, c.value) << c.how;
        Bstr text;
        object->get_LastError(text.put());
        EXPECT_EQ(text.ToAnsi(), c.text) << c.how;
    }
}

}  // namespace
