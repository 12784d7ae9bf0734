// kepra-host boleto-titulo (see the header).
#include "host/boleto_titulo_command.h"

#include "boleto_engine/output/blSaidaBoleto.h"
#include "boleto_issuing/emissao_janela.h"
#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/routines/database_routines.h"
#include "core/routines/station_routines.h"
#include "host/host_connection.h"

#include <QDate>
#include <QMap>

namespace kf::host {

namespace {

// Issues boletos for a list of titles by calling the issuing window's GerarBoleto directly, with
// no receivable list involved. The title keys are handed over through key list 10 and not as an
// argument, so that list must be filled before the call. The highest record key is read
// beforehand, and the records above it are printed afterwards, whether the run succeeded or not.
// The path of the file handed over for opening or printing is caught through the launcher
// callback.
const char* const kUso = "uso: kepra-host boleto-titulo --titulos K1,K2,... [--operacao V|I|N] [--opcao 0|1|2] "
                         "[--data dd/mm/aaaa] [--justificativa TEXTO] [--regerar] [--enviar] [--tela]\n";

struct Opcoes {
    QList<qint64> titulos;
    QString operacao = QStringLiteral("V");
    int opcao = 0;
    // Today on this machine, unless --data replaces it.
    QDate data = QDate::currentDate();
    QString justificativa;
    bool regerar = false, enviar = false, tela = false;
};

// Options with a value may be given once, while the three switches may be repeated without effect.
// On false, o may be partly filled.
bool leOpcoes(const QStringList& args, Opcoes& o)
{
    static const QStringList comValor = {QStringLiteral("titulos"), QStringLiteral("operacao"), QStringLiteral("opcao"),
                                         QStringLiteral("data"), QStringLiteral("justificativa")};
    QMap<QString, QString> v;
    for (int i = 0; i < args.size(); ++i) {
        const QString nome = args[i].startsWith(QLatin1String("--")) ? args[i].mid(2) : QString();
        if (nome == QLatin1String("regerar"))
            o.regerar = true;
        else if (nome == QLatin1String("enviar"))
            o.enviar = true;
        else if (nome == QLatin1String("tela"))
            o.tela = true;
        else if (comValor.contains(nome) && i + 1 < args.size() && !v.contains(nome))
            v.insert(nome, args[++i]);
        else
            return false;
    }
    for (const QString& t : v.value(QStringLiteral("titulos")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        o.titulos << t.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
    }
    // Falls back to the value already in o, which is V. The comparison in the return is case
    // sensitive, so "v" is refused.
    o.operacao = v.value(QStringLiteral("operacao"), o.operacao);
    bool ok = true;
    o.opcao = v.value(QStringLiteral("opcao"), QStringLiteral("0")).toInt(&ok);
    if (v.contains(QStringLiteral("data")))
        o.data = QDate::fromString(v.value(QStringLiteral("data")), QStringLiteral("dd/MM/yyyy"));
    o.justificativa = v.value(QStringLiteral("justificativa"));
    // An unreadable --data has by now become an invalid date and is refused here, with no return
    // to today's date.
    return !o.titulos.isEmpty() && ok && o.opcao >= 0 && o.opcao <= 2 && o.data.isValid()
           && QStringList({QStringLiteral("V"), QStringLiteral("I"), QStringLiteral("N")}).contains(o.operacao);
}

// Returns 0 for an empty table, so that every record written later counts as new.
qint64 ultimoRegistro(PGconn* conn)
{
    return std::stoll(scalar(conn, "SELECT coalesce(max(id_titulo_receber_boleto), 0) FROM kepra_fin.titulo_receber_boleto"));
}

} // namespace

int runBoletoTituloCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Opcoes o;
    if (!leOpcoes(args, o)) {
        err << kUso;
        return 2;
    }
    qputenv("KF_BATCH", "1");
    boleto::saida::InstalaSaidaBoletos();
    Conn conn = connect("");
    db::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.get());
    int rc = 1;
    QString juntado;
    const qint64 antes = ultimoRegistro(conn.get());
    try {
        // Cleared first, so keys left in list 10 by earlier work are not issued along with these.
        LimpaClausulaIn(10);
        for (qint64 t : o.titulos)
            InsereClausulaIn(10, t);
        boleto_issuing::TF_eDocImpressaoBoleto janela;
        janela.ImpressaoBoletoPelaTelaTituloReceber = o.tela;
        // Each call overwrites juntado, so only the last file handed over is printed at the end.
        // It refers to a local declared outside the try block, which outlives janela.
        janela.lancador = [&juntado](const QString& acao, const QString& caminho) {
            juntado = caminho;
            return acao == QLatin1String("open") ? AbreArquivo(caminho) : ImprimeArquivo(caminho);
        };
        // A false answer gives exit code 1 without a message from here.
        rc = janela.GerarBoleto(QStringLiteral("M"), o.operacao, o.opcao, o.data, o.justificativa, o.regerar, o.enviar,
                                false)
                 ? 0
                 : 1;
    } catch (const Abort&) {
        rc = 1;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
        rc = 1;
    }
    // A missing typeable line becomes an empty text: joining with NULL would make the whole line
    // NULL, and string_agg would drop that record from the output.
    const std::string linhas = scalar(
        conn.get(),
        "SELECT coalesce(string_agg(b.sequencial_titulo_receber || ' ' || b.id_titulo_receber_boleto || ' ' || "
        "b.nome_arquivo || ' ' || coalesce(t.linha_digitavel_boleto, ''), E'\\n' ORDER BY b.id_titulo_receber_boleto), '') "
        "FROM kepra_fin.titulo_receber_boleto b JOIN kepra_fin.titulo_receber t "
        "ON t.sequencial_titulo_receber = b.sequencial_titulo_receber WHERE b.id_titulo_receber_boleto > $1",
        {std::to_string(antes)});
    if (!linhas.empty())
        out << QString::fromStdString(linhas) << Qt::endl;
    if (!juntado.isEmpty())
        out << juntado << Qt::endl;
    database.attachHandle(nullptr);
    return rc;
}

} // namespace kf::host
