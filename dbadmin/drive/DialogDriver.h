// Works Tabrix2's real main dialog without a user, through the messages a
// user's actions send: runs a script on the dialog's thread once the modal
// dialog shows, types into its boxes, clicks its buttons, reads its output
// list, and answers the shell's folder browser.
#pragma once

#include "dbadmin/AdminDlg.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tabrixdrive {

// Runs script once, inside the modal loop of the application's main dialog
// (AfxGetMainWnd), as soon as it exists; a dialog the script leaves open is
// cancelled after it. Call before the dialog runs.
void WhenDialogShows(std::function<void(CAdminDlg&)> script);

void Type(CWnd& dialog, int id, const std::string& text);
std::string Text(CWnd& dialog, int id);
// BN_CLICKED of the button, as a click sends it; returns when the action
// has ended.
void Click(CWnd& dialog, int id);
bool Enabled(CWnd& dialog, int id);
// The rows of the output list: message, state, native error.
std::vector<std::vector<std::string>> Rows(CListCtrl& list);

// Answers the next folder browser that the calling thread opens: selects
// folder (an empty one keeps the dialog's start folder) and presses OK, or
// presses Cancel (also when the browser never shows the folder).
class FolderBrowserAnswer {
public:
    FolderBrowserAnswer(std::string folder, bool ok = true);
    ~FolderBrowserAnswer();
    FolderBrowserAnswer(const FolderBrowserAnswer&) = delete;
    FolderBrowserAnswer& operator=(const FolderBrowserAnswer&) = delete;

    // After the browser closed: whether it was found and answered as asked.
    bool Answered();

private:
    std::thread worker_;
    bool answered_ = false;
};

}  // namespace tabrixdrive
