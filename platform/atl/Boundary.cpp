#include "atl/Boundary.h"

#include "error/Error.h"
#include "mfc/CException.h"

#include <cstdio>
#include <exception>
#include <new>

namespace platform::atl {
namespace {

const char kUnknownError[] = "An Error has occurred";
const char kNoMemory[] = "Out of memory";

std::string MessageOf(CException* e)
{
    char text[512] = "";
    const BOOL has = e->GetErrorMessage(text, sizeof text);
    e->Delete();
    return has && text[0] ? std::string(text) : std::string(kUnknownError);
}

}  // namespace

std::string CaughtExceptionText() noexcept
{
    try {
        try {
            throw;
        } catch (CException* e) {
            return MessageOf(e);
        } catch (const std::bad_alloc&) {
            return kNoMemory;
        } catch (const platform::Error& e) {
            // The platform's errors: their text, or their code when they have none.
            if (e.what()[0])
                return e.what();
            char code[32];
            snprintf(code, sizeof code, "Error 0x%08lX", static_cast<unsigned long>(e.Code()));
            return code;
        } catch (const std::exception& e) {
            return e.what()[0] ? e.what() : kUnknownError;
        } catch (...) {
            return kUnknownError;
        }
    } catch (...) {
        // No memory left even for the text.
        return {};
    }
}

HRESULT CaughtExceptionResult() noexcept
{
    try {
        throw;
    } catch (CMemoryException* e) {
        e->Delete();
        return E_OUTOFMEMORY;
    } catch (CException* e) {
        e->Delete();
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace platform::atl
