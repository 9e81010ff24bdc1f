#include "atl/Registrar.h"

#include "win/Handles.h"
#include "win/WideText.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform::atl {
namespace {

using win::RegKey;

struct ScriptError {
    std::wstring reason;
};

struct Token {
    std::wstring text;
    bool quoted = false;
};

struct NamedValue {
    std::wstring name;
    std::wstring text;
};

struct KeyNode {
    enum class Removal { Normal, NoRemove, ForceRemove } removal = Removal::Normal;
    std::wstring name;
    std::optional<std::wstring> defaultValue;
    std::vector<NamedValue> values;
    std::vector<KeyNode> subkeys;
};

struct RootNode {
    HKEY key;
    std::vector<KeyNode> subkeys;
};

bool SameWord(const std::wstring& a, const wchar_t* b)
{
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b, -1) == CSTR_EQUAL;
}

// Splits the script into tokens and applies the replacements inside each.
class Tokenizer {
public:
    Tokenizer(const std::wstring& text, const RegistrarReplacements& replacements)
        : text_(text), replacements_(replacements)
    {
    }

    std::vector<Token> Run()
    {
        std::vector<Token> tokens;
        size_t i = 0;
        while (true) {
            while (i < text_.size() && iswspace(text_[i]))
                ++i;
            if (i == text_.size())
                return tokens;
            Token token;
            std::wstring raw;
            if (text_[i] == L'\'') {
                token.quoted = true;
                ++i;
                while (true) {
                    if (i == text_.size())
                        throw ScriptError{L"a text in apostrophes is not closed"};
                    if (text_[i] == L'\'') {
                        if (i + 1 < text_.size() && text_[i + 1] == L'\'') {
                            raw += L'\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    raw += text_[i++];
                }
            } else {
                while (i < text_.size() && !iswspace(text_[i]))
                    raw += text_[i++];
            }
            token.text = Replace(raw);
            tokens.push_back(std::move(token));
        }
    }

private:
    std::wstring Replace(const std::wstring& raw) const
    {
        std::wstring out;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != L'%') {
                out += raw[i];
                continue;
            }
            const size_t end = raw.find(L'%', i + 1);
            if (end == std::wstring::npos)
                throw ScriptError{L"a % without its closing % in " + raw};
            const std::wstring name = raw.substr(i + 1, end - i - 1);
            if (name.empty()) {
                out += L'%';
            } else {
                auto found = replacements_.find(name);
                if (found == replacements_.end())
                    throw ScriptError{L"no value for %" + name + L"%"};
                out += found->second;
            }
            i = end;
        }
        return out;
    }

    const std::wstring& text_;
    const RegistrarReplacements& replacements_;
};

// Reads the tokens into root nodes.
class Parser {
public:
    Parser(std::vector<Token> tokens, const RegistrarRoots* roots) : tokens_(std::move(tokens)), roots_(roots) {}

    std::vector<RootNode> Run()
    {
        std::vector<RootNode> result;
        while (pos_ < tokens_.size()) {
            RootNode root{RootKey(Next()), {}};
            Expect(L"{");
            while (!IsWord(Peek(), L"}"))
                root.subkeys.push_back(Key());
            ++pos_;
            result.push_back(std::move(root));
        }
        return result;
    }

private:
    const Token& Peek() const
    {
        if (pos_ == tokens_.size())
            throw ScriptError{L"the script ends inside a key"};
        return tokens_[pos_];
    }
    const Token& Next()
    {
        const Token& token = Peek();
        ++pos_;
        return token;
    }
    static bool IsWord(const Token& token, const wchar_t* word) { return !token.quoted && SameWord(token.text, word); }
    void Expect(const wchar_t* word)
    {
        const Token& token = Next();
        if (!IsWord(token, word))
            throw ScriptError{std::wstring(L"expected ") + word + L" before " + token.text};
    }
    // A name: quoted, or bare and not a symbol of the script.
    std::wstring Name()
    {
        const Token& token = Next();
        if (!token.quoted && (token.text == L"{" || token.text == L"}" || token.text == L"="))
            throw ScriptError{L"expected a name before " + token.text};
        return token.text;
    }
    // "= s 'text'"
    std::wstring Value()
    {
        Expect(L"=");
        const Token& type = Next();
        if (!IsWord(type, L"s"))
            throw ScriptError{L"unsupported value type " + type.text};
        return Next().text;
    }

    KeyNode Key()
    {
        KeyNode node;
        if (IsWord(Peek(), L"NoRemove")) {
            node.removal = KeyNode::Removal::NoRemove;
            ++pos_;
        } else if (IsWord(Peek(), L"ForceRemove")) {
            node.removal = KeyNode::Removal::ForceRemove;
            ++pos_;
        }
        node.name = Name();
        if (node.name.empty())
            throw ScriptError{L"a key without a name"};
        if (pos_ < tokens_.size() && IsWord(tokens_[pos_], L"="))
            node.defaultValue = Value();
        if (pos_ < tokens_.size() && IsWord(tokens_[pos_], L"{")) {
            ++pos_;
            while (!IsWord(Peek(), L"}")) {
                if (IsWord(Peek(), L"val")) {
                    ++pos_;
                    NamedValue value;
                    value.name = Name();
                    value.text = Value();
                    node.values.push_back(std::move(value));
                } else {
                    node.subkeys.push_back(Key());
                }
            }
            ++pos_;
        }
        return node;
    }

