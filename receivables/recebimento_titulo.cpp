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

#include <QComboBox>
#include <QLineEdit>

#include <atomic>

namespace kf::receivables {

TF_Recebimento_Titulo* F_Recebimento_Titulo = nullptr;

namespace {

// The key-list keys: 1 carries the titles received to the species check (as
// the other windows know it); this one the titles gathered by key or number.
constexpr int kListaRecebidos = 1;
constexpr int kListaTitulosDigitados = 61;

db::Database& base() { return db::Database::require(QStringLiteral("Data_Base")); }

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
    const qint64 q = numerador / divisor, r = numerador % divisor;
    if (2 * qAbs(r) >= divisor)
        return q + (numerador < 0 ? -1 : 1);
    return q;
}

void bindConta(db::Query& q, const char* nome, const QVariant& v)
{
    auto& p = q.ParamByName(QLatin1String(nome));
    if (v.isNull() || v.toLongLong() == 0) {
        p.Clear();
        p.SetDataType(db::FieldType::LargeInt);
    } else {
        p.SetAsInteger(v.toLongLong());
    }
}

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
    s.replace(QStringLiteral("AND V.CODIGO_EMPRESA_LOCAL = :LOCAL"),
              QStringLiteral("AND (V.CODIGO_EMPRESA_LOCAL = :LOCAL OR :LOCAL = 0)"));
    return s;
}

} // namespace

