// The directory import of a poll: copies the end users of the directory
// container that the setting ldapqueryuserlist names into the helpdesk
// table euser. It walks the units and users below the container, leaving out
// what directoryfilter lists, reads the attributes that directorymapping
// assigns to euser columns, updates the end users that exist, creates the
// others, reports end users the directory no longer holds (without changing
// them), writes the report file export\ActiveDir_<seconds since 1 January
// 2000>.txt of the installation and stamps the run in scheduledevents.
#pragma once

#include "agent/Helpdesk.h"
#include "agent/PollDriver.h"
#include "agent/TextFile.h"
#include "ado/Recordset.h"
#include "directory/DirectoryObject.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace agent {

// Binds the directory object of an LDAP path: the seam through which the
// import reaches the directory.
using DirectoryBinder =
    std::function<platform::DirectoryError(const std::string& path, platform::DirectoryObject& object)>;
// The platform's binding, with the directory settings of the current user.
DirectoryBinder SystemDirectoryBinder();

// The users of one run, indexed by (row i, column j): column 0 holds the
// euser column of row i, column 1 its directory attribute, and every further
// column one imported user, in the order of the walk. Row 0 is the user's
// name ("sys_eusername" from "name"); rows 1 to m are the mapping rows.
class DirectoryImportTable {
public:
    struct Mapping {
        std::string column;     // an euser column, as the database spells it
        std::string attribute;  // a directory attribute
    };
    explicit DirectoryImportTable(const std::vector<Mapping>& mapping = {});

    int RowCount() const { return int(rows_.size()); }
    int ColumnCount() const { return int(rows_.front().size()); }
    int UserCount() const { return ColumnCount() - 2; }
    const std::string& Cell(int i, int j) const { return rows_[size_t(i)][size_t(j)]; }
    // Appends one user: values holds one value per row, row 0 first.
    void AppendUser(const std::vector<std::string>& values);

private:
    std::vector<std::vector<std::string>> rows_;
};

class DirectoryImport {
public:
    DirectoryImport(const Helpdesk& helpdesk, DirectoryBinder bind);

    // One run. The updates and the new end users are stored in
    // transactions of up to 500 end users each, and the report names a change
    // as made only once its transaction is stored (a failed commit reports
    // the batch's changes as not made). A failing statement is reported in
    // the report file and the run goes on; a directory that cannot be read (a path that cannot be
    // bound, a server that does not answer or refuses the bind, a unit that
    // cannot be listed) ends the run with a report line, before anything in
    // the database changes, as do tables that cannot be read. Answers what
    // the run did ("4 users read, 3 updated, 1 created, 0 failed") or, when
    // it ended so, failed with the report's reason. Throws nothing of the
    // database or the directory.
    StepOutcome ImportDirectoryUsers();

    // Walks the children of container, appending users to the table; unit
    // name is the name of the container (empty for the root). Answers the
    // first error of the directory, with the path that failed in FailedPath.
    platform::DirectoryError ScanDirectoryContainer(const platform::DirectoryObject& container,
                                                    const std::string& unitName);

    // 0 when no directoryfilter row lists the object, else the sys_ad_sub of
    // the first row that does + 1.
    int16_t MatchDirectoryFilter(const std::string& objectClass, const std::string& name) const;

    // The table of the latest run.
    const DirectoryImportTable& Table() const { return table_; }
    // The report file of a run that starts at start.
    std::string ReportPath(platform::DateTime start) const;

private:
    struct Exclusion {
        std::string type;                  // lower-cased
        std::optional<std::string> value;  // lower-cased; Null names nothing
        int16_t sub;
    };

    bool ReadTables();
    bool FindKeyRow();
    void ReportGoneUsers();
    void UpdateKnownUsers();
    void CreateNewUsers();
    void Finish();
    void Stop(const std::string& reason);

    // The values of user column j that the update and the insert write.
    std::vector<EndUserValue> UpdateValues(int j) const;
    std::vector<EndUserValue> InsertValues(int j) const;
    const std::string& Key(int j) const { return table_.Cell(keyRow_, j); }
    std::string Term() const;
    void Write(const std::string& line) { report_.WriteLine(line); }

    Helpdesk helpdesk_;
    HelpdeskDatabase& database_;
    DirectoryBinder bind_;
    TextFile report_;
    std::vector<Exclusion> exclusions_;
    DirectoryImportTable table_;
    int keyRow_ = 0;
    // The mapping rows that fill the update and the insert: every row but
    // row 0 and the rows of sys_eusername other than the key row.
    std::vector<int> statementRows_;
    std::string failedPath_;
    int updated_ = 0;
    int created_ = 0;
    int failed_ = 0;
    std::string stopped_;  // why the run ended early; "" when it did not
};

// The poll's step ImportDirectoryUsers.
class DirectoryImportJob : public PollJob {
public:
    explicit DirectoryImportJob(DirectoryBinder bind = SystemDirectoryBinder()) : bind_(std::move(bind)) {}
    void Run(MailAgent& agent, PollWindow& window) override;
    StepOutcome TakeOutcome() override { return std::exchange(outcome_, {}); }

private:
    DirectoryBinder bind_;
    StepOutcome outcome_;
};

}  // namespace agent
