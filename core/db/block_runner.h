// Runs a planned PL/SQL block (plsql_block.h) on a session, as one: all of it
// or none of it, as Oracle undoes a failed block.
//
// Where it runs decides what its COMMIT means:
// - no transaction open: in a transaction of its own, committed at its end
//   (its COMMIT and the end are the same);
// - a transaction the library began (Database::startTransaction) and no unit
//   of work open: under a savepoint; a COMMIT in the block then commits that
//   transaction and a new one begins, as Oracle goes on after a COMMIT;
// - the host's transaction, or inside a UnitOfWork: under a savepoint and
//   without its COMMIT, so the block never commits work it did not start.
// OUT values (assignments to bind variables, RETURNING/SELECT INTO, OUT
// parameters of procedures) go into the query's parameters; a failed block
// leaves the parameters as they were. A bind in the place of an OUT (not IN
// OUT) parameter comes in NULL, as Oracle's OUT parameter starts.
//
// Stored routines are looked up in the catalogue once per session: a
// procedure (CREATE PROCEDURE, the form a package routine with OUT parameters
// takes) is run by CALL, which returns its OUT parameters; a function (every
// other routine, procedures without OUT parameters being functions returning
// void) by SELECT or PERFORM.
#pragma once

#include "core/db/plsql_block.h"

#include <string>
#include <vector>

namespace kf::db {

class Connection;
class Params;

// A stored routine as the catalogue describes it: whether it is a procedure
// and, per parameter, its mode ('i', 'o', 'b' for IN OUT), type and name.
struct Routine {
    bool procedure = false;
    std::string modes;
    std::vector<unsigned int> types;
    std::vector<std::string> typeNames;
    std::vector<QString> names;

    // The parameter an argument stands for: its name, else its place.
    int position(const std::vector<plsql::Argument>& arguments, size_t index) const
    {
        const plsql::Argument& a = arguments[index];
        if (a.namedAs.isEmpty())
            return int(index);
        for (size_t p = 0; p < names.size(); ++p)
            if (names[p].compare(a.namedAs, Qt::CaseInsensitive) == 0)
                return int(p);
        return -1;
    }
    bool output(int p) const { return p >= 0 && size_t(p) < modes.size() && (modes[p] == 'o' || modes[p] == 'b'); }
};


class BlockRunner {
public:
    // Returns the rows the block's statements affected.
    static int run(Connection& connection, const plsql::Block& block, Params& params);
};

} // namespace kf::db