    HKEY RootKey(const Token& token) const
    {
        static const struct {
            const wchar_t* shortName;
            const wchar_t* longName;
            HKEY key;
        } names[] = {
            {L"HKCR", L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
            {L"HKCU", L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
            {L"HKLM", L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
            {L"HKU", L"HKEY_USERS", HKEY_USERS},
        };
        for (const auto& n : names) {
            if (token.quoted || !(SameWord(token.text, n.shortName) || SameWord(token.text, n.longName)))
                continue;
            if (roots_) {
                auto found = roots_->find(n.shortName);
                if (found == roots_->end())
                    throw ScriptError{L"the root key " + token.text + L" is not allowed here"};
                return found->second;
            }
            return n.key;
        }
        throw ScriptError{L"unknown root key " + token.text};
    }

    std::vector<Token> tokens_;
    const RegistrarRoots* roots_;
    size_t pos_ = 0;
};

// Deletes a key and everything below it; a missing key is no error.
LONG DeleteTree(HKEY parent, const std::wstring& name)
{
    {
        RegKey key;
        LONG rc = RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ | KEY_WRITE, key.put());
        if (rc == ERROR_FILE_NOT_FOUND)
            return ERROR_SUCCESS;
        if (rc != ERROR_SUCCESS)
            return rc;
        wchar_t sub[256];
        // Always the first subkey: each pass deletes it.
        while (true) {
            DWORD length = ARRAYSIZE(sub);
            rc = RegEnumKeyExW(key.get(), 0, sub, &length, nullptr, nullptr, nullptr, nullptr);
            if (rc == ERROR_NO_MORE_ITEMS)
                break;
            if (rc != ERROR_SUCCESS)
                return rc;
            rc = DeleteTree(key.get(), sub);
            if (rc != ERROR_SUCCESS)
                return rc;
        }
    }
    return RegDeleteKeyW(parent, name.c_str());
}

LONG SetText(HKEY key, const wchar_t* name, const std::wstring& text)
{
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(wchar_t)));
}

LONG RegisterKey(HKEY parent, const KeyNode& node)
{
    LONG rc;
    if (node.removal == KeyNode::Removal::ForceRemove && (rc = DeleteTree(parent, node.name)) != ERROR_SUCCESS)
        return rc;
    RegKey key;
    rc = RegCreateKeyExW(parent, node.name.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.put(), nullptr);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (node.defaultValue && (rc = SetText(key.get(), nullptr, *node.defaultValue)) != ERROR_SUCCESS)
        return rc;
    for (const NamedValue& value : node.values)
        if ((rc = SetText(key.get(), value.name.c_str(), value.text)) != ERROR_SUCCESS)
            return rc;
    for (const KeyNode& sub : node.subkeys)
        if ((rc = RegisterKey(key.get(), sub)) != ERROR_SUCCESS)
            return rc;
    return ERROR_SUCCESS;
}

// Whether a key is empty (after what the script wrote has been removed).
bool IsEmptyKey(HKEY key)
{
    DWORD subkeys = 0, values = 0;
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys == 0 && values == 0;
}

LONG UnregisterKey(HKEY parent, const KeyNode& node)
{
    if (node.removal == KeyNode::Removal::ForceRemove)
        return DeleteTree(parent, node.name);
    bool remove = false;
    {
        RegKey key;
        LONG rc = RegOpenKeyExW(parent, node.name.c_str(), 0, KEY_READ | KEY_WRITE, key.put());
        if (rc == ERROR_FILE_NOT_FOUND)
            return ERROR_SUCCESS;
        if (rc != ERROR_SUCCESS)
            return rc;
        for (const KeyNode& sub : node.subkeys)
            if ((rc = UnregisterKey(key.get(), sub)) != ERROR_SUCCESS)
                return rc;
        if (node.removal == KeyNode::Removal::Normal) {
            for (const NamedValue& value : node.values) {
                rc = RegDeleteValueW(key.get(), value.name.c_str());
                if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
                    return rc;
            }
            if (node.defaultValue) {
                rc = RegDeleteValueW(key.get(), nullptr);
                if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
                    return rc;
            }
            remove = IsEmptyKey(key.get());
        }
    }
    if (remove) {
        const LONG rc = RegDeleteKeyW(parent, node.name.c_str());
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
            return rc;
    }
    return ERROR_SUCCESS;
}

}  // namespace

HRESULT RunRegistrarScript(const std::wstring& script, const RegistrarReplacements& replacements, bool registering,
                           const RegistrarRoots* roots, std::wstring* error)
{
    std::vector<RootNode> parsed;
    try {
        parsed = Parser(Tokenizer(script, replacements).Run(), roots).Run();
    } catch (const ScriptError& e) {
        if (error)
            *error = e.reason;
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (const RootNode& root : parsed) {
        for (const KeyNode& node : root.subkeys) {
            const LONG rc = registering ? RegisterKey(root.key, node) : UnregisterKey(root.key, node);
            if (rc != ERROR_SUCCESS)
                return HRESULT_FROM_WIN32(rc);
        }
    }
    return S_OK;
}

HRESULT RunRegistrarResource(HMODULE module, UINT resourceId, const RegistrarReplacements& replacements,
                             bool registering)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), L"REGISTRY");
    if (!found)
        return HRESULT_FROM_WIN32(GetLastError());
    HGLOBAL loaded = LoadResource(module, found);
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!bytes)
        return HRESULT_FROM_WIN32(GetLastError());
    try {
        const std::wstring script = win::WideFromAnsi(std::string_view(bytes, SizeofResource(module, found)));
        return RunRegistrarScript(script, replacements, registering);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace platform::atl