// Bound as untyped text, so that the database reads it as the column's numeric.
QString TextoCentavos(qint64 centavos)
{
    return QStringLiteral("%1%2.%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(centavos) / 100)
        .arg(qAbs(centavos) % 100, 2, 10, QLatin1Char('0'));
}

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

void InstalaRecebimentoCheque(RecebimentoPorTipo recebimento) { recebimentoCheque() = std::move(recebimento); }
void InstalaRecebimentoConversao(RecebimentoPorTipo recebimento) { recebimentoConversao() = std::move(recebimento); }

// ---------------------------------------------------------------------------
// Proposal and parameters.

LinhaTrabalho PropoeLinha(const TituloAberto& t, const ParametrosRecebimento& p, const QDate& base, int tipoBaixa)
{
    LinhaTrabalho l;
    l.titulo = t.chave;
    l.liquido = t.valorAtualizado;
    l.bruto = t.valorAberto;
    l.contaCa1 = p.contaAcrescimo1;
    l.contaCa2 = p.contaAcrescimo2;
    l.contaCd1 = p.contaDesconto1;
    l.contaCd2 = p.contaDesconto2;
    if (t.diasAtraso > 0) {
        l.acrescimo1 = (p.acrescimo1Multa ? t.valorMulta : 0) + (p.acrescimo1Mora ? t.valorMora : 0);
        l.acrescimo2 = (p.acrescimo2Multa ? t.valorMulta : 0) + (p.acrescimo2Mora ? t.valorMora : 0);
    }
    if (t.dataDesconto.isValid() && base <= t.dataDesconto) {
        const qint64 desconto = arredondaDivisao(l.bruto * t.descontoCentesimos, 10000);
        l.desconto1 += p.desconto1DescontoAte ? desconto : 0;
        l.desconto2 += p.desconto2DescontoAte ? desconto : 0;
    }
    l.desconto1 += p.desconto1Abatimento ? t.abatimento : 0;
    l.desconto2 += p.desconto2Abatimento ? t.abatimento : 0;
    l.tipoBaixa = tipoBaixa;
    l.data = base;
    return l;
}

bool LeParametrosRecebimento(int empresa, ParametrosRecebimento& p)
{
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
    db::Database& db = base();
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
    static std::atomic<qint64> ultima{0};
    return ++ultima;
}

void tabelaTrabalhoEsvazia(qint64 janela)
{
    tabelaTrabalhoGarante();
    auto q = consulta(QStringLiteral("DELETE FROM WORK_RECEBIMENTO WHERE ID_JANELA = :JANELA"));
    q->ParamByName(QStringLiteral("JANELA")).SetAsInteger(janela);
    q->ExecSQL();
}

namespace {

void bindLinha(db::Query& q, qint64 janela, const LinhaTrabalho& l)
{
    q.ParamByName(QStringLiteral("JANELA")).SetAsInteger(janela);
    q.ParamByName(QStringLiteral("MOVIMENTO")).SetAsInteger(l.movimento);
    q.ParamByName(QStringLiteral("CHEQUE")).SetAsInteger(l.cheque);
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(l.titulo);
    q.ParamByName(QStringLiteral("TIPO")).SetAsInteger(l.tipoBaixa);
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
    bindConta(q, "N_CA1", l.contaCa1);
    bindConta(q, "N_CA2", l.contaCa2);
    bindConta(q, "N_CD1", l.contaCd1);
    bindConta(q, "N_CD2", l.contaCd2);
    q.ParamByName(QStringLiteral("OBSERVACAO")).SetAsString(l.observacao);
}

} // namespace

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
    auto q = consulta(QStringLiteral("SELECT * FROM WORK_RECEBIMENTO WHERE ID_JANELA = :JANELA\n"
                                     "ORDER BY SEQUENCIAL_TITULO_RECEBER"));
    q->ParamByName(QStringLiteral("JANELA")).SetAsInteger(janela);
    q->Open();
    std::vector<LinhaTrabalho> linhas;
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
// The window.

TF_Recebimento_Titulo::TF_Recebimento_Titulo(QWidget* parent) : TF_Single_Form(parent)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo"));
    setWindowTitle(tr("Liquidação de Títulos"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({tr("Chave"), tr("Número Título"), tr("Cliente"), tr("Período"), tr("Código Barras"),
                         tr("Representante")});
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    b_baixar = new QToolButton(this);
    b_baixar->setObjectName(QStringLiteral("b_baixar"));
    b_baixar->setText(tr("Baixar"));
    Q_Titulo_Aberto = new db::Query();
    F_Recebimento_Titulo = this;
}

TF_Recebimento_Titulo::~TF_Recebimento_Titulo()
{
    delete Q_Titulo_Aberto;
    if (F_Recebimento_Titulo == this)
        F_Recebimento_Titulo = nullptr;
}

void TF_Recebimento_Titulo::FormCreate(QObject* Sender)
{
    TF_Single_Form::FormCreate(Sender);
    sql_anterior_titulo = sqlTitulosAbertos();
    Q_Titulo_Aberto->SetSQLText(sql_anterior_titulo);
    tabelaTrabalhoGarante();
    janela_ = tabelaTrabalhoNovaJanela();
}

void TF_Recebimento_Titulo::FormShow(QObject* Sender)
{
    TF_Single_Form::FormShow(Sender);
    auto q = consulta(QStringLiteral("SELECT NVL(MAX(CANCELAR_LIQUIDACAO), 0) C FROM KEPRA_RH.FUNCIONARIO\n"
                                     "WHERE UPPER(USERNAME) = UPPER(USER)"));
    q->Open();
    permite_cancelar = q->FieldByName(QLatin1String("C")).AsInteger();
    if (devolucao) {
        b_executaClick(this);
        return;
    }
    local = EmpresaAtual();
    empresa = 0;
    DataBase = QDate::currentDate();
    v_data_base = DataBase;
    ComboBox1->setCurrentIndex(0);
    b_baixar->setEnabled(false);
}

void TF_Recebimento_Titulo::ComboBox1Change(QObject*)
{
    clausula_in_titulo_.clear();
    linhaExtra_.clear();
    selecionados.clear();
    Q_Titulo_Aberto->Close();
}

int TF_Recebimento_Titulo::EmpresaLocal() const
{
    if (devolucao && Q_Titulo_Aberto->Active() && !Q_Titulo_Aberto->IsEmpty())
        return Q_Titulo_Aberto->FieldByName(QLatin1String("CODIGO_EMPRESA_LOCAL")).AsInteger();
    return local;
}

void TF_Recebimento_Titulo::listaChaves()
{
    LimpaClausulaIn(kListaTitulosDigitados);
    for (qint64 k : clausula_in_titulo_)
        InsereClausulaIn(kListaTitulosDigitados, k);
}

void TF_Recebimento_Titulo::abreTitulos(const QString& linhaExtra)
{
    Q_Titulo_Aberto->Close();
    QString sql = sql_anterior_titulo;
    if (!linhaExtra.isEmpty())
        sql += QLatin1Char('\n') + linhaExtra;
    Q_Titulo_Aberto->SetSQLText(sql);
    const auto poe = [&](const char* nome, const QVariant& v) {
        if (db::Param* p = Q_Titulo_Aberto->GetParams().FindParam(QLatin1String(nome)))
            p->SetValue(v);
    };
    poe("EMPRESA", qint64(empresa));
    poe("LOCAL", qint64(local));
    poe("DATA_BASE", DataBase);
    poe("INICIAL", periodoInicial);
    poe("FINAL", periodoFinal);
    poe("codigo", codigo);
    poe("MES", QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')));
    Q_Titulo_Aberto->Open();
    linhaExtra_ = linhaExtra;
}

void TF_Recebimento_Titulo::InsereChave(qint64 chave)
{
    if (chave == 0)
        return;
    auto q = consulta(QStringLiteral(
        "SELECT 1 FROM KEPRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE\n"
        "AND (CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0) AND CODIGO_EMPRESA_LOCAL = :LOCAL AND DATA_BAIXA IS NULL"));
    q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    q->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(empresa);
    q->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(local);
    q->Open();
    if (q->IsEmpty()) {
        MessageDlg(tr("Título receber inexistente nesta empresa ou já liquidado !"), MsgType::Error, mbOK);
        SilentAbort();
    }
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
    const bool codigoBarras = ComboBox1->currentIndex() == 4;
    auto q = consulta(
        QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM KEPRA_FIN.TITULO_RECEBER WHERE %1 = :NUMERO\n"
                       "AND (CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0) AND CODIGO_EMPRESA_LOCAL = :LOCAL%2\n"
                       "ORDER BY SEQUENCIAL_TITULO_RECEBER")
            .arg(codigoBarras ? QStringLiteral("NUMERO_TITULO_BANCO") : QStringLiteral("NUMERO_TITULO"),
                 codigoBarras ? QString() : QStringLiteral(" AND DATA_BAIXA IS NULL")));
    q->ParamByName(QStringLiteral("NUMERO")).SetAsString(texto);
    q->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(empresa);
    q->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(local);
    q->Open();
    if (q->IsEmpty()) {
        MessageDlg(codigoBarras ? tr("Título receber inexistente nesta empresa!")
                                : tr("Título receber inexistente nesta empresa ou já liquidado!"),
                   MsgType::Error, mbOK);
        SilentAbort();
    }
    clausula_in_titulo_.append(q->FieldByName(QLatin1String("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt());
    listaChaves();
    abreTitulos(QStringLiteral("AND SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = %1)")
                    .arg(kListaTitulosDigitados));
}

void TF_Recebimento_Titulo::b_executaClick(QObject*)
{
    if (devolucao)
        sql_anterior_titulo = F_DevolucaoMercadoria && !F_DevolucaoMercadoria->sqlTitulosAbertos.isEmpty()
                                  ? F_DevolucaoMercadoria->sqlTitulosAbertos
                                  : sqlTitulosAbertosDevolucao();
    switch (ComboBox1->currentIndex()) {
    case 3:
        if (periodoFinal < periodoInicial) {
            MessageDlg(tr("Data Inicial não pode ser maior que Data Final !"), MsgType::Error, mbOK);
            periodoInicial = QDate();
            SilentAbort();
        }
        abreTitulos(QStringLiteral(" AND (DATA_VENCIMENTO BETWEEN :INICIAL AND :FINAL) "));
        break;
    case 2:
    case 5:
        if (codigo == 0)
            return;
        abreTitulos((ComboBox1->currentIndex() == 2 ? QStringLiteral("AND CODIGO_CLIENTE = :codigo ")
                                                    : QStringLiteral("AND CODIGO_REPRESENTANTE = :codigo ")) +
                    QStringLiteral("\nAND TO_CHAR(Data_Vencimento, 'MM') = DECODE( :MES, '00', "
                                   "TO_CHAR(Data_Vencimento, 'MM'), :MES ) "));
        break;
    default:
        break;
    }
}

void TF_Recebimento_Titulo::Reativa_Sql()
{
    if (!Q_Titulo_Aberto->Active())
        return;
    if (!clausula_in_titulo_.isEmpty())
        listaChaves();
    abreTitulos(linhaExtra_);
}

void TF_Recebimento_Titulo::DBLookupComboBox1Exit(bool focoEmData)
{
    if (!focoEmData)
        empresa = local;
}

void TF_Recebimento_Titulo::DataBaseExit(const QDate& data)
{
    if (data == DataBase)
        return;
    DataBase = v_data_base = data;
    Reativa_Sql();
}

int TF_Recebimento_Titulo::tipoBaixa() const { return Edit3->text().trimmed().toInt(); }

bool TF_Recebimento_Titulo::Edit3Exit(QObject*)
{
    const int codigoTipo = tipoBaixa();
    b_baixar->setEnabled(false);
    if (codigoTipo == 0)
        return false;
    auto q = consulta(QStringLiteral("SELECT DESCRICAO, TIPO FROM KEPRA_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = :TIPO\n"
                                     "AND RECEBER = 1 AND KEPRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(CODIGO_TIPO_BAIXA) = 1"));
    q->ParamByName(QStringLiteral("TIPO")).SetAsInteger(codigoTipo);
    q->Open();
    v_tipo_baixa = q->IsEmpty() ? QString() : q->FieldByName(QLatin1String("TIPO")).AsString();
    if (v_tipo_baixa.isEmpty())
        return false;
    if (!QStringLiteral("BCVDFN").contains(v_tipo_baixa) || v_tipo_baixa.size() != 1) {
        MessageDlg(tr("Tipo de baixa inválida !") + QLatin1Char('\r') +
                       tr("Só serão permitidas os tipos de baixa 'Cheque Pré-Datado', 'Banco', 'Cancelamento', "
                          "'Desconto Folha', 'Conversão' e 'A Vista'."),
                   MsgType::Information, mbOK);
        Edit3->setFocus();
        return false;
    }
    multiSelecao = QStringLiteral("BCV").contains(v_tipo_baixa);
    if (!multiSelecao)
        selecionados.clear();
    b_baixar->setEnabled(true);
    return true;
}

TituloAberto TF_Recebimento_Titulo::TituloAtual() const
{
    db::Query& q = *Q_Titulo_Aberto;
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
    t.dataDesconto = data.IsNull() ? QDate() : data.AsDate();
    return t;
}

std::vector<LinhaTrabalho> TF_Recebimento_Titulo::LinhasTrabalho() const { return tabelaTrabalhoLinhas(janela_); }

QVariant TF_Recebimento_Titulo::chaveConta(const QVariant& numero, int empresaLocal)
{
    const QPair<qint64, int> chave(numero.toLongLong(), empresaLocal);
    const auto it = contas_.constFind(chave);
    if (it != contas_.constEnd())
        return it.value();
    return contas_[chave] = ResolveContaContabil(numero, empresaLocal);
}

LinhaTrabalho TF_Recebimento_Titulo::escreveLinha(const TituloAberto& titulo, const ParametrosRecebimento& parametros)
{
    LinhaTrabalho l = PropoeLinha(titulo, parametros, DataBase, tipoBaixa());
    if (devolucao_integral && QStringLiteral("DFN").contains(v_tipo_baixa)) {
        l.bruto = l.liquido = l.acrescimo1 = l.acrescimo2 = l.desconto1 = l.desconto2 = 0;
        l.contaCa1 = l.contaCa2 = l.contaCd1 = l.contaCd2 = QVariant();
    }
    const int localEmpresa = devolucao ? titulo.empresaLocal : local;
    l.chaveCa1 = chaveConta(l.contaCa1, localEmpresa);
    l.chaveCa2 = chaveConta(l.contaCa2, localEmpresa);
    l.chaveCd1 = chaveConta(l.contaCd1, localEmpresa);
    l.chaveCd2 = chaveConta(l.contaCd2, localEmpresa);
    tabelaTrabalhoInsere(janela_, l);
    return l;
}

void TF_Recebimento_Titulo::verificaEspecieCobranca(const QList<qint64>& titulos)
{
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
    if (!Edit3Exit(this))
        return;
    tabelaTrabalhoEsvazia(janela_);
    contas_.clear();
    if (!Q_Titulo_Aberto->Active() || Q_Titulo_Aberto->IsEmpty())
        return;
    // The titles received: those selected, else the focused one.
    const int atual = Q_Titulo_Aberto->RecNo();
    QList<qint64> recebidos;
    if (selecionados.isEmpty()) {
        recebidos << Q_Titulo_Aberto->FieldByName(QLatin1String("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
    } else {
        for (Q_Titulo_Aberto->First(); !Q_Titulo_Aberto->Eof(); Q_Titulo_Aberto->Next()) {
            const qint64 k = Q_Titulo_Aberto->FieldByName(QLatin1String("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
            if (selecionados.contains(k))
                recebidos << k;
        }
        Q_Titulo_Aberto->SetRecNo(atual);
    }
    verificaEspecieCobranca(recebidos);
    ParametrosRecebimento parametros;
    if (!LeParametrosRecebimento(EmpresaLocal(), parametros)) {
        MessageDlg(tr("Atenção! É preciso configurar a tabela de parâmetros financeiros!"), MsgType::Warning, mbOK);
        return;
    }
    if (QStringLiteral("DFN").contains(v_tipo_baixa))
        recebimentoUnico(parametros);
    else
        recebimentoMultiplo(parametros);
    Reativa_Sql();
}

void TF_Recebimento_Titulo::recebimentoUnico(const ParametrosRecebimento& parametros)
{
    const TituloAberto titulo = TituloAtual();
    escreveLinha(titulo, parametros);
    TF_Recebimento_Titulo_Banco_Detalhe detalhe(*this, this);
    detalhe.dataHabilitada = true;
    const std::vector<LinhaTrabalho> linhas = LinhasTrabalho();
    if (linhas.empty() || detalhe.AlteraRegistro(linhas.front()) != 1)
        return;
    const LinhaTrabalho l = LinhasTrabalho().front();
    db::UnitOfWork unidade(base(), db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_recebimento_fatura"));
    auto q = consulta(QStringLiteral(
        "INSERT INTO KEPRA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA,\n"
        " VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO2,\n"
        " CONTA_DESCONTO1, CONTA_DESCONTO2, OBSERVACAO)\n"
        "SELECT SEQUENCIAL_TITULO_RECEBER, NVL(CONTA_ACRESCIMO1, 0), CODIGO_TIPO_BAIXA, NVL(VALOR_BRUTO, 0),\n"
        " NVL(VALOR_LIQUIDO, 0), NVL(ACRESCIMO1, 0), NVL(ACRESCIMO2, 0), NVL(DESCONTO1, 0), NVL(DESCONTO2, 0), DATA,\n"
        " NVL(CONTA_ACRESCIMO2, 0), NVL(CONTA_DESCONTO1, 0), NVL(CONTA_DESCONTO2, 0), OBSERVACAO\n"
        "FROM WORK_RECEBIMENTO WHERE ID_JANELA = :JANELA AND SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    q->ParamByName(QStringLiteral("JANELA")).SetAsInteger(janela_);
    q->ParamByName(QStringLiteral("TITULO")).SetAsInteger(l.titulo);
    q->ExecSQL();
    unidade.commit();
}

void TF_Recebimento_Titulo::recebimentoMultiplo(const ParametrosRecebimento& parametros)
{
    qint64 total = 0;
    int quantidade = 0;
    QString numero;
    const auto escreve = [&] {
        const TituloAberto t = TituloAtual();
        total += escreveLinha(t, parametros).liquido;
        numero = t.numero;
        ++quantidade;
    };
    if (selecionados.isEmpty()) {
        escreve();
    } else {
        for (Q_Titulo_Aberto->First(); !Q_Titulo_Aberto->Eof(); Q_Titulo_Aberto->Next())
            if (selecionados.contains(
                    Q_Titulo_Aberto->FieldByName(QLatin1String("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt()))
                escreve();
        Q_Titulo_Aberto->First();
    }
    selecionados.clear();
    if (v_tipo_baixa == QLatin1String("B")) {
        TF_Recebimento_Titulo_Banco banco(*this, this);
        banco.DateEdit1 = DataBase;
        banco.Label9 = TF_Recebimento_Titulo_Banco::FormataTotal(total);
        banco.Edit7 = quantidade == 1 ? numero : QStringLiteral("DIVERSOS");
        auto q = consulta(QStringLiteral("SELECT E.CODIGO_HISTORICO_RECEBIMENTO, I.DESCRICAO FROM KEPRA_FIS.EMPRESA E\n"
                                         "LEFT JOIN KEPRA_FIN.INDICE I ON I.CODIGO_INDICE = E.CODIGO_INDICE\n"
                                         "WHERE E.CODIGO_EMPRESA = :LOCAL"));
        q->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(EmpresaLocal());
        q->Open();
        if (!q->IsEmpty()) {
            banco.Edit5 = q->FieldByName(QLatin1String("CODIGO_HISTORICO_RECEBIMENTO")).AsString();
            banco.Label14 = q->FieldByName(QLatin1String("DESCRICAO")).AsString();
        }
        banco.operacao = QStringLiteral("N");
        banco.ShowModal();
        return;
    }
    if (v_tipo_baixa == QLatin1String("V")) {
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
    if (!recebimento) {
        MessageDlg(cheque ? tr("O recebimento por cheque pré-datado não está instalado nesta versão!")
                          : tr("O recebimento por conversão não está instalado nesta versão!"),
                   MsgType::Information, mbOK);
        return;
    }
    recebimento(*this);
}

// ---------------------------------------------------------------------------
// Defaults of the rows the cheque window inserts.

bool TF_Recebimento_Titulo::NovoChequePre(const QString& numeroConta, ChequePre& c) const
{
    const std::vector<LinhaTrabalho> linhas = LinhasTrabalho();
    c.tipoPessoa = QStringLiteral("F");
    c.empresa = c.empresaLocal = EmpresaLocal();
    c.numeroCobranca = 0;
    c.data = DataBase;
    c.sequencial = ProximoSequencial(QStringLiteral("kepra_fin.sq_cheque_pre"));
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
    const qint64 banco = c.codigoBanco.trimmed().toLongLong(&numero);
    auto agencia = consulta(QStringLiteral("SELECT SEQUENCIAL_AGENCIA FROM KEPRA_FIN.AGENCIA\n"
                                           "WHERE CODIGO_AGENCIA = :AGENCIA AND CODIGO_BANCO = :BANCO"));
    agencia->ParamByName(QStringLiteral("AGENCIA")).SetAsString(c.codigoAgencia.trimmed());
    agencia->ParamByName(QStringLiteral("BANCO")).SetAsInteger(banco);
    if (numero)
        agencia->Open();
    c.agencia = !numero || agencia->IsEmpty() ? QVariant()
                                   : QVariant(agencia->FieldByName(QLatin1String("SEQUENCIAL_AGENCIA")).AsLargeInt());
    c.especieTitulo = BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                                 QStringLiteral("CODIGO_ESPECIE"), c.codigoEspecie);
}

// ---------------------------------------------------------------------------
// Receipts already made.

std::vector<LinhaBaixa> TF_Recebimento_Titulo::LeBaixas(const QDate& inicial, const QDate& final,
                                                        int tipoFiltro) const
{
    const QString filtroTitulo = QStringLiteral(
        " (T.CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0) AND (T.CODIGO_EMPRESA_LOCAL = :LOCAL OR :DEVOLUCAO = 1)\n"
        " AND B.RECEBER = 1 AND KEPRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(B.CODIGO_TIPO_BAIXA) = 1\n");
    auto q = consulta(
        QStringLiteral(
            "SELECT * FROM (\n"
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
    q->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(empresa);
    q->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(EmpresaLocal());
    q->ParamByName(QStringLiteral("DEVOLUCAO")).SetAsInteger(devolucao ? 1 : 0);
    q->ParamByName(QStringLiteral("DATA_INICIAL")).SetAsDate(inicial);
    q->ParamByName(QStringLiteral("DATA_FINAL")).SetAsDate(final);
    q->ParamByName(QStringLiteral("TIPO_BAIXA")).SetAsInteger(tipoFiltro);
    q->Open();
    std::vector<LinhaBaixa> baixas;
    for (q->First(); !q->Eof(); q->Next()) {
        LinhaBaixa b;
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
        baixas.push_back(b);
    }
    qint64 total = 0;
    for (const LinhaBaixa& b : baixas)
        total += b.valor;
    for (LinhaBaixa& b : baixas) {
        b.valorTotal = total;
        b.quantidadeTotal = int(baixas.size());
    }
    return baixas;
}

void TF_Recebimento_Titulo::verificaPermissaoCancelar() const
{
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
    if (devolucao && !db.inTransaction())
        db.startTransaction();
    db::UnitOfWork unidade(db, db::UnitOfWork::Mode::ReadWrite, nome);
    passos();
    unidade.commit();
}

void executa(const QString& sql, std::initializer_list<std::pair<const char*, qint64>> valores)
{
    auto q = consulta(sql);
    for (const auto& [nome, valor] : valores)
        q->ParamByName(QLatin1String(nome)).SetAsInteger(valor);
    q->ExecSQL();
}

} // namespace

void TF_Recebimento_Titulo::b_cancelarClick(const LinhaBaixa& baixa)
{
    verificaPermissaoCancelar();
    if (MessageDlg(tr("Deseja Realmente Cancelar a Baixa ?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    cancelamento(devolucao, QStringLiteral("kf_cancela_baixa"), [&] {
        switch (baixa.tipo()) {
        case LinhaBaixa::Tipo::Titulo:
            executa(QStringLiteral("DELETE FROM KEPRA_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_RECEBIMENTO_FATURA = :K"),
                    {{"K", baixa.recebimentoFatura}});
            break;
        case LinhaBaixa::Tipo::Movimento:
            executa(QStringLiteral("DELETE FROM KEPRA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :K"),
                    {{"K", baixa.movimentoBancario}});
            executa(QStringLiteral("DELETE FROM KEPRA_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :K"),
                    {{"K", baixa.movimentoBancario}});
            break;
        case LinhaBaixa::Tipo::Cheque:
            executa(QStringLiteral("BEGIN KEPRA_FIN.PKG_CHEQUE_PRE.EXCLUIR(:K); END;"), {{"K", baixa.chequePre}});
            break;
        case LinhaBaixa::Tipo::Conversao:
            executa(QStringLiteral("DELETE FROM KEPRA_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_CONVERSAO = :K"),
                    {{"K", baixa.recebimentoFatura}});
            executa(QStringLiteral("DELETE FROM KEPRA_FIN.CONVERSAO_TITULO_RECEBER WHERE SEQUENCIAL_CONVERSAO = :K"),
                    {{"K", baixa.recebimentoFatura}});
            break;
        }
    });
    Reativa_Sql();
}

void TF_Recebimento_Titulo::SpeedButton2Click(qint64 movimento, qint64 titulo)
{
    verificaPermissaoCancelar();
    cancelamento(devolucao, QStringLiteral("kf_cancela_titulo_baixa"), [&] {
        executa(QStringLiteral("DELETE FROM KEPRA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :M\n"
                               "AND SEQUENCIAL_TITULO_RECEBER = :T"),
                {{"M", movimento}, {"T", titulo}});
        executa(QStringLiteral("UPDATE KEPRA_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 0, CODIGO_TIPO_BAIXA = NULL,\n"
                               " DATA_BAIXA = NULL, USUARIO_BAIXA = NULL WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                {{"T", titulo}});
        auto soma = consulta(QStringLiteral("SELECT COUNT(*) CONTADOR, SUM(VALOR_LIQUIDO) VALOR\n"
                                            "FROM KEPRA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :M"));
        soma->ParamByName(QStringLiteral("M")).SetAsInteger(movimento);
        soma->Open();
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
        condicao = QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE IN (SELECT L.ID_RECEBIMENTO_TITULO_CHEQUE FROM "
                                  "KEPRA_FIN.LINK_RECEBIMENTO_CHEQUE L WHERE L.SEQUENCIAL_CHEQUE_PRE = :K1)"
                                  " AND SEQUENCIAL_TITULO_RECEBER = :K2");
        k1 = baixa.chequePre;
        break;
    case LinhaBaixa::Tipo::Conversao:
        return;
    }
    const int localEmpresa = EmpresaLocal();
    db::UnitOfWork unidade(base(), db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_modifica_baixa"));
    auto q = consulta(QStringLiteral("UPDATE %1 SET CONTA_ACRESCIMO1 = :C1, CONTA_ACRESCIMO2 = :C2,\n"
                                     " CONTA_DESCONTO1 = :D1, CONTA_DESCONTO2 = :D2 WHERE %2")
                          .arg(tabela, condicao));
    bindConta(*q, "C1", ResolveContaContabil(ca1, localEmpresa));
    bindConta(*q, "C2", ResolveContaContabil(ca2, localEmpresa));
    bindConta(*q, "D1", ResolveContaContabil(cd1, localEmpresa));
    bindConta(*q, "D2", ResolveContaContabil(cd2, localEmpresa));
    q->ParamByName(QStringLiteral("K1")).SetAsInteger(k1);
    if (db::Param* p = q->GetParams().FindParam(QStringLiteral("K2")))
        p->SetAsInteger(titulo);
    q->ExecSQL();
    unidade.commit();
}

} // namespace kf::receivables
