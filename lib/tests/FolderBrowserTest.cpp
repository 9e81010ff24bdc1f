#include "lib/FolderBrowser.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <atomic>
#include <string>
#include <thread>

#include "testenv/TestFolder.h"
#include "lib/tests/TestWindow.h"

namespace {

BOOL CALLBACK NoteDialog(HWND window, LPARAM param)
{
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
}

HWND FindDialogOfThread(DWORD thread)
{
    HWND found = nullptr;
    EnumThreadWindows(thread, NoteDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Answers the folder dialog that the calling thread is about to open: waits
// for it and for the expected item to be selected (the dialog may select it
// after it shows), notes the selected item's text, then presses the button.
class DialogAnswer {
public:
    DialogAnswer(int button, std::string expected) : thread_(GetCurrentThreadId()), expected_(std::move(expected))
    {
        worker_ = std::thread([this, button] {
            HWND dialog = nullptr;
            HWND tree = nullptr;
            for (int tries = 0; tries < 3000 && tree == nullptr; ++tries) {
                dialog = FindDialogOfThread(thread_);
                tree = dialog != nullptr ? GetDlgItem(dialog, 14145) : nullptr;
                if (tree == nullptr)
                    Sleep(20);
            }
            if (tree == nullptr)
                return;  // no dialog: the test fails by its time limit
            for (int tries = 0; tries < 1500; ++tries) {
                HTREEITEM caret = TreeView_GetSelection(tree);
                selected_ = caret != nullptr ? GetTreeItemText(tree, caret).GetString() : "";
                if (selected_ == expected_)
                    break;
                Sleep(20);
            }
            PostMessageA(dialog, WM_COMMAND, button, 0);
            answered_ = true;
        });
    }
    ~DialogAnswer()
    {
        if (worker_.joinable())
            worker_.join();
    }
    // Call after the dialog has closed.
    bool Answered()
    {
        worker_.join();
        return answered_;
    }
    const std::string& Selected() const { return selected_; }

private:
    DWORD thread_;
    std::string expected_;
    std::thread worker_;
    std::atomic<bool> answered_{false};
    std::string selected_;
};

TEST(FolderBrowser, OpensOnTheStartFolderAndReturnsTheChoice)
{
    testenv::TestFolder temp;
    const std::string folder = (temp / "Chosen Folder");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));

    // Under heavy load wine's dialog at times fails to select a path that the
    // process's shell namespace has never resolved; resolving it once first
    // keeps the test about the dialog's start folder.
    ILFree(ILCreateFromPathA(folder.c_str()));
    char path[MAX_PATH];
    strcpy(path, (folder + "\\").c_str());
    DialogAnswer answer(IDOK, "Chosen Folder");
    ASSERT_EQ(BrowseForFolder(nullptr, "Choose folder to import from", path), 1);
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(answer.Selected(), "Chosen Folder");
    EXPECT_EQ(_stricmp(path, folder.c_str()), 0) << path;  // no trailing backslash

    strcpy(path, (folder + "\\").c_str());
    DialogAnswer cancel(IDCANCEL, "Chosen Folder");
    EXPECT_EQ(BrowseForFolder(nullptr, "Choose", path), 0);
    ASSERT_TRUE(cancel.Answered());
    EXPECT_EQ(cancel.Selected(), "Chosen Folder");
    EXPECT_EQ(_stricmp(path, folder.c_str()), 0) << path;  // the start path without its backslash
}

// A stand-in for the folder dialog: a window with the dialog's tree view,
// holding a network branch, that records the selection requests it gets.
class NetworkTree : public ::testing::Test {
protected:
    NetworkTree() : dialog_(), tree_(WC_TREEVIEWA, "", WS_CHILD | TVS_HASBUTTONS, 0, 0, 200, 200, dialog_.Get(), 14145)
    {
        HTREEITEM desktop = Add(TVI_ROOT, "Desktop", 0);
        Add(desktop, "My Computer", 1);
        network_ = Add(desktop, "Entire Network", 2);
        HTREEITEM windows = Add(network_, "Microsoft Windows Network", 13);
        HTREEITEM group = Add(windows, "WORKGROUP", 18);
        Add(group, "OTHER", 15);
        server_ = Add(group, "SRV", 15);
        share_ = Add(server_, "Share", 4);
        folder_ = Add(share_, "Folder", 4);
        HTREEITEM plain = Add(network_, "Printers", 3);
        Add(plain, "HIDDEN", 15);  // a computer under a non-container is not searched
    }

