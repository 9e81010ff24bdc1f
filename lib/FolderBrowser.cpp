#include "lib/FolderBrowser.h"

#include <shlobj.h>

#include "win/Handles.h"

#include <cstring>
#include <memory>

namespace {

// The tree view of the shell's folder dialog.
const int kFolderTreeId = 14145;

// Image indexes of the shell's network tree.
const int kImageDomain = 13;
const int kImageWorkgroup = 18;
const int kImageComputer = 15;

void ReleaseAllocator(IMalloc* allocator)
{
    allocator->Release();
}

// The shell's allocator, and an item list that it frees.
using ShellAllocator = platform::win::UniqueAny<IMalloc*, &ReleaseAllocator>;
struct ShellFree {
    IMalloc* allocator;
    void operator()(ITEMIDLIST* list) const { allocator->Free(list); }
};
using ItemList = std::unique_ptr<ITEMIDLIST, ShellFree>;

HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT relation)
{
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

void Expand(HWND tree, HTREEITEM item, UINT action)
{
    SendMessageA(tree, TVM_EXPAND, action, reinterpret_cast<LPARAM>(item));
}

void SelectNetworkPath(HWND dialog, const char* path)
{
    HWND tree = GetDlgItem(dialog, kFolderTreeId);
    if (tree == nullptr)
        return;
    HTREEITEM root = NextItem(tree, nullptr, TVGN_ROOT);
    HTREEITEM network = nullptr;
    for (HTREEITEM item = NextItem(tree, root, TVGN_CHILD); item != nullptr; item = NextItem(tree, item, TVGN_NEXT)) {
        if (GetTreeItemText(tree, item).Find("Network") >= 0) {
            network = item;
            break;
        }
    }
    if (network == nullptr)
        return;

    // path + 2 is "server\share\folder..."; the server is sought anywhere in
    // the network, each further part among the children of the last found.
    HTREEITEM selected = network;
    CString rest(path + 2);
    int start = 0;
    CString computer = rest.Tokenize("\\", start);
    HTREEITEM found = computer.IsEmpty() ? nullptr : FindTreeItemDeep(tree, network, computer);
    while (found != nullptr && start >= 0) {
        CString part = rest.Tokenize("\\", start);
        if (part.IsEmpty())
            break;
        found = FindTreeChild(tree, found, part);
        if (found != nullptr)
            selected = found;
    }
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected));
}

}  // namespace

BOOL BrowseForFolder(HWND owner, const char* title, char* path)
{
    IMalloc* shellAllocator = nullptr;
    if (FAILED(SHGetMalloc(&shellAllocator)) || shellAllocator == nullptr)
        return 0;
    const ShellAllocator allocator(shellAllocator);

    size_t length = strlen(path);
    if (length > 0 && path[length - 1] == '\\')
        path[--length] = '\0';

    char displayName[MAX_PATH] = "";
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
    info.lpfn = BrowseFolderCallbackProc;
    info.lParam = length > 0 ? reinterpret_cast<LPARAM>(path) : 0;

    const ItemList chosen(SHBrowseForFolderA(&info), ShellFree{allocator.get()});
    if (!chosen)
        return 0;
    char folder[MAX_PATH] = "";
    if (!SHGetPathFromIDListA(chosen.get(), folder))
        return 0;
    strcpy(path, folder);
    return 1;
}

int CALLBACK BrowseFolderCallbackProc(HWND dialog, UINT message, LPARAM, LPARAM data)
{
    if (message != BFFM_INITIALIZED || data == 0)
        return 0;
    const char* path = reinterpret_cast<const char*>(data);
    if (path[0] != '\\' || path[1] != '\\')
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
    else
        SelectNetworkPath(dialog, path);
    return 0;
}

HTREEITEM FindTreeItemDeep(HWND tree, HTREEITEM parent, const char* name)
{
    Expand(tree, parent, TVE_EXPAND);
    for (HTREEITEM item = NextItem(tree, parent, TVGN_CHILD); item != nullptr; item = NextItem(tree, item, TVGN_NEXT)) {
        const int image = GetTreeItemImage(tree, item);
        if (image == kImageDomain || image == kImageWorkgroup) {
            HTREEITEM found = FindTreeItemDeep(tree, item, name);
            if (found != nullptr)
                return found;
        } else if (image == kImageComputer && GetTreeItemText(tree, item).CompareNoCase(name) == 0) {
            return item;
        }
    }
    Expand(tree, parent, TVE_COLLAPSE);
    return nullptr;
}

HTREEITEM FindTreeChild(HWND tree, HTREEITEM parent, const char* name)
{
    Expand(tree, parent, TVE_EXPAND);
    for (HTREEITEM item = NextItem(tree, parent, TVGN_CHILD); item != nullptr; item = NextItem(tree, item, TVGN_NEXT)) {
        if (GetTreeItemText(tree, item).CompareNoCase(name) == 0)
            return item;
    }
    Expand(tree, parent, TVE_COLLAPSE);
    return nullptr;
}

CString GetTreeItemText(HWND tree, HTREEITEM item)
{
    char text[1024] = "";
    TVITEMA data = {};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = sizeof text;
    if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)))
        return CString();
    // The control may answer with its own buffer.
    return CString(data.pszText);
}

int GetTreeItemImage(HWND tree, HTREEITEM item)
{
    TVITEMA data = {};
    data.mask = TVIF_IMAGE;
    data.hItem = item;
    if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)))
        return -1;
    return data.iImage;
}
