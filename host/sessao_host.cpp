// Work on the host's session (sessao_host.h).
#include "host/sessao_host.h"

#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "host/host_connection.h"

namespace kf::host {

int NaSessaoDoHost(const std::function<int()>& trabalho, QTextStream& err)
{
    try {
        Conn conn = connect("");
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        // Declared after `conn` and `database`, so it is destroyed first: the handle is detached
        // while both still exist, whether the work returns or throws.
        struct Solta {
            db::Database& d;
            ~Solta() { d.attachHandle(nullptr); }
        } solta{database};
        return trabalho();
    } catch (const Abort&) {
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
    }
    // Reached after a caught exception; without one, the work's own exit code is the answer.
    return 1;
}

} // namespace kf::host