    HTREEITEM Add(HTREEITEM parent, const char* text, int image)
    {
        TVINSERTSTRUCTA insert = {};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE;
        insert.item.pszText = const_cast<char*>(text);
        insert.item.iImage = image;
        return reinterpret_cast<HTREEITEM>(
            SendMessageA(tree_.Get(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }

    HTREEITEM Selection() const { return TreeView_GetSelection(tree_.Get()); }
    bool Expanded(HTREEITEM item) const
    {
        return (TreeView_GetItemState(tree_.Get(), item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    }
    void Initialise(const char* path)
    {
        BrowseFolderCallbackProc(dialog_.Get(), BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(path));
    }

    RecordingWindow dialog_;
    TestWindow tree_;
    HTREEITEM network_, server_, share_, folder_;
};

TEST_F(NetworkTree, TreeSearches)
{
    ASSERT_NE(server_, nullptr);
    EXPECT_EQ(GetTreeItemText(tree_.Get(), server_), "SRV");
    EXPECT_EQ(GetTreeItemImage(tree_.Get(), server_), 15);

    EXPECT_EQ(FindTreeItemDeep(tree_.Get(), network_, "srv"), server_);
    EXPECT_EQ(FindTreeItemDeep(tree_.Get(), network_, "hidden"), nullptr);
    EXPECT_FALSE(Expanded(network_));  // a miss collapses again
    EXPECT_EQ(FindTreeItemDeep(tree_.Get(), network_, "Share"), nullptr);  // not a computer

    EXPECT_EQ(FindTreeChild(tree_.Get(), server_, "SHARE"), share_);
    EXPECT_TRUE(Expanded(server_));
    EXPECT_EQ(FindTreeChild(tree_.Get(), share_, "Other"), nullptr);
    EXPECT_FALSE(Expanded(share_));
}

TEST_F(NetworkTree, NetworkStartPathsSelectTheDeepestItemFound)
{
    struct Case { const char* path; HTREEITEM selected; };
    const Case cases[] = {
        {"\\\\srv\\share\\folder", folder_},
        {"\\\\SRV\\Share\\Missing\\Folder", share_},
        {"\\\\srv\\share", share_},
        {"\\\\srv", network_},  // only the computer: the network item
        {"\\\\nobody\\share", network_},
        {"\\\\hidden\\x", network_},
    };
    for (const auto& c : cases) {
        TreeView_SelectItem(tree_.Get(), nullptr);
        Initialise(c.path);
        EXPECT_EQ(Selection(), c.selected) << c.path;
    }
    EXPECT_TRUE(dialog_.Received().empty());  // no selection by path was asked for
}

TEST_F(NetworkTree, OtherStartPathsAreSelectedByTheDialog)
{
    Initialise("C:\\Data");
    EXPECT_EQ(dialog_.Received(), std::vector<UINT>{BFFM_SETSELECTIONA});
    EXPECT_EQ(Selection(), nullptr);
    EXPECT_EQ(BrowseFolderCallbackProc(dialog_.Get(), BFFM_INITIALIZED, 0, 0), 0);  // no start path
    EXPECT_EQ(BrowseFolderCallbackProc(dialog_.Get(), BFFM_SELCHANGED, 0, reinterpret_cast<LPARAM>("C:\\")), 0);
    EXPECT_EQ(dialog_.Received(), std::vector<UINT>{BFFM_SETSELECTIONA});
}

TEST(FolderBrowserNetwork, NoNetworkItemSelectsNothing)
{
    RecordingWindow dialog;
    TestWindow tree(WC_TREEVIEWA, "", WS_CHILD, 0, 0, 100, 100, dialog.Get(), 14145);
    TVINSERTSTRUCTA insert = {};
    insert.hParent = TVI_ROOT;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>("Desktop");
    SendMessageA(tree.Get(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
    BrowseFolderCallbackProc(dialog.Get(), BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>("\\\\srv\\share"));
    EXPECT_EQ(TreeView_GetSelection(tree.Get()), nullptr);
}

}  // namespace
