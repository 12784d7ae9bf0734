/*
 * Turns the first command-line argument into a call to the function that carries out that command,
 * and hands its exit code back to the caller. Most commands are implemented elsewhere and receive
 * the remaining arguments untouched; creating a database, loading demo data and playing a library
 * session are done here. Those three work on PostgreSQL connections that close when their function
 * ends. Creating a database also stores a fingerprint of the schema files, which a later run
 * compares to decide whether the database can be kept.
 */
#include "host/commands.h"

#include "host/filtro_command.h"
#include "host/exportar_command.h"
#include "host/host_connection.h"
#include "host/library_loader.h"
#include "host/notifica_command.h"
#include "host/remessa_command.h"
#include "host/retorno_command.h"
#include "host/boletos_nota_command.h"
#include "host/rotina_command.h"
#include "host/schema_loader.h"
#include "host/titulo_receber_command.h"
#include "host/boleto_titulo_command.h"
#include "host/titulo_pagar_command.h"
#include "host/modalidade_command.h"
#include "host/banco_command.h"
#include "host/recebimento_command.h"
#include "host/instrucoes_command.h"
#include "host/recebimento_cheque_command.h"
#include "host/cheque_command.h"
#include "host/recibo_command.h"
#include "host/devolucao_command.h"
#include "host/leitor_codbar_command.h"
#include "host/motivos_command.h"
#include "host/caixas_command.h"
#include "host/aprovacao_command.h"
#include "host/historico_command.h"

#include "boleto_engine/cli/boleto_cli.h"
#include "boleto_engine/cli/cobranca_cli.h"
#include "boleto_engine/output/blSaidaBoleto.h"
#include "core/report/listagem_command.h"
#include "host/boleto_lista_command.h"
#include "core/util/check_digit_cli.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>

#include <functional>

