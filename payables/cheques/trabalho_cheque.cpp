// The cheque-printing work rows and runs on the database (see trabalho_cheque.h).
#include "payables/cheques/trabalho_cheque.h"

#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"

#include <QCoreApplication>
#include <QDebug>
#include <QVariant>

#include <atomic>
#include <initializer_list>
#include <limits>
#include <utility>

namespace kf::payables::cheques {

namespace {

// Keeps each window's list of cheques in a temporary table of the session and prints numbered runs
// from it. A TrabalhoCheque draws a window number, loads the cheques still without a number and
// deletes its rows when it goes. Its methods change work rows only: imprime marks those on the
// list, selecionado those meant for the reports. The bank movements themselves are written by
// imprimeCheques alone, which stores numbers and payees in a unit of work that it commits after
// the last page.
QString tr(const char* texto) { return QCoreApplication::translate("ImpressaoCheque", texto); }

using Valores = std::initializer_list<std::pair<const char*, QVariant>>;

// A query of that text with its values bound by name.
std::unique_ptr<kf::db::Query> consulta(const char* sql, Valores valores)
{
    auto q = std::make_unique<kf::db::Query>();
    q->SetSQLText(QString::fromUtf8(sql));
    for (const auto& [nome, valor] : valores)
        q->ParamByName(QString::fromLatin1(nome)).SetValue(valor);
    return q;
}

// The query lives just for this statement, so it suits commands that return no rows. The values
// are bound, not joined into the text, so a payee with an apostrophe needs no quoting.
void executa(const char* sql, Valores valores) { consulta(sql, valores)->ExecSQL(); }

// The session's work table. Temporary tables live in the session's own
// schema, which PostgreSQL searches first: the statements name it unqualified.
constexpr const char* kCriaTrabalho =
    "CREATE TEMPORARY TABLE IF NOT EXISTS work_cheque ("
    " janela numeric(12) NOT NULL,"
    " documento varchar(10) NOT NULL,"
    " nominal varchar(40),"
    " valor numeric(12,2) NOT NULL,"
    " imprime numeric(1),"
    " recibo numeric(1),"
    " sequencial_movimento_bancario numeric NOT NULL,"
    " sequencial_conta_corrente numeric NOT NULL,"
    " data date,"
    " selecionado numeric(1) DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS ak_work_cheque_documento ON work_cheque (documento)";

// Window numbers of this process; the table is the session's, so they need
// only be unique among the windows of this process.
qint64 proximaJanela()
{
    // The first window gets 1. The atomic increment gives two threads different numbers, so their
    // rows cannot mix.
    static std::atomic<qint64> contador{0};
    return ++contador;
}

// A document of '-' stands for a cheque without a number yet. The cheques of all accounts are
// loaded, and the reading methods filter by account later. selecionado is not named, so it takes
// its default 0.
constexpr const char* kInsereMovimentos =
    "INSERT INTO work_cheque (janela, sequencial_movimento_bancario, sequencial_conta_corrente, documento, nominal,"
    " valor, imprime, recibo, data)"
    " SELECT :janela, m.sequencial_movimento_bancario, m.sequencial_conta_corrente, m.documento, m.nominal,"
    " m.valor, 1, m.imprime_recibo, m.data"
    " FROM kepra_fin.movimento_bancario m"
    " WHERE m.codigo_especie_movimento = 'CHE' AND m.documento = '-'"
    " ORDER BY m.documento, m.nominal, m.sequencial_movimento_bancario";

// Payee, number, date and value come from the work row, so changes made in the window show up; the
// join only adds the company. The order decides which cheque gets which number, and the movement
// key at its end settles ties the same way every time.
constexpr const char* kCheques =
    "SELECT w.documento, w.nominal, w.data, w.valor, w.sequencial_movimento_bancario, m.codigo_empresa"
    " FROM work_cheque w JOIN kepra_fin.movimento_bancario m"
    " ON m.sequencial_movimento_bancario = w.sequencial_movimento_bancario"
    " WHERE w.janela = :janela AND w.imprime = 1 AND w.sequencial_conta_corrente = :conta"
    " ORDER BY w.documento, w.nominal, w.sequencial_movimento_bancario";

// The query must deliver the six columns read here under these names, as both kCheques and the
// query in disponiveis do. The values fill ChequeTrabalho by position, so their order must follow
// its members. A limit of zero or less gives an empty list.
std::vector<ChequeTrabalho> leCheques(kf::db::Query& q, qint64 limite)
{
    std::vector<ChequeTrabalho> linhas;
    q.Open();
    for (; !q.Eof() && qint64(linhas.size()) < limite; q.Next())
        linhas.push_back({q.FieldByName(QLatin1String("DOCUMENTO")).AsString(),
                          q.FieldByName(QLatin1String("NOMINAL")).AsString(),
                          q.FieldByName(QLatin1String("DATA")).AsDate(),
                          q.FieldByName(QLatin1String("VALOR")).AsCents(),
                          q.FieldByName(QLatin1String("SEQUENCIAL_MOVIMENTO_BANCARIO")).AsLargeInt(),
                          q.FieldByName(QLatin1String("CODIGO_EMPRESA")).AsLargeInt()});
    q.Close();
    return linhas;
}

} // namespace

// The table has to exist before carrega inserts into it. A second window in the same session finds
// it there and only adds its own rows.
TrabalhoCheque::TrabalhoCheque(kf::db::Database& db) : db_(db), janela_(proximaJanela())
{
    db_.connection().executeCommand(kCriaTrabalho);
    carrega();
}

TrabalhoCheque::~TrabalhoCheque()
{
    // A destructor cannot report: a failure here (the session gone) leaves
    // only rows of a temporary table that dies with the session.
    try {
        // Limited to this window's number, as other windows may still be using the table.
        executa("DELETE FROM work_cheque WHERE janela = :janela", {{"janela", janela_}});
    } catch (const std::exception& e) {
        qWarning() << "work_cheque:" << e.what();
    }
}

// Clears nothing first, and the table has no unique key: a second call for the same window would
// add the unnumbered cheques again.
void TrabalhoCheque::carrega() { executa(kInsereMovimentos, {{"janela", janela_}}); }

// Passes the largest limit, which in effect means every listed cheque of the account.
std::vector<ChequeTrabalho> TrabalhoCheque::listados(qint64 conta) const
{
    auto q = consulta(kCheques, {{"janela", janela_}, {"conta", conta}});
    return leCheques(*q, std::numeric_limits<qint64>::max());
}

// Takes the first rows in the same order as listados, so a run of 3 covers the top three of the
// full list.
std::vector<ChequeTrabalho> TrabalhoCheque::cheques(qint64 conta, qint64 quantidade) const
{
    auto q = consulta(kCheques, {{"janela", janela_}, {"conta", conta}});
    return leCheques(*q, quantidade);
}

qint64 TrabalhoCheque::total(qint64 conta) const
{
    // Without GROUP BY, SUM gives one row even when nothing is listed, with a null total, so no
    // Eof test is needed. It covers the account's whole list, not a range of numbers.
    auto q = consulta("SELECT SUM(valor) TOTAL FROM work_cheque WHERE janela = :janela AND imprime = 1"
                      " AND sequencial_conta_corrente = :conta",
                      {{"janela", janela_}, {"conta", conta}});
    q->Open();
    return q->FieldByName(QLatin1String("TOTAL")).AsCents();
}

// Both ends of the range count: 101 to 103 asks for 3 cheques, and with two listed only 101 and
// 102 are used. An end below the start numbers nothing. The keys come back in the order of
// numbering, and the bank movements stay unchanged.
std::vector<qint64> TrabalhoCheque::numera(qint64 conta, qint64 inicial, qint64 final)
{
    std::vector<qint64> chaves;
    qint64 numero = inicial;
    // The cheques are read into a list before the first update. The number is the first sort key,
    // so reading while updating could shift the rows still to come.
    for (const ChequeTrabalho& cheque : cheques(conta, final - inicial + 1)) {
        // The column holds ten characters, which bounds the numbers that can be stored.
        executa("UPDATE work_cheque SET documento = :documento WHERE janela = :janela"
                " AND sequencial_movimento_bancario = :movimento",
                {{"documento", QString::number(numero++)}, {"janela", janela_}, {"movimento", cheque.movimento}});
        chaves.push_back(cheque.movimento);
    }
    return chaves;
}

// The rows are hidden, not deleted. The reports look only at selecionado, so a cheque taken off
// the list can still be marked for its receipt, and adiciona can bring it back.
void TrabalhoCheque::retiraDaLista(const std::vector<qint64>& movimentos)
{
    for (qint64 movimento : movimentos)
        executa("UPDATE work_cheque SET imprime = 0 WHERE janela = :janela AND sequencial_movimento_bancario = :movimento",
                {{"janela", janela_}, {"movimento", movimento}});
}

// Offers the account's cheques that are not on this window's list, hidden rows included. With
// impressos it takes numbered ones dated from de to ate, both days included; without it, those
// with '-' whatever their date.
std::vector<ChequeTrabalho> TrabalhoCheque::disponiveis(qint64 conta, bool impressos, const QDate& de, const QDate& ate) const
{
    static constexpr const char* kBase =
        "SELECT m.documento, m.nominal, m.data, m.valor, m.sequencial_movimento_bancario, m.codigo_empresa"
        " FROM kepra_fin.movimento_bancario m"
        " WHERE m.codigo_especie_movimento = 'CHE' AND m.sequencial_conta_corrente = :conta"
        " AND NOT EXISTS (SELECT 1 FROM work_cheque w WHERE w.janela = :janela AND w.imprime = 1"
        " AND w.sequencial_movimento_bancario = m.sequencial_movimento_bancario)";
    // Only fixed pieces of SQL are joined here; account, window and dates are bound below.
    const QString sql = QString::fromLatin1(kBase)
        + (impressos ? QStringLiteral(" AND m.documento <> '-' AND m.data BETWEEN :de AND :ate")
                     : QStringLiteral(" AND m.documento = '-'"))
        + QStringLiteral(" ORDER BY m.documento, m.sequencial_movimento_bancario");
    kf::db::Query q;
    q.SetSQLText(sql);
    q.ParamByName(QStringLiteral("conta")).SetValue(conta);
    q.ParamByName(QStringLiteral("janela")).SetValue(janela_);
    // The two date parameters exist only in this variant of the text, so they are bound only here.
    if (impressos) {
        q.ParamByName(QStringLiteral("de")).SetAsDate(de);
        q.ParamByName(QStringLiteral("ate")).SetAsDate(ate);
    }
    return leCheques(q, std::numeric_limits<qint64>::max());
}

// Three cases: a listed cheque is refused, a hidden one is shown again, and an unknown one is
// copied from its movement.
void TrabalhoCheque::adiciona(qint64 movimento)
{
    auto q = consulta("SELECT imprime FROM work_cheque WHERE janela = :janela AND sequencial_movimento_bancario = :movimento",
                      {{"janela", janela_}, {"movimento", movimento}});
    q->Open();
    if (!q->Eof()) {
        if (q->FieldByName(QLatin1String("IMPRIME")).AsInteger() == 1)
            throw kf::Error(tr("Este registro já existe !"));
        // The row returns with the values it had in the work table, such as a payee changed
        // earlier; the movement is not read again.
        executa("UPDATE work_cheque SET imprime = 1 WHERE janela = :janela AND sequencial_movimento_bancario = :movimento",
                {{"janela", janela_}, {"movimento", movimento}});
        return;
    }
    // A key that matches no movement inserts no row and raises no error.
    executa("INSERT INTO work_cheque (janela, sequencial_movimento_bancario, sequencial_conta_corrente, documento,"
            " nominal, valor, imprime, recibo, data)"
            " SELECT :janela, m.sequencial_movimento_bancario, m.sequencial_conta_corrente, m.documento, m.nominal,"
            " m.valor, 1, m.imprime_recibo, m.data FROM kepra_fin.movimento_bancario m"
            " WHERE m.sequencial_movimento_bancario = :movimento",
            {{"janela", janela_}, {"movimento", movimento}});
}

// The new list replaces the former marks: all are cleared first, so an empty list leaves nothing
// selected. Call it before rendering the receipts or the issued-cheque list, which read these
// marks.
void TrabalhoCheque::seleciona(const std::vector<qint64>& movimentos)
{
    executa("UPDATE work_cheque SET selecionado = 0 WHERE janela = :janela", {{"janela", janela_}});
    for (qint64 movimento : movimentos)
        executa("UPDATE work_cheque SET selecionado = 1 WHERE janela = :janela AND sequencial_movimento_bancario = :movimento",
                {{"janela", janela_}, {"movimento", movimento}});
}

// Removes the work row for good, unlike retiraDaLista; a later adiciona would copy the movement
// afresh. The bank movement itself is kept.
void TrabalhoCheque::exclui(qint64 movimento)
{
    executa("DELETE FROM work_cheque WHERE janela = :janela AND sequencial_movimento_bancario = :movimento",
            {{"janela", janela_}, {"movimento", movimento}});
}

// The change stays in the work row until a print run writes it to the movement together with the
// number. The column takes at most 40 characters.
void TrabalhoCheque::alteraNominal(qint64 movimento, const QString& nominal)
{
    executa("UPDATE work_cheque SET nominal = :nominal WHERE janela = :janela AND sequencial_movimento_bancario = :movimento",
            {{"nominal", nominal}, {"janela", janela_}, {"movimento", movimento}});
}

qint64 proximoNumeroConta(kf::db::Database&, qint64 conta)
{
    // Cheques without a number are left out. Numbers that numera has put in work rows do not
    // count, as only the stored movements are read.
    auto q = consulta("SELECT documento FROM kepra_fin.movimento_bancario WHERE sequencial_conta_corrente = :conta"
                      " AND codigo_especie_movimento = 'CHE' AND documento <> '-'",
                      {{"conta", conta}});
    QStringList documentos;
    for (q->Open(); !q->Eof(); q->Next())
        documentos << q->FieldByName(QLatin1String("DOCUMENTO")).AsString();
    // The numbers are stored as text, so they are handed over as strings and the next one is
    // worked out there, not by a MAX in SQL.
    return proximoNumeroCheque(documentos);
}

GeometriaBanco geometriaDoBanco(kf::db::Database&, qint64 codigoBanco)
{
    auto q = consulta("SELECT * FROM kepra_fin.banco WHERE codigo_banco = :banco", {{"banco", codigoBanco}});
    q->Open();
    // Without the bank's row there are no positions to print at, so the error comes before any
    // field is read.
    if (q->Eof())
        throw kf::Error(tr("Banco Inexistente !"));
    // Reads from the query's current row through a reference, so it is valid only while q is open
    // in this function.
    const auto n = [&q](const char* coluna) { return q->FieldByName(QLatin1String(coluna)).AsInteger(); };
    GeometriaBanco g;
    g.largura = n("LARGURA");
    g.quantidadeCheques = n("QUANTIDADE_CHEQUES");
    g.quantidadeLinhas = n("QUANTIDADE_LINHAS");
    // Only the value 1 turns this on; any other number counts as off.
    g.oitavos = n("IMPRESSAO_OITAVOS") == 1;
    g.linhaValor = n("LINHA_VALOR");
    g.colunaValor = n("COLUNA_VALOR");
    g.linhaExtenso1 = n("LINHA_EXTENSO1");
    g.colunaExtenso1 = n("COLUNA_EXTENSO1");
    g.linhaExtenso2 = n("LINHA_EXTENSO2");
    g.colunaExtenso2 = n("COLUNA_EXTENSO2");
    g.linhaNominal = n("LINHA_NOMINAL");
    g.colunaNominal = n("COLUNA_NOMINAL");
    g.linhaData = n("LINHA_DATA");
    g.colunaData = n("COLUNA_DATA");
    g.linhaAno = n("LINHA_ANO");
    g.colunaAno = n("COLUNA_ANO");
    return g;
}

// Gives one entry per payment, so a title paid twice by the movement appears twice, with the
// payment's id fixing their order. The outer join keeps titles without a kind. When the net value
// is null the paid value stands in: null and 80.00 give 8000 cents.
std::vector<TituloPago> titulosDoMovimento(qint64 movimento)
{
    auto q = consulta("SELECT TRIM(e.codigo_especie) ESPECIE, TRIM(t.numero_titulo) NUMERO_TITULO,"
                      " TRIM(t.numero_titulo_banco) NUMERO_TITULO_BANCO,"
                      " KEPRA_FIN.DESCRICAO_TITULO(t.sequencial_titulo_pagar) DESCRICAO,"
                      " NVL(p.valor_liquido, p.valor_pago) VALOR_LIQUIDO"
                      " FROM kepra_fin.pagamento_titulo p"
                      " JOIN kepra_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar"
                      " LEFT JOIN kepra_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo"
                      " WHERE p.sequencial_movimento_bancario = :movimento"
                      " ORDER BY t.numero_titulo, p.id_pagamento_titulo",
                      {{"movimento", movimento}});
    std::vector<TituloPago> titulos;
    for (q->Open(); !q->Eof(); q->Next())
        titulos.push_back({q->FieldByName(QLatin1String("ESPECIE")).AsString(),
                           q->FieldByName(QLatin1String("NUMERO_TITULO")).AsString(),
                           q->FieldByName(QLatin1String("NUMERO_TITULO_BANCO")).AsString(),
                           q->FieldByName(QLatin1String("DESCRICAO")).AsString(),
                           q->FieldByName(QLatin1String("VALOR_LIQUIDO")).AsCents()});
    return titulos;
}

namespace {

QString cidadeEmpresaAtual()
{
    auto q = consulta("SELECT cidade FROM kepra_fis.empresa WHERE codigo_empresa = :empresa", {{"empresa", kf::EmpresaAtual()}});
    q->Open();
    // A missing company row gives an empty city instead of an error.
    return q->Eof() ? QString() : q->FieldByName(QLatin1String("CIDADE")).AsString();
}

// A company without a parameter row counts as off; any value other than 0 counts as on.
bool valorNoExtenso(qint64 empresa)
{
    auto q = consulta("SELECT imprimir_valor_extenso FROM kepra_fin.parametros WHERE codigo_empresa = :empresa",
                      {{"empresa", empresa}});
    q->Open();
    return !q->Eof() && q->FieldByName(QLatin1String("IMPRIMIR_VALOR_EXTENSO")).AsInteger() != 0;
}

// The faces keep the order of the cheques, which pairs each page with its number. The city is that
// of the current company and is read once, while the option for the amount in words is asked for
// each cheque's own company.
std::vector<FaceCheque> faces(const std::vector<ChequeTrabalho>& cheques)
{
    const QString cidade = cidadeEmpresaAtual();
    std::vector<FaceCheque> saida;
    for (const ChequeTrabalho& c : cheques)
        saida.push_back({c.centavos, c.nominal, c.data, cidade, valorNoExtenso(c.empresa)});
    return saida;
}

// The number is the start plus the position in the list: from 501, the third cheque gets 503. The
// same list must therefore be used for the faces. The payee of the work row is stored along with
// it.
void numeraMovimentos(const std::vector<ChequeTrabalho>& cheques, qint64 inicial)
{
    qint64 numero = inicial;
    for (const ChequeTrabalho& c : cheques)
        executa("UPDATE kepra_fin.movimento_bancario SET documento = :documento, nominal = :nominal"
                " WHERE sequencial_movimento_bancario = :movimento",
                {{"documento", QString::number(numero++)}, {"nominal", c.nominal}, {"movimento", c.movimento}});
}

} // namespace

// Answers how many cheques were printed, or 0 when none is listed or the printer setup is refused.
// Everything that can be read or checked beforehand is done before the first write.
int imprimeCheques(kf::db::Database& db, const TrabalhoCheque& trabalho, kf::report::TextPrinter& impressora,
                   qint64 codigoBanco, qint64 conta, qint64 inicial, qint64 final)
{
    const GeometriaBanco banco = geometriaDoBanco(db, codigoBanco);
    // The range is inclusive, so 501 to 503 takes up to 3 cheques; fewer are printed when the list
    // is shorter.
    const std::vector<ChequeTrabalho> cheques = trabalho.cheques(conta, final - inicial + 1);
    if (cheques.empty())
        return 0;
    // Goes through all the amounts before anything is stored or printed, so one bad amount does
    // not stop a run halfway. The result is not used; only an exception can stop the run here.
    for (const ChequeTrabalho& c : cheques)
        verificaExtenso(c.centavos);
    const std::vector<FaceCheque> paginas = faces(cheques);

    // The movements are updated inside this unit, and the commit comes only after the printer is
    // closed. A refused setup or an exception leaves the function without reaching it.
    kf::db::UnitOfWork unidade(db, kf::db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_impressao_cheque"));
    numeraMovimentos(cheques, inicial);
    dimensionaTrabalho(impressora, banco);
    impressora.Abrir();
    // The job is already open at this point, so a refusal has to cancel it before leaving.
    if (!impressora.Setup()) {
        impressora.Cancelar();
        return 0;
    }
    // Applied a second time because the setup comes between: the bank's sizes then hold whatever
    // was chosen there.
    dimensionaTrabalho(impressora, banco);
    imprimeFaces(impressora, banco, paginas);
    // Closing comes before the commit, so an exception while finishing the job still leaves the
    // numbers uncommitted.
    impressora.Fechar();
    unidade.commit();
    return static_cast<int>(cheques.size());
}

} // namespace kf::payables::cheques
