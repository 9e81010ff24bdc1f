// The server at the COM boundary: its registry entries, exports, version
// resource and type library, creation by ProgID and CLSID, aggregation, and
// the module's lifetime.
#include "server/tests/ServerTest.h"

#include "server/VexamSrv.h"
#include "testenv/OuterObject.h"
#include "win/Handles.h"
#include "win/WideText.h"

#include <gtest/gtest.h>

#include <string>

using namespace servertest;
using platform::com::Bstr;
using platform::com::ComRef;
using platform::com::Variant;
using platform::win::AnsiFromWide;

namespace {

// The ids as the registry stores them, written apart from the CLSID_ and IID_ constants.
// ExpectRegistered ties the two forms together when it resolves the ProgID to
// CLSID_VexDBInterface.
const char kClsid[] = "{8E41B7D2-3C95-4A60-B7E8-1F2D9C6A4B03}";
const char kLibid[] = "{5A3E9C41-7B2D-4E8F-9A16-C4D07B3E2F58}";
const char kIid[] = "{C07D5E19-A84B-4F2C-8E31-6B9F0A2D7C45}";

// A value under HKEY_CLASSES_ROOT, or "<missing>".
std::string ClassesValue(const std::string& key, const char* name = nullptr)
{
    platform::win::RegKey k;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, k.put()) != ERROR_SUCCESS)
        return "<missing>";
    char data[1024] = "";
    // One byte less than the buffer, which starts zeroed, so the text ends in a null even if the
    // stored value has none.
    DWORD size = sizeof data - 1, type = 0;
    // The key exists but the value cannot be read: it was never set, or it is longer than the
    // buffer. RegistryTable expects this marker for the Programmable key, which has no default
    // value.
    if (RegQueryValueExA(k.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS)
        return "<no value>";
    return type == REG_SZ ? std::string(data) : "<not text>";
}

// Tells only whether the key opens for reading; whatever makes the open fail counts as not there.
bool ClassesKeyExists(const std::string& key)
{
    platform::win::RegKey k;
    return RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, k.put()) == ERROR_SUCCESS;
}

// One expected value. The value field holds what ClassesValue is to return, so it may be a marker
// such as "<no value>" instead of registry text.
struct RegistryEntry {
    std::string key;
    const char* name;  // null: the default value
    std::string value;
};

