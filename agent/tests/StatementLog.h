// A helpdesk connection that records every statement the agent runs (and
// the transaction calls by their names) and then runs it on the real
// connection it wraps.
#pragma once

#include "ado/Connection.h"

#include <memory>
#include <string>
#include <vector>

namespace agenttest {

class StatementLog : public platform::ado::Connection {
public:
    StatementLog(std::unique_ptr<platform::ado::Connection> real, std::vector<std::string>& log)
        : real_(std::move(real)), log_(log)
    {
    }
    void Open(const std::string& text) override { real_->Open(text); }
    bool IsOpen() const override { return real_->IsOpen(); }
    void Close() override { real_->Close(); }
    platform::ado::Recordset Execute(const std::string& sql) override
    {
        log_.push_back(sql);
        return real_->Execute(sql);
    }
    long BeginTrans() override
    {
        log_.push_back("BeginTrans");
        return real_->BeginTrans();
    }
    void CommitTrans() override
    {
        log_.push_back("CommitTrans");
        real_->CommitTrans();
    }
    void RollbackTrans() override
    {
        log_.push_back("RollbackTrans");
        real_->RollbackTrans();
    }

private:
    std::unique_ptr<platform::ado::Connection> real_;
    std::vector<std::string>& log_;
};

}  // namespace agenttest
