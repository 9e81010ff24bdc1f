// The installation check: config.xml names the helpdesk database, the check
// opens it as the new HelpdeskConnection and looks for the queue folder (and
// the CDO drop folder when mail comes in through one). Also the date literal
// of the connected dialect.
#include "agent/MailAgent.h"

#include "com/XmlDocument.h"

namespace agent {
namespace {

// A value of the connection text as the provider reads it: unchanged unless
// it would end or change the attribute (a ";", a leading quote, blanks at
// its ends); such a value is given in double quotes, its quotes doubled.
std::string ConnectionTextValue(const std::string& value)
{
    const bool plain = value.find(';') == std::string::npos &&
                       (value.empty() || (value.front() != '"' && value.front() != '\'' && value.front() != ' ' &&
                                          value.back() != ' '));
    if (plain)
        return value;
    return "\"" + ReplaceText(value, "\"", std::string("\"\"")) + "\"";
}

std::string EndOf(const std::string& text, size_t n)
{
    return text.size() <= n ? text : text.substr(text.size() - n);
}

}  // namespace

MailAgent::MailAgent(Clock& clock, ConnectionFactory createConnection, std::string programFolder)
    : clock_(clock), createConnection_(std::move(createConnection)), programFolder_(std::move(programFolder))
{
}

int16_t MailAgent::ValidateInstallation(const std::string& folder)
{
    int16_t code = 0;
    ValidationError.clear();
    try {
        platform::com::XmlDocument document = platform::com::XmlDocument::Create("Microsoft.XMLDOM");
        document.Load(folder + "\\ConfigXML\\config.xml");
        if (document.Xml().empty())
            document.Load(folder + "\\" + "Config\\config.xml");
        const auto root = document.DocumentElement();
        if (!root) {
            ValidationError = "no readable config.xml in '" + folder + "'";
            return ValidationCode = code;
        }
        for (const auto& child : root->ChildNodes()) {
            const std::string name = LowerText(child.NodeName());
            if (name == "appodbc") {
                const std::string text = child.Text();
                // The latest appodbc read decides the dialect; the other
                // kind's value no longer describes the database.
                if (LowerText(EndOf(text, 4)) == ".mdb") {
                    JetDatabasePath = text;
                    SqlServerName.clear();
                    dialect_ = platform::ado::SqlDialect::Jet;
                    code = 10000;
                } else {
                    SqlServerName = text;
                    JetDatabasePath.clear();
                    dialect_ = platform::ado::SqlDialect::SqlServer;
                    code = 20000;
                }
            } else if (name == "appdb") {
                DatabaseName = child.Text();
            } else if (name == "appdbuid") {
                DatabaseUser = child.Text();
            } else if (name == "appdbpwd") {
                DatabasePassword = child.Text();
            }
        }

        HelpdeskConnection = createConnection_();
        if (code >= 20000) {
            std::string text = "provider=sqloledb;data source=" + ConnectionTextValue(SqlServerName) +
                               ";initial catalog=" + ConnectionTextValue(DatabaseName);
            if (!DatabaseUser.empty())
                text += ";user id=" + ConnectionTextValue(DatabaseUser) +
                        ";password=" + ConnectionTextValue(DatabasePassword);
            else
                text += ";integrated security=SSPI";
            HelpdeskConnection->Open(text);
        } else if (code >= 10000) {
            HelpdeskConnection->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                                     ConnectionTextValue(JetDatabasePath) + ";");
        }
        code += 1;

        if (!FolderExists(folder + "\\EmailQueue")) {
            ValidationError = "no folder '" + folder + "\\EmailQueue'";
            return ValidationCode = code;
        }
        code += 10;

        if (IsChoice(HelpdeskSettings.inemailmethod, "cdo")) {
            const std::string dropFolder = HelpdeskSettings.inemailcdodropdir.value_or("");
            if (!FolderExists(dropFolder)) {
                ValidationError = "no CDO drop folder '" + dropFolder + "'";
                return ValidationCode = code;
            }
        }
        code += 100;
    } catch (const std::exception& e) {
        ValidationError = e.what();
    }
    return ValidationCode = code;
}

std::string MailAgent::SqlDateLiteral(platform::DateTime date) const
{
    return platform::ado::SqlDateLiteral(dialect_, date);
}

platform::ado::Recordset MailAgent::Execute(const std::string& sql)
{
    if (!HelpdeskConnection)
        throw platform::ado::Error(platform::ado::Error::kObjectClosed,
                                   "Operation is not allowed when the object is closed.");
    return HelpdeskConnection->Execute(sql);
}

void MailAgent::LoadSettings()
{
    HelpdeskSettingsRecord loaded;
    for (const SettingKey& key : SettingKeys()) {
        platform::ado::Recordset rows = Execute(SettingStatement(key));
        loaded.*key.field = rows.IsEof() ? NullableText() : rows["sys_setting_value"].ToNullableText();
    }
    HelpdeskSettings = std::move(loaded);
}

}  // namespace agent
