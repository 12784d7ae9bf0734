// kepra-host listagem: see listagem_command.h. Lives in a target of its own
// (kf_report_command) because it needs the host's connection support, which
// the library itself must not link.
#include "core/report/listagem_command.h"

#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/report/listagem.h"
#include "core/report/renderer.h"
#include "host/host_connection.h"

#include <QMap>

#include <exception>
#include <memory>

namespace kf::report {

namespace {

const char* const kUsage =
    "usage: kepra-host listagem --sql \"<select>\" [--familia 5] [--titulo T] [--empresa N] --pdf <file>\n";

// The query is read forward only: once for the column widths (the first
// rows), then again as the pages fill, so memory stays flat in the row count.
// The company logo is read before the query opens: a statement run while a
// forward-only read is open makes that read keep all its remaining rows.
template <class Listing>
int print(Listing& listing, db::Query& query, const QString& title, const QString& pdf, QTextStream& out,
          QTextStream& err)
{
    listing.CarregaLogotipo();
    query.SetUniDirectional(true);
    listing.CriaRelatorio(gridOfDataset(query));
    if (!title.isNull())
        listing.QRLabel1->text = title;
    const int pages = renderToPdf(listing, pdf);
    if (pages == 0) {
        err << "Nenhum registro: a listagem não foi gerada" << Qt::endl;
        return 1;
    }
    if (!listing.ColunasOmitidas().isEmpty())
        err << "Colunas não listadas por falta de espaço na página: " << listing.ColunasOmitidas().join(", ")
            << Qt::endl;
    out << pdf << Qt::endl;
    return 0;
}

} // namespace

int runListagemCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    static const QStringList valued = {QStringLiteral("sql"), QStringLiteral("familia"), QStringLiteral("titulo"),
                                       QStringLiteral("pdf"), QStringLiteral("empresa")};
    QMap<QString, QString> o;
    for (int i = 0; i < args.size(); ++i) {
        const QString name = args[i].startsWith(QLatin1String("--")) ? args[i].mid(2) : QString();
        if (!valued.contains(name) || i + 1 >= args.size() || o.contains(name)) {
            err << kUsage;
            return 2;
        }
        o.insert(name, args[++i]);
    }
    const QString familia = o.value(QStringLiteral("familia"), QStringLiteral("1"));
    bool companyOk = true;
    const int company = o.value(QStringLiteral("empresa"), QStringLiteral("0")).toInt(&companyOk);
    if (o.value(QStringLiteral("sql")).trimmed().isEmpty() || o.value(QStringLiteral("pdf")).isEmpty() ||
        (familia != QLatin1String("1") && familia != QLatin1String("5")) || !companyOk) {
        err << kUsage;
        return 2;
    }
    try {
        host::Conn conn = host::connect("");
        if (o.contains(QStringLiteral("empresa")))
            host::scalar(conn.get(), "select kepra.pkg_kepra__set_empresa($1)", {std::to_string(company)});
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        db::Query query;
        query.SetSQLText(o.value(QStringLiteral("sql")));
        const QString title = o.value(QStringLiteral("titulo"));
        int rc;
        if (familia == QLatin1String("5")) {
            TF_Listagem5 listing;
            rc = print(listing, query, title, o.value(QStringLiteral("pdf")), out, err);
        } else {
            TF_Listagem listing;
            rc = print(listing, query, title, o.value(QStringLiteral("pdf")), out, err);
        }
        query.Close();
        database.attachHandle(nullptr);
        return rc;
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
    }
    return 1;
}

} // namespace kf::report
