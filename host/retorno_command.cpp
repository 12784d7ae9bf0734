// kepra-host retorno <bank> <file> [<bank> <file> ...]: builds the return
// window as the host does, loads the library, and runs each bank word's
// reader (one table, kLeitores) in order through that one window, in batch
// mode. After each run it prints the result table tab-separated (a header of
// the column names; numbers plain with a point, dates dd/mm/yyyy, NULL
// empty), then the caption of Label8, the state of b_processa and
// ArquivoAgendamento. Every pair runs, whatever the earlier ones gave. In
// place of a file, --demo loads the demo data (into a database marked as a
// demo database only) and reads schema/demo/retorno/<bank>.ret.
#include "host/retorno_command.h"

#include "core/app/errors.h"
#include "core/db/database.h"
#include "host/host_connection.h"
#include "host/host_windows.h"
#include "host/library_loader.h"
#include "host/schema_loader.h"
#include "payment_return/tabela_retorno.h"

#include <QDir>
#include <QFile>

namespace kf::payment_return {

namespace {

using Export = void (*)(TF_Processar_Retorno**);

struct Leitor {
    const char* palavra;
    const char* exportacao;
};
constexpr Leitor kLeitores[] = {
    {"cnab240", "ex_processar_retorno_cnab240"},
    {"brasil", "ex_processar_retorno_brasil"},
    {"bradescocnab240", "ex_processar_retorno_bradescocnab240"},
    {"real", "ex_processar_retorno_real"},
    {"hsbc", "ex_processar_retorno_hsbc"},
    {"itau", "ex_processar_retorno_itau"},
    {"santander", "ex_processar_retorno_santander"},
    {"safra", "ex_processar_retorno_safra"},
    {"bradesco", "ex_processar_retorno_bradesco"},
    {"unibanco", "ex_processar_retorno_unibanco"},
};

const char* const kUso = "uso: kepra-host retorno "
                         "cnab240|brasil|bradescocnab240|real|hsbc|itau|santander|safra|bradesco|unibanco "
                         "<arquivo>|--demo "
                         "[<banco> <arquivo>|--demo ...]\n";

const Leitor* leitorDe(const QString& palavra)
{
    for (const Leitor& l : kLeitores)
        if (palavra == QLatin1String(l.palavra))
            return &l;
    return nullptr;
}

struct Pedido {
    const Leitor* leitor;
    QString arquivo;
};

// One value as a cell of the printed table: no tab or line end inside.
QString celula(const QString& v)
{
    QString r = v;
    for (QChar& c : r)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return r;
}

void imprimeTabela(TF_Processar_Retorno& form, QTextStream& out)
{
    QStringList cabecalho;
    for (const ColunaRetorno& c : kColunasRetorno)
        cabecalho << QString::fromLatin1(c.nome.data(), qsizetype(c.nome.size()));
    out << cabecalho.join(QLatin1Char('\t')) << '\n';
    db::Query& q = form.Q_Retorno;
    if (q.Active() && q.State() == db::DataSetState::Browse) {
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList linha;
            for (const QString& nome : cabecalho)
                linha << celula(valorSimples(q.FieldByName(nome)));
            out << linha.join(QLatin1Char('\t')) << '\n';
        }
        q.First();
    }
    out << "Label8\t" << form.Label8.Caption << '\n';
    out << "b_processa\t" << (form.b_processa.Enabled ? 1 : 0) << '\n';
    out << "ArquivoAgendamento\t" << form.ArquivoAgendamento << '\n';
    out.flush();
}

bool carregaDemo(PGconn* conn, QTextStream& err)
{
    // The whole demo, as db demo loads it: the demo files refer to each
    // other's rows, so none is reloaded alone.
    try {
        host::loadDemo(conn, QStringLiteral(KF_SCHEMA_DIR "/demo"));
    } catch (const std::exception& e) {
        // The demo data refuses a database not marked as a demo database.
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
        return false;
    }
    return true;
}

// Runs one reader; false when it was refused or stopped (its message on err).
bool executa(host::LoadedLibrary& lib, const Leitor& leitor, TF_Processar_Retorno& form, QTextStream& err)
{
    auto processa = reinterpret_cast<Export>(lib.symbol(leitor.exportacao));
    TF_Processar_Retorno* variavel = &form;
    try {
        processa(&variavel);
        return true;
    } catch (const kf::Abort&) {
        // The library has shown its own message.
    } catch (const kf::Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
    }
    return false;
}

} // namespace

int runRetornoCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty() || args.size() % 2 != 0) {
        err << kUso;
        return 2;
    }
    std::vector<Pedido> pedidos;
    bool demo = false;
    for (int i = 0; i < args.size(); i += 2) {
        const Leitor* l = leitorDe(args[i]);
        if (!l || args[i + 1].isEmpty()) {
            err << kUso;
            return 2;
        }
        QString arquivo = args[i + 1];
        if (arquivo == QLatin1String("--demo")) {
            demo = true;
            arquivo = QStringLiteral(KF_SCHEMA_DIR "/demo/retorno/") + QLatin1String(l->palavra) + QStringLiteral(".ret");
        }
        pedidos.push_back({l, arquivo});
    }

    host::Conn conn = host::connect("");
    if (demo && !carregaDemo(conn.get(), err))
        return 1;

    db::Database database;
    database.attachHandle(conn.get());
    qputenv("KF_BATCH", "1");
    int codigo = 0;
    {
        host::LoadedLibrary lib;
        lib.DBSync(conn.get());
        TF_Processar_Retorno form;
        form.FormCreate();
        for (const Pedido& p : pedidos) {
            form.Edit2.Text = p.arquivo;
            if (!executa(lib, *p.leitor, form, err))
                codigo = 1;
            imprimeTabela(form, out);
        }
        form.Q_Retorno.Close();
        lib.LibExit();
    }
    database.attachHandle(nullptr);
    return codigo;
}

} // namespace kf::payment_return