namespace kf::host {

namespace {

// Written whole to standard error for a missing or unknown command and for bad arguments to the
// commands implemented here. It is kept by hand, so a branch added to runCommand needs its line
// here too.
const char* const kUsage =
    "uso: kepra-host <comando> ...\n"
    "  db init [--database NAME] [--create] [--if-missing] [--schema-dir DIR]\n"
    "  db demo\n"
    "  remessa cnab240|bradescocnab240|brasil|itau|hsbc|real|santander|unibanco --pagamento N [--data dd/mm/aaaa] [--arquivo NOME] [--demo]\n"
    "  retorno cnab240|brasil|bradescocnab240|real|hsbc|itau|santander ARQUIVO|--demo [BANCO ARQUIVO|--demo ...]\n"
    "  boletos-nota banco-do-brasil|bradesco|credinosp|real|morvani --primeiro N --nota SEQ [--pdf ARQUIVO]\n"
    "  duplicata crestfield --notas K,... | belvarina --titulos K,... [--condicoes TEXTO] [--pdf ARQUIVO]\n"
    "  session [--language N] [--company N]\n"
    "  codigo-barras <44 digits>\n"
    "  linha-digitavel <47 digits>\n"
    "  boleto [Path=value ...] [--pdf <file>] [--gerar-pdf [--operacao T] [--origem T]] [--imagem <png>]\n"
    "         [--ficha <png>] [--agora \"dd/mm/aaaa hh:mm:ss\"]\n"
    "  cobranca remessa --arquivo <path> [--layout 240|400] [--numero N] [--data \"dd/mm/aaaa hh:mm:ss\"] [--teste] <title file>...\n"
    "  cobranca retorno <path>\n"
    "  notifica --processo N --entidade ID... --assunto T --mensagem T [--anexo ARQUIVO...] [--tag NOME=VALOR...]\n"
    "  listagem --sql \"<select>\" [--familia 5] [--titulo T] [--empresa N] --pdf <file>\n"
    "  filtro --sql \"<select>\" [--param NOME=valor ...] [--criterio T] [--operador L [--campo C] [--valor V ...] ...]\n"
    "         [--ordem \"<texto com vírgulas>\"] [--extra <condição>]\n"
    "  rotina <rotina> [argumentos ...]\n"
    "  exportar --sql \"<select>\" (--xlsx <file> [--colunas <n>] | --pdf <path>) [--sobrescrever]\n"
    "  titulo-receber [--modal] | pesquisa [--empresa N] [--abertos] [--liquidados] [--vencidos]\n"
    "         [--campo \"<campo>\" --operador <op> --texto T] [--caixa maiusculas|minusculas|identico] [--periodo d1 d2]\n"
    "  boleto-titulo --titulos K1,K2,... [--operacao V|I|N] [--opcao 0|1|2] [--data dd/mm/aaaa] [--justificativa T]\n"
    "         [--regerar] [--enviar] [--tela]\n"
    "  titulo-pagar [--empresa N] [--colunas C1,C2...] | novo --fornecedor F --numero N --valor V --vencimento dd/mm/aaaa ...\n"
    "         | altera --chave K [CAMPO=valor ...] | exclui --chave K\n"
    "  titulo-pagar modalidade --chave K --banco B --modalidade M [--linha X | --codigo-barras X] [--pix TIPO:CHAVE] [--atualiza-fornecedor] [CAMPO=valor ...]\n"
    "  titulo-pagar parcelas | rateio | ocorrencia | historico | anexo --chave K ... (without them each shows its options)\n"
    "  banco [--codigo N] | novo --codigo N --nome T | copia-tipo --tipo ID --destino CODIGO\n"
    "  recebimento [--empresa N] [--local L] | baixa --tipo-baixa T (--titulos k1,k2 | --cliente C [--mes M] |\n"
    "         --periodo d1 d2) [--data d] [--conta NUM] [--historico H] [--documento D] [--valores k=b:a:d ...]\n"
    "         | cancela --de d1 --ate d2 (--documento D | --movimento M [--titulo K])\n"
    "         | baixa --tipo-baixa C (--cheque b:a:c:n:valor:venc ... | --cmc7 P) | baixa --tipo-baixa V --destino valor:venc ...\n"
    "         | nota-promissoria --conversao N --pdf F\n"
    "  leitor-cheque --porta <dispositivo> [--espera S]\n"
    "  leitor-codbar --porta <dispositivo> --banco B --modalidade M [--leiaute L] [--empresa N] [--espera S]\n"
    "  instrucoes | confirmar --instrucao C (--titulos k1,k2,... | --pesquisa \"<campo>\" <op> <texto>)\n"
    "         [--complemento X] [--observacao T] [--especie E --local L [--conta N]]\n"
    "  boleto-lista --titulos K1,K2,... (--visualiza | --imprime) [--data dd/mm/aaaa] [--justificativa TEXTO] [--opcao 0|1|2]\n"
    "  boleto-complemento --titulo K (--complementar | --substituir) [--numero N]\n"
    "  cheque [--modal] | imprime --banco B --agencia A --conta N [--inicial I --final F] [--verso] [--copia N] [--relacao F]\n"
    "         [--recibo]\n"
    "  titulo-pagar recibo --chaves K1,K2,... [--data dd/mm/aaaa] --pdf F [--empresa N]\n"
    "  devolucao --empresa N --pedido P --tipo 0..8 [--integral] [--quebra-peso] [--item prod:qtde[:desc]]...\n"
    "         [--passos p1,...]\n"
    "  motivos\n"
    "  caixas --origem P --destino Q [--produto C] (--todas | --caixas n1,n2) [--volta]\n"
    "  aprovacao-financeiro [--titulo K]\n"
    "  devolucao-historico --pedido P --titulo K\n";

// Options of the form --name value; flags of the form --name.
struct Options {
    // A repeated option replaces the earlier value, so the last one counts.
    QMap<QString, QString> values;
    QStringList flags;
    // Arguments without a leading "--", in their order. Both users of parse in this code take none
    // and treat a non-empty list as bad usage.
    QStringList rest;
};

// Splits args by the two lists of names the caller accepts, and writes the reason to err before
// answering false; callers then add the usage text. With "--database x --create", values holds
// database=x and flags holds create.
bool parse(const QStringList& args, const QStringList& valued, const QStringList& flags, Options& o, QTextStream& err)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.startsWith(QLatin1String("--"))) {
            QString name = a.mid(2);
            if (valued.contains(name)) {
                if (i + 1 >= args.size()) {
                    err << "Falta o valor da opção " << a << Qt::endl;
                    return false;
                }
                // The argument after a valued option is taken as it stands and skipped by the
                // loop, so it is never examined as an option itself.
                o.values.insert(name, args[++i]);
            } else if (flags.contains(name)) {
                o.flags << name;
            } else {
                err << "Opção desconhecida: " << a << Qt::endl;
                return false;
            }
        } else {
            o.rest << a;
        }
    }
    return true;
}

