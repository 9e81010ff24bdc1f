// GetAssetName of every asset and EnumAssets of all of them, called from
// VBScript on VexamSrv.dll, against the bare statements that the two
// methods issue run through the ODBC API in the same program, and the ratio
// of each pair; the same calls made early-bound from C++ show how much of
// the difference is the script's. A benchmark, not a test: run it with
// build/server/run-server-bench [assets] [rounds].
#include "tools/script/ScriptHost.h"

#include "assetdb/AuditDB.h"
#include "com/Automation.h"
#include "server/VexamSrv.h"
#include "testenv/HostPaths.h"
#include "win/Handles.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

int Report(LPCTSTR text, UINT, DWORD)
{
    std::fprintf(stderr, "message: %s\n", text);
    return 0;
}

// The best of five runs, in seconds.
double Best(const std::function<void()>& body)
{
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// The server DLL registered for the run.
class Registration {
public:
    explicit Registration(const std::string& path) : module_(LoadLibraryA(path.c_str()))
    {
        if (!module_ || Call("DllRegisterServer") != S_OK)
            throw std::runtime_error("VexamSrv.dll does not register: " + path);
    }
    ~Registration()
    {
        Call("DllUnregisterServer");
        FreeLibrary(module_);
    }

private:
    HRESULT Call(const char* name)
    {
        auto entry = reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(module_, name));
        return entry ? entry() : E_FAIL;
    }
    HMODULE module_;
};

// One bare ODBC connection and the statements the two methods issue.
class BareQueries {
public:
    BareQueries()
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        SQLCHAR out[1024];
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)"DSN=Vexam", SQL_NTS, out, sizeof out, &length,
                                            SQL_DRIVER_NOPROMPT)))
            throw std::runtime_error("the bare connection failed");
    }
    ~BareQueries()
    {
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }

    // The asset cache's read of one asset: every column, as text.
    std::string AssetRow(DWORD asset)
    {
        const std::string sql =
            "select _NAME,_LOCATION,_STATUS,_CAT,_MAKE,_MODEL,_SERIAL,_MACADDR,_IPADDR,_AUDDATE from ASSET where _ID=" +
            std::to_string(asset);
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
        std::string name;
        if (SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS)) && SQL_SUCCEEDED(SQLFetch(stmt))) {
            char buffer[256];
            for (SQLUSMALLINT column = 1; column <= 10; ++column) {
                SQLLEN got = 0;
                SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &got);
                if (column == 1 && got > 0)
                    name.assign(buffer, size_t(got));
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return name;
    }

    // Every asset ID in name order.
    std::vector<DWORD> AssetIds()
    {
        std::vector<DWORD> ids;
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
        if (SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)"select _ID from ASSET order by _NAME", SQL_NTS)))
            while (SQL_SUCCEEDED(SQLFetch(stmt))) {
                SQLINTEGER id = 0;
                SQLLEN got = 0;
                SQLGetData(stmt, 1, SQL_C_SLONG, &id, 0, &got);
                ids.push_back(DWORD(id));
            }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return ids;
    }

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
};

// A script that opens the data source, runs body rounds times and closes.
std::string Script(int rounds, const std::string& body)
{
    return "Set db = CreateObject(\"VexamSrv.VexDBInterface\")\n"
           "id = db.Open(\"\", \"\")\n"
           "For r = 1 To " +
           std::to_string(rounds) + "\n" + body +
           "Next\n"
           "db.Close id\n"
           "WScript.Echo last\n";
}

// Seconds of the rounds alone: the script with them less the script without.
double ScriptSeconds(int rounds, const std::string& body, const std::string& expected)
{
    const double empty = Best([&] { scripthost::RunVBScript(Script(0, body)); });
    std::string got;
    const double full = Best([&] {
        const scripthost::ScriptRun run = scripthost::RunVBScript(Script(rounds, body));
        got = run.error.empty() && !run.lines.empty() ? run.lines.back() : run.error;
    });
    if (got != expected)
        throw std::runtime_error("the script answered " + got + ", not " + expected);
    return std::max(full - empty, 1e-9);
}

}  // namespace

