// The host's side of the pre-printed boletos and duplicatas (see the header).
// The host builds its invoice-printing dataset (its own SQL, values bound),
// its text printer (raw port from the settings, or a PDF preview) and its
// invoice window, then calls the library's export, in batch mode: the
// printer set-up answers from KF_BATCH_ANSWERS, the special conditions from
// --condicoes (else KF_BATCH_INPUTS).
#include "host/boletos_nota_command.h"

#include "core/app/errors.h"
#include "core/util/conversion_error.h"
#include "core/db/database.h"
#include "host/host_connection.h"
#include "host/host_windows.h"
#include "host/library_loader.h"

#include <optional>
#include <set>
#include <span>

namespace kf::boleto_issuing {

namespace {

using ExportBoletos = void (*)(db::Query**, report::TextPrinter**);
using ExportDuplicata = void (*)(TF_Nota_Faturada**);

// Prints an invoice's boletos, or duplicatas for a list of keys, through functions looked up by
// name in a loaded library. Each command maps its first word to an export, checks the options,
// opens a connection, gives it to the library with DBSync, prepares a form and its text printer,
// and calls the export through chama, which turns exceptions into error text. LibExit follows the
// call, and the results are then read back from the database.
struct Job {
    const char* palavra;
    const char* exportacao;
};
constexpr Job kBoletos[] = {
    {"banco-do-brasil", "ex_imprime_boletos_nota_saida_banco_do_brasil"},
    {"bradesco", "ex_imprime_boletos_nota_saida_bradesco"},
    {"credinosp", "ex_imprime_boletos_nota_saida_credinosp"},
    {"real", "ex_imprime_boletos_nota_saida_real"},
    {"morvani", "ex_impressao_boleto_morvani"},
};
// The order matters: runDuplicataCommand tells crestfield from belvarina by comparing with the
// address of the first entry.
constexpr Job kDuplicatas[] = {
    {"crestfield", "ex_impressao_duplicata_crestfield"},
    {"belvarina", "ex_impressao_duplicata_belvarina"},
};

const char* const kUsoBoletos = "uso: kepra-host boletos-nota banco-do-brasil|bradesco|credinosp|real|morvani "
                                "--primeiro N --nota SEQUENCIAL_NOTA_SAIDA [--pdf ARQUIVO]\n";
const char* const kUsoDuplicata = "uso: kepra-host duplicata crestfield --notas K,... | belvarina --titulos K,... "
                                  "[--condicoes TEXTO] [--pdf ARQUIVO]\n";

// The invoice-printing window's boleto SQL: one row per title of the invoice.
const char* const kSqlBoletos =
    "SELECT :primeiro numero_primeiro_boleto, tr.sequencial_titulo_receber, tr.numero_titulo NUMERO_TITULO,\n"
    "       tr.data_emissao DATA_EMISSAO, tr.data_vencimento DATA_VENCIMENTO, tr.valor VALOR,\n"
    "       ROUND(tr.valor * 0.0033, 2) MORA_DIARIA, 0.0033 MORA, tr.desconto VALOR_DESCONTO,\n"
    "       tr.data_desconto DATA_DESCONTO, 5.00 VALOR_MINIMO_BOLETO, 2.50 TAXA_ADICIONAL,\n"
    "       ec.descricao observacao_especie, e.cnpj CNPJ,\n"
    "       c.razao_social || ' - ' || c.cgc NOME_CGC_CLIENTE, c.razao_social RAZAO_SOCIAL, c.cgc CNPJ_CLIENTE,\n"
    "       c.endereco || ' ' || c.numero ENDERECO, c.bairro BAIRRO, c.cep CEP, c.cidade CIDADE, c.uf UF,\n"
    "       c.codigo_cliente || '/' || tr.codigo_representante CODIGO_CLIENTE_REPRESENTANTE,\n"
    "       c.codigo_cliente CODIGO_CLIENTE, tr.codigo_representante CODIGO_REPRESENTANTE\n"
    "  FROM kepra_fin.titulo_receber tr\n"
    "  JOIN kepra_fin.relacionamento_titulo_receber r ON r.sequencial_titulo_receber = tr.sequencial_titulo_receber\n"
    "  JOIN kepra_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente\n"
    "  LEFT JOIN kepra_fin.especie_cobranca ec ON ec.id_especie_cobranca = tr.id_especie_cobranca\n"
    "  LEFT JOIN kepra_fis.empresa e ON e.codigo_empresa = tr.codigo_empresa\n"
    " WHERE r.sequencial_nota_saida = :nota\n"
    " ORDER BY tr.sequencial_titulo_receber";

// Returns a pointer into the table itself, not a copy, so callers may compare it with an entry's
// address; null means an unknown word.
const Job* jobDe(const QString& palavra, std::span<const Job> jobs)
{
    for (const Job& j : jobs)
        if (palavra == QLatin1String(j.palavra))
            return &j;
    return nullptr;
}

struct Opcoes {
    QMap<QString, QString> valores;
};

// --name value pairs, each name one of `nomes`, none twice.
bool leOpcoes(const QStringList& args, const QStringList& nomes, Opcoes& o)
{
    // The test on i + 1 refuses a last name without a value before the value is read. Required
    // options are not checked here; the callers do that.
    for (int i = 0; i < args.size(); i += 2) {
        if (!args[i].startsWith(QLatin1String("--")) || i + 1 >= args.size())
            return false;
        const QString nome = args[i].mid(2);
        if (!nomes.contains(nome) || o.valores.contains(nome))
            return false;
        o.valores.insert(nome, args[i + 1]);
    }
    return true;
}

// Zero is accepted, negatives are not. An option left out reads as an empty text, which fails to
// parse, so this check also catches missing options.
std::optional<qint64> inteiro(const QString& t)
{
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok && v >= 0 ? std::optional<qint64>(v) : std::nullopt;
}

// One bad part refuses the whole list. Empty parts are kept and so refused: "10, 20" gives two
// keys, while "10,,20" and an empty text give none. A list that is returned therefore has at least
// one key.
std::optional<std::vector<qint64>> listaDeChaves(const QString& t)
{
    std::vector<qint64> r;
    for (const QString& parte : t.split(QLatin1Char(','))) {
        const auto v = inteiro(parte.trimmed());
        if (!v)
            return std::nullopt;
        r.push_back(*v);
    }
    return r;
}

void configuraSaida(report::TextPrinter& p, const Opcoes& o)
{
    // With --pdf the printer writes to that file and the port settings are not read; without it
    // the raw port comes from the configuration.
    if (o.valores.contains(QStringLiteral("pdf"))) {
        p.destino = report::TextPrinter::Destino::Pdf;
        p.arquivoPdf = o.valores.value(QStringLiteral("pdf"));
    } else {
        p.destino = report::TextPrinter::Destino::Porta;
        p.porta = report::RawPrinterPort::daConfiguracao();
    }
}

// Runs a call into the library; false when it failed (its message on err).
template <typename F>
bool chama(F&& f, QTextStream& err)
{
    // Every handler falls through to the final return false. An Abort does so without a message;
    // the others put their text on err first.
    try {
        f();
        return true;
    } catch (const kf::Abort&) {
    } catch (const kf::Error& e) {
        err << e.message() << Qt::endl;
    } catch (const kf::ConversionError& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
    }
    return false;
}

// The keys of all titles marked 'I' at this moment. runDuplicataCommand takes it before and after
// the export and prints the difference.
std::set<std::string> impressas(PGconn* conn)
{
    const std::string lista = host::scalar(
        conn, "SELECT coalesce(string_agg(sequencial_titulo_receber::text, ',' ORDER BY sequencial_titulo_receber), '') "
              "FROM kepra_fin.titulo_receber WHERE situacao_duplicata = 'I'");
    std::set<std::string> r;
    for (const QString& k : QString::fromStdString(lista).split(QLatin1Char(','), Qt::SkipEmptyParts))
        r.insert(k.toStdString());
    return r;
}

} // namespace

int runBoletosNotaCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // Stays null without arguments or for an unknown word; the test below looks at it first, so
    // args.mid(1) is parsed only for a known job.
    const Job* job = args.isEmpty() ? nullptr : jobDe(args.front(), kBoletos);
    Opcoes o;
    if (!job || !leOpcoes(args.mid(1), {QStringLiteral("primeiro"), QStringLiteral("nota"), QStringLiteral("pdf")}, o) ||
        !inteiro(o.valores.value(QStringLiteral("primeiro"))) || !inteiro(o.valores.value(QStringLiteral("nota")))) {
        err << kUsoBoletos;
        return 2;
    }
    // Parsed a second time, but the check above has already shown that it holds a value.
    const qint64 nota = *inteiro(o.valores.value(QStringLiteral("nota")));

