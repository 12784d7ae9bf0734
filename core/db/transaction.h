// A transaction on a database: started on construction, rolled back on
// destruction unless committed, so that a failed step leaves nothing done.
#pragma once

#include "core/db/database.h"

namespace kf::db {

class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.startTransaction(); }
    ~Transaction()
    {
        if (active_) {
            try {
                db_.rollback();
            } catch (...) {
                // The session may be gone; nothing is left to undo then.
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        db_.commit();
        active_ = false;
    }
    void rollback()
    {
        active_ = false;
        db_.rollback();
    }
    bool active() const { return active_; }

private:
    Database& db_;
    bool active_ = true;
};

} // namespace kf::db
