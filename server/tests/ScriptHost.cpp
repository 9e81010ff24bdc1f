/*
 * Runs VBScript source inside the test process and returns the lines it echoed and the first error
 * it met. RunVBScript creates the engine, hands it a Site and adds the name WScript; the engine
 * resolves that name through the Site and receives the EchoObject, whose Invoke appends to the
 * result's lines. Errors come back through the Site's OnScriptError. Both helpers live on
 * RunVBScript's stack and write into its result by reference, so the engine has to let go of them
 * before the function returns.
 */
#include "server/tests/ScriptHost.h"

#include "com/Automation.h"
#include "win/WideText.h"

#include <activscp.h>

#include <stdexcept>

using platform::com::CheckHr;
using platform::com::ComRef;
using platform::win::WideFromAnsi;

namespace servertest {
namespace {

// Not in the import library of the cross compiler.
constexpr IID kIID_IActiveScriptParse = {0xBB1A2AE2, 0xA4F9, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};

// WScript: Echo joins its arguments with blanks into one line.
class EchoObject final : public IDispatch {
public:
    explicit EchoObject(std::vector<std::string>& lines) : lines_(lines) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override { return --refs_; }  // lives on the host's stack

    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        // VBScript binds late and asks for the DISPID by name, in whatever letter case the script
        // uses. A count above 1 means named arguments, which Echo does not take.
        if (count != 1 || _wcsicmp(names[0], L"Echo") != 0) {
            for (UINT i = 0; i < count; ++i)
                ids[i] = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        ids[0] = 1;
        return S_OK;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (id != 1)
            return DISP_E_MEMBERNOTFOUND;
        std::string line;
        // DISPPARAMS holds the arguments last first, so the loop runs backwards: for Echo "a", 1
        // it reads rgvarg[1] and then rgvarg[0] and builds "a 1". With no arguments it adds an
        // empty line.
        for (UINT i = params->cArgs; i-- > 0;) {
            VARIANT text;
            VariantInit(&text);
            if (FAILED(VariantChangeType(&text, &params->rgvarg[i], 0, VT_BSTR)))
                return DISP_E_TYPEMISMATCH;
            // The index test puts the blank in even when the text so far is empty: Echo "", "x"
            // gives " x".
            if (!line.empty() || i + 1 != params->cArgs)
                line += ' ';
            line += platform::com::AnsiFromBstr(V_BSTR(&text));
            VariantClear(&text);
        }
        lines_.push_back(line);
        if (result)
            VariantInit(result);
        return S_OK;
    }

private:
    std::vector<std::string>& lines_;
    // Starts at 1 for the owner on the stack; nothing happens when the count reaches 0.
    ULONG refs_ = 1;
};

class Site final : public IActiveScriptSite {
public:
    Site(IDispatch* echo, std::string& error) : echo_(echo), error_(error) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IActiveScriptSite) {
            *object = static_cast<IActiveScriptSite*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override { return --refs_; }

    STDMETHODIMP GetLCID(LCID* lcid) override
    {
        *lcid = LOCALE_USER_DEFAULT;
        return S_OK;
    }
    STDMETHODIMP GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** info) override
    {
        if (_wcsicmp(name, L"WScript") != 0)
            return TYPE_E_ELEMENTNOTFOUND;
        // The mask says which of the two outputs the engine wants; the other pointer may be null
        // and is not touched.
        if (mask & SCRIPTINFO_IUNKNOWN) {
            *item = echo_;
            // The engine releases the item when it is done, so it gets a count of its own.
            echo_->AddRef();
        }
        if (mask & SCRIPTINFO_ITYPEINFO)
            *info = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    STDMETHODIMP OnStateChange(SCRIPTSTATE) override { return S_OK; }
    STDMETHODIMP OnScriptError(IActiveScriptError* scriptError) override
    {
        DWORD context = 0;
        ULONG line = 0;
        LONG column = 0;
        scriptError->GetSourcePosition(&context, &line, &column);
        EXCEPINFO info{};
        scriptError->GetExceptionInfo(&info);
        // An error source may postpone its texts; this call fills them in and has to come before
        // the description is read.
        if (info.pfnDeferredFillIn)
            info.pfnDeferredFillIn(&info);
        std::string text = platform::com::AnsiFromBstr(info.bstrDescription);
        // Without a description the code stands in for it, such as 0x80004005: 10 characters,
        // which fit the buffer.
        if (text.empty()) {
            char code[16];
            wsprintfA(code, "0x%08lX", static_cast<unsigned long>(info.scode));
            text = code;
        }
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        // The engine counts lines and columns from 0. Only the first error is kept.
        if (error_.empty())
            error_ = "line " + std::to_string(line + 1) + ", column " + std::to_string(column + 1) + ": " + text;
        return S_OK;  // the engine stops the script
    }
    STDMETHODIMP OnEnterScript() override { return S_OK; }
    STDMETHODIMP OnLeaveScript() override { return S_OK; }

private:
    // Borrowed without a count, so the echo object has to outlive the site.
    IDispatch* echo_;
    std::string& error_;
    ULONG refs_ = 1;
};

}  // namespace

ScriptRun RunVBScript(const std::string& source)
{
    ScriptRun run;
    // Locals are destroyed in reverse order: declared before the engine and parser, these two
    // still exist when those are released, however the function is left.
    EchoObject echo(run.lines);
    Site site(&echo, run.error);

    CLSID clsid;
    CheckHr(CLSIDFromProgID(L"VBScript", &clsid), "CLSIDFromProgID(VBScript)");
    ComRef<IActiveScript> engine;
    CheckHr(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                             reinterpret_cast<void**>(engine.put())),
            "the VBScript engine");
    ComRef<IActiveScriptParse> parser;
    CheckHr(engine->QueryInterface(kIID_IActiveScriptParse, reinterpret_cast<void**>(parser.put())),
            "IActiveScriptParse");
    CheckHr(engine->SetScriptSite(&site), "SetScriptSite");
    CheckHr(parser->InitNew(), "InitNew");
    CheckHr(engine->AddNamedItem(L"WScript", SCRIPTITEM_ISVISIBLE), "AddNamedItem");
    // In the started state the engine runs code as soon as it is parsed, so the script has
    // finished when ParseScriptText returns.
    CheckHr(engine->SetScriptState(SCRIPTSTATE_STARTED), "SetScriptState");

    const std::wstring code = WideFromAnsi(source);
    EXCEPINFO info{};
    const HRESULT hr =
        parser->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISVISIBLE, nullptr, &info);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    // Makes the engine drop its references to the site and to WScript while both still exist.
    engine->Close();
    // Covers a failure that never reached OnScriptError; an error recorded there, with its line
    // and column, is kept. The code is printed in decimal: 0x80004005 appears as 2147500037.
    if (FAILED(hr) && run.error.empty())
        run.error = "the script did not run (" + std::to_string(static_cast<unsigned long>(hr)) + ")";
    return run;
}

}  // namespace servertest