// Quotes a name for use as an SQL identifier, doubling inner quotes: a"b becomes "a""b". CREATE
// and DROP DATABASE cannot take the name as a bound parameter, so it has to go into the statement
// text.
std::string quoteIdent(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return ('"' + q + '"').toStdString();
}

// A libpq connection string for a database name (empty: libpq's environment).
std::string dsnOf(const QString& database)
{
    if (database.isEmpty())
        return {};
    QString v = database;
    // Backslashes are doubled first. In the other order the backslash put before a quote would
    // itself be doubled, and the quote would end the value early. With this order o'b becomes
    // o\'b.
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return "dbname='" + v.toStdString() + "'";
}

// What the schema files hold, so that a kept database made from other files is made again.
QString schemaFingerprint(const QString& schemaDir)
{
    // All the contents go into one hash in the order schemaFiles gives them, so a changed byte or
    // a changed order gives another result. File names are not part of it.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& path : schemaFiles(schemaDir)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Works in two stages: with --create it first makes the empty database, or leaves early when a
// matching one may be kept; then it loads the schema and writes the two marker tables. Without
// --create the schema goes into a database that already exists, and --if-missing has no effect.
int dbInit(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Options o;
    if (!parse(args, {QStringLiteral("database"), QStringLiteral("schema-dir")},
               {QStringLiteral("create"), QStringLiteral("if-missing")}, o, err) || !o.rest.isEmpty()) {
        err << kUsage;
        return 2;
    }
    // The option wins over PGDATABASE. If both are empty the name stays empty, which is accepted
    // without --create and leaves the choice to libpq.
    QString database = o.values.value(QStringLiteral("database"), qEnvironmentVariable("PGDATABASE"));
    QString schemaDir = o.values.value(QStringLiteral("schema-dir"), QStringLiteral(KF_SCHEMA_DIR));
    if (o.flags.contains(QStringLiteral("create"))) {
        // A name is required here because the statements below must spell it out; libpq's default
        // cannot stand in for it.
        if (database.isEmpty()) {
            err << "db init --create precisa de --database" << Qt::endl;
            return 2;
        }
        // Connected to the postgres database because PostgreSQL does not let a session drop the
        // database it is using.
        Conn admin = connect("dbname=postgres");
        // The name is bound as a parameter, and an empty answer is read as no such database.
        bool exists = !scalar(admin.get(), "SELECT 1 FROM pg_database WHERE datname = $1", {database.toStdString()}).empty();
        if (exists && o.flags.contains(QStringLiteral("if-missing"))) {
            // Kept as it is while it was made from the same schema files.
            std::string stored;
            // A failure to connect or to read the table is not an error here: stored stays empty,
            // which cannot equal a 64-digit hash, and the database is made again. The connection
            // closes at the end of this block, which matters because DROP DATABASE fails while
            // another session is connected.
            try {
                Conn existing = connect(dsnOf(database));
                stored = scalar(existing.get(), "SELECT fingerprint FROM kepra.schema_fingerprint");
            } catch (const std::exception&) {
            }
            if (stored == schemaFingerprint(schemaDir).toStdString()) {
                out << "Banco " << database << " já existe" << Qt::endl;
                return 0;
            }
        }
        // Reached when --if-missing was not given or the fingerprints differ. The existing
        // database is dropped with all its data, without a question.
        if (exists)
            exec(admin.get(), "DROP DATABASE " + quoteIdent(database));
        // Sent apart from the DROP: PostgreSQL refuses both statements inside a transaction block,
        // and several statements in one string would form one.
        exec(admin.get(), "CREATE DATABASE " + quoteIdent(database));
    }
    // A new connection, since a PostgreSQL session cannot switch to another database.
    Conn conn = connect(dsnOf(database));
    loadSchema(conn.get(), schemaDir);
    // Comes after loadSchema because the table lives in the kepra schema. It has no IF NOT EXISTS,
    // so a second run on the same database without --create does not pass this point.
    exec(conn.get(), "CREATE TABLE kepra.schema_fingerprint (fingerprint text)");
    // The databases db init makes are the reference host's own: marked as demo
    // databases, the only ones into which demo data is (re)loaded.
    exec(conn.get(), "CREATE TABLE kepra.banco_demonstracao (marcado_em timestamp(0) DEFAULT LOCALTIMESTAMP(0))");
    // The row takes its time from the column default, the local time in whole seconds.
    exec(conn.get(), "INSERT INTO kepra.banco_demonstracao DEFAULT VALUES");
    // Stored last, so a run that stops earlier leaves no fingerprint and the next --create
    // --if-missing builds the database again instead of keeping a partial one.
    scalar(conn.get(), "INSERT INTO kepra.schema_fingerprint VALUES ($1)", {schemaFingerprint(schemaDir).toStdString()});
    // The name is asked of the connection, so it is right even when libpq chose the database.
    out << "Banco " << QString::fromUtf8(PQdb(conn.get())) << " criado a partir de " << schemaDir << Qt::endl;
    return 0;
}

// Takes no arguments: the database is the one libpq's environment names, and the demo folder is
// fixed when the program is built. A failed load is reported with exit code 1.
int dbDemo(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (!args.isEmpty()) {
        err << kUsage;
        return 2;
    }
    Conn conn = connect("");
    try {
        loadDemo(conn.get(), QStringLiteral(KF_SCHEMA_DIR "/demo"));
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
        return 1;
    }
    out << "Dados de demonstração gravados em " << QString::fromUtf8(PQdb(conn.get())) << Qt::endl;
    return 0;
}

// Plays one host session: writes the session rows, loads the library, hands it
// the session through DBSync, and ends it with LibExit.
int session(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Options o;
    if (!parse(args, {QStringLiteral("language"), QStringLiteral("company")}, {}, o, err) || !o.rest.isEmpty()) {
        err << kUsage;
        return 2;
    }
    Conn conn = connect("");
    std::string company = o.values.value(QStringLiteral("company"), QStringLiteral("1")).toStdString();
    // The company is set before anything else on this connection; without --company it is 1, as is
    // the language below.
    scalar(conn.get(), "SELECT kepra.pkg_kepra__set_empresa($1::numeric)", {company});
    // Clears rows of earlier runs, so that the count after DBSync speaks only of the two rows
    // inserted next.
    scalar(conn.get(), "SELECT kepra.kepra_session_purge()");
    scalar(conn.get(), "SELECT kepra_fis.inconsistencia_contabil_purge()");
    std::string language = o.values.value(QStringLiteral("language"), QStringLiteral("1")).toStdString();
    // Language and company are handed over as rows, not as arguments: the library gets only the
    // connection, so both must be there before DBSync is called.
    scalar(conn.get(), "INSERT INTO kepra.kepra_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', $1, 1)",
           {language});
    scalar(conn.get(),
           "INSERT INTO kepra.kepra_session (name, c_value, n_value) VALUES ('*BDE*DEFAULT COMPANY', $1, 2)",
           {company});
    // Declared after conn and so destroyed before it: the library is never left holding a
    // connection that has already closed.
    LoadedLibrary lib;
    lib.DBSync(conn.get());
    // Counts what DBSync left of the handed-over rows. In LIKE only % is a wildcard here and the
    // asterisks are literal, so both inserted names match.
    std::string left = scalar(conn.get(), "SELECT count(*) FROM kepra.kepra_session WHERE name LIKE '*BDE*%'");
    // Read on the same connection while the library is still active, so the output shows the
    // company in force after DBSync.
    std::string empresa = scalar(conn.get(), "SELECT kepra.pkg_kepra__get_empresa()");
    // LibExit is code inside the library, so it has to run before the unload.
    lib.LibExit();
    lib.unload();
    out << "Biblioteca " << LoadedLibrary::defaultPath() << " carregada; DBSync na sessão de "
        << QString::fromUtf8(PQdb(conn.get())) << "; linhas de sessão restantes: " << QString::fromStdString(left)
        << "; empresa da sessão: " << QString::fromStdString(empresa) << "; LibExit concluído" << Qt::endl;
    // Success means that DBSync consumed the rows. Had it touched neither, left would be "2" and
    // the exit code 1.
    return left == "0" ? 0 : 1;
}

} // namespace