// What registration writes: the class, its two ProgIDs and the type library
// with its interface.
std::vector<RegistryEntry> RegistryTable()
{
    const std::string clsidKey = std::string("CLSID\\") + kClsid;
    // The DLL's path is expected twice: COM loads the server from InprocServer32, and the type
    // library's win32 key names the same file because the library is a resource of the DLL.
    const std::string dll = ServerDllPath();
    return {
        {"VexamSrv.VexDBInterface.1", nullptr, "VexDBInterface Class"},
        {"VexamSrv.VexDBInterface.1\\CLSID", nullptr, kClsid},
        {"VexamSrv.VexDBInterface", nullptr, "VexDBInterface Class"},
        {"VexamSrv.VexDBInterface\\CLSID", nullptr, kClsid},
        {"VexamSrv.VexDBInterface\\CurVer", nullptr, "VexamSrv.VexDBInterface.1"},
        {clsidKey, nullptr, "VexDBInterface Class"},
        {clsidKey + "\\ProgID", nullptr, "VexamSrv.VexDBInterface.1"},
        {clsidKey + "\\VersionIndependentProgID", nullptr, "VexamSrv.VexDBInterface"},
        {clsidKey + "\\Programmable", nullptr, "<no value>"},
        {clsidKey + "\\InprocServer32", nullptr, dll},
        {clsidKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {clsidKey + "\\TypeLib", nullptr, kLibid},
        {std::string("TypeLib\\") + kLibid + "\\1.0", nullptr, "VexamSrv 1.0 Type Library"},
        {std::string("TypeLib\\") + kLibid + "\\1.0\\0\\win32", nullptr, dll},
        {std::string("Interface\\") + kIid, nullptr, "IVexDBInterface"},
        {std::string("Interface\\") + kIid + "\\TypeLib", nullptr, kLibid},
    };
}

// Compares the raw entries first and then asks COM to resolve them, which proves that the keys
// also work together. The loop uses EXPECT, so one run reports every wrong entry.
void ExpectRegistered()
{
    for (const RegistryEntry& e : RegistryTable()) {
        const std::string value = ClassesValue(e.key, e.name);
        // Paths compare without letter case, as the file system does.
        EXPECT_EQ(_stricmp(value.c_str(), e.value.c_str()), 0)
            << e.key << " [" << (e.name ? e.name : "") << "] = " << value << ", expected " << e.value;
    }
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(L"VexamSrv.VexDBInterface", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_VexDBInterface);
    LPOLESTR progId = nullptr;
    // A failed ASSERT leaves only this function, and the calling test goes on. The answer is the
    // versioned ProgID, although the lookup above began with the name that has no version.
    ASSERT_EQ(ProgIDFromCLSID(CLSID_VexDBInterface, &progId), S_OK);
    EXPECT_EQ(AnsiFromWide(progId), "VexamSrv.VexDBInterface.1");
    // ProgIDFromCLSID allocates the string with the COM allocator and leaves it to the caller.
    CoTaskMemFree(progId);
}

class RegistrationTest : public ServerTest {};

// The registry is shared by the whole machine, so the test begins and ends with the server
// registered, the state that LoadRegTypeLib in the type library test needs too.
TEST_F(RegistrationTest, RegistrationWritesTheTableAndUnregistrationRemovesIt)
{
    ExpectRegistered();
    // Lets COM drop a server DLL that is loaded but no longer used, before its registration goes
    // away.
    CoFreeUnusedLibraries();

    // The /s switch matters: without it regsvr32 shows a message box and the test would wait for
    // someone to close it.
    ASSERT_EQ(RunRegsvr32("/u /s"), 0u);
    for (const RegistryEntry& e : RegistryTable())
        EXPECT_FALSE(ClassesKeyExists(e.key)) << e.key;
    // Unregistration must delete its own subkeys only, never the CLSID key that all classes share.
    EXPECT_TRUE(ClassesKeyExists("CLSID"));
    ComRef<IDispatch> object;
    EXPECT_EQ(CoCreateInstance(CLSID_VexDBInterface, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(object.put())),
              REGDB_E_CLASSNOTREG);

    // Registering again restores every entry, and one more time changes nothing.
    ASSERT_EQ(RunRegsvr32("/s"), 0u);
    ASSERT_EQ(RunRegsvr32("/s"), 0u);
    ExpectRegistered();
}

// Calls the DLL's exports directly, with no help from COM or the registry. The interface's id
// serves as a GUID that is no class, to show that DllGetClassObject checks what it is asked for.
TEST_F(RegistrationTest, ExportsByOrdinalAndClassObjects)
{
    HMODULE dll = LoadLibraryA(ServerDllPath().c_str());
    ASSERT_TRUE(dll);
    const char* names[] = {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"};
    // Ordinals start at 1 and follow the alphabetical order of the names, so ordinal 3 is
    // names[2], DllRegisterServer.
    for (int ordinal = 1; ordinal <= 4; ++ordinal) {
        FARPROC byName = GetProcAddress(dll, names[ordinal - 1]);
        EXPECT_TRUE(byName) << names[ordinal - 1];
        // MAKEINTRESOURCEA passes the ordinal in place of a name pointer. Two failed lookups would
        // compare equal here; the check of byName above catches that case.
        EXPECT_EQ(GetProcAddress(dll, MAKEINTRESOURCEA(ordinal)), byName) << ordinal;
    }
    using GetClassObjectFunction = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    // The step through void (*)() keeps GCC from warning about a cast between unlike function
    // types; the call itself uses the full signature with WINAPI.
    auto getClassObject = reinterpret_cast<GetClassObjectFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(dll, "DllGetClassObject")));
    ComRef<IClassFactory> factory;
    EXPECT_EQ(getClassObject(IID_IVexDBInterface, IID_IClassFactory, reinterpret_cast<void**>(factory.put())),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(getClassObject(CLSID_VexDBInterface, IID_IClassFactory, reinterpret_cast<void**>(factory.put())), S_OK);
    ComRef<IClassFactory> again;
    EXPECT_EQ(getClassObject(CLSID_VexDBInterface, IID_IClassFactory, reinterpret_cast<void**>(again.put())), S_OK);
    EXPECT_EQ(factory.get(), again.get());  // made once, cached
    // Both references must be gone before FreeLibrary, since releasing them afterwards would call
    // into code that is no longer mapped.
    factory = {};
    again = {};
    FreeLibrary(dll);
}

TEST_F(RegistrationTest, VersionResource)
{
    const std::string path = ServerDllPath();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));

    // VerQueryValue returns pointers into data, so nothing is freed here and data must outlive
    // every pointer taken from it.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first: MAKELONG(1, 5) is 0x00050001, read as 5.1, and
    // MAKELONG(0, 3) is read as 3.0. Together they are the 5, 1, 3, 0 of the strings below.
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD(MAKELONG(1, 5)));
    EXPECT_EQ(fixed->dwFileVersionLS, DWORD(MAKELONG(0, 3)));
    EXPECT_EQ(fixed->dwProductVersionMS, DWORD(MAKELONG(1, 5)));
    EXPECT_EQ(fixed->dwProductVersionLS, DWORD(MAKELONG(0, 3)));

    WORD* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    // The two words, written in hex and joined, name the string block that the queries below read:
    // 0409 and 04B0 give 040904B0.
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04B0);

    struct Entry {
        const char* name;
        const char* value;
    };
    const Entry entries[] = {
        {"FileDescription", "Vexamir Database COM Object"},
        {"FileVersion", "5, 1, 3, 0"},
        {"ProductVersion", "5, 1, 3, 0"},
        {"InternalName", "VexamSrv"},
        {"OriginalFilename", "VexamSrv.DLL"},
        {"ProductName", "VexamSrv Module"},
        {"OLESelfRegister", ""},
    };
    for (const Entry& e : entries) {
        char* value = nullptr;
        const std::string query = std::string("\\StringFileInfo\\040904B0\\") + e.name;
        ASSERT_TRUE(VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) << e.name;
        // The reported length may include the terminator, so strnlen finds the real end without
        // reading past the value. With length 0, possible for an empty entry such as
        // OLESelfRegister, value is not read at all.
        EXPECT_EQ(std::string(value, length ? strnlen(value, length) : 0), e.value) << e.name;
    }

    // Mapped as data, the DLL gives access to its resources while none of its code runs.
    HMODULE resources = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(resources);
    char name[64] = "";
    EXPECT_GT(LoadStringA(resources, 100, name, sizeof name), 0);
    EXPECT_STREQ(name, "VexamSrv");
    FreeLibrary(resources);
}

