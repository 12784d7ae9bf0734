// The receipt window: selection of open titles, "Baixar" by kind, the
// receipts list and its cancellations. See recebimento_titulo.h for the
// decisions on the work table, key lists and units of work.
#include "receivables/recebimento_titulo.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"
#include "receivables/devolucao_mercadoria.h"
#include "receivables/recebimento_banco.h"

#include "core/forms/controles_painel.h"
#include "core/forms/global_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <utility>

namespace kf::receivables {

// Set by the constructor to the window made last and cleared by that window's destructor, so it is
// null when no receipt window exists and must be tested before use.
TF_Recebimento_Titulo* F_Recebimento_Titulo = nullptr;

namespace {

// The key-list keys: 1 carries the titles received to the species check (as
// the other windows know it); this one the titles gathered by key or number.
constexpr int kListaRecebidos = 1;
// listaChaves fills the key list under this number, and InsereChave and InsereNumero write the
// same number into the condition they add to the open titles. It has to stay different from
// kListaRecebidos, because each list is emptied before it is filled and a shared number would wipe
// the gathered titles during "Baixar".
constexpr int kListaTitulosDigitados = 61;

db::Database& base() { return db::Database::require(QStringLiteral("Data_Base")); }

// Returns the query unopened, so that the caller binds its parameters first and then calls Open or
// ExecSQL. The caller owns it, and a result set lives no longer than the returned pointer.
std::unique_ptr<db::Query> consulta(const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->SetSQLText(sql);
    return q;
}

qint64 centavos(db::Dataset& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsCents(); }
bool chave(db::Dataset& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsInteger() == 1; }

// Half away from zero, as a two-decimal numeric column stores a longer fraction.
qint64 arredondaDivisao(qint64 numerador, qint64 divisor)
{
    // C++ division truncates toward zero and the remainder takes the sign of the numerator, so the
    // rounding works on the absolute remainder and then moves away from zero. With 3086250 /
    // 10000, q is 308 and r is 6250; 12500 >= 10000, so the result is 309, and -3086250 gives
    // -309. The divisor must be positive.
    const qint64 q = numerador / divisor, r = numerador % divisor;
    if (2 * qAbs(r) >= divisor)
        return q + (numerador < 0 ? -1 : 1);
    return q;
}

// Binds an account key or number, with null and 0 both meaning "no account" and stored as NULL.
// Text that is no number converts to 0 and ends as NULL too.
void bindConta(db::Query& q, const char* nome, const QVariant& v)
{
    auto& p = q.ParamByName(QLatin1String(nome));
    if (v.isNull() || v.toLongLong() == 0) {
        // The type is set again after clearing, so that a parameter without a value still goes out
        // as an integer.
        p.Clear();
        p.SetDataType(db::FieldType::LargeInt);
    } else {
        p.SetAsInteger(v.toLongLong());
    }
}

// The cheque window's entry point, empty until InstalaRecebimentoCheque sets it;
// recebimentoMultiplo tests it before calling. Being a static inside the function, it is built on
// first use, so an installation made during program start finds it ready.
RecebimentoPorTipo& recebimentoCheque()
{
    static RecebimentoPorTipo r;
    return r;
}
RecebimentoPorTipo& recebimentoConversao()
{
    static RecebimentoPorTipo r;
    return r;
}

const QString kUsuarioSemPermissao = QStringLiteral("Usuário sem permissão para esta operação!");

// The stored text of the open titles in plain mode.
QString sqlTitulosAbertos()
{
    // The text must end inside its WHERE clause, since abreTitulos appends further conditions that
    // begin with AND. EMPRESA 0 lets the titles of every permitted company through, while LOCAL
    // restricts to exactly one local company. DATA_BASE is the day at which fine, interest and
    // updated amount are worked out.
    return QStringLiteral(
        "SELECT V.*, KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MULTA,\n"
        " KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_MORA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MORA,\n"
        " KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO\n"
        "FROM KEPRA_FIN.V_TITULO_RECEBER_ABERTO V\n"
        "WHERE (V.CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0)\n"
        "AND V.CODIGO_EMPRESA_LOCAL = :LOCAL\n"
        "AND KEPRA.PERMISSAO_EMPRESA(V.CODIGO_EMPRESA) = 1");
}

// Return mode's text when the goods-return screen gives none: EMPRESA and
// LOCAL 0 restrict neither company.
QString sqlTitulosAbertosDevolucao()
{
    QString s = sqlTitulosAbertos();
    // The searched text has to match the clause in sqlTitulosAbertos character for character. If
    // one is edited without the other, the replacement does nothing and LOCAL 0 goes on
    // restricting the titles to a local company numbered 0.
    s.replace(QStringLiteral("AND V.CODIGO_EMPRESA_LOCAL = :LOCAL"),
              QStringLiteral("AND (V.CODIGO_EMPRESA_LOCAL = :LOCAL OR :LOCAL = 0)"));
    return s;
}

} // namespace

// Bound as untyped text, so that the database reads it as the column's numeric.
QString TextoCentavos(qint64 centavos)
{
    // The sign is written apart from the digits because the integer part alone can lose it: for -5
    // cents, -5 / 100 is 0, yet the text must be "-0.05". The cents are padded to two digits, so
    // 123405 becomes "1234.05".
    return QStringLiteral("%1%2.%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(centavos) / 100)
        .arg(qAbs(centavos) % 100, 2, 10, QLatin1Char('0'));
}

// Derives the kind of receipt from which key is filled, matching the columns LeBaixas selects. A
// title counts as such only when movement and cheque are both 0. A row with all three keys 0 is a
// conversion, whose own key travels in recebimentoFatura.
LinhaBaixa::Tipo LinhaBaixa::tipo() const
{
    if (titulo != 0 && movimentoBancario == 0 && chequePre == 0)
        return Tipo::Titulo;
    if (movimentoBancario != 0)
        return Tipo::Movimento;
    if (chequePre != 0)
        return Tipo::Cheque;
    return Tipo::Conversao;
}

// Decides the buttons that depend on the kind of the row. Only a bank movement can have a single
// title taken out of it, and only for a user whose permission is 1. Cancelling the whole receipt
// is enabled elsewhere, in SpeedButton1Click.
BotoesBaixa BotoesDaBaixa(const LinhaBaixa& baixa, int permiteCancelar)
{
    BotoesBaixa b;
    switch (baixa.tipo()) {
    case LinhaBaixa::Tipo::Titulo:
    case LinhaBaixa::Tipo::Cheque: b.modifica = true; break;
    case LinhaBaixa::Tipo::Movimento:
        b.modifica = true;
        b.cancelarTitulo = permiteCancelar == 1;
        break;
    case LinhaBaixa::Tipo::Conversao: b.imprime = true; break;
    }
    return b;
}

// Replaces whatever was installed before. Installing an empty function brings back the "não está
// instalado" message of recebimentoMultiplo.
void InstalaRecebimentoCheque(RecebimentoPorTipo recebimento) { recebimentoCheque() = std::move(recebimento); }
void InstalaRecebimentoConversao(RecebimentoPorTipo recebimento) { recebimentoConversao() = std::move(recebimento); }

// ---------------------------------------------------------------------------
// Proposal and parameters.

LinhaTrabalho PropoeLinha(const TituloAberto& t, const ParametrosRecebimento& p, const QDate& base, int tipoBaixa)
{
    // Builds the proposed work row for one title without touching the database. The movement and
    // cheque keys are left at the defaults of LinhaTrabalho, and the account keys too;
    // escreveLinha resolves those from the account numbers set here.
    LinhaTrabalho l;
    l.titulo = t.chave;
    // The proposed net amount is the updated amount the database returned for the base date; it is
    // not computed here from gross, surcharges and discounts.
    l.liquido = t.valorAtualizado;
    l.bruto = t.valorAberto;
    l.contaCa1 = p.contaAcrescimo1;
    l.contaCa2 = p.contaAcrescimo2;
    l.contaCd1 = p.contaDesconto1;
    l.contaCd2 = p.contaDesconto2;
    // The parameters say which surcharge receives the fine and which the interest, and only an
    // overdue title gets either. With a fine of 200 cents and interest of 150, a fine flag on
    // surcharge 1 and an interest flag on surcharge 2 give 200 and 150; both flags on surcharge 1
    // give 350 and 0.
    if (t.diasAtraso > 0) {
        l.acrescimo1 = (p.acrescimo1Multa ? t.valorMulta : 0) + (p.acrescimo1Mora ? t.valorMora : 0);
        l.acrescimo2 = (p.acrescimo2Multa ? t.valorMulta : 0) + (p.acrescimo2Mora ? t.valorMora : 0);
    }
    // The discount date itself still earns the discount. A title without such a date has an
    // invalid QDate here and gets none.
    if (t.dataDesconto.isValid() && base <= t.dataDesconto) {
        // The rate is in hundredths of a percent, hence the divisor 10000, and it applies to the
        // open amount. An open amount of 123.45 at 2.50 % is 12345 * 250 / 10000 = 308.625,
        // rounded to 309 cents.
        const qint64 desconto = arredondaDivisao(l.bruto * t.descontoCentesimos, 10000);
        l.desconto1 += p.desconto1DescontoAte ? desconto : 0;
        l.desconto2 += p.desconto2DescontoAte ? desconto : 0;
    }
    // The rebate does not depend on any date and is added on top of the dated discount. With a
    // discount of 309 cents and a rebate of 100, both directed to discount 1, the row gets 409.
    l.desconto1 += p.desconto1Abatimento ? t.abatimento : 0;
    l.desconto2 += p.desconto2Abatimento ? t.abatimento : 0;
    l.tipoBaixa = tipoBaixa;
    l.data = base;
    return l;
}

bool LeParametrosRecebimento(int empresa, ParametrosRecebimento& p)
{
    // The parameters hold account keys, while the receipt rows and the dialog work with account
    // numbers, so each key is joined to its number. The left joins keep the parameter row when an
    // account is not configured, and its number is then read as 0, which later resolves to no
    // account.
    auto q = consulta(QStringLiteral(
        "SELECT P.*, NVL(C1.CONTA, 0) NUM_CA1, NVL(C2.CONTA, 0) NUM_CA2, NVL(C3.CONTA, 0) NUM_CD1,\n"
        " NVL(C4.CONTA, 0) NUM_CD2\n"
        "FROM KEPRA_FIN.PARAMETROS P\n"
        "LEFT JOIN KEPRA_FIS.CONTA_CONTABIL C1 ON C1.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO1\n"
        "LEFT JOIN KEPRA_FIS.CONTA_CONTABIL C2 ON C2.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO2\n"
        "LEFT JOIN KEPRA_FIS.CONTA_CONTABIL C3 ON C3.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO1\n"
        "LEFT JOIN KEPRA_FIS.CONTA_CONTABIL C4 ON C4.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO2\n"
        "WHERE P.CODIGO_EMPRESA = :EMPRESA"));
    q->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(empresa);
    q->Open();
    // A company without a parameter row leaves p untouched and returns false; b_baixarClick then
    // warns and stops before any work row is written.
    if (q->IsEmpty())
        return false;
    p.contaAcrescimo1 = q->FieldByName(QLatin1String("NUM_CA1")).AsLargeInt();
    p.contaAcrescimo2 = q->FieldByName(QLatin1String("NUM_CA2")).AsLargeInt();
    p.contaDesconto1 = q->FieldByName(QLatin1String("NUM_CD1")).AsLargeInt();
    p.contaDesconto2 = q->FieldByName(QLatin1String("NUM_CD2")).AsLargeInt();
    p.acrescimo1Multa = chave(*q, "REC_ACRESCIMO1_MULTA");
    p.acrescimo1Mora = chave(*q, "REC_ACRESCIMO1_MORA");
    p.acrescimo2Multa = chave(*q, "REC_ACRESCIMO2_MULTA");
    p.acrescimo2Mora = chave(*q, "REC_ACRESCIMO2_MORA");
    p.desconto1DescontoAte = chave(*q, "REC_DESCONTO1_DESCONTO_ATE");
    p.desconto1Abatimento = chave(*q, "REC_DESCONTO1_ABATIMENTO");
    p.desconto2DescontoAte = chave(*q, "REC_DESCONTO2_DESCONTO_ATE");
    p.desconto2Abatimento = chave(*q, "REC_DESCONTO2_ABATIMENTO");
    return true;
}

// Turns an account number, as the user types it, into the account's key. The number is looked for
// in the local company and in the companies that have it as a branch. An empty, zero or unknown
// number gives a null QVariant, which bindConta stores as NULL.
QVariant ResolveContaContabil(const QVariant& numero, int empresaLocal)
{
    if (numero.isNull() || numero.toLongLong() == 0)
        return {};
    auto q = consulta(QStringLiteral(
        "SELECT CODIGO_CONTA_CONTABIL FROM KEPRA_FIS.CONTA_CONTABIL\n"
        "WHERE CONTA = :CONTA AND (CODIGO_EMPRESA = :LOCAL OR CODIGO_EMPRESA IN\n"
        " (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :LOCAL))"));
    q->ParamByName(QStringLiteral("CONTA")).SetAsInteger(numero.toLongLong());
    q->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(empresaLocal);
    q->Open();
    if (q->IsEmpty())
        return {};
    return q->FieldByName(QLatin1String("CODIGO_CONTA_CONTABIL")).AsLargeInt();
}

// ---------------------------------------------------------------------------
// The work table.

void tabelaTrabalhoGarante()
{
    // Every function that touches the work table calls this first, because a temporary table
    // belongs to one database session and can disappear again when the transaction that created it
    // is rolled back.
    db::Database& db = base();
    // The name is compared in lower case because PostgreSQL folds unquoted names that way.
    // Limiting the search to this session's temporary schema keeps a permanent table of the same
    // name, or another session's work table, from being taken for this one.
    auto q = consulta(QStringLiteral("SELECT COUNT(*) N FROM PG_CATALOG.PG_CLASS C\n"
                                     "WHERE C.RELNAME = 'work_recebimento' AND C.RELNAMESPACE = PG_MY_TEMP_SCHEMA()"));
    q->Open();
    if (q->FieldByName(QLatin1String("N")).AsInteger() > 0)
        return;
    // Outside a transaction the table stands alone; inside the host's it
    // goes with it, and a later rollback only makes the next use create it again.
    db.connection().executeCommand(
        "CREATE TEMPORARY TABLE IF NOT EXISTS work_recebimento (\n"
        "  id_janela numeric NOT NULL,\n"
        "  sequencial_movimento_bancario numeric NOT NULL,\n"
        "  sequencial_cheque_pre numeric NOT NULL,\n"
        "  sequencial_titulo_receber numeric NOT NULL,\n"
        "  conta_acrescimo1 numeric,\n"
        "  codigo_tipo_baixa numeric(3),\n"
        "  valor_bruto numeric(12, 2),\n"
        "  valor_liquido numeric(12, 2),\n"
        "  acrescimo1 numeric(8, 2),\n"
        "  acrescimo2 numeric(8, 2),\n"
        "  desconto1 numeric(8, 2),\n"
        "  desconto2 numeric(8, 2),\n"
        "  data timestamp(0),\n"
        "  conta_acrescimo2 numeric,\n"
        "  conta_desconto1 numeric,\n"
        "  conta_desconto2 numeric,\n"
        "  observacao varchar(512),\n"
        "  conta_ca1 numeric, conta_ca2 numeric, conta_cd1 numeric, conta_cd2 numeric\n"
        ") ON COMMIT PRESERVE ROWS");
}

qint64 tabelaTrabalhoNovaJanela()
{
    // The number separates the rows of several receipt windows that share one work table. Counting
    // starts at 1, so 0 is free to mean no window, and the atomic increment keeps two callers from
    // getting the same number.
    static std::atomic<qint64> ultima{0};
    return ++ultima;
}

void tabelaTrabalhoEsvazia(qint64 janela)
{
    // Removes the rows of one window only; other windows' rows in the same table stay.
    // b_baixarClick calls it before each receipt, so rows left by an abandoned one do not enter
    // the next.
    tabelaTrabalhoGarante();
    auto q = consulta(QStringLiteral("DELETE FROM WORK_RECEBIMENTO WHERE ID_JANELA = :JANELA"));
    q->ParamByName(QStringLiteral("JANELA")).SetAsInteger(janela);
    q->ExecSQL();
}

namespace {

// Fills the parameters of both the insert and the update text, which therefore have to name the
// same set of parameters. A column added to one statement needs its binding here and its place in
// the other statement.
void bindLinha(db::Query& q, qint64 janela, const LinhaTrabalho& l)
{
    q.ParamByName(QStringLiteral("JANELA")).SetAsInteger(janela);
    q.ParamByName(QStringLiteral("MOVIMENTO")).SetAsInteger(l.movimento);
    q.ParamByName(QStringLiteral("CHEQUE")).SetAsInteger(l.cheque);
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(l.titulo);
    q.ParamByName(QStringLiteral("TIPO")).SetAsInteger(l.tipoBaixa);
    // Amounts travel as decimal text made from whole cents, so no binary fraction is involved. The
    // table limits them: gross and net have ten digits before the point, surcharges and discounts
    // six, and PostgreSQL raises an error for anything larger, such as a surcharge of 1000000.00.
    q.ParamByName(QStringLiteral("BRUTO")).SetAsString(TextoCentavos(l.bruto));
    q.ParamByName(QStringLiteral("LIQUIDO")).SetAsString(TextoCentavos(l.liquido));
    q.ParamByName(QStringLiteral("ACRESCIMO1")).SetAsString(TextoCentavos(l.acrescimo1));
    q.ParamByName(QStringLiteral("ACRESCIMO2")).SetAsString(TextoCentavos(l.acrescimo2));
    q.ParamByName(QStringLiteral("DESCONTO1")).SetAsString(TextoCentavos(l.desconto1));
    q.ParamByName(QStringLiteral("DESCONTO2")).SetAsString(TextoCentavos(l.desconto2));
    q.ParamByName(QStringLiteral("DATA")).SetAsDate(l.data);
    // An account goes with its amount: none when the amount is 0.
    bindConta(q, "K_CA1", l.acrescimo1 ? l.chaveCa1 : QVariant());
    bindConta(q, "K_CA2", l.acrescimo2 ? l.chaveCa2 : QVariant());
    bindConta(q, "K_CD1", l.desconto1 ? l.chaveCd1 : QVariant());
    bindConta(q, "K_CD2", l.desconto2 ? l.chaveCd2 : QVariant());
    // Unlike the keys above, the account numbers are stored even when their amount is 0. The
    // dialog can then show the proposed account, and resolveContas can find its key once the user
    // types an amount.
    bindConta(q, "N_CA1", l.contaCa1);
    bindConta(q, "N_CA2", l.contaCa2);
    bindConta(q, "N_CD1", l.contaCd1);
    bindConta(q, "N_CD2", l.contaCd2);
    q.ParamByName(QStringLiteral("OBSERVACAO")).SetAsString(l.observacao);
}

} // namespace

// Adds one row for a title to the given window. The account keys must already be resolved in l,
// since nothing is looked up here; the date is stored without its time of day.
void tabelaTrabalhoInsere(qint64 janela, const LinhaTrabalho& l)
{
    tabelaTrabalhoGarante();
    auto q = consulta(QStringLiteral(
        "INSERT INTO WORK_RECEBIMENTO (ID_JANELA, SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE,\n"
        " SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1,\n"
        " ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2, OBSERVACAO,\n"
        " CONTA_CA1, CONTA_CA2, CONTA_CD1, CONTA_CD2)\n"
        "VALUES (:JANELA, :MOVIMENTO, :CHEQUE, :TITULO, :K_CA1, :TIPO, :BRUTO, :LIQUIDO, :ACRESCIMO1, :ACRESCIMO2,\n"
        " :DESCONTO1, :DESCONTO2, TRUNC(:DATA), :K_CA2, :K_CD1, :K_CD2, :OBSERVACAO, :N_CA1, :N_CA2, :N_CD1, :N_CD2)"));
    bindLinha(*q, janela, l);
    q->ExecSQL();
}

// Rewrites the amounts, accounts, type, date and note of the row found by window, movement, cheque
// and title. Those four come from l itself, so they must be unchanged since the row was read; when
// no row has them, nothing is updated and no error is raised.
void tabelaTrabalhoAtualiza(qint64 janela, const LinhaTrabalho& l)
{
    tabelaTrabalhoGarante();
    auto q = consulta(QStringLiteral(
        "UPDATE WORK_RECEBIMENTO SET CONTA_ACRESCIMO1 = :K_CA1, CODIGO_TIPO_BAIXA = :TIPO, VALOR_BRUTO = :BRUTO,\n"
        " VALOR_LIQUIDO = :LIQUIDO, ACRESCIMO1 = :ACRESCIMO1, ACRESCIMO2 = :ACRESCIMO2, DESCONTO1 = :DESCONTO1,\n"
        " DESCONTO2 = :DESCONTO2, DATA = TRUNC(:DATA), CONTA_ACRESCIMO2 = :K_CA2, CONTA_DESCONTO1 = :K_CD1,\n"
        " CONTA_DESCONTO2 = :K_CD2, OBSERVACAO = :OBSERVACAO, CONTA_CA1 = :N_CA1, CONTA_CA2 = :N_CA2,\n"
        " CONTA_CD1 = :N_CD1, CONTA_CD2 = :N_CD2\n"
        "WHERE ID_JANELA = :JANELA AND SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO\n"
        " AND SEQUENCIAL_CHEQUE_PRE = :CHEQUE AND SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    bindLinha(*q, janela, l);
    q->ExecSQL();
}

// Removes the title from this window's work rows whatever its movement and cheque keys are.
void tabelaTrabalhoExclui(qint64 janela, qint64 titulo)
{
    tabelaTrabalhoGarante();
    auto q = consulta(QStringLiteral(
        "DELETE FROM WORK_RECEBIMENTO WHERE ID_JANELA = :JANELA AND SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    q->ParamByName(QStringLiteral("JANELA")).SetAsInteger(janela);
    q->ParamByName(QStringLiteral("TITULO")).SetAsInteger(titulo);
    q->ExecSQL();
}

std::vector<LinhaTrabalho> tabelaTrabalhoLinhas(qint64 janela)
{
    tabelaTrabalhoGarante();
    // Rows come in the order of their title key, as in sqlLinhasTrabalho, so the first element
    // here and the first row of the dialog's dataset belong together. This text has no condition
    // on the movement and cheque keys, whereas that one asks for both above 0.
    auto q = consulta(QStringLiteral("SELECT * FROM WORK_RECEBIMENTO WHERE ID_JANELA = :JANELA\n"
                                     "ORDER BY SEQUENCIAL_TITULO_RECEBER"));
    q->ParamByName(QStringLiteral("JANELA")).SetAsInteger(janela);
    q->Open();
    std::vector<LinhaTrabalho> linhas;
    // Keeps a NULL account as a null QVariant instead of reading it as 0, so the difference
    // between no account and an account value survives the round trip.
    const auto valor = [&](const char* c) {
        const db::Field& f = q->FieldByName(QLatin1String(c));
        return f.IsNull() ? QVariant() : QVariant(f.AsLargeInt());
    };
    for (q->First(); !q->Eof(); q->Next()) {
        LinhaTrabalho l;
        l.movimento = q->FieldByName(QLatin1String("SEQUENCIAL_MOVIMENTO_BANCARIO")).AsLargeInt();
        l.cheque = q->FieldByName(QLatin1String("SEQUENCIAL_CHEQUE_PRE")).AsLargeInt();
        l.titulo = q->FieldByName(QLatin1String("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
        l.tipoBaixa = q->FieldByName(QLatin1String("CODIGO_TIPO_BAIXA")).AsInteger();
        l.bruto = centavos(*q, "VALOR_BRUTO");
        l.liquido = centavos(*q, "VALOR_LIQUIDO");
        l.acrescimo1 = centavos(*q, "ACRESCIMO1");
        l.acrescimo2 = centavos(*q, "ACRESCIMO2");
        l.desconto1 = centavos(*q, "DESCONTO1");
        l.desconto2 = centavos(*q, "DESCONTO2");
        l.data = q->FieldByName(QLatin1String("DATA")).AsDate();
        l.chaveCa1 = valor("CONTA_ACRESCIMO1");
        l.chaveCa2 = valor("CONTA_ACRESCIMO2");
        l.chaveCd1 = valor("CONTA_DESCONTO1");
        l.chaveCd2 = valor("CONTA_DESCONTO2");
        l.contaCa1 = valor("CONTA_CA1");
        l.contaCa2 = valor("CONTA_CA2");
        l.contaCd1 = valor("CONTA_CD1");
        l.contaCd2 = valor("CONTA_CD2");
        l.observacao = q->FieldByName(QLatin1String("OBSERVACAO")).AsString();
        linhas.push_back(l);
    }
    return linhas;
}

// ---------------------------------------------------------------------------
// Helpers the receipt windows share.

namespace {

// Runs an action when one key is pressed in the watched widget. It is a child of the object passed
// as parent and is deleted with it, so nobody has to keep a pointer to it.
class FiltroTecla : public QObject {
public:
    FiltroTecla(QObject* pai, int tecla, std::function<void()> acao)
        : QObject(pai), tecla_(tecla), acao_(std::move(acao))
    {
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        // The cast is valid only for key events, so the type test has to come first.
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == tecla_) {
            // Qt does not support exceptions leaving an event handler, so the action runs inside
            // guarded. The key then counts as handled and does not reach the widget, whereas other
            // keys and events go on as usual.
            guarded([&] { acao_(); });
            return true;
        }
        return QObject::eventFilter(alvo, evento);
    }

private:
    int tecla_;
    std::function<void()> acao_;
};

ImpressaoPromissoria& impressaoPromissoria()
{
    static ImpressaoPromissoria i;
    return i;
}
DetalheTituloReceber& detalheTitulo()
{
    static DetalheTituloReceber d;
    return d;
}

// The name of the property in which EscolheEmpresa notes the chosen key on the box itself, for
// preencheCaixa to read when the list arrives later.
const char* const kChaveEscolhida = "kf_chave_escolhida";

// The companies of a list query into its box, keeping the company chosen.
void preencheCaixa(QComboBox* caixa, db::Dataset& lista)
{
    // The box's current item counts first; the key noted by EscolheEmpresa is used only when
    // nothing is current, as when the choice was made before the list was open.
    const QVariant antes = caixa->currentIndex() >= 0 ? caixa->currentData() : caixa->property(kChaveEscolhida);
    // Clearing and refilling would otherwise emit currentIndexChanged, whose handlers call Locate
    // on the very dataset being walked here and would move its current row in the middle of the
    // loop.
    const QSignalBlocker bloqueio(caixa);
    caixa->clear();
    for (lista.First(); !lista.Eof(); lista.Next())
        caixa->addItem(lista.FieldByName(QLatin1String("DESCRICAO")).AsString(),
                       lista.FieldByName(QLatin1String("CODIGO")).AsLargeInt());
    lista.First();
    const int i = antes.isValid() ? caixa->findData(antes) : -1;
    // When the earlier choice is no longer listed, the first row is taken; an empty list leaves
    // nothing selected, which Empresa and Local read as 0.
    caixa->setCurrentIndex(i >= 0 ? i : caixa->count() > 0 ? 0 : -1);
}

const char* const kSqlEmpresas =
    "SELECT CODIGO_EMPRESA CODIGO, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL DESCRICAO\n"
    "FROM KEPRA_FIS.EMPRESA WHERE KEPRA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n";

// With comTodas a row with code 0 is added, the value that the title queries accept as "no
// restriction" through ":EMPRESA = 0". The local company list goes without it, because a receipt
// needs one definite local company.
QString sqlEmpresas(bool comTodas)
{
    QString s = QLatin1String(kSqlEmpresas);
    if (comTodas)
        s += QStringLiteral("UNION SELECT 0, '(0) <Todas> ' FROM DUAL\n");
    return s + QStringLiteral("ORDER BY 2");
}

// The work rows of a window, with the title's columns.
QString sqlLinhasTrabalho()
{
    // Reads this window's work rows together with the title columns the dialog shows. A row
    // appears only when its movement, cheque and title keys are all above 0, so a row written by
    // PropoeLinha depends on the positive defaults of the first two. The open amount is computed
    // by the database at the moment of reading.
    return QStringLiteral(
        "SELECT W.*, T.CODIGO_CLIENTE, T.CODIGO_EMPENHO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_INDICE,\n"
        " T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.DATA_DESCONTO, T.DESCONTO, T.VALOR, T.CODIGO_REPRESENTANTE,\n"
        " T.ID_ESPECIE_COBRANCA, E.CODIGO_ESPECIE,\n"
        " KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(W.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,\n"
        " NVL(W.ACRESCIMO1 + W.ACRESCIMO2, 0) ACRESCIMOS, NVL(W.DESCONTO1 + W.DESCONTO2, 0) DESCONTOS\n"
        "FROM WORK_RECEBIMENTO W\n"
        "JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = W.SEQUENCIAL_TITULO_RECEBER\n"
        "LEFT JOIN KEPRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "WHERE W.ID_JANELA = :JANELA AND W.SEQUENCIAL_MOVIMENTO_BANCARIO > 0 AND W.SEQUENCIAL_CHEQUE_PRE > 0\n"
        " AND W.SEQUENCIAL_TITULO_RECEBER > 0\n"
        "ORDER BY W.SEQUENCIAL_TITULO_RECEBER");
}

// Shared by the update and delete texts of Upd_Recebimento_Titulo. The window number is part of
// the key because two windows may hold a work row for the same title.
const char* const kChavesTrabalho =
    "ID_JANELA = :OLD_ID_JANELA AND SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO\n"
    " AND SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE AND SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER";

// A posted receipt row in the work rows' shape, for "Modifica": the receipt
// table in the work table's place, its account numbers joined.
struct TabelaModifica {
    // The three texts go into the SQL as they stand, so they have to be constants of the program,
    // as in b_modificaClick, and not anything typed by the user.
    const char* tabela;
    const char* condicao; // the row, by the receipt row's keys
    const char* chave;    // the update's key condition
};

QString sqlModifica(const TabelaModifica& t)
{
    // The column names, above all CONTA_CA1 to CONTA_CD2 and the title columns, have to match
    // those of sqlLinhasTrabalho, because the same dialog edits either result. Here the numbers
    // come from joining the stored account keys, and the left joins keep the row when an account
    // is missing. The condition uses the alias R.
    return QStringLiteral(
               "SELECT R.*, T.CODIGO_CLIENTE, T.CODIGO_EMPENHO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL,\n"
               " T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.DATA_DESCONTO, T.DESCONTO, T.VALOR, T.CODIGO_REPRESENTANTE,\n"
               " E.CODIGO_ESPECIE, C1.CONTA CONTA_CA1, C2.CONTA CONTA_CA2, C3.CONTA CONTA_CD1, C4.CONTA CONTA_CD2,\n"
               " KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,\n"
               " NVL(R.ACRESCIMO1 + R.ACRESCIMO2, 0) ACRESCIMOS, NVL(R.DESCONTO1 + R.DESCONTO2, 0) DESCONTOS\n"
               "FROM %1 R\n"
               "JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
               "LEFT JOIN KEPRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
               "LEFT JOIN KEPRA_FIS.CONTA_CONTABIL C1 ON C1.CODIGO_CONTA_CONTABIL = R.CONTA_ACRESCIMO1\n"
               "LEFT JOIN KEPRA_FIS.CONTA_CONTABIL C2 ON C2.CODIGO_CONTA_CONTABIL = R.CONTA_ACRESCIMO2\n"
               "LEFT JOIN KEPRA_FIS.CONTA_CONTABIL C3 ON C3.CODIGO_CONTA_CONTABIL = R.CONTA_DESCONTO1\n"
               "LEFT JOIN KEPRA_FIS.CONTA_CONTABIL C4 ON C4.CODIGO_CONTA_CONTABIL = R.CONTA_DESCONTO2\n"
               "WHERE %2")
        .arg(QLatin1String(t.tabela), QLatin1String(t.condicao));
}

// The titles of a receipt (the lower list of the second tab).
QString sqlTitulosDaBaixa(const char* tabela, const char* colunas, const char* condicao)
{
    // The extra columns, when given, must begin with a comma, as they are placed right after
    // VALOR_LIQUIDO. The condition refers to the receipt table by its alias R. All three texts are
    // substituted in a single call, so a percent sign inside one of them is not taken for a
    // placeholder.
    return QStringLiteral(
               "SELECT E.CODIGO_ESPECIE, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_CLIENTE,\n"
               " SUBSTR(KEPRA_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER), 1, 40) SACADO,\n"
               " R.VALOR_BRUTO, R.ACRESCIMO1 + R.ACRESCIMO2 ACRESCIMOS, R.DESCONTO1 + R.DESCONTO2 DESCONTOS,\n"
               " R.VALOR_LIQUIDO%2\n"
               "FROM %1 R\n"
               "JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
               "LEFT JOIN KEPRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
               "WHERE %3\n"
               "ORDER BY E.CODIGO_ESPECIE, T.NUMERO_TITULO")
        .arg(QLatin1String(tabela), QLatin1String(colunas), QLatin1String(condicao));
}

// Builds a read-only grid that selects whole rows and sorts when a title is clicked. The dataset
// may be null, as for DBGrid3, whose dataset is chosen later by abreListaInferior. The column
// captions are translated in the context "recebimento", not in that of the window class.
forms::TDBGrid* grade(QWidget* pai, const char* nome, db::Dataset* dados,
                      std::initializer_list<std::pair<const char*, const char*>> colunas)
{
    auto* g = new forms::TDBGrid(pai);
    g->setObjectName(QLatin1String(nome));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->SetDataSet(dados);
    for (const auto& [campo, titulo] : colunas)
        g->CreateColumn(QLatin1String(campo), QLatin1String(campo), QCoreApplication::translate("recebimento", titulo));
    QObject::connect(g, &forms::DataGrid::TitleClick, g,
                     [g](forms::GridColumn* coluna) { guarded([&] { OrdenaGridPorColuna(g, coluna); }); });
    return g;
}

using forms::Botao;

} // namespace

void LigaTecla(QWidget* campo, int tecla, std::function<void()> acao)
{
    // The filter belongs to the field and goes with it. Qt runs the filter installed last first,
    // and this one stops its key, so a second call for the same field and key hides the earlier
    // action.
    campo->installEventFilter(new FiltroTecla(campo, tecla, std::move(acao)));
}

// Lets F3 press the lookup button beside the field. The button is held by plain pointer and so has
// to live as long as the field does. With the button disabled the key has no effect, but it is
// still kept from the field.
void LigaF3(QWidget* campo, QToolButton* botao)
{
    LigaTecla(campo, Qt::Key_F3, [botao] {
        if (botao->isEnabled())
            botao->click();
    });
}

// Gives the session's search window or stops with a message when there is none, so callers can use
// the reference without testing it.
TF_PesquisaGlobal& PesquisaGlobal()
{
    if (!F_PesquisaGlobal)
        throw Error(QStringLiteral("A janela de pesquisa não está disponível nesta sessão!"));
    return *F_PesquisaGlobal;
}

// States the same rule as ResolveContaContabil, so that a lookup offers the accounts a typed
// number would be accepted for. The text is an OR without parentheses around it, so a caller
// joining it to other conditions with AND has to add them. The number replaces both placeholders.
QString CondicaoContaDaEmpresaLocal(int empresaLocal)
{
    return QStringLiteral("CODIGO_EMPRESA = %1 OR CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F "
                          "WHERE F.CODIGO_EMPRESA_FILIAL = %1)")
        .arg(empresaLocal);
}

void InstalaImpressaoPromissoria(ImpressaoPromissoria impressao) { impressaoPromissoria() = std::move(impressao); }
void InstalaDetalheTitulo(DetalheTituloReceber detalhe) { detalheTitulo() = std::move(detalhe); }

// ---------------------------------------------------------------------------
// The window.

TF_Recebimento_Titulo::TF_Recebimento_Titulo(QWidget* parent) : TF_Single_Form(parent)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo"));
    setWindowTitle(tr("Liquidação de Títulos"));
    // The datasets come first because the tabs built below attach their grids and handlers to
    // them.
    criaDados();
    PageControl1 = new QTabWidget(ClientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->addWidget(PageControl1);
    criaPrimeiraAba();
    criaSegundaAba();
    // Connected after both tabs exist, since adding the first tab already changes the current page
    // and PageControl1Change uses controls of both tabs.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { guarded([&] { PageControl1Change(PageControl1); }); });
    // F9 does what the visible button of the current tab does. For the criteria by key, number or
    // bar code the first tab's button is hidden, and F9 then does nothing there.
    ExecutaConsulta1 = AddMenuItem(PopupMenu3, QStringLiteral("ExecutaConsulta1"), tr("Executa Consulta"),
                                   QKeySequence(Qt::Key_F9), [this](QObject*) {
                                       if (PageControl1->currentIndex() == 0 && b_executa->isVisible())
                                           b_executaClick(b_executa);
                                       else if (PageControl1->currentIndex() == 1 && SpeedButton1->isVisible())
                                           SpeedButton1Click(SpeedButton1);
                                   });
    F_Recebimento_Titulo = this;
}

TF_Recebimento_Titulo::~TF_Recebimento_Titulo()
{
    // A newer window may have taken over the global pointer in the meantime; only the window it
    // still points to may clear it.
    if (F_Recebimento_Titulo == this)
        F_Recebimento_Titulo = nullptr;
}

void TF_Recebimento_Titulo::criaDados()
{
    Q_Titulo_Aberto = CreateDataset<db::Query>(QStringLiteral("Q_Titulo_Aberto"));
    Q_Empresa = CreateDataset<db::Query>(QStringLiteral("Q_Empresa"));
    Q_Empresa->SetSQLText(sqlEmpresas(true));
    Q_Local = CreateDataset<db::Query>(QStringLiteral("Q_Local"));
    Q_Local->SetSQLText(sqlEmpresas(false));
    Q_Tipo_Baixa = CreateDataset<db::Query>(QStringLiteral("Q_Tipo_Baixa"));
    Q_Tipo_Baixa->SetSQLText(QStringLiteral(
        "SELECT CODIGO_TIPO_BAIXA CODIGO, DESCRICAO FROM KEPRA_FIN.TIPO_BAIXA\n"
        "WHERE TIPO IN ('C', 'B', 'N', 'D', 'F', 'V') AND RECEBER = 1\n"
        " AND KEPRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(CODIGO_TIPO_BAIXA) = 1\n"
        "UNION SELECT 0, '<Todos>' FROM DUAL\n"
        "ORDER BY 1"));
    Q_Baixa = CreateDataset<db::Query>(QStringLiteral("Q_Baixa"));
    Q_Recebimento_Fatura = CreateDataset<db::Query>(QStringLiteral("Q_Recebimento_Fatura"));
    Q_Recebimento_Fatura->SetSQLText(sqlTitulosDaBaixa(
        "KEPRA_FIN.RECEBIMENTO_FATURA", "", "R.SEQUENCIAL_RECEBIMENTO_FATURA = :SEQUENCIAL_RECEBIMENTO_FATURA"));
    Q_Recebimento = CreateDataset<db::Query>(QStringLiteral("Q_Recebimento"));
    Q_Recebimento->SetSQLText(sqlTitulosDaBaixa("KEPRA_FIN.RECEBIMENTO_TITULO", ", R.SEQUENCIAL_MOVIMENTO_BANCARIO",
                                                "R.SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO_BANCARIO"));
    Q_Recebimento_Titulo_Cheque = CreateDataset<db::Query>(QStringLiteral("Q_Recebimento_Titulo_Cheque"));
    // One cheque can settle several titles and is tied to its receipt rows through the link table,
    // so the list is asked for by cheque and returns the linked rows.
    Q_Recebimento_Titulo_Cheque->SetSQLText(sqlTitulosDaBaixa(
        "KEPRA_FIN.RECEBIMENTO_TITULO_CHEQUE", ", R.ID_RECEBIMENTO_TITULO_CHEQUE",
        "R.ID_RECEBIMENTO_TITULO_CHEQUE IN (SELECT L.ID_RECEBIMENTO_TITULO_CHEQUE\n"
        " FROM KEPRA_FIN.LINK_RECEBIMENTO_CHEQUE L WHERE L.SEQUENCIAL_CHEQUE_PRE = :CHEQUE_PRE)"));
    Q_Recebimento_Conversao = CreateDataset<db::Query>(QStringLiteral("Q_Recebimento_Conversao"));
    // Lists the titles that went into a conversion (origin 'O'); the titles it produced are marked
    // 'D' and do not appear here.
    Q_Recebimento_Conversao->SetSQLText(sqlTitulosDaBaixa(
        "KEPRA_FIN.RECEBIMENTO_FATURA", ", R.SEQUENCIAL_RECEBIMENTO_FATURA",
        "R.SEQUENCIAL_TITULO_RECEBER IN (SELECT I.SEQUENCIAL_TITULO_RECEBER FROM KEPRA_FIN.ITEM_CONVERSAO_RECEBER I\n"
        " WHERE I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO AND I.ORIGEM_DESTINO = 'O')"));

    Q_Recebimento_Titulo = CreateDataset<db::Query>(QStringLiteral("Q_Recebimento_Titulo"));
    // This dataset serves both the work rows and, during "Modifica", one posted receipt row. Which
    // table an edit reaches depends on the update object set at that moment, so the SQL text and
    // the update object have to be changed together.
    Q_Recebimento_Titulo->SetCachedUpdates(true);
    // The user edits account numbers, while the tables store account keys; the keys are derived
    // just before the row is posted, so the update text below finds them already set.
    Q_Recebimento_Titulo->BeforePost = [this](db::Dataset& linha) { resolveContas(linha); };
    Upd_Recebimento_Titulo.ModifySQL = QStringList{QStringLiteral(
        "UPDATE WORK_RECEBIMENTO SET CONTA_ACRESCIMO1 = :CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA = :CODIGO_TIPO_BAIXA,\n"
        " VALOR_BRUTO = :VALOR_BRUTO, VALOR_LIQUIDO = :VALOR_LIQUIDO, ACRESCIMO1 = :ACRESCIMO1,\n"
        " ACRESCIMO2 = :ACRESCIMO2, DESCONTO1 = :DESCONTO1, DESCONTO2 = :DESCONTO2, DATA = TRUNC(:DATA),\n"
        " CONTA_ACRESCIMO2 = :CONTA_ACRESCIMO2, CONTA_DESCONTO1 = :CONTA_DESCONTO1,\n"
        " CONTA_DESCONTO2 = :CONTA_DESCONTO2, OBSERVACAO = :OBSERVACAO, CONTA_CA1 = :CONTA_CA1,\n"
        " CONTA_CA2 = :CONTA_CA2, CONTA_CD1 = :CONTA_CD1, CONTA_CD2 = :CONTA_CD2\n"
        "WHERE ") + QLatin1String(kChavesTrabalho)};
    Upd_Recebimento_Titulo.InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO WORK_RECEBIMENTO (ID_JANELA, SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE,\n"
        " SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1,\n"
        " ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2, OBSERVACAO,\n"
        " CONTA_CA1, CONTA_CA2, CONTA_CD1, CONTA_CD2)\n"
        "VALUES (:ID_JANELA, :SEQUENCIAL_MOVIMENTO_BANCARIO, :SEQUENCIAL_CHEQUE_PRE, :SEQUENCIAL_TITULO_RECEBER,\n"
        " :CONTA_ACRESCIMO1, :CODIGO_TIPO_BAIXA, :VALOR_BRUTO, :VALOR_LIQUIDO, :ACRESCIMO1, :ACRESCIMO2,\n"
        " :DESCONTO1, :DESCONTO2, TRUNC(:DATA), :CONTA_ACRESCIMO2, :CONTA_DESCONTO1, :CONTA_DESCONTO2,\n"
        " :OBSERVACAO, :CONTA_CA1, :CONTA_CA2, :CONTA_CD1, :CONTA_CD2)")};
    Upd_Recebimento_Titulo.DeleteSQL =
        QStringList{QStringLiteral("DELETE FROM WORK_RECEBIMENTO WHERE ") + QLatin1String(kChavesTrabalho)};
    DS_Recebimento_Titulo = new forms::TDataSource(this);
    DS_Recebimento_Titulo->setObjectName(QStringLiteral("DS_Recebimento_Titulo"));
    DS_Recebimento_Titulo->SetDataSet(Q_Recebimento_Titulo);
}

void TF_Recebimento_Titulo::criaPrimeiraAba()
{
    // Builds the tab of open titles: selection on top, the list in the middle, receipt type and
    // actions below. The controls are all created first and connected afterwards, because one
    // change, such as another criterion, touches many of them.
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, tr("Títulos Pendentes"));
    auto* coluna = new QVBoxLayout(TabSheet1);
    auto* selecao = new QGridLayout();
    const auto rotulo = [&](const QString& texto, const char* nome = nullptr) {
        return forms::Rotulo(TabSheet1, texto, nome);
    };
    const auto edita = [&](const char* nome) {
        auto* e = new forms::TEdit(TabSheet1);
        e->setObjectName(QLatin1String(nome));
        return e;
    };
    const auto data = [&](const char* nome) {
        auto* d = new forms::TcxDateEdit(TabSheet1);
        d->setObjectName(QLatin1String(nome));
        return d;
    };
    DBLookupComboBox3 = new forms::TComboBox(TabSheet1);
    DBLookupComboBox3->setObjectName(QStringLiteral("DBLookupComboBox3"));
    DBLookupComboBox1 = new forms::TComboBox(TabSheet1);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DataBase = data("DataBase");
    selecao->addWidget(rotulo(tr("Empresa")), 0, 0);
    selecao->addWidget(DBLookupComboBox3, 0, 1);
    selecao->addWidget(rotulo(tr("Local")), 0, 2);
    selecao->addWidget(DBLookupComboBox1, 0, 3);
    selecao->addWidget(rotulo(tr("Data Base")), 0, 4);
    selecao->addWidget(DataBase, 0, 5);

    ComboBox1 = new forms::TComboBox(TabSheet1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The order of these entries is a contract: the code compares the index directly, with 0 for
    // key, 1 for title number, 2 for client, 3 for period, 4 for bar code and 5 for
    // representative. Moving or inserting an entry means changing mostraCriterio, InsereNumero,
    // Edit2Exit, b_clienteClick, b_executaClick, PageControl1Change and b_baixarClick.
    ComboBox1->addItems({tr("Chave"), tr("Número Título"), tr("Cliente"), tr("Período"), tr("Código Barras"),
                         tr("Representante")});
    Edit1 = edita("Edit1");
    Edit4 = edita("Edit4");
    Edit2 = edita("Edit2");
    b_cliente = Botao(TabSheet1, "b_cliente", QStringLiteral("..."));
    Label2 = rotulo(QString(), "Label2");
    Label_Mes = rotulo(tr("Mês"), "Label_Mes");
    Edit_Mes = edita("Edit_Mes");
    DateEdit1 = data("DateEdit1");
    DateEdit2 = data("DateEdit2");
    b_executa = Botao(TabSheet1, "b_executa", tr("Executa Consulta"));
    selecao->addWidget(rotulo(tr("Critério")), 1, 0);
    selecao->addWidget(ComboBox1, 1, 1);
    auto* criterio = new QHBoxLayout();
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit4, Edit2, b_cliente, Label2, Label_Mes, Edit_Mes,
                                                      DateEdit1, DateEdit2, b_executa})
        criterio->addWidget(w);
    selecao->addLayout(criterio, 1, 2, 1, 4);
    coluna->addLayout(selecao);

    DBGrid1 = grade(TabSheet1, "DBGrid1", Q_Titulo_Aberto,
                    {{"CODIGO_EMPRESA", "Empresa"},
                     {"SEQUENCIAL_TITULO_RECEBER", "Chave"},
                     {"CODIGO_ESPECIE", "Espécie"},
                     {"NUMERO_TITULO", "Título"},
                     {"DESCRICAO", "Favorecido"},
                     {"DATA_VENCIMENTO", "Vencimento"},
                     {"VALOR", "Valor"},
                     {"VALOR_ABERTO", "Valor Aberto"},
                     {"VALOR_ATUALIZADO", "Valor Atualizado"}});
    // One title at a time until a receipt type is entered; Edit3Exit then widens or narrows this
    // according to the type.
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    coluna->addWidget(DBGrid1, 1);

    auto* baixa = new QHBoxLayout();
    Edit3 = edita("Edit3");
    b_tipobaixa = Botao(TabSheet1, "b_tipobaixa", QStringLiteral("..."));
    Label_TipoBaixa = rotulo(QString(), "Label_TipoBaixa");
    b_baixar = Botao(TabSheet1, "b_baixar", tr("Baixar"));
    b_detalhes = Botao(TabSheet1, "b_detalhes", tr("Detalhes"));
    baixa->addWidget(rotulo(tr("Tipo Baixa")));
    for (QWidget* w : std::initializer_list<QWidget*>{Edit3, b_tipobaixa, Label_TipoBaixa, b_baixar, b_detalhes})
        baixa->addWidget(w);
    coluna->addLayout(baixa);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { guarded([&] { ComboBox1Change(ComboBox1); }); });
    Edit1->OnExit = [this](QObject* s) { Edit1Exit(s); };
    Edit4->OnExit = [this](QObject* s) { Edit4Exit(s); };
    // Insert adds the typed title just as leaving the field does. Both ways end with the field
    // empty, so leaving it afterwards adds nothing a second time.
    LigaTecla(Edit1, Qt::Key_Insert, [this] { Edit1Exit(Edit1); });
    LigaTecla(Edit4, Qt::Key_Insert, [this] { Edit4Exit(Edit4); });
    Edit2->OnExit = [this](QObject* s) { Edit2Exit(s); };
    LigaF3(Edit2, b_cliente);
    connect(b_cliente, &QToolButton::clicked, this, [this] { guarded([&] { b_clienteClick(b_cliente); }); });
    Edit_Mes->OnExit = [this](QObject*) { b_executaClick(Edit_Mes); };
    connect(b_executa, &QToolButton::clicked, this, [this] { guarded([&] { b_executaClick(b_executa); }); });
    DataBase->OnEnter = [this](QObject* s) { DataBaseEnter(s); };
    DataBase->OnExit = [this](QObject* s) { DataBaseExit(s); };
    // Closed up or left: the focus's new owner tells whether it went to a date edit.
    const auto localDeixado = [this] {
        // A date edit may give the focus to a child widget of its own, so each test also accepts a
        // focus owner that lies inside the edit. Without focus anywhere, the local company counts
        // as left for something other than a date.
        QWidget* foco = QApplication::focusWidget();
        const bool emData = foco && (foco == DataBase || DataBase->isAncestorOf(foco) || foco == DateEdit1 ||
                                     DateEdit1->isAncestorOf(foco) || foco == DateEdit2 ||
                                     DateEdit2->isAncestorOf(foco) || foco == DateEdit3 ||
                                     DateEdit3->isAncestorOf(foco) || foco == DateEdit4 ||
                                     DateEdit4->isAncestorOf(foco));
        DBLookupComboBox1Exit(emData);
    };
    DBLookupComboBox1->OnExit = [localDeixado](QObject*) { localDeixado(); };
    // Choosing an entry by hand always makes the company follow the local company, whereas leaving
    // the box does so only when the focus did not go to a date edit.
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this](int) { guarded([&] { DBLookupComboBox1Exit(false); }); });
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        // Keeps the query's current row on the company shown in the box. While the query is closed
        // or nothing is chosen there is no row to look for.
        if (Q_Local->Active() && DBLookupComboBox1->currentIndex() >= 0)
            Q_Local->Locate(QStringLiteral("CODIGO"), {DBLookupComboBox1->currentData()});
    });
    connect(DBLookupComboBox3, &QComboBox::currentIndexChanged, this, [this] {
        if (Q_Empresa->Active() && DBLookupComboBox3->currentIndex() >= 0)
            Q_Empresa->Locate(QStringLiteral("CODIGO"), {DBLookupComboBox3->currentData()});
    });
    // FormShow closes and reopens these lists, and each opening refills the box while keeping the
    // earlier choice where it is still listed.
    Q_Empresa->AfterOpen = [this](db::Dataset& d) { preencheCaixa(DBLookupComboBox3, d); };
    Q_Local->AfterOpen = [this](db::Dataset& d) { preencheCaixa(DBLookupComboBox1, d); };
    Edit3->OnExit = [this](QObject* s) { Edit3Exit(s); };
    LigaF3(Edit3, b_tipobaixa);
    connect(b_tipobaixa, &QToolButton::clicked, this, [this] { guarded([&] { b_tipobaixaClick(b_tipobaixa); }); });
    connect(b_baixar, &QToolButton::clicked, this, [this] { guarded([&] { b_baixarClick(b_baixar); }); });
    connect(b_detalhes, &QToolButton::clicked, this, [this] { guarded([&] { b_detalhesClick(b_detalhes); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { guarded([&] { b_detalhesClick(DBGrid1); }); });
    // Runs last because it shows, hides and clears controls created throughout this method.
    mostraCriterio();
}

void TF_Recebimento_Titulo::criaSegundaAba()
{
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, tr("Títulos Liquidados"));
    auto* coluna = new QVBoxLayout(TabSheet2);
    auto* filtro = new QHBoxLayout();
    DateEdit3 = new forms::TcxDateEdit(TabSheet2);
    DateEdit3->setObjectName(QStringLiteral("DateEdit3"));
    DateEdit4 = new forms::TcxDateEdit(TabSheet2);
    DateEdit4->setObjectName(QStringLiteral("DateEdit4"));
    ComboBox_TipoBaixa = new forms::TComboBox(TabSheet2);
    ComboBox_TipoBaixa->setObjectName(QStringLiteral("ComboBox_TipoBaixa"));
    SpeedButton1 = Botao(TabSheet2, "SpeedButton1", tr("Executa Consulta"));
    filtro->addWidget(new QLabel(tr("Período"), TabSheet2));
    filtro->addWidget(DateEdit3);
    filtro->addWidget(DateEdit4);
    filtro->addWidget(new QLabel(tr("Tipo Baixa"), TabSheet2));
    filtro->addWidget(ComboBox_TipoBaixa);
    filtro->addWidget(SpeedButton1);
    coluna->addLayout(filtro);
    // The upper list shows one line per receipt and the grid DBGrid3 below it the titles of the
    // current line. Moving in the upper list fires the AfterScroll handler set at the end of this
    // method, which chooses buttons and lower list.
    DBGrid2 = grade(TabSheet2, "DBGrid2", Q_Baixa,
                    {{"DATA", "Data"},
                     {"CODIGO_TIPO_BAIXA", "Tipo"},
                     {"ESPECIE", "Esp."},
                     {"DOCUMENTO", "Documento"},
                     {"DESCRICAO_HISTORICO", "Histórico"},
                     {"VALOR", "Valor"}});
    coluna->addWidget(DBGrid2, 1);
    auto* totais = new QHBoxLayout();
    Label_ValorTotal = new QLabel(TabSheet2);
    Label_ValorTotal->setObjectName(QStringLiteral("Label_ValorTotal"));
    Label_Quantidade = new QLabel(TabSheet2);
    Label_Quantidade->setObjectName(QStringLiteral("Label_Quantidade"));
    b_cancelar = Botao(TabSheet2, "b_cancelar", tr("Cancelar"));
    b_modifica = Botao(TabSheet2, "b_modifica", tr("Modifica"));
    B_Imprime = Botao(TabSheet2, "B_Imprime", tr("Imprime"));
    totais->addWidget(new QLabel(tr("Valor Total"), TabSheet2));
    totais->addWidget(Label_ValorTotal);
    totais->addWidget(new QLabel(tr("Quantidade"), TabSheet2));
    totais->addWidget(Label_Quantidade);
    for (QWidget* w : std::initializer_list<QWidget*>{b_cancelar, b_modifica, B_Imprime})
        totais->addWidget(w);
    coluna->addLayout(totais);
    DBGrid3 = grade(TabSheet2, "DBGrid3", nullptr,
                    {{"CODIGO_ESPECIE", "Espécie"},
                     {"NUMERO_TITULO", "Título"},
                     {"CODIGO_CLIENTE", "Cliente"},
                     {"SACADO", "Sacado"},
                     {"VALOR_BRUTO", "Bruto"},
                     {"ACRESCIMOS", "Acrésc."},
                     {"DESCONTOS", "Desc."},
                     {"VALOR_LIQUIDO", "Líquido"}});
    coluna->addWidget(DBGrid3, 1);
    SpeedButton2 = Botao(TabSheet2, "SpeedButton2", tr("Cancelar"));
    coluna->addWidget(SpeedButton2, 0, Qt::AlignRight);
    // No receipt is listed yet; SpeedButton1Click and Q_BaixaAfterScroll enable these once there
    // is a row they can act on.
    for (QToolButton* b : {b_cancelar, b_modifica, SpeedButton2})
        b->setEnabled(false);
    B_Imprime->setVisible(false);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded([&] { SpeedButton1Click(SpeedButton1); }); });
    connect(b_cancelar, &QToolButton::clicked, this, [this] { guarded([&] { b_cancelarClick(b_cancelar); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { guarded([&] { SpeedButton2Click(SpeedButton2); }); });
    connect(b_modifica, &QToolButton::clicked, this, [this] { guarded([&] { b_modificaClick(b_modifica); }); });
    connect(DBGrid3, &QAbstractItemView::doubleClicked, this, [this] {
        // The double click obeys the button's state, so a receipt that cannot be modified, such as
        // a conversion, cannot be opened this way either.
        if (b_modifica->isEnabled() && b_modifica->isVisible())
            guarded([&] { b_modificaClick(DBGrid3); });
    });
    connect(B_Imprime, &QToolButton::clicked, this, [this] { guarded([&] { B_ImprimeClick(B_Imprime); }); });
    Q_Baixa->AfterScroll = [this](db::Dataset&) { Q_BaixaAfterScroll(); };
}

void TF_Recebimento_Titulo::FormCreate(QObject* Sender)
{
    TF_Single_Form::FormCreate(Sender);
    // Both texts are kept as starting points: abreTitulos builds each reading from
    // sql_anterior_titulo plus one condition, and AbreLinhasTrabalho goes back to sql_anterior
    // after "Modifica" has used the dataset for a posted row.
    sql_anterior_titulo = sqlTitulosAbertos();
    Q_Titulo_Aberto->SetSQLText(sql_anterior_titulo);
    sql_anterior = sqlLinhasTrabalho();
    Q_Recebimento_Titulo->SetSQLText(sql_anterior);
    Q_Recebimento_Titulo->SetUpdateObject(&Upd_Recebimento_Titulo);
    tabelaTrabalhoGarante();
    // From here on the number marks the work rows of this window; before FormCreate has run, no
    // work row may be written or read.
    janela_ = tabelaTrabalhoNovaJanela();
}

int TF_Recebimento_Titulo::Empresa() const
{
    // With nothing chosen the result is 0, which the title queries read as all permitted
    // companies.
    return DBLookupComboBox3->currentIndex() < 0 ? 0 : DBLookupComboBox3->currentData().toInt();
}

int TF_Recebimento_Titulo::Local() const
{
    return DBLookupComboBox1->currentIndex() < 0 ? 0 : DBLookupComboBox1->currentData().toInt();
}

void TF_Recebimento_Titulo::EscolheEmpresa(QComboBox* caixa, int codigo)
{
    // A key set before the list is open stands until the list brings its row.
    caixa->setProperty(kChaveEscolhida, codigo);
    // A key that is not listed, or not listed yet, gives index -1 and so clears the current
    // choice. That is what makes preencheCaixa fall back on the key noted above.
    caixa->setCurrentIndex(caixa->findData(codigo));
}

// Empty text or text that is no number gives 0, which b_executaClick takes as no client or
// representative.
qint64 TF_Recebimento_Titulo::codigo() const { return Edit2->text().trimmed().toLongLong(); }

void TF_Recebimento_Titulo::FormShow(QObject* Sender)
{
    TF_Single_Form::FormShow(Sender);
    PageControl1->setCurrentIndex(0);
    Q_Empresa->Close();
    Q_Empresa->Open();
    // NVL over MAX returns exactly one row even when the database user has no employee record, and
    // the permission is then 0. The value is read at each showing of the window and governs the
    // cancel buttons and verificaPermissaoCancelar.
    auto q = consulta(QStringLiteral("SELECT NVL(MAX(CANCELAR_LIQUIDACAO), 0) C FROM KEPRA_RH.FUNCIONARIO\n"
                                     "WHERE UPPER(USERNAME) = UPPER(USER)"));
    q->Open();
    permite_cancelar = q->FieldByName(QLatin1String("C")).AsInteger();
    B_Imprime->setVisible(false);
    // In return mode the titles are read at once and the defaults below are skipped, so what the
    // calling screen put into the criterion and code controls before showing the window stays in
    // force.
    if (devolucao) {
        b_executaClick(this);
        return;
    }
    Q_Local->Close();
    Q_Local->Open();
    EscolheEmpresa(DBLookupComboBox1, EmpresaAtual());
    EscolheEmpresa(DBLookupComboBox3, 0);
    DataBase->SetDate(QDate::currentDate());
    // Noted together with the default so that leaving the date unchanged does not count as a
    // change in DataBaseExit.
    v_data_base = DataBase->Date();
    ComboBox1->setCurrentIndex(0);
    // Called directly because setting index 0 emits no signal when it is the index already, and
    // the gathered titles and old list would then survive a second showing.
    ComboBox1Change(ComboBox1);
    b_detalhes->setEnabled(false);
    b_baixar->setEnabled(false);
    DataBase->setFocus();
}

void TF_Recebimento_Titulo::mostraCriterio()
{
    const int criterio = ComboBox1->currentIndex();
    // The title number and the bar code share one edit, as do client and representative;
    // InsereNumero and Edit2Exit tell them apart again by the criterion's index.
    const bool chave = criterio == 0, numero = criterio == 1 || criterio == 4, periodo = criterio == 3,
               codigo = criterio == 2 || criterio == 5;
    Edit1->setVisible(chave);
    Edit4->setVisible(numero);
    DateEdit1->setVisible(periodo);
    DateEdit2->setVisible(periodo);
    for (QWidget* w : std::initializer_list<QWidget*>{Edit2, b_cliente, Label2, Label_Mes, Edit_Mes})
        w->setVisible(codigo);
    b_executa->setVisible(periodo || codigo);
    Edit1->clear();
    Edit4->clear();
    if (periodo) {
        DateEdit1->SetDate(QDate());
        DateEdit2->SetDate(QDate());
    }
    // In return mode the client code may have been set by the calling screen, so it is kept when
    // the criterion changes.
    if (codigo && !devolucao) {
        Edit2->clear();
        Label2->clear();
    }
}

void TF_Recebimento_Titulo::ComboBox1Change(QObject*)
{
    // A new criterion starts an empty selection: the gathered keys and the last condition are
    // forgotten, and with the list closed Reativa_Sql has nothing to read again.
    clausula_in_titulo_.clear();
    linhaExtra_.clear();
    Q_Titulo_Aberto->Close();
    mostraCriterio();
    b_detalhes->setEnabled(false);
}

int TF_Recebimento_Titulo::EmpresaLocal() const
{
    // In return mode the local company is that of the current title, since the titles shown may
    // belong to several; without a current title, and in plain mode, the box decides. The result
    // picks the financial parameters, so it depends on which row is current at the call.
    if (devolucao && Q_Titulo_Aberto->Active() && !Q_Titulo_Aberto->IsEmpty())
        return Q_Titulo_Aberto->FieldByName(QLatin1String("CODIGO_EMPRESA_LOCAL")).AsInteger();
    return Local();
}

void TF_Recebimento_Titulo::listaChaves()
{
    // Rewrites the whole list from the keys kept in memory, which makes the call repeatable: the
    // database list ends equal to clausula_in_titulo_ whatever it held before.
    LimpaClausulaIn(kListaTitulosDigitados);
    for (qint64 k : clausula_in_titulo_)
        InsereClausulaIn(kListaTitulosDigitados, k);
}

void TF_Recebimento_Titulo::abreTitulos(const QString& linhaExtra)
{
    // The rows read again are new rows: no selection survives them.
    if (DBGrid1->selectionModel())
        DBGrid1->selectionModel()->clearSelection();
    Q_Titulo_Aberto->Close();
    // Starts from the base text each time, so a new condition replaces the former one and does not
    // pile up on it. The extra line has to begin with AND.
    QString sql = sql_anterior_titulo;
    if (!linhaExtra.isEmpty())
        sql += QLatin1Char('\n') + linhaExtra;
    Q_Titulo_Aberto->SetSQLText(sql);
    const auto poe = [&](const char* nome, const QVariant& v) {
        // The base text may come from the goods-return screen, and the extra line differs by
        // criterion, so a parameter is set only where the current text has it.
        if (db::Param* p = Q_Titulo_Aberto->GetParams().FindParam(QLatin1String(nome)))
            p->SetValue(v);
    };
    poe("EMPRESA", qint64(Empresa()));
    poe("LOCAL", qint64(Local()));
    poe("DATA_BASE", DataBase->Date());
    poe("INICIAL", DateEdit1->Date());
    poe("FINAL", DateEdit2->Date());
    poe("codigo", codigo());
    // The month is compared as two digits, so "3" becomes "03". An empty edit or one that is no
    // number becomes "00", which the condition reads as every month.
    poe("MES", QStringLiteral("%1").arg(Edit_Mes->text().trimmed().toInt(), 2, 10, QLatin1Char('0')));
    Q_Titulo_Aberto->Open();
    // Noted only after the opening succeeded, so a failing query leaves the last working condition
    // for Reativa_Sql.
    linhaExtra_ = linhaExtra;
    b_detalhes->setEnabled(PageControl1->currentIndex() == 0 && !Q_Titulo_Aberto->IsEmpty());
}

void TF_Recebimento_Titulo::Edit1Exit(QObject*)
{
    const qint64 chave = Edit1->text().trimmed().toLongLong();
    if (chave == 0)
        return;
    // InsereChave has already shown its message when it aborts. The focus goes back to the edit
    // with the refused text still in it, and the abort is passed on so that whatever was to follow
    // does not happen.
    try {
        InsereChave(chave);
    } catch (const Abort&) {
        Edit1->setFocus();
        throw;
    }
    // Emptied before the focus returns, so that leaving the field again finds 0 and stops. The
    // user can type one key after another.
    Edit1->clear();
    Edit1->setFocus();
}

void TF_Recebimento_Titulo::Edit4Exit(QObject*)
{
    if (Edit4->text().trimmed().isEmpty())
        return;
    try {
        InsereNumero(Edit4->text());
    } catch (const Abort&) {
        Edit4->setFocus();
        throw;
    }
    Edit4->clear();
    Edit4->setFocus();
}

void TF_Recebimento_Titulo::InsereChave(qint64 chave)
{
    if (chave == 0)
        return;
    // A title can be gathered only while it is open (no DATA_BAIXA) and belongs to the chosen
    // companies. The check comes before the key is added, since a key the list query then filters
    // out would leave the user without any message.
    auto q = consulta(QStringLiteral(
        "SELECT 1 FROM KEPRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE\n"
        "AND (CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0) AND CODIGO_EMPRESA_LOCAL = :LOCAL AND DATA_BAIXA IS NULL"));
    q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    q->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(Empresa());
    q->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(Local());
    q->Open();
    if (q->IsEmpty()) {
        MessageDlg(tr("Título receber inexistente nesta empresa ou já liquidado !"), MsgType::Error, mbOK);
        SilentAbort();
    }
    // The gathered keys grow by one and the list is read again with all of them, so each title
    // entered joins those already shown.
    clausula_in_titulo_.append(chave);
    listaChaves();
    abreTitulos(QStringLiteral("AND SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = %1)")
                    .arg(kListaTitulosDigitados));
}

void TF_Recebimento_Titulo::InsereNumero(const QString& numero)
{
    const QString texto = numero.trimmed();
    if (texto.isEmpty())
        return;
    // Bar code and title number share this path. A bar code is looked for in the bank's number and
    // found whether or not the title is settled, while a title number has to belong to an open
    // title; hence the two messages below.
    const bool codigoBarras = ComboBox1->currentIndex() == 4;
    auto q = consulta(
        QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM KEPRA_FIN.TITULO_RECEBER WHERE %1 = :NUMERO\n"
                       "AND (CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0) AND CODIGO_EMPRESA_LOCAL = :LOCAL%2\n"
                       "ORDER BY SEQUENCIAL_TITULO_RECEBER")
            .arg(codigoBarras ? QStringLiteral("NUMERO_TITULO_BANCO") : QStringLiteral("NUMERO_TITULO"),
                 codigoBarras ? QString() : QStringLiteral(" AND DATA_BAIXA IS NULL")));
    q->ParamByName(QStringLiteral("NUMERO")).SetAsString(texto);
    q->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(Empresa());
    q->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(Local());
    q->Open();
    if (q->IsEmpty()) {
        MessageDlg(codigoBarras ? tr("Título receber inexistente nesta empresa!")
                                : tr("Título receber inexistente nesta empresa ou já liquidado!"),
                   MsgType::Error, mbOK);
        SilentAbort();
    }
    // When several titles carry the number, the ordering makes this the one with the lowest key,
    // and only that one is gathered.
    clausula_in_titulo_.append(q->FieldByName(QLatin1String("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt());
    listaChaves();
    abreTitulos(QStringLiteral("AND SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = %1)")
                    .arg(kListaTitulosDigitados));
}

void TF_Recebimento_Titulo::Edit2Exit(QObject*)
{
    // This edit serves two criteria: index 2 looks up a client, anything else a representative.
    // The name is only for display; the code itself is read again from the edit when the query
    // runs.
    const bool cliente = ComboBox1->currentIndex() == 2;
    Label2->setText(BuscaValor(cliente ? QStringLiteral("KEPRA_FIN.CLIENTE") : QStringLiteral("KEPRA_FIN.REPRESENTANTE"),
                               QStringLiteral("RAZAO_SOCIAL"),
                               cliente ? QStringLiteral("CODIGO_CLIENTE") : QStringLiteral("CODIGO_REPRESENTANTE"),
                               codigo())
                        .toString());
}

void TF_Recebimento_Titulo::b_clienteClick(QObject*)
{
    if (!F_PesquisaGlobal2)
        throw Error(QStringLiteral("A janela de pesquisa não está disponível nesta sessão!"));
    const bool cliente = ComboBox1->currentIndex() == 2;
    const QVariant escolhido = F_PesquisaGlobal2->Open(
        cliente ? QStringLiteral("SELECT RAZAO_SOCIAL \"Razão Social\", CODIGO_CLIENTE \"Código\", "
                                 "NOME_FANTAZIA \"Fantasia\" FROM KEPRA_FIN.CLIENTE")
                : QStringLiteral("SELECT RAZAO_SOCIAL \"Razão Social\", CODIGO_REPRESENTANTE \"Código\", "
                                 "NOME_FANTASIA \"Fantasia\" FROM KEPRA_FIN.REPRESENTANTE"),
        2, 1, 1, pgWordSearch);
    // Closing the search without a choice leaves the code as it was.
    if (escolhido.isNull())
        return;
    Edit2->setText(escolhido.toString());
    Edit2Exit(Edit2);
}

void TF_Recebimento_Titulo::b_executaClick(QObject*)
{
    // In return mode the base text is taken anew at each run, because the goods-return screen may
    // have changed its text since. Without that screen or its text, the variant that accepts LOCAL
    // 0 is used.
    if (devolucao)
        sql_anterior_titulo = F_DevolucaoMercadoria && !F_DevolucaoMercadoria->sqlTitulosAbertos.isEmpty()
                                  ? F_DevolucaoMercadoria->sqlTitulosAbertos
                                  : sqlTitulosAbertosDevolucao();
    switch (ComboBox1->currentIndex()) {
    case 3:
        // An empty date is an invalid QDate, which compares as smaller than any valid one, so a
        // start date without an end date is refused here as well.
        if (DateEdit2->Date() < DateEdit1->Date()) {
            MessageDlg(tr("Data Inicial não pode ser maior que Data Final !"), MsgType::Error, mbOK);
            DateEdit1->SetDate(QDate());
            DateEdit1->setFocus();
            SilentAbort();
        }
        abreTitulos(QStringLiteral(" AND (DATA_VENCIMENTO BETWEEN :INICIAL AND :FINAL) "));
        break;
    case 2:
    case 5:
        if (codigo() == 0)
            return;
        // The month condition compares each due month with itself when MES is '00', which lets
        // every title with a due date through. With MES '03' only titles due in a March remain, of
        // whatever year.
        abreTitulos((ComboBox1->currentIndex() == 2 ? QStringLiteral("AND CODIGO_CLIENTE = :codigo ")
                                                    : QStringLiteral("AND CODIGO_REPRESENTANTE = :codigo ")) +
                    QStringLiteral("\nAND TO_CHAR(Data_Vencimento, 'MM') = DECODE( :MES, '00', "
                                   "TO_CHAR(Data_Vencimento, 'MM'), :MES ) "));
        break;
    default:
        break;
    }
    PageControl1->setCurrentIndex(0);
}

void TF_Recebimento_Titulo::Reativa_Sql()
{
    // Reads the list again with the same condition after something changed it: a receipt, a
    // cancellation or another base date. A list that was never opened, or was closed by a new
    // criterion, stays closed.
    if (!Q_Titulo_Aberto->Active())
        return;
    // The condition for gathered titles reads the key list in the database, so that list is
    // written again before the query that depends on it.
    if (!clausula_in_titulo_.isEmpty())
        listaChaves();
    abreTitulos(linhaExtra_);
}

void TF_Recebimento_Titulo::DBLookupComboBox1Exit(bool focoEmData)
{
    if (!focoEmData)
        EscolheEmpresa(DBLookupComboBox3, Local());
}

void TF_Recebimento_Titulo::DataBaseEnter(QObject*) { v_data_base = DataBase->Date(); }

void TF_Recebimento_Titulo::DataBaseExit(QObject*)
{
    // Fine, interest and updated amount depend on this date, so a change rereads the titles;
    // leaving the edit with the date it was entered with saves that query.
    if (DataBase->Date() == v_data_base)
        return;
    v_data_base = DataBase->Date();
    Reativa_Sql();
}

int TF_Recebimento_Titulo::tipoBaixa() const { return Edit3->text().trimmed().toInt(); }

bool TF_Recebimento_Titulo::MultiSelecao() const
{
    return DBGrid1->selectionMode() == QAbstractItemView::ExtendedSelection;
}

QList<qint64> TF_Recebimento_Titulo::TitulosSelecionados() const
{
    QList<qint64> chaves;
    if (!Q_Titulo_Aberto->Active() || !DBGrid1->selectionModel())
        return chaves;
    // The values are read by row and column without moving the dataset, so the focused title stays
    // the current record.
    const int coluna = Q_Titulo_Aberto->FieldByName(QLatin1String("SEQUENCIAL_TITULO_RECEBER")).Index();
    QList<int> linhas;
    for (const QModelIndex& i : DBGrid1->selectionModel()->selectedRows())
        linhas << i.row();
    // The selection model makes no promise about the order of its rows; sorting gives the keys in
    // the order of the list.
    std::sort(linhas.begin(), linhas.end());
    for (int linha : linhas)
        chaves << Q_Titulo_Aberto->valueAt(linha, coluna).toLongLong();
    return chaves;
}

void TF_Recebimento_Titulo::SelecionaTitulos(const QSet<qint64>& chaves)
{
    QItemSelectionModel* selecao = DBGrid1->selectionModel();
    if (!selecao || !Q_Titulo_Aberto->Active())
        return;
    // Replaces the selection by the listed titles whose keys are in the set; keys that are not in
    // the list have no effect.
    selecao->clearSelection();
    const int coluna = Q_Titulo_Aberto->FieldByName(QLatin1String("SEQUENCIAL_TITULO_RECEBER")).Index();
    for (int linha = 0; linha < Q_Titulo_Aberto->RecordCount(); ++linha)
        if (chaves.contains(Q_Titulo_Aberto->valueAt(linha, coluna).toLongLong()))
            selecao->select(DBGrid1->model()->index(linha, 0),
                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool TF_Recebimento_Titulo::Edit3Exit(QObject*)
{
    // Checks the receipt type and prepares the window for it. Besides leaving the edit,
    // b_tipobaixaClick and b_baixarClick call it, and the latter goes on only when the result is
    // true.
    const int codigoTipo = tipoBaixa();
    // Disabled before any check, so each early return leaves "Baixar" off and only a valid type
    // turns it on again.
    b_baixar->setEnabled(false);
    if (codigoTipo == 0)
        return false;
    auto q = consulta(QStringLiteral("SELECT DESCRICAO, TIPO FROM KEPRA_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = :TIPO\n"
                                     "AND RECEBER = 1 AND KEPRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(CODIGO_TIPO_BAIXA) = 1"));
    q->ParamByName(QStringLiteral("TIPO")).SetAsInteger(codigoTipo);
    q->Open();
    Label_TipoBaixa->setText(q->IsEmpty() ? QString() : q->FieldByName(QLatin1String("DESCRICAO")).AsString());
    v_tipo_baixa = q->IsEmpty() ? QString() : q->FieldByName(QLatin1String("TIPO")).AsString();
    if (v_tipo_baixa.isEmpty())
        return false;
    // contains() also accepts a run of several letters such as "CV", so the length is tested as
    // well.
    if (!QStringLiteral("BCVDFN").contains(v_tipo_baixa) || v_tipo_baixa.size() != 1) {
        MessageDlg(tr("Tipo de baixa inválida !") + QLatin1Char('\r') +
                       tr("Só serão permitidas os tipos de baixa 'Cheque Pré-Datado', 'Banco', 'Cancelamento', "
                          "'Desconto Folha', 'Conversão' e 'A Vista'."),
                   MsgType::Information, mbOK);
        Edit3->setFocus();
        return false;
    }
    // Cheque, bank and conversion take several titles in one receipt; the other three kinds take
    // one.
    const bool varios = QStringLiteral("BCV").contains(v_tipo_baixa);
    // Going back to one title drops the selection first. b_baixarClick then finds nothing selected
    // and takes the focused title.
    if (!varios && DBGrid1->selectionModel())
        DBGrid1->selectionModel()->clearSelection();
    DBGrid1->setSelectionMode(varios ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    b_baixar->setEnabled(true);
    return true;
}

void TF_Recebimento_Titulo::b_tipobaixaClick(QObject*)
{
    Edit3->setFocus();
    TF_PesquisaGlobal& pesquisa = PesquisaGlobal();
    pesquisa.Query->SetSQLText(QStringLiteral(
        "SELECT Descricao \"Descrição\", Codigo_Tipo_Baixa \"Código\",\n"
        " DECODE(Tipo, 'C', 'Cheque Pré-Datado', 'B', 'Banco', 'N', 'Cancelamento', 'F', 'Desconto Folha',\n"
        "  'D', 'A Vista', 'V', 'Conversão', '') \"Tipo\"\n"
        "FROM KEPRA_FIN.Tipo_Baixa\n"
        "WHERE UPPER(Descricao) LIKE :WordSearch AND Tipo IN ('C', 'B', 'N', 'F', 'D', 'V') AND RECEBER = 1\n"
        " AND KEPRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(Codigo_Tipo_Baixa) = 1\n"
        "ORDER BY Descricao"));
    pesquisa.ResultField = 2;
    pesquisa.WordSearch = true;
    QVariant escolhido;
    pesquisa.Open(escolhido);
    // Closing the search without a choice keeps the type that was typed, along with the state of
    // the button.
    if (escolhido.isNull())
        return;
    Edit3->setText(escolhido.toString());
    Edit3Exit(Edit3);
}

void TF_Recebimento_Titulo::b_detalhesClick(QObject*)
{
    if (!Q_Titulo_Aberto->Active() || Q_Titulo_Aberto->IsEmpty())
        return;
    const DetalheTituloReceber& mostra = detalheTitulo();
    if (!mostra) {
        MessageDlg(tr("A janela de detalhes do título não está instalada nesta versão!"), MsgType::Information, mbOK);
        return;
    }
    const qint64 empresa = Q_Titulo_Aberto->FieldByName(QLatin1String("CODIGO_EMPRESA")).AsLargeInt();
    const qint64 chave = Q_Titulo_Aberto->FieldByName(QLatin1String("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
    auto* lista = forms::CreateForm<TF_Titulo_Receber_Novo>();
    // Frees the list form on every way out, including an exception from the query or from the
    // details window.
    const auto libera = qScopeGuard([lista] { lista->Free(); });
    db::Query& q = *lista->Q_Titulo_Receber;
    q.Close();
    const auto poe = [&](const char* nome, const QVariant& v) {
        if (db::Param* p = q.GetParams().FindParam(QLatin1String(nome)))
            p->SetValue(v);
    };
    poe("EMPRESA", empresa);
    poe("CHAVE", chave);
    for (const char* s : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        poe(s, QStringLiteral("S"));
    q.Open();
    mostra(*lista);
}

void TF_Recebimento_Titulo::PageControl1Change(QObject*)
{
    if (PageControl1->currentIndex() == 0) {
        b_detalhes->setEnabled(Q_Titulo_Aberto->Active() && !Q_Titulo_Aberto->IsEmpty());
        return;
    }
    b_detalhes->setEnabled(false);
    // On changing to the second tab, the due-date period of the first one is offered as its
    // period, but only while both of its dates are empty, so a period the user typed is not
    // overwritten.
    if (ComboBox1->currentIndex() == 3 && !DateEdit3->Date().isValid() && !DateEdit4->Date().isValid()) {
        DateEdit3->SetDate(DateEdit1->Date());
        DateEdit4->SetDate(DateEdit2->Date());
    }
    // The types are read once per window, since refilling the box at each change of tab would cost
    // a query.
    if (!tiposAbertos_) {
        Q_Tipo_Baixa->Open();
        preencheCaixa(ComboBox_TipoBaixa, *Q_Tipo_Baixa);
        EscolheEmpresa(ComboBox_TipoBaixa, 0);
        tiposAbertos_ = true;
    }
    if (!Q_Baixa->Active() && !DateEdit3->Date().isValid() && !DateEdit4->Date().isValid())
        SpeedButton1Click(SpeedButton1);
}

TituloAberto TF_Recebimento_Titulo::TituloAtual() const
{
    db::Query& q = *Q_Titulo_Aberto;
    // Copies the current record of the open titles into a plain structure; there must be a current
    // record. The proposal then works on this copy alone, apart from the dataset.
    TituloAberto t;
    t.chave = q.FieldByName(QLatin1String("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
    t.empresa = q.FieldByName(QLatin1String("CODIGO_EMPRESA")).AsInteger();
    t.empresaLocal = q.FieldByName(QLatin1String("CODIGO_EMPRESA_LOCAL")).AsInteger();
    t.numero = q.FieldByName(QLatin1String("NUMERO_TITULO")).AsString();
    t.cliente = q.FieldByName(QLatin1String("CODIGO_CLIENTE")).AsLargeInt();
    t.valorAberto = centavos(q, "VALOR_ABERTO");
    t.valorAtualizado = centavos(q, "VALOR_ATUALIZADO");
    t.valorMulta = centavos(q, "VALOR_MULTA");
    t.valorMora = centavos(q, "VALOR_MORA");
    t.abatimento = centavos(q, "ABATIMENTO");
    t.diasAtraso = q.FieldByName(QLatin1String("DIAS_ATRASO")).AsInteger();
    t.descontoCentesimos = centavos(q, "DESCONTO");
    const db::Field& data = q.FieldByName(QLatin1String("DATA_DESCONTO"));
    // A missing discount date becomes an invalid QDate, the form in which PropoeLinha recognises a
    // title without a dated discount.
    t.dataDesconto = data.IsNull() ? QDate() : data.AsDate();
    return t;
}

std::vector<LinhaTrabalho> TF_Recebimento_Titulo::LinhasTrabalho() const { return tabelaTrabalhoLinhas(janela_); }

void TF_Recebimento_Titulo::AbreLinhasTrabalho()
{
    // Sets the text and the update object every time, because "Modifica" leaves this dataset
    // pointing at a posted receipt table. Edits in the dialog would otherwise go there and not to
    // the work rows.
    Q_Recebimento_Titulo->Close();
    Q_Recebimento_Titulo->SetSQLText(sql_anterior);
    Q_Recebimento_Titulo->SetUpdateObject(&Upd_Recebimento_Titulo);
    Q_Recebimento_Titulo->ParamByName(QStringLiteral("JANELA")).SetAsInteger(janela_);
    Q_Recebimento_Titulo->Open();
}

QVariant TF_Recebimento_Titulo::chaveConta(const QVariant& numero, int empresaLocal)
{
    // The same few account numbers recur for every title received, so each pair of number and
    // local company is resolved once. A number without an account is remembered as null too.
    // b_baixarClick and b_modificaClick empty the cache first, so changes to the chart of accounts
    // are seen at the next operation.
    const QPair<qint64, int> chave(numero.toLongLong(), empresaLocal);
    const auto it = contas_.constFind(chave);
    if (it != contas_.constEnd())
        return it.value();
    return contas_[chave] = ResolveContaContabil(numero, empresaLocal);
}

void TF_Recebimento_Titulo::resolveContas(db::Dataset& linha)
{
    // Looked up without insisting, because the dataset's text changes; when the column is absent,
    // the local company of the box is used.
    const db::Field* localDoTitulo = linha.FindField(QLatin1String("CODIGO_EMPRESA_LOCAL"));
    const int local = devolucao && localDoTitulo ? localDoTitulo->AsInteger() : Local();
    static const char* const pares[4][3] = {{"CONTA_CA1", "CONTA_ACRESCIMO1", "ACRESCIMO1"},
                                            {"CONTA_CA2", "CONTA_ACRESCIMO2", "ACRESCIMO2"},
                                            {"CONTA_CD1", "CONTA_DESCONTO1", "DESCONTO1"},
                                            {"CONTA_CD2", "CONTA_DESCONTO2", "DESCONTO2"}};
    // A work row's account goes with its amount (none when the amount is 0);
    // a posted receipt row changed by "Modifica" keeps the accounts given.
    const bool trabalho = linha.UpdateObject() == &Upd_Recebimento_Titulo;
    for (const auto& par : pares) {
        // For example, a work row with CONTA_CA1 filled and ACRESCIMO1 at 0.00 gets a null
        // CONTA_ACRESCIMO1. Once the amount is 1.00 the number is looked up and its key stored; an
        // unknown number gives null again.
        const db::Field& numero = linha.FieldByName(QLatin1String(par[0]));
        const bool comValor = !trabalho || linha.FieldByName(QLatin1String(par[2])).AsCents() != 0;
        const QVariant chave = comValor && !numero.IsNull() ? chaveConta(numero.AsLargeInt(), local) : QVariant();
        linha.FieldByName(QLatin1String(par[1])).SetValue(chave);
    }
}

LinhaTrabalho TF_Recebimento_Titulo::escreveLinha(const TituloAberto& titulo, const ParametrosRecebimento& parametros)
{
    // Proposes a row, resolves its four accounts and inserts it into the work table. The return
    // value lets recebimentoMultiplo add up the net amounts without reading the table again.
    LinhaTrabalho l = PropoeLinha(titulo, parametros, DataBase->Date(), tipoBaixa());
    // For a full return received by one of the single-title kinds the proposal is emptied: all
    // amounts 0 and no accounts, leaving the title, type and date.
    if (devolucao_integral && QStringLiteral("DFN").contains(v_tipo_baixa)) {
        l.bruto = l.liquido = l.acrescimo1 = l.acrescimo2 = l.desconto1 = l.desconto2 = 0;
        l.contaCa1 = l.contaCa2 = l.contaCd1 = l.contaCd2 = QVariant();
    }
    const int localEmpresa = devolucao ? titulo.empresaLocal : Local();
    // In return mode each title may belong to another local company, so its own one decides which
    // account a number means. A key resolved for a zero amount is still dropped when bindLinha
    // writes the row.
    l.chaveCa1 = chaveConta(l.contaCa1, localEmpresa);
    l.chaveCa2 = chaveConta(l.contaCa2, localEmpresa);
    l.chaveCd1 = chaveConta(l.contaCd1, localEmpresa);
    l.chaveCd2 = chaveConta(l.contaCd2, localEmpresa);
    tabelaTrabalhoInsere(janela_, l);
    return l;
}

void TF_Recebimento_Titulo::verificaEspecieCobranca(const QList<qint64>& titulos)
{
    // The titles are handed to the query through the shared key list. The statement below names
    // the list by the literal 1, which has to stay equal to kListaRecebidos.
    LimpaClausulaIn(kListaRecebidos);
    for (qint64 k : titulos)
        InsereClausulaIn(kListaRecebidos, k);
    auto q = consulta(QStringLiteral(
        "SELECT DISTINCT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO FROM KEPRA_FIN.TITULO_RECEBER T\n"
        "JOIN KEPRA_FIN.TIPO_BAIXA_ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
        "WHERE E.CODIGO_TIPO_BAIXA = :TIPO\n"
        "AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 1)\n"
        "ORDER BY T.NUMERO_TITULO"));
    q->ParamByName(QStringLiteral("TIPO")).SetAsInteger(tipoBaixa());
    q->Open();
    // The table lists the combinations that are not permitted, so finding nothing is the good
    // case. One refused title stops the whole receipt, and the message names all the refused ones.
    if (q->IsEmpty())
        return;
    QStringList numeros;
    for (q->First(); !q->Eof(); q->Next())
        numeros << q->FieldByName(QLatin1String("NUMERO_TITULO")).AsString();
    MessageDlg(tr("O tipo de baixa selecionado não é permitido para a espécie de cobrança do(s) título(s): ") +
                   numeros.join(QStringLiteral(", ")) + QStringLiteral("!"),
               MsgType::Information, mbOK);
    SilentAbort();
}

void TF_Recebimento_Titulo::b_baixarClick(QObject*)
{
    if (tipoBaixa() == 0) {
        MessageDlg(tr("Tipo de baixa inválida !"), MsgType::Information, mbOK);
        b_baixar->setEnabled(false);
        Edit3->setFocus();
        return;
    }
    // The type is checked again although the button was enabled, because its text may have changed
    // since. The call also fixes the selection mode and v_tipo_baixa, on which everything below
    // depends.
    if (!Edit3Exit(this))
        return;
    // What an earlier receipt left in the work table, whether it was posted or given up, is
    // removed before new rows are written.
    tabelaTrabalhoEsvazia(janela_);
    contas_.clear();
    if (!Q_Titulo_Aberto->Active() || Q_Titulo_Aberto->IsEmpty())
        return;
    // The titles received: those selected, else the focused one.
    const int atual = Q_Titulo_Aberto->RecNo();
    QList<qint64> recebidos = TitulosSelecionados();
    if (recebidos.isEmpty())
        recebidos << Q_Titulo_Aberto->FieldByName(QLatin1String("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
    // Aborts when a title is refused, at a point where no work row has been written yet.
    verificaEspecieCobranca(recebidos);
    // The position noted above is set again, because EmpresaLocal, TituloAtual and the selection
    // below all rely on the focused title being the current record.
    Q_Titulo_Aberto->SetRecNo(atual);
    ParametrosRecebimento parametros;
    if (!LeParametrosRecebimento(EmpresaLocal(), parametros)) {
        MessageDlg(tr("Atenção! É preciso configurar a tabela de parâmetros financeiros!"), MsgType::Warning, mbOK);
        return;
    }
    const bool unico = QStringLiteral("DFN").contains(v_tipo_baixa);
    // Titles gathered one by one: the focused one joins the selection.
    const int criterio = ComboBox1->currentIndex();
    // Record numbers start at 1 and model rows at 0: with the third title focused, atual is 3 and
    // row 2 is selected.
    if (!unico && (criterio == 0 || criterio == 1 || criterio == 4) && DBGrid1->selectionModel())
        DBGrid1->selectionModel()->select(DBGrid1->model()->index(atual - 1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (unico)
        recebimentoUnico(parametros);
    else
        recebimentoMultiplo(parametros);
    // Whatever the receipt window did, the dataset is left on the work rows again. Reading the
    // titles anew then removes settled ones from the list and refreshes the open amounts.
    Q_Recebimento_Titulo->SetSQLText(sql_anterior);
    Q_Recebimento_Titulo->SetUpdateObject(&Upd_Recebimento_Titulo);
    Reativa_Sql();
}

void TF_Recebimento_Titulo::recebimentoUnico(const ParametrosRecebimento& parametros)
{
    // Receives the focused title alone: work row, dialog, then one row in RECEBIMENTO_FATURA. The
    // dialog edits the work row, and the insert copies from the work table, so the amounts posted
    // are those the user saved.
    const TituloAberto titulo = TituloAtual();
    escreveLinha(titulo, parametros);
    AbreLinhasTrabalho();
    auto* detalhe = new TF_Recebimento_Titulo_Banco_Detalhe(*this, this);
    const auto libera = qScopeGuard([detalhe] { detalhe->Free(); });
    detalhe->RunCreate();
    // This kind of receipt has no further window that asks for a date, so the dialog's date is
    // opened for editing here, along with its colour.
    detalhe->DBDateEdit1->setEnabled(true);
    detalhe->DBDateEdit1->SetColor(QPalette().color(QPalette::Base));
    db::Query* linhas = Q_Recebimento_Titulo;
    detalhe->AlteraRegistro(linhas);
    // Only a saved dialog posts the receipt. After any other way of closing, the work row stays
    // behind unposted and is removed at the next "Baixar".
    if (detalhe->Tag != 1)
        return;
    db::UnitOfWork unidade(base(), db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_recebimento_fatura"));
    // The work table keeps a missing account or amount as NULL, and the receipt table is given 0
    // in its place. The window number and the title together pick exactly the row written above.
    auto q = consulta(QStringLiteral(
        "INSERT INTO KEPRA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA,\n"
        " VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO2,\n"
        " CONTA_DESCONTO1, CONTA_DESCONTO2, OBSERVACAO)\n"
        "SELECT SEQUENCIAL_TITULO_RECEBER, NVL(CONTA_ACRESCIMO1, 0), CODIGO_TIPO_BAIXA, NVL(VALOR_BRUTO, 0),\n"
        " NVL(VALOR_LIQUIDO, 0), NVL(ACRESCIMO1, 0), NVL(ACRESCIMO2, 0), NVL(DESCONTO1, 0), NVL(DESCONTO2, 0), DATA,\n"
        " NVL(CONTA_ACRESCIMO2, 0), NVL(CONTA_DESCONTO1, 0), NVL(CONTA_DESCONTO2, 0), OBSERVACAO\n"
        "FROM WORK_RECEBIMENTO WHERE ID_JANELA = :JANELA AND SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    q->ParamByName(QStringLiteral("JANELA")).SetAsInteger(janela_);
    q->ParamByName(QStringLiteral("TITULO")).SetAsInteger(titulo.chave);
    q->ExecSQL();
    // Until this line nothing is final; an error in the insert leaves the unit uncommitted and the
    // receipt undone.
    unidade.commit();
}

void TF_Recebimento_Titulo::recebimentoMultiplo(const ParametrosRecebimento& parametros)
{
    qint64 total = 0;
    int quantidade = 0;
    QString numero;
    // Works on the current record, so the caller has to place the dataset on the right title
    // first. numero ends up with the last title's number and is used only when there was just one.
    const auto escreve = [&] {
        const TituloAberto t = TituloAtual();
        total += escreveLinha(t, parametros).liquido;
        numero = t.numero;
        ++quantidade;
    };
    // Taken before the loop, because moving the dataset's current record may also move the grid's
    // focus and selection.
    const QList<qint64> selecionados = TitulosSelecionados();
    if (selecionados.isEmpty()) {
        escreve();
    } else {
        // TituloAtual reads the current record, so the list is walked and the selected titles are
        // picked out by key, in the order of the list.
        for (Q_Titulo_Aberto->First(); !Q_Titulo_Aberto->Eof(); Q_Titulo_Aberto->Next())
            if (selecionados.contains(
                    Q_Titulo_Aberto->FieldByName(QLatin1String("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt()))
                escreve();
        Q_Titulo_Aberto->First();
    }
    // The row numbers held by the selection mean nothing after the list is read again, so it is
    // dropped here.
    if (DBGrid1->selectionModel())
        DBGrid1->selectionModel()->clearSelection();
    AbreLinhasTrabalho();
    if (v_tipo_baixa == QLatin1String("B")) {
        recebimentoBanco(total, quantidade, numero);
        return;
    }
    if (v_tipo_baixa == QLatin1String("V")) {
        // A conversion replaces titles by new ones for one client, so titles of two clients are
        // refused. The test runs on the work rows already written, which stay in the table until
        // the next "Baixar".
        auto q = consulta(QStringLiteral("SELECT COUNT(DISTINCT T.CODIGO_CLIENTE) N FROM WORK_RECEBIMENTO W\n"
                                         "JOIN KEPRA_FIN.TITULO_RECEBER T\n"
                                         " ON T.SEQUENCIAL_TITULO_RECEBER = W.SEQUENCIAL_TITULO_RECEBER\n"
                                         "WHERE W.ID_JANELA = :JANELA"));
        q->ParamByName(QStringLiteral("JANELA")).SetAsInteger(janela_);
        q->Open();
        if (q->FieldByName(QLatin1String("N")).AsInteger() > 1) {
            MessageDlg(tr("ATENÇÃO: Os titulos devem ser do mesmo cliente !"), MsgType::Error, mbOK);
            return;
        }
    }
    const bool cheque = v_tipo_baixa == QLatin1String("C");
    const RecebimentoPorTipo& recebimento = cheque ? recebimentoCheque() : recebimentoConversao();
    // The cheque and conversion windows are installed from outside; without one, the work rows are
    // prepared but nothing is posted.
    if (!recebimento) {
        MessageDlg(cheque ? tr("O recebimento por cheque pré-datado não está instalado nesta versão!")
                          : tr("O recebimento por conversão não está instalado nesta versão!"),
                   MsgType::Information, mbOK);
        return;
    }
    recebimento(*this);
}

void TF_Recebimento_Titulo::recebimentoBanco(qint64 total, int quantidade, const QString& numero)
{
    auto* banco = forms::CreateForm<TF_Recebimento_Titulo_Banco>(*this);
    const auto libera = qScopeGuard([banco] { banco->Free(); });
    // The window is given its date, total, document and standard text before it is shown, so that
    // the user only has to confirm or change them. Posting happens inside it, on OK.
    banco->DateEdit1->SetDate(DataBase->Date());
    banco->Label9->setText(TF_Recebimento_Titulo_Banco::FormataTotal(total));
    // A single title gives its own number as the document of the movement; several share the word
    // "DIVERSOS".
    banco->Edit7->setText(quantidade == 1 ? numero : QStringLiteral("DIVERSOS"));
    Q_Recebimento_Titulo->First();
    auto q = consulta(QStringLiteral("SELECT E.CODIGO_HISTORICO_RECEBIMENTO, I.DESCRICAO FROM KEPRA_FIS.EMPRESA E\n"
                                     "LEFT JOIN KEPRA_FIN.INDICE I ON I.CODIGO_INDICE = E.CODIGO_INDICE\n"
                                     "WHERE E.CODIGO_EMPRESA = :LOCAL"));
    q->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(EmpresaLocal());
    q->Open();
    // The standard text and the currency come from the local company; without a row for it both
    // stay empty and the user types the text.
    if (!q->IsEmpty()) {
        banco->Edit5->setText(q->FieldByName(QLatin1String("CODIGO_HISTORICO_RECEBIMENTO")).AsString());
        banco->Edit5Exit(false);
        banco->Label14->setText(q->FieldByName(QLatin1String("DESCRICAO")).AsString());
    }
    banco->operacao = QStringLiteral("N");
    banco->exec();
}

// ---------------------------------------------------------------------------
// Defaults of the rows the cheque window inserts.

bool TF_Recebimento_Titulo::NovoChequePre(const QString& numeroConta, ChequePre& c) const
{
    // The work rows must already be written, since the cheque's representative is taken from them.
    // The function fills the defaults in c as it goes, so after a refusal c is partly filled and
    // must not be used.
    const std::vector<LinhaTrabalho> linhas = LinhasTrabalho();
    c.tipoPessoa = QStringLiteral("F");
    c.empresa = c.empresaLocal = EmpresaLocal();
    c.numeroCobranca = 0;
    c.data = DataBase->Date();
    // The key is drawn before the account is checked, so a refused account leaves a gap in the
    // sequence, which does no harm to the order of the keys.
    c.sequencial = ProximoSequencial(QStringLiteral("kepra_fin.sq_cheque_pre"));
    // The first work row is the one with the lowest title key; its representative stands for the
    // whole cheque, and 0 is used when there are no rows.
    c.representante = linhas.empty() ? 0
                                     : BuscaValor(QStringLiteral("KEPRA_FIN.TITULO_RECEBER"),
                                                  QStringLiteral("CODIGO_REPRESENTANTE"),
                                                  QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), linhas.front().titulo)
                                           .toLongLong();
    auto conta = consulta(QStringLiteral(
        "SELECT SEQUENCIAL_CONTA_CORRENTE FROM KEPRA_FIN.CONTA_CORRENTE WHERE NUMERO_CONTA = :NUMERO"));
    conta->ParamByName(QStringLiteral("NUMERO")).SetAsString(numeroConta.trimmed());
    conta->Open();
    if (conta->IsEmpty()) {
        MessageDlg(tr("Número de Conta Corrente Inválido !"), MsgType::Error, mbOK);
        return false;
    }
    c.contaCorrente = conta->FieldByName(QLatin1String("SEQUENCIAL_CONTA_CORRENTE")).AsLargeInt();
    auto especie = consulta(QStringLiteral(
        "SELECT E.CODIGO_ESPECIE, E.DESCRICAO FROM KEPRA_FIN.PARAMETROS P, KEPRA_FIN.ESPECIE_TITULO E\n"
        "WHERE P.SEQUENCIAL_ESPECIE_CHEQUE = E.SEQUENCIAL_ESPECIE_TITULO AND P.CODIGO_EMPRESA = :EMPRESA"));
    especie->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(c.empresa);
    especie->Open();
    // The cheque's species is only a default: a company that has none configured still gets a
    // valid new cheque, with these two fields left as they were.
    if (!especie->IsEmpty()) {
        c.codigoEspecie = especie->FieldByName(QLatin1String("CODIGO_ESPECIE")).AsString();
        c.descricaoEspecie = especie->FieldByName(QLatin1String("DESCRICAO")).AsString();
    }
    return true;
}

void TF_Recebimento_Titulo::ResolveChequePre(ChequePre& c)
{
    // The bank code typed goes bound, never into the statement's text; one
    // that is no number names no bank.
    bool numero = false;
    // "001" is read as 1, while "1A" sets numero to false, and the agency then becomes null
    // without any query.
    const qint64 banco = c.codigoBanco.trimmed().toLongLong(&numero);
    auto agencia = consulta(QStringLiteral("SELECT SEQUENCIAL_AGENCIA FROM KEPRA_FIN.AGENCIA\n"
                                           "WHERE CODIGO_AGENCIA = :AGENCIA AND CODIGO_BANCO = :BANCO"));
    agencia->ParamByName(QStringLiteral("AGENCIA")).SetAsString(c.codigoAgencia.trimmed());
    agencia->ParamByName(QStringLiteral("BANCO")).SetAsInteger(banco);
    if (numero)
        agencia->Open();
    // The order of the tests matters: numero is checked first because the query was never opened
    // when it is false.
    c.agencia = !numero || agencia->IsEmpty() ? QVariant()
                                   : QVariant(agencia->FieldByName(QLatin1String("SEQUENCIAL_AGENCIA")).AsLargeInt());
    c.especieTitulo = BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                                 QStringLiteral("CODIGO_ESPECIE"), c.codigoEspecie);
}

// ---------------------------------------------------------------------------
// Receipts already made.

std::vector<LinhaBaixa> TF_Recebimento_Titulo::LeBaixas(const QDate& inicial, const QDate& final, int tipoFiltro)
{
    // Put into each of the four parts of the list, so all of them show titles of the same
    // companies and types. In return mode DEVOLUCAO is 1 and lifts the restriction to one local
    // company.
    const QString filtroTitulo = QStringLiteral(
        " (T.CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0) AND (T.CODIGO_EMPRESA_LOCAL = :LOCAL OR :DEVOLUCAO = 1)\n"
        " AND B.RECEBER = 1 AND KEPRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(B.CODIGO_TIPO_BAIXA) = 1\n");
    Q_Baixa->Close();
    // The four parts must agree in the order of their columns, and the keys set to 0 are what
    // LinhaBaixa::tipo reads. The part for conversions puts its own key in the first key column
    // and 0 in the rest. DISTINCT turns the receipt rows of one movement into one line: 300.00
    // received for three titles under one type is listed, and counted in VALOR_TOTAL, once.
    Q_Baixa->SetSQLText(
        QStringLiteral(
            "SELECT X.*, SUM(X.VALOR) OVER () VALOR_TOTAL, COUNT(*) OVER () QUANTIDADE_TOTAL FROM (\n"
            "SELECT DISTINCT TRUNC(F.DATA) DATA, 'T I T' ESPECIE, T.NUMERO_TITULO DOCUMENTO, F.VALOR_LIQUIDO VALOR,\n"
            " F.SEQUENCIAL_RECEBIMENTO_FATURA, F.SEQUENCIAL_TITULO_RECEBER TITULO, 0 MOVIMENTO_BANCARIO,\n"
            " 0 CHEQUE_PRE, B.DESCRICAO DESCRICAO_HISTORICO, F.CODIGO_TIPO_BAIXA\n"
            "FROM KEPRA_FIN.RECEBIMENTO_FATURA F\n"
            "JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = F.SEQUENCIAL_TITULO_RECEBER\n"
            "JOIN KEPRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA\n"
            "WHERE B.TIPO <> 'V' AND TRUNC(F.DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL AND %1"
            "UNION\n"
            "SELECT DISTINCT TRUNC(M.DATA), M.CODIGO_ESPECIE_MOVIMENTO, M.DOCUMENTO, M.VALOR, 0, 0,\n"
            " M.SEQUENCIAL_MOVIMENTO_BANCARIO, 0, H.DESCRICAO, R.CODIGO_TIPO_BAIXA\n"
            "FROM KEPRA_FIN.RECEBIMENTO_TITULO R\n"
            "JOIN KEPRA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = R.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
            "LEFT JOIN KEPRA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = M.CODIGO_HISTORICO\n"
            "JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
            "JOIN KEPRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA\n"
            "WHERE T.VALOR_RECEBIDO IS NOT NULL AND TRUNC(R.DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL AND %1"
            "UNION\n"
            "SELECT DISTINCT TRUNC(C.DATA), 'P R E', TO_CHAR(C.NUMERO_CHEQUE), C.VALOR, 0, 0, 0,\n"
            " C.SEQUENCIAL_CHEQUE_PRE, B.DESCRICAO, R.CODIGO_TIPO_BAIXA\n"
            "FROM KEPRA_FIN.CHEQUE_PRE C\n"
            "JOIN KEPRA_FIN.LINK_RECEBIMENTO_CHEQUE L ON L.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE\n"
            "JOIN KEPRA_FIN.RECEBIMENTO_TITULO_CHEQUE R ON R.ID_RECEBIMENTO_TITULO_CHEQUE = L.ID_RECEBIMENTO_TITULO_CHEQUE\n"
            "JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
            "JOIN KEPRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA\n"
            "WHERE T.VALOR_RECEBIDO IS NOT NULL AND TRUNC(R.DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL AND %1"
            "UNION\n"
            "SELECT DISTINCT TRUNC(C.DATA), 'CONV.', TO_CHAR(C.SEQUENCIAL_CONVERSAO),\n"
            " (SELECT SUM(D.VALOR) FROM KEPRA_FIN.ITEM_CONVERSAO_RECEBER ID\n"
            "   JOIN KEPRA_FIN.TITULO_RECEBER D ON D.SEQUENCIAL_TITULO_RECEBER = ID.SEQUENCIAL_TITULO_RECEBER\n"
            "  WHERE ID.SEQUENCIAL_CONVERSAO = C.SEQUENCIAL_CONVERSAO AND ID.ORIGEM_DESTINO = 'D'),\n"
            " C.SEQUENCIAL_CONVERSAO, 0, 0, 0, 'CONVERSÃO DE TÍTULOS', F.CODIGO_TIPO_BAIXA\n"
            "FROM KEPRA_FIN.CONVERSAO_TITULO_RECEBER C\n"
            "JOIN KEPRA_FIN.ITEM_CONVERSAO_RECEBER I ON I.SEQUENCIAL_CONVERSAO = C.SEQUENCIAL_CONVERSAO\n"
            " AND I.ORIGEM_DESTINO = 'O'\n"
            "JOIN KEPRA_FIN.RECEBIMENTO_FATURA F ON F.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
            "JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
            "JOIN KEPRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA\n"
            "WHERE B.TIPO = 'V' AND TRUNC(C.DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL AND %1"
            ") X WHERE (CODIGO_TIPO_BAIXA = :TIPO_BAIXA OR :TIPO_BAIXA = 0)\n"
            "ORDER BY DATA, MOVIMENTO_BANCARIO, SEQUENCIAL_RECEBIMENTO_FATURA, CHEQUE_PRE")
            .arg(filtroTitulo));
    db::Query* q = Q_Baixa;
    q->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(Empresa());
    q->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(EmpresaLocal());
    // Goes with the filter above: 1 makes the comparison with the local company irrelevant, 0
    // leaves it in force.
    q->ParamByName(QStringLiteral("DEVOLUCAO")).SetAsInteger(devolucao ? 1 : 0);
    q->ParamByName(QStringLiteral("DATA_INICIAL")).SetAsDate(inicial);
    q->ParamByName(QStringLiteral("DATA_FINAL")).SetAsDate(final);
    q->ParamByName(QStringLiteral("TIPO_BAIXA")).SetAsInteger(tipoFiltro);
    // The rows are walked without their scroll handler; the first one then
    // gets it as the user would.
    auto aoRolar = std::exchange(q->AfterScroll, nullptr);
    // Puts the handler back on a normal return and on a failing Open alike. The last First below
    // still runs without it, which is why SpeedButton1Click calls Q_BaixaAfterScroll itself.
    const auto devolve = qScopeGuard([&] { q->AfterScroll = std::move(aoRolar); });
    q->Open();
    std::vector<LinhaBaixa> baixas;
    for (q->First(); !q->Eof(); q->Next())
        baixas.push_back(BaixaAtual());
    q->First();
    return baixas;
}

LinhaBaixa TF_Recebimento_Titulo::BaixaAtual() const
{
    db::Query* q = Q_Baixa;
    LinhaBaixa b;
    // Without a current row a default LinhaBaixa is returned, so callers can show its totals but
    // should test for a row before acting on its keys.
    if (!q->Active() || q->IsEmpty())
        return b;
    b.data = q->FieldByName(QLatin1String("DATA")).AsDate();
    b.especie = q->FieldByName(QLatin1String("ESPECIE")).AsString();
    b.documento = q->FieldByName(QLatin1String("DOCUMENTO")).AsString();
    b.historico = q->FieldByName(QLatin1String("DESCRICAO_HISTORICO")).AsString();
    b.valor = centavos(*q, "VALOR");
    b.recebimentoFatura = q->FieldByName(QLatin1String("SEQUENCIAL_RECEBIMENTO_FATURA")).AsLargeInt();
    b.titulo = q->FieldByName(QLatin1String("TITULO")).AsLargeInt();
    b.movimentoBancario = q->FieldByName(QLatin1String("MOVIMENTO_BANCARIO")).AsLargeInt();
    b.chequePre = q->FieldByName(QLatin1String("CHEQUE_PRE")).AsLargeInt();
    b.tipoBaixa = q->FieldByName(QLatin1String("CODIGO_TIPO_BAIXA")).AsInteger();
    b.valorTotal = centavos(*q, "VALOR_TOTAL");
    b.quantidadeTotal = q->FieldByName(QLatin1String("QUANTIDADE_TOTAL")).AsInteger();
    return b;
}

void TF_Recebimento_Titulo::SpeedButton1Click(QObject*)
{
    // With no type chosen the filter is 0, which lists all types.
    const int tipo = ComboBox_TipoBaixa->currentIndex() < 0 ? 0 : ComboBox_TipoBaixa->currentData().toInt();
    LeBaixas(DateEdit3->Date(), DateEdit4->Date(), tipo);
    const bool linhas = !Q_Baixa->IsEmpty();
    b_cancelar->setEnabled(linhas && permite_cancelar == 1);
    b_modifica->setEnabled(linhas);
    const LinhaBaixa b = BaixaAtual();
    // The total and the count are window sums repeated on each line of the result, so the first
    // line is enough to show them.
    Label_ValorTotal->setText(TF_Recebimento_Titulo_Banco::FormataTotal(b.valorTotal));
    Label_Quantidade->setText(QString::number(b.quantidadeTotal));
    if (!linhas) {
        // With no receipt to show, the lower lists are closed too, or the grid would go on showing
        // the titles of the former search.
        for (db::Query* lista : {Q_Recebimento_Fatura, Q_Recebimento, Q_Recebimento_Titulo_Cheque, Q_Recebimento_Conversao})
            lista->Close();
        SpeedButton2->setEnabled(false);
        B_Imprime->setVisible(false);
        return;
    }
    Q_BaixaAfterScroll();
}

void TF_Recebimento_Titulo::Q_BaixaAfterScroll()
{
    if (!Q_Baixa->Active() || Q_Baixa->IsEmpty())
        return;
    // Runs for each row the user moves to: the buttons follow the kind of the receipt and the
    // lower list is read for it. It overrides the general state SpeedButton1Click gave to
    // "Modifica".
    const LinhaBaixa b = BaixaAtual();
    const BotoesBaixa botoes = BotoesDaBaixa(b, permite_cancelar);
    b_modifica->setEnabled(botoes.modifica);
    SpeedButton2->setEnabled(botoes.cancelarTitulo);
    B_Imprime->setVisible(botoes.imprime);
    abreListaInferior(b);
}

void TF_Recebimento_Titulo::abreListaInferior(const LinhaBaixa& b)
{
    struct Lista {
        LinhaBaixa::Tipo tipo;
        db::Query* consulta;
        const char* parametro;
        qint64 valor;
    };
    // A conversion passes recebimentoFatura because LeBaixas delivers the conversion's key in that
    // column.
    const Lista listas[] = {
        {LinhaBaixa::Tipo::Titulo, Q_Recebimento_Fatura, "SEQUENCIAL_RECEBIMENTO_FATURA", b.recebimentoFatura},
        {LinhaBaixa::Tipo::Movimento, Q_Recebimento, "MOVIMENTO_BANCARIO", b.movimentoBancario},
        {LinhaBaixa::Tipo::Cheque, Q_Recebimento_Titulo_Cheque, "CHEQUE_PRE", b.chequePre},
        {LinhaBaixa::Tipo::Conversao, Q_Recebimento_Conversao, "SEQUENCIAL_CONVERSAO", b.recebimentoFatura},
    };
    for (const Lista& l : listas) {
        // All four lists are closed and only the matching one is opened again, so titles of a
        // former receipt cannot be mistaken for those of the current one. The grid is then pointed
        // at the open list.
        l.consulta->Close();
        if (l.tipo != b.tipo())
            continue;
        l.consulta->ParamByName(QLatin1String(l.parametro)).SetAsInteger(l.valor);
        l.consulta->Open();
        DBGrid3->SetDataSet(l.consulta);
    }
}

void TF_Recebimento_Titulo::b_cancelarClick(QObject*)
{
    if (!Q_Baixa->Active() || Q_Baixa->IsEmpty())
        return;
    b_cancelarClick(BaixaAtual());
    // Reads the list again in any case where the call returns, also when the user answered "no". A
    // missing permission or a failing deletion leaves by an exception and does not get here.
    SpeedButton1Click(SpeedButton1);
}

void TF_Recebimento_Titulo::SpeedButton2Click(QObject*)
{
    const LinhaBaixa b = BaixaAtual();
    // The title taken out is the current one of the lower list, so that list must be open and hold
    // a row, and the receipt must be a bank movement.
    if (b.tipo() != LinhaBaixa::Tipo::Movimento || !Q_Recebimento->Active() || Q_Recebimento->IsEmpty())
        return;
    SpeedButton2Click(b.movimentoBancario,
                      Q_Recebimento->FieldByName(QLatin1String("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt());
    SpeedButton1Click(SpeedButton1);
}

void TF_Recebimento_Titulo::b_modificaClick(QObject*)
{
    const LinhaBaixa b = BaixaAtual();
    // Gives 0 when the lower list is closed or empty; the query below then finds no row and the
    // method ends without opening the dialog.
    const auto tituloInferior = [](db::Query* lista, const char* campo) {
        return lista->Active() && !lista->IsEmpty() ? lista->FieldByName(QLatin1String(campo)).AsLargeInt() : 0;
    };
    static const TabelaModifica fatura{"KEPRA_FIN.RECEBIMENTO_FATURA", "R.SEQUENCIAL_RECEBIMENTO_FATURA = :K1",
                                       "SEQUENCIAL_RECEBIMENTO_FATURA = :OLD_SEQUENCIAL_RECEBIMENTO_FATURA"};
    static const TabelaModifica movimento{
        "KEPRA_FIN.RECEBIMENTO_TITULO", "R.SEQUENCIAL_MOVIMENTO_BANCARIO = :K1 AND R.SEQUENCIAL_TITULO_RECEBER = :K2",
        "SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO AND SEQUENCIAL_TITULO_RECEBER = "
        ":OLD_SEQUENCIAL_TITULO_RECEBER"};
    static const TabelaModifica cheque{"KEPRA_FIN.RECEBIMENTO_TITULO_CHEQUE", "R.ID_RECEBIMENTO_TITULO_CHEQUE = :K1",
                                       "ID_RECEBIMENTO_TITULO_CHEQUE = :OLD_ID_RECEBIMENTO_TITULO_CHEQUE"};
    const TabelaModifica* t = nullptr;
    qint64 k1 = 0, k2 = 0;
    switch (b.tipo()) {
    case LinhaBaixa::Tipo::Titulo:
        t = &fatura;
        k1 = b.recebimentoFatura;
        break;
    case LinhaBaixa::Tipo::Movimento:
        t = &movimento;
        k1 = b.movimentoBancario;
        k2 = tituloInferior(Q_Recebimento, "SEQUENCIAL_TITULO_RECEBER");
        break;
    case LinhaBaixa::Tipo::Cheque:
        t = &cheque;
        // A cheque can have several receipt rows, so the one to change is identified by the row
        // chosen in the lower list, not by the cheque's key.
        k1 = tituloInferior(Q_Recebimento_Titulo_Cheque, "ID_RECEBIMENTO_TITULO_CHEQUE");
        break;
    case LinhaBaixa::Tipo::Conversao: return;
    }
    // Only the four account keys are written; the row is deleted by the same key.
    updModifica_.ModifySQL = QStringList{QStringLiteral(
        "UPDATE %1 SET CONTA_ACRESCIMO1 = :CONTA_ACRESCIMO1, CONTA_ACRESCIMO2 = :CONTA_ACRESCIMO2,\n"
        " CONTA_DESCONTO1 = :CONTA_DESCONTO1, CONTA_DESCONTO2 = :CONTA_DESCONTO2 WHERE %2").arg(
        QLatin1String(t->tabela), QLatin1String(t->chave))};
    updModifica_.DeleteSQL =
        QStringList{QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(t->tabela), QLatin1String(t->chave))};
    // A posted receipt can be changed or deleted through the dialog, but no statement exists to
    // add one.
    updModifica_.InsertSQL.clear();
    Q_Recebimento_Titulo->Close();
    // The work-row dataset is borrowed for a posted row, with text, update object and parameters
    // replaced together. AbreLinhasTrabalho puts the work rows back before the next receipt.
    Q_Recebimento_Titulo->SetSQLText(sqlModifica(*t));
    Q_Recebimento_Titulo->SetUpdateObject(&updModifica_);
    Q_Recebimento_Titulo->ParamByName(QStringLiteral("K1")).SetAsInteger(k1);
    // Only the text for a bank movement has a second key, the title, because one movement carries
    // a receipt row for each title.
    if (db::Param* p = Q_Recebimento_Titulo->GetParams().FindParam(QStringLiteral("K2")))
        p->SetAsInteger(k2);
    Q_Recebimento_Titulo->Open();
    if (Q_Recebimento_Titulo->IsEmpty())
        return;
    contas_.clear();
    auto* detalhe = new TF_Recebimento_Titulo_Banco_Detalhe(*this);
    const auto libera = qScopeGuard([detalhe] { detalhe->Free(); });
    detalhe->RunCreate();
    // The amounts of a posted receipt stay as they are, so the dialog is limited to the accounts
    // before it is opened. On saving, resolveContas sees another update object than that of the
    // work rows and keeps an account even where its amount is 0.
    detalhe->SomenteContas(true);
    db::Query* linhas = Q_Recebimento_Titulo;
    detalhe->AlteraRegistro(linhas);
}

void TF_Recebimento_Titulo::B_ImprimeClick(QObject*)
{
    const LinhaBaixa b = BaixaAtual();
    // The button is visible only for conversions; the test here covers a call made in any other
    // state, since the key passed on below would then belong to another kind of receipt.
    if (b.tipo() != LinhaBaixa::Tipo::Conversao)
        return;
    if (!impressaoPromissoria()) {
        MessageDlg(tr("A impressão da nota promissória não está instalada nesta versão!"), MsgType::Information, mbOK);
        return;
    }
    impressaoPromissoria()(*this, b.recebimentoFatura);
}

void TF_Recebimento_Titulo::verificaPermissaoCancelar() const
{
    // Both cancelling methods call this themselves and do not rely on the buttons being disabled.
    // It leaves by an abort, so nothing after the call is executed.
    if (permite_cancelar == 1)
        return;
    MessageDlg(kUsuarioSemPermissao, MsgType::Error, mbOK);
    SilentAbort();
}

namespace {

// One cancellation: in return mode inside the screen's transaction (opened
// when none is), otherwise a transaction of its own; a savepoint whenever a
// transaction is open, so a failure undoes the cancellation alone.
template <class F> void cancelamento(bool devolucao, const QString& nome, F&& passos)
{
    db::Database& db = base();
    // A transaction started here is not committed by this function; it stays open for the
    // goods-return screen to finish. The unit of work below then acts as a savepoint within it.
    if (devolucao && !db.inTransaction())
        db.startTransaction();
    db::UnitOfWork unidade(db, db::UnitOfWork::Mode::ReadWrite, nome);
    // An exception in one of the steps skips the commit, and the unit of work undoes the steps
    // already done.
    passos();
    unidade.commit();
}

void executa(const QString& sql, std::initializer_list<std::pair<const char*, qint64>> valores)
{
    // Runs one statement with integer keys, bound by name; each name given has to occur in the
    // text.
    auto q = consulta(sql);
    for (const auto& [nome, valor] : valores)
        q->ParamByName(QLatin1String(nome)).SetAsInteger(valor);
    q->ExecSQL();
}

} // namespace

void TF_Recebimento_Titulo::b_cancelarClick(const LinhaBaixa& baixa)
{
    verificaPermissaoCancelar();
    // The question comes after the permission check and before any transaction is opened, so no
    // transaction waits for the user's answer.
    if (MessageDlg(tr("Deseja Realmente Cancelar a Baixa ?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    cancelamento(devolucao, QStringLiteral("kf_cancela_baixa"), [&] {
        switch (baixa.tipo()) {
        case LinhaBaixa::Tipo::Titulo:
            executa(QStringLiteral("DELETE FROM KEPRA_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_RECEBIMENTO_FATURA = :K"),
                    {{"K", baixa.recebimentoFatura}});
            break;
        case LinhaBaixa::Tipo::Movimento:
            // The receipt rows refer to the movement, so they are deleted first and the movement
            // after them, in the same unit of work. A failure in the second step therefore brings
            // the receipt rows back.
            executa(QStringLiteral("DELETE FROM KEPRA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :K"),
                    {{"K", baixa.movimentoBancario}});
            executa(QStringLiteral("DELETE FROM KEPRA_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :K"),
                    {{"K", baixa.movimentoBancario}});
            break;
        case LinhaBaixa::Tipo::Cheque:
            // A cheque is removed by the database's own package procedure, which is given just the
            // cheque's key.
            executa(QStringLiteral("BEGIN KEPRA_FIN.PKG_CHEQUE_PRE.EXCLUIR(:K); END;"), {{"K", baixa.chequePre}});
            break;
        case LinhaBaixa::Tipo::Conversao:
            // recebimentoFatura carries the conversion's key for this kind. The items go before
            // the conversion they belong to.
            executa(QStringLiteral("DELETE FROM KEPRA_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_CONVERSAO = :K"),
                    {{"K", baixa.recebimentoFatura}});
            executa(QStringLiteral("DELETE FROM KEPRA_FIN.CONVERSAO_TITULO_RECEBER WHERE SEQUENCIAL_CONVERSAO = :K"),
                    {{"K", baixa.recebimentoFatura}});
            break;
        }
    });
    // Outside the unit of work on purpose: the titles are read again only after the cancellation
    // is complete, so those reopened by it can appear in the list.
    Reativa_Sql();
}

void TF_Recebimento_Titulo::SpeedButton2Click(qint64 movimento, qint64 titulo)
{
    verificaPermissaoCancelar();
    // Takes one title out of a bank movement in four steps that belong together: delete its
    // receipt row, reopen the title, add up what is left, and correct or delete the movement. One
    // unit of work keeps the movement's value equal to the sum of its receipt rows.
    cancelamento(devolucao, QStringLiteral("kf_cancela_titulo_baixa"), [&] {
        executa(QStringLiteral("DELETE FROM KEPRA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :M\n"
                               "AND SEQUENCIAL_TITULO_RECEBER = :T"),
                {{"M", movimento}, {"T", titulo}});
        // Clearing DATA_BAIXA is what makes the title open again for InsereChave and InsereNumero,
        // which look for titles without that date.
        executa(QStringLiteral("UPDATE KEPRA_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 0, CODIGO_TIPO_BAIXA = NULL,\n"
                               " DATA_BAIXA = NULL, USUARIO_BAIXA = NULL WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                {{"T", titulo}});
        // Must run after the deletion above, so that it sees only the remaining titles. If a
        // movement of 300.00 held titles of 100.00 and 200.00 and the first was removed, the count
        // is 1 and the sum 200.00, which becomes the movement's value.
        auto soma = consulta(QStringLiteral("SELECT COUNT(*) CONTADOR, SUM(VALOR_LIQUIDO) VALOR\n"
                                            "FROM KEPRA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :M"));
        soma->ParamByName(QStringLiteral("M")).SetAsInteger(movimento);
        soma->Open();
        // With the last title gone the movement has nothing left to record and is deleted; the sum
        // would be NULL in this case and is not used.
        if (soma->FieldByName(QLatin1String("CONTADOR")).AsInteger() == 0) {
            executa(QStringLiteral("DELETE FROM KEPRA_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :M"),
                    {{"M", movimento}});
        } else {
            auto q = consulta(QStringLiteral(
                "UPDATE KEPRA_FIN.MOVIMENTO_BANCARIO SET VALOR = :VALOR WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :M"));
            q->ParamByName(QStringLiteral("VALOR")).SetAsString(TextoCentavos(centavos(*soma, "VALOR")));
            q->ParamByName(QStringLiteral("M")).SetAsInteger(movimento);
            q->ExecSQL();
        }
    });
    Reativa_Sql();
}

void TF_Recebimento_Titulo::b_modificaClick(const LinhaBaixa& baixa, qint64 titulo, const QVariant& ca1,
                                            const QVariant& ca2, const QVariant& cd1, const QVariant& cd2)
{
    // Changes the accounts of a posted receipt without the dialog, from account numbers given by
    // the caller. The kind of receipt decides the table and key, and a conversion has no row to
    // change, so it returns without writing.
    QString tabela, condicao;
    qint64 k1 = 0;
    switch (baixa.tipo()) {
    case LinhaBaixa::Tipo::Titulo:
        tabela = QStringLiteral("KEPRA_FIN.RECEBIMENTO_FATURA");
        condicao = QStringLiteral("SEQUENCIAL_RECEBIMENTO_FATURA = :K1");
        k1 = baixa.recebimentoFatura;
        break;
    case LinhaBaixa::Tipo::Movimento:
        tabela = QStringLiteral("KEPRA_FIN.RECEBIMENTO_TITULO");
        condicao = QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO = :K1 AND SEQUENCIAL_TITULO_RECEBER = :K2");
        k1 = baixa.movimentoBancario;
        break;
    case LinhaBaixa::Tipo::Cheque:
        // The cheque's receipt row of the title.
        tabela = QStringLiteral("KEPRA_FIN.RECEBIMENTO_TITULO_CHEQUE");
        // One cheque may be linked to receipt rows of several titles, so the title is part of the
        // condition and only its row changes.
        condicao = QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE IN (SELECT L.ID_RECEBIMENTO_TITULO_CHEQUE FROM "
                                  "KEPRA_FIN.LINK_RECEBIMENTO_CHEQUE L WHERE L.SEQUENCIAL_CHEQUE_PRE = :K1)"
                                  " AND SEQUENCIAL_TITULO_RECEBER = :K2");
        k1 = baixa.chequePre;
        break;
    case LinhaBaixa::Tipo::Conversao:
        return;
    }
    // Decides in which company the four account numbers are looked up; in return mode it follows
    // the current title of the open list, as described by EmpresaLocal.
    const int localEmpresa = EmpresaLocal();
    db::UnitOfWork unidade(base(), db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_modifica_baixa"));
    auto q = consulta(QStringLiteral("UPDATE %1 SET CONTA_ACRESCIMO1 = :C1, CONTA_ACRESCIMO2 = :C2,\n"
                                     " CONTA_DESCONTO1 = :D1, CONTA_DESCONTO2 = :D2 WHERE %2")
                          .arg(tabela, condicao));
    // All four accounts are written each time. A number that is empty, 0 or unknown resolves to
    // null and so removes the account stored before, which means the caller has to pass the
    // unchanged ones as well.
    bindConta(*q, "C1", ResolveContaContabil(ca1, localEmpresa));
    bindConta(*q, "C2", ResolveContaContabil(ca2, localEmpresa));
    bindConta(*q, "D1", ResolveContaContabil(cd1, localEmpresa));
    bindConta(*q, "D2", ResolveContaContabil(cd2, localEmpresa));
    q->ParamByName(QStringLiteral("K1")).SetAsInteger(k1);
    // The condition for a single receipt row has no second key, so the title is bound only for
    // movements and cheques.
    if (db::Param* p = q->GetParams().FindParam(QStringLiteral("K2")))
        p->SetAsInteger(titulo);
    q->ExecSQL();
    unidade.commit();
}

} // namespace kf::receivables