// Compares the command name exactly, case included, and returns from the first branch that
// matches. Each function called gets the arguments without the command name, and its result is
// passed on unchanged as the exit code.
int runCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty()) {
        err << kUsage;
        return 2;
    }
    const QString cmd = args[0];
    QStringList rest = args.mid(1);
    // A bare "db" or an unknown word after it is not refused here; it matches no later branch
    // either and ends at the usage text.
    if (cmd == QLatin1String("db") && !rest.isEmpty()) {
        QString sub = rest.takeFirst();
        if (sub == QLatin1String("init"))
            return dbInit(rest, out, err);
        if (sub == QLatin1String("demo"))
            return dbDemo(rest, out, err);
    }
    if (cmd == QLatin1String("session"))
        return session(rest, out, err);
    if (cmd == QLatin1String("remessa"))
        return kf::remittance::runRemessaCommand(rest, out, err);
    if (cmd == QLatin1String("retorno"))
        return kf::payment_return::runRetornoCommand(rest, out, err);
    if (cmd == QLatin1String("boletos-nota"))
        return kf::boleto_issuing::runBoletosNotaCommand(rest, out, err);
    if (cmd == QLatin1String("duplicata"))
        return kf::boleto_issuing::runDuplicataCommand(rest, out, err);
    if (cmd == QLatin1String("codigo-barras"))
        return kf::runCodigoBarrasCommand(rest, out, err);
    if (cmd == QLatin1String("linha-digitavel"))
        return kf::runLinhaDigitavelCommand(rest, out, err);
    if (cmd == QLatin1String("boleto")) {
        // Installed before the command runs and only for this branch; the other commands here
        // start without it.
        kf::boleto::saida::InstalaSaidaBoletos();
        return kf::boleto::runBoletoCommand(rest, out, err);
    }
    if (cmd == QLatin1String("cobranca"))
        return kf::boleto::runCobrancaCommand(rest, out, err);
    if (cmd == QLatin1String("listagem"))
        return kf::report::runListagemCommand(rest, out, err);
    if (cmd == QLatin1String("filtro"))
        return runFiltroCommand(rest, out, err);
    if (cmd == QLatin1String("notifica"))
        return runNotificaCommand(rest, out, err);
    if (cmd == QLatin1String("rotina"))
        return runRotinaCommand(rest, out, err);
    if (cmd == QLatin1String("exportar"))
        return runExportarCommand(rest, out, err);
    if (cmd == QLatin1String("titulo-receber"))
        return runTituloReceberCommand(rest, out, err);
    if (cmd == QLatin1String("boleto-titulo"))
        return runBoletoTituloCommand(rest, out, err);
    // The two special forms of titulo-pagar must be tested before the general one, which would
    // otherwise take them. value(0) gives an empty string when nothing follows, so a bare
    // "titulo-pagar" passes both tests and reaches the general command.
    if (cmd == QLatin1String("titulo-pagar") && rest.value(0) == QLatin1String("recibo"))
        return runReciboCommand(rest.mid(1), out, err);
    if (cmd == QLatin1String("titulo-pagar") && rest.value(0) == QLatin1String("modalidade"))
        return runModalidadeCommand(rest.mid(1), out, err);
    if (cmd == QLatin1String("titulo-pagar"))
        return runTituloPagarCommand(rest, out, err);
    if (cmd == QLatin1String("banco"))
        return runBancoCommand(rest, out, err);
    if (cmd == QLatin1String("recebimento"))
        return runRecebimentoCommand(rest, out, err);
    if (cmd == QLatin1String("instrucoes"))
        return runInstrucoesCommand(rest, out, err);
    if (cmd == QLatin1String("leitor-cheque"))
        return runLeitorChequeCommand(rest, out, err);
    if (cmd == QLatin1String("boleto-lista"))
        return runBoletoListaCommand(rest, out, err);
    if (cmd == QLatin1String("boleto-complemento"))
        return runBoletoComplementoCommand(rest, out, err);
    if (cmd == QLatin1String("cheque"))
        return runChequeCommand(rest, out, err);
    if (cmd == QLatin1String("devolucao"))
        return runDevolucaoCommand(rest, out, err);
    if (cmd == QLatin1String("leitor-codbar"))
        return runLeitorCodBarCommand(rest, out, err);
    if (cmd == QLatin1String("motivos"))
        return runMotivosCommand(rest, out, err);
    if (cmd == QLatin1String("caixas"))
        return runCaixasCommand(rest, out, err);
    if (cmd == QLatin1String("aprovacao-financeiro"))
        return runAprovacaoCommand(rest, out, err);
    if (cmd == QLatin1String("devolucao-historico"))
        return runHistoricoCommand(rest, out, err);
    // Every name that matched nothing above ends here, with the same exit code 2 as a call without
    // arguments.
    err << kUsage;
    return 2;
}

} // namespace kf::host