// The registered type library against the interface as the C++ clients see
// it: every member's name, DISPID, kind, parameters, vtable slot and help
// string.
TEST_F(RegistrationTest, TypeLibraryDeclaresTheEighteenMembers)
{
    ComRef<ITypeLib> library;
    // Version 1.0 with the neutral language, which is the 1.0\0\win32 key of RegistryTable;
    // without registration this call fails.
    ASSERT_EQ(LoadRegTypeLib(LIBID_VEXAMSRVLib, 1, 0, 0, library.put()), S_OK);
    Bstr name, help;
    // Index -1 asks for the name and help string of the library itself instead of one of its
    // types.
    ASSERT_EQ(library->GetDocumentation(-1, name.put(), help.put(), nullptr, nullptr), S_OK);
    EXPECT_EQ(name.ToAnsi(), "VEXAMSRVLib");
    EXPECT_EQ(help.ToAnsi(), "VexamSrv 1.0 Type Library");

    ComRef<ITypeInfo> coclass;
    ASSERT_EQ(library->GetTypeInfoOfGuid(CLSID_VexDBInterface, coclass.put()), S_OK);
    ASSERT_EQ(coclass->GetDocumentation(MEMBERID_NIL, name.put(), help.put(), nullptr, nullptr), S_OK);
    EXPECT_EQ(name.ToAnsi(), "VexDBInterface");
    EXPECT_EQ(help.ToAnsi(), "VexDBInterface Class");
    // The TYPEATTR belongs to the type info that returned it and has to go back to the same
    // object. The pointer is used for three type infos in turn, so each one is released before the
    // next is fetched.
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(coclass->GetTypeAttr(&attributes), S_OK);
    EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FCANCREATE);
    EXPECT_EQ(attributes->cImplTypes, 1);
    coclass->ReleaseTypeAttr(attributes);
    INT implFlags = 0;
    EXPECT_EQ(coclass->GetImplTypeFlags(0, &implFlags), S_OK);
    // The class implements one interface, at index 0, and the default flag makes it the one a
    // client gets when it names only the class.
    EXPECT_TRUE(implFlags & IMPLTYPEFLAG_FDEFAULT);

    ComRef<ITypeInfo> dispatch, vtable;
    ASSERT_EQ(library->GetTypeInfoOfGuid(IID_IVexDBInterface, dispatch.put()), S_OK);
    ASSERT_EQ(dispatch->GetTypeAttr(&attributes), S_OK);
    EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FDUAL);
    dispatch->ReleaseTypeAttr(attributes);
    ASSERT_EQ(dispatch->GetDocumentation(MEMBERID_NIL, name.put(), help.put(), nullptr, nullptr), S_OK);
    EXPECT_EQ(help.ToAnsi(), "IVexDBInterface Interface");
    HREFTYPE ref = 0;
    // A dual interface has two descriptions. The lookup by IID returns the dispatch one, and index
    // -1 leads from it to the vtable one, which lists the interface's own members with [out,
    // retval] as a real parameter. That is why the counts below include it.
    ASSERT_EQ(dispatch->GetRefTypeOfImplType(-1, &ref), S_OK);
    ASSERT_EQ(dispatch->GetRefTypeInfo(ref, vtable.put()), S_OK);

    struct Member {
        const char* name;
        INVOKEKIND kind;
        short parameters;  // [out, retval] included
    };
    // In DISPID order, which is the vtable order of IVexDBInterface.
    const Member members[] = {
        {"IsOpen", INVOKE_PROPERTYGET, 2},  {"IsSecurityEnabled", INVOKE_PROPERTYGET, 1},
        {"GetAssetName", INVOKE_FUNC, 3},   {"EnumAssets", INVOKE_FUNC, 3},
        {"Logon", INVOKE_FUNC, 4},          {"Open", INVOKE_FUNC, 3},
        {"FindAsset", INVOKE_FUNC, 5},      {"ExpandAsset", INVOKE_FUNC, 5},
        {"GetValues", INVOKE_FUNC, 5},      {"GetAssetLocation", INVOKE_FUNC, 3},
        {"ExpandLocation", INVOKE_FUNC, 4}, {"GetCompanyName", INVOKE_FUNC, 2},
        {"GetAssetID", INVOKE_FUNC, 3},     {"GetVersionInfo", INVOKE_FUNC, 1},
        {"Trace", INVOKE_FUNC, 1},          {"GetDBError", INVOKE_FUNC, 1},
        {"Close", INVOKE_FUNC, 1},          {"EnumAssetFieldNames", INVOKE_FUNC, 2},
    };
    ASSERT_EQ(vtable->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->typekind, TKIND_INTERFACE);
    EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
    EXPECT_EQ(attributes->cFuncs, WORD(std::size(members)));
    vtable->ReleaseTypeAttr(attributes);
    // The index i drives three checks: the DISPID is i + 1, the vtable slot is 7 + i, and the
    // order of the table is the order of declaration. A member inserted in the middle of the
    // interface therefore fails for all that follow it.
    for (UINT i = 0; i < std::size(members); ++i) {
        const Member& m = members[i];
        FUNCDESC* f = nullptr;
        ASSERT_EQ(vtable->GetFuncDesc(i, &f), S_OK);
        EXPECT_EQ(f->memid, MEMBERID(i + 1)) << m.name;
        EXPECT_EQ(f->invkind, m.kind) << m.name;
        EXPECT_EQ(f->cParams, m.parameters) << m.name;
        // Seven slots come first, three of IUnknown and four of IDispatch. With 4-byte pointers
        // IsOpen sits at offset 28 and the last member, i = 17, at 96.
        EXPECT_EQ(f->oVft, short((7 + i) * sizeof(void*))) << m.name;
        // The last parameter of every member but Trace and Close is [out, retval].
        const bool retval =
            f->cParams > 0 && (f->lprgelemdescParam[f->cParams - 1].paramdesc.wParamFlags & PARAMFLAG_FRETVAL);
        EXPECT_EQ(retval, std::string(m.name) != "Trace" && std::string(m.name) != "Close") << m.name;
        vtable->ReleaseFuncDesc(f);
        ASSERT_EQ(vtable->GetDocumentation(MEMBERID(i + 1), name.put(), help.put(), nullptr, nullptr), S_OK);
        EXPECT_EQ(name.ToAnsi(), m.name);
        const char* kind = m.kind == INVOKE_PROPERTYGET ? "property " : "method ";
        EXPECT_EQ(help.ToAnsi(), kind + std::string(m.name));

        // Late binding finds the member by its name in any letter case.
        std::wstring lower = platform::win::WideFromAnsi(m.name);
        // Lowers the string in place, so it works on the wide copy and leaves the table's name
        // alone.
        CharLowerW(lower.data());
        LPOLESTR names[] = {lower.data()};
        DISPID id = 0;
        EXPECT_EQ(dispatch->GetIDsOfNames(names, 1, &id), S_OK);
        EXPECT_EQ(id, DISPID(i + 1)) << m.name;
    }
}