int main(int argc, char** argv)
try {
    const int assets = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    platform::com::Apartment apartment;
    Registration registration(testenv::WindowsPathOfHostPath(testenv::RequiredEnvironment("VEXAMSRV_DLL")));

    // The inventory: assets named asset0001 and on, spread over three
    // locations.
    {
        CAuditDB db(nullptr);
        db.SetMessageCallback(&Report, 0);
        if (!db.Open("DSN=Vexam", "Admin", 4))
            throw std::runtime_error("the test database did not open");
        const DWORD locations[] = {db.AddLocationPath("North"), db.AddLocationPath("South"),
                                   db.AddLocationPath("North\\East")};
        for (int i = 1; i <= assets; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "asset%04d", i);
            db.AddAsset(name, locations[i % 3], 0, CTime());
        }
        db.Close();
    }

    BareQueries bare;
    const std::vector<DWORD> ids = bare.AssetIds();
    if (int(ids.size()) != assets)
        throw std::runtime_error("the inventory has " + std::to_string(ids.size()) + " assets");
    const DWORD first = *std::min_element(ids.begin(), ids.end()), last = *std::max_element(ids.begin(), ids.end());
    char lastName[32];
    std::snprintf(lastName, sizeof lastName, "asset%04d", assets);

    // GetAssetName of every asset, one by one (each a read of its row).
    const double scriptNames = ScriptSeconds(rounds,
                                             "For a = " + std::to_string(first) + " To " + std::to_string(last) +
                                                 "\nlast = db.GetAssetName(id, a)\nNext\n",
                                             lastName);
    std::string bareName;
    const double bareNames = Best([&] {
        for (int r = 0; r < rounds; ++r)
            for (DWORD a = first; a <= last; ++a)
                bareName = bare.AssetRow(a);
    });

    // EnumAssets of every asset: the ordered ID list, then each asset's row.
    const std::string lastLine = std::string(lastName) + "|3|1|" + std::to_string(last);
    const double scriptLists =
        ScriptSeconds(rounds, "list = db.EnumAssets(id, 0)\nlast = list(UBound(list))\n", lastLine);
    const double bareLists = Best([&] {
        for (int r = 0; r < rounds; ++r)
            for (DWORD a : bare.AssetIds())
                bareName = bare.AssetRow(a);
    });

    // The same calls early-bound from C++.
    platform::com::ComRef<IVexDBInterface> server;
    if (FAILED(CoCreateInstance(CLSID_VexDBInterface, nullptr, CLSCTX_INPROC_SERVER, IID_IVexDBInterface,
                                reinterpret_cast<void**>(server.put()))))
        throw std::runtime_error("VexDBInterface is not created");
    long instance = 0;
    platform::com::Bstr empty("");
    server->Open(empty.get(), empty.get(), &instance);
    const double earlyNames = Best([&] {
        for (int r = 0; r < rounds; ++r)
            for (DWORD a = first; a <= last; ++a) {
                BSTR name = nullptr;
                server->GetAssetName(instance, long(a), &name);
                SysFreeString(name);
            }
    });
    const double earlyLists = Best([&] {
        for (int r = 0; r < rounds; ++r) {
            VARIANT list;
            VariantInit(&list);
            server->EnumAssets(instance, 0, &list);
            VariantClear(&list);
        }
    });
    server->Close(instance);

    const double calls = double(rounds) * assets;
    std::printf("%d assets, %d rounds; microseconds per asset\n", assets, rounds);
    std::printf("GetAssetName  VBScript %7.1f  early-bound %7.1f  bare ODBC %7.1f  ratio VBScript/bare %.2f\n",
                scriptNames / calls * 1e6, earlyNames / calls * 1e6, bareNames / calls * 1e6, scriptNames / bareNames);
    std::printf("EnumAssets    VBScript %7.1f  early-bound %7.1f  bare ODBC %7.1f  ratio VBScript/bare %.2f\n",
                scriptLists / calls * 1e6, earlyLists / calls * 1e6, bareLists / calls * 1e6, scriptLists / bareLists);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
}