    host::Conn conn = host::connect("");
    db::Database database;
    database.attachHandle(conn.get());
    qputenv("KF_BATCH", "1");
    bool ok = false;
    {
        // The inner block bounds the library's life: form, declared later, is destroyed before
        // lib, and both are gone before the handle is detached.
        host::LoadedLibrary lib;
        // Gives the library the host's connection before the export is called, so both work in one
        // session.
        lib.DBSync(conn.get());
        TF_Impressao_Nota_Saida form;
        form.QueryBoletos.SetSQLText(QString::fromLatin1(kSqlBoletos));
        // Bound as the first boleto number, which the SQL repeats unchanged on every row.
        form.QueryBoletos.ParamByName(QStringLiteral("primeiro"))
            .SetAsInteger(*inteiro(o.valores.value(QStringLiteral("primeiro"))));
        form.QueryBoletos.ParamByName(QStringLiteral("nota")).SetAsInteger(nota);
        configuraSaida(form.RDprint1, o);
        // symbol gives an untyped address, so the cast must match the export's real signature; the
        // compiler cannot check it.
        auto imprime = reinterpret_cast<ExportBoletos>(lib.symbol(job->exportacao));
        // The export takes the address of a pointer, so the query and the printer each need a
        // named pointer variable that lives through the call.
        db::Query* query = &form.QueryBoletos;
        report::TextPrinter* impressora = &form.RDprint1;
        ok = chama([&] { imprime(&query, &impressora); }, err);
        // Closed while the library is still loaded, ahead of LibExit.
        form.QueryBoletos.Close();
        lib.LibExit();
    }
    database.attachHandle(nullptr);
    // Printed after a failed export as well. Each title gives key, bank number and situation
    // separated by tabs; the coalesce calls keep a title whose bank number is still NULL, which
    // would otherwise vanish from the aggregate.
    const std::string linhas = host::scalar(
        conn.get(),
        "SELECT coalesce(string_agg(tr.sequencial_titulo_receber || E'\\t' || coalesce(tr.numero_titulo_banco, '') || "
        "E'\\t' || coalesce(tr.situacao, ''), E'\\n' ORDER BY tr.sequencial_titulo_receber), '') "
        "FROM kepra_fin.titulo_receber tr JOIN kepra_fin.relacionamento_titulo_receber r "
        "ON r.sequencial_titulo_receber = tr.sequencial_titulo_receber WHERE r.sequencial_nota_saida = $1",
        {std::to_string(nota)});
    if (!linhas.empty())
        out << QString::fromStdString(linhas) << '\n';
    out.flush();
    return ok ? 0 : 1;
}

int runDuplicataCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const Job* job = args.isEmpty() ? nullptr : jobDe(args.front(), kDuplicatas);
    // False for a null job too; that case is refused below before the value matters.
    const bool crestfield = job == &kDuplicatas[0];
    const QString lista = crestfield ? QStringLiteral("notas") : QStringLiteral("titulos");
    Opcoes o;
    QStringList nomes{lista, QStringLiteral("pdf")};
    if (!crestfield)
        nomes << QStringLiteral("condicoes");
    // An unknown word, a bad option and a missing or faulty key list all end as nullopt, so the
    // single test below covers them.
    const auto chaves = job && leOpcoes(args.mid(1), nomes, o) ? listaDeChaves(o.valores.value(lista)) : std::nullopt;
    if (!chaves) {
        err << kUsoDuplicata;
        return 2;
    }
    // The parser knows --pdf for both words, so the refusal for crestfield has to be made here.
    if (crestfield && o.valores.contains(QStringLiteral("pdf"))) {
        err << kUsoDuplicata;
        return 2;
    }

    host::Conn conn = host::connect("");
    db::Database database;
    database.attachHandle(conn.get());
    qputenv("KF_BATCH", "1");
    if (o.valores.contains(QStringLiteral("condicoes")))
        qputenv("KF_BATCH_INPUTS", o.valores.value(QStringLiteral("condicoes")).toUtf8());
    // Taken before the export, so titles already marked 'I' are left out of the output.
    const std::set<std::string> antes = impressas(conn.get());
    bool ok = false;
    {
        host::LoadedLibrary lib;
        lib.DBSync(conn.get());
        TF_Nota_Faturada form;
        form.FormCreate();
        configuraSaida(form.RDPrintDup, o);
        // The number of the key list the export's data is chosen by: invoices go to list 0, titles
        // to list 2.
        const int chave = crestfield ? 0 : 2;
        // Opens a transaction around the key list and the export, so that both are kept or undone
        // together.
        host::exec(conn.get(), "BEGIN");
        // Empties the list first, so keys from an earlier run do not join this one.
        host::scalar(conn.get(), "DELETE FROM kepra.clausula_in WHERE chave = $1::integer", {std::to_string(chave)});
        for (qint64 k : *chaves)
            host::scalar(conn.get(), "INSERT INTO kepra.clausula_in (chave, numero) VALUES ($1::integer, $2::numeric)",
                         {std::to_string(chave), std::to_string(k)});
        ok = chama(
            [&] {
                // Opens the form on the first invoice only; the other keys are present just in
                // list 0. front() is valid because listaDeChaves never returns an empty list.
                if (crestfield)
                    form.AbreNota(chaves->front());
                auto imprime = reinterpret_cast<ExportDuplicata>(lib.symbol(job->exportacao));
                TF_Nota_Faturada* variavel = &form;
                imprime(&variavel);
            },
            err);
        // On failure this also takes back the key list changes, not only what the export wrote on
        // this connection.
        host::exec(conn.get(), ok ? "COMMIT" : "ROLLBACK");
        form.Q_Impressao_Duplicata.Close();
        form.Q_Nota_Fiscal.Close();
        lib.LibExit();
    }
    database.attachHandle(nullptr);
    // With 10 and 11 marked before and 10, 11 and 12 now, only 12 is printed. Keys are compared as
    // text, so 10 would come ahead of 9.
    for (const std::string& k : impressas(conn.get()))
        if (!antes.count(k))
            out << QString::fromStdString(k) << '\n';
    out.flush();
    return ok ? 0 : 1;
}

} // namespace kf::boleto_issuing