// GetModuleHandle adds no reference, so asking does not itself keep the DLL loaded. The result is
// null once the DLL is gone.
HMODULE LoadedServer()
{
    return GetModuleHandleA(ServerDllPath().c_str());
}

// Asks the DLL what COM asks before unloading it: S_OK when nothing holds the module, S_FALSE
// while something does. E_UNEXPECTED means the export was not found, so that case cannot pass for
// either answer.
HRESULT CanUnloadNow()
{
    using Function = HRESULT(WINAPI*)();
    auto function =
        reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(LoadedServer(), "DllCanUnloadNow")));
    return function ? function() : E_UNEXPECTED;
}

// Run in a process of their own (server_lifetime_tests): each starts from a
// module that no client of the process holds.
class LifetimeTest : public ServerTest {};

// Follows the module through a whole life: not loaded, loaded by the first creation, held by two
// objects, released, unloaded and loaded once more.
TEST_F(LifetimeTest, CreatedByProgIdAndClsidAndUnloadedAfterTheLastRelease)
{
    CoFreeUnusedLibraries();
    ASSERT_FALSE(LoadedServer());

    platform::com::DispatchObject byProgId = NewServer();
    ASSERT_TRUE(LoadedServer());
    ComRef<IVexDBInterface> byClsid;
    ASSERT_EQ(CoCreateInstance(CLSID_VexDBInterface, nullptr, CLSCTX_INPROC_SERVER, IID_IVexDBInterface,
                               reinterpret_cast<void**>(byClsid.put())),
              S_OK);
    // The cast makes both sides pointers to the same interface, so that different addresses mean
    // different objects.
    EXPECT_NE(static_cast<IDispatch*>(byClsid.get()), byProgId.get());  // two objects
    // The versioned ProgID makes the same class.
    EXPECT_NO_THROW(platform::com::DispatchObject::Create("VexamSrv.VexDBInterface.1"));

    // Early and late binding reach the same methods.
    Bstr version;
    EXPECT_EQ(byClsid->GetVersionInfo(version.put()), S_OK);
    EXPECT_EQ(version.ToAnsi(), byProgId.Call("GetVersionInfo").ToText());

    // The temporary object from the versioned ProgID is gone already; the two named ones remain.
    // Releasing the first must not change the answer, only releasing the last may.
    EXPECT_EQ(CanUnloadNow(), S_FALSE);
    byClsid = {};
    EXPECT_EQ(CanUnloadNow(), S_FALSE);
    byProgId = {};
    EXPECT_EQ(CanUnloadNow(), S_OK);
    // S_OK by itself unloads nothing: the DLL stays mapped until COM asks and frees it in this
    // call.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(LoadedServer());

    // Loaded again on the next creation, with its type information anew.
    EXPECT_EQ(NewServer().Get("IsOpen", {Variant(0)}).ToLong(), 0);
}

