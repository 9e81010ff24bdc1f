#include "agent/HelpdeskSettings.h"

#include "ado/SqlText.h"

namespace agent {

const std::vector<SettingKey>& SettingKeys()
{
    using F = SettingKey::Form;
    using R = HelpdeskSettingsRecord;
    static const std::vector<SettingKey> keys = {
        {"appautoassignenduserrequest", F::A, &R::appautoassignenduserrequest},
        {"appautoassigncontraintosite", F::A, &R::appautoassigncontraintosite},
        {"appautoassigncontrainskills", F::A, &R::appautoassigncontrainskills},
        {"inemailmethod", F::A, &R::inemailmethod},
        {"inemailexchangeserver", F::A, &R::inemailexchangeserver},
        {"inemailexchangeusr", F::A, &R::inemailexchangeusr},
        {"inemailcdodropdir", F::A, &R::inemailcdodropdir},
        {"inemailcdontsdisplay", F::A, &R::inemailcdontsdisplay},
        {"inemailcdontsaddress", F::A, &R::inemailcdontsaddress},
        {"inemailimportrequests", F::A, &R::inemailimportrequests},
        {"inemailimportcomments", F::A, &R::inemailimportcomments},
        {"appemailuserendusercomment", F::A, &R::appemailuserendusercomment},
        {"inemailcommentacknowledge", F::A, &R::inemailcommentacknowledge},
        {"appemailreturnaddress", F::A, &R::appemailreturnaddress},
        {"appdefaultpriority", F::A, &R::appdefaultpriority},
        {"inemailproccessunassignedreq", F::A, &R::inemailproccessunassignedreq},
        {"inemailnewreqacknowledge", F::A, &R::inemailnewreqacknowledge},
        {"appemailautoassignusergroupflag", F::A, &R::appemailautoassignusergroupflag},
        {"appemailautoassignuserflag", F::A, &R::appemailautoassignuserflag},
        {"appemailobject", F::B, &R::appemailobject},
        {"emailexchangeserver", F::B, &R::emailexchangeserver},
        {"emailexchangeusr", F::B, &R::emailexchangeusr},
        {"appdefaultstatus", F::B, &R::appdefaultstatus},
        {"appemailescflag", F::B, &R::appemailescflag},
        {"appemailautoreassignuserflag", F::B, &R::appemailautoreassignuserflag},
        {"appenduserterm", F::B, &R::appenduserterm},
        {"ldapqueryuserlist", F::B, &R::ldapqueryuserlist},
        {"ldapqueryfilteronemail", F::B, &R::ldapqueryfilteronemail},
    };
    return keys;
}

std::string SettingStatement(const SettingKey& key)
{
    if (key.form == SettingKey::Form::A)
        return platform::ado::FormatSql("SELECT sys_setting_value FROM setting WHERE sys_setting_name=%Q", key.name);
    return platform::ado::FormatSql("SELECT * FROM [setting] WHERE sys_setting_name=%Q;", key.name);
}

}  // namespace agent