// A client may keep the class factory and make objects with it later: while
// it holds the factory the module is in use and stays loaded.
TEST_F(LifetimeTest, HeldClassFactoryKeepsTheModuleLoaded)
{
    CoFreeUnusedLibraries();
    ASSERT_FALSE(LoadedServer());
    ComRef<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_VexDBInterface, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(factory.put())),
              S_OK);
    // No object exists yet, so the factory alone must make the module count as in use. Otherwise
    // the next call would unload the code behind the pointer held here.
    ASSERT_EQ(CanUnloadNow(), S_FALSE);
    CoFreeUnusedLibraries();
    ASSERT_TRUE(LoadedServer());

    ComRef<IVexDBInterface> object;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IVexDBInterface, reinterpret_cast<void**>(object.put())), S_OK);
    object = {};
    // The object's release gives back only its own count; the factory's still stands.
    EXPECT_EQ(CanUnloadNow(), S_FALSE);
    factory = {};
    EXPECT_EQ(CanUnloadNow(), S_OK);
    CoFreeUnusedLibraries();
    EXPECT_FALSE(LoadedServer());
}

// Checks the COM rules for aggregation: the inner object lends its interfaces to the outer one,
// which owns the reference count and the identity.
TEST_F(LifetimeTest, AggregatedObjectCountsOnItsOuterObject)
{
    testenv::OuterObject outer;
    ComRef<IVexDBInterface> refused;
    // An aggregated object may be requested as IUnknown only, because the outer object needs the
    // inner's own IUnknown to control its life. Any other interface has to be refused.
    EXPECT_EQ(CoCreateInstance(CLSID_VexDBInterface, &outer, CLSCTX_INPROC_SERVER, IID_IVexDBInterface,
                               reinterpret_cast<void**>(refused.put())),
              CLASS_E_NOAGGREGATION);
    ASSERT_EQ(CoCreateInstance(CLSID_VexDBInterface, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&outer.inner)),
              S_OK);
    // Creation leaves no count on the outer object; if the inner one kept such a count, the two
    // would hold each other alive.
    EXPECT_EQ(outer.refs, 1u);

    IVexDBInterface* object = nullptr;
    ASSERT_EQ(outer.QueryInterface(IID_IVexDBInterface, reinterpret_cast<void**>(&object)), S_OK);
    EXPECT_EQ(outer.refs, 2u);
    IUnknown* identity = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    // Asking the inner object's interface for IUnknown must lead to the outer object, as a client
    // sees the two as one.
    EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
    identity->Release();
    Bstr text;
    EXPECT_EQ(object->GetDBError(text.put()), S_OK);
    EXPECT_EQ(text.ToAnsi(), "None");
    // Late-bound through the aggregate.
    EXPECT_EQ(platform::com::DispatchObject(ComRef<IDispatch>(object, true)).Get("IsOpen", {Variant(1)}).ToLong(), 0);
    object->Release();
    EXPECT_EQ(outer.refs, 1u);

    // The outer count is back at 1, but the inner object still exists and holds the module until
    // ReleaseInner.
    EXPECT_EQ(CanUnloadNow(), S_FALSE);
    outer.ReleaseInner();
    EXPECT_EQ(CanUnloadNow(), S_OK);
}

}  // namespace
