// The bank receipt window and the receipt detail dialog. See
// recebimento_banco.h for the unit of work of OK and the return-mode rules.
#include "receivables/recebimento_banco.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"

#include <QLineEdit>
#include <QLocale>

namespace kf::receivables {

namespace {

db::Database& base() { return db::Database::require(QStringLiteral("Data_Base")); }

std::unique_ptr<db::Query> consulta(const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->SetSQLText(sql);
    return q;
}

TF_Recebimento_Titulo_Banco_Detalhe::Interacao& interacaoDetalhe()
{
    static TF_Recebimento_Titulo_Banco_Detalhe::Interacao i;
    return i;
}
TF_Recebimento_Titulo_Banco::Interacao& interacaoBanco()
{
    static TF_Recebimento_Titulo_Banco::Interacao i;
    return i;
}

bool semConta(const QVariant& numero) { return numero.isNull() || numero.toLongLong() == 0; }

} // namespace

// ---------------------------------------------------------------------------
// Receipt detail dialog.

TF_Recebimento_Titulo_Banco_Detalhe::TF_Recebimento_Titulo_Banco_Detalhe(TF_Recebimento_Titulo& recebimento,
                                                                         QObject* owner)
    : QObject(owner), recebimento_(recebimento)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Banco_Detalhe"));
}

void TF_Recebimento_Titulo_Banco_Detalhe::InstalaInteracao(Interacao interacao)
{
    interacaoDetalhe() = std::move(interacao);
}

int TF_Recebimento_Titulo_Banco_Detalhe::AlteraRegistro(const LinhaTrabalho& atual)
{
    linha = atual;
    aberto_ = true;
    FormShow();
    if (interacaoDetalhe())
        interacaoDetalhe()(*this);
    else
        B_GravaClick();
    aberto_ = false;
    return Tag;
}

void TF_Recebimento_Titulo_Banco_Detalhe::FormShow()
{
    auto q = consulta(QStringLiteral("SELECT * FROM KEPRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :LOCAL"));
    q->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(recebimento_.EmpresaLocal());
    q->Open();
    static const char* const valores[4] = {"REC_ACRESCIMO1_PERMITE_VALOR", "REC_ACRESCIMO2_PERMITE_VALOR",
                                           "REC_DESCONTO1_PERMITE_VALOR", "REC_DESCONTO2_PERMITE_VALOR"};
    static const char* const contas[4] = {"REC_ACRESCIMO1_PERMITE_CONTA", "REC_ACRESCIMO2_PERMITE_CONTA",
                                          "REC_DESCONTO1_PERMITE_CONTA", "REC_DESCONTO2_PERMITE_CONTA"};
    for (int i = 0; i < 4; ++i) {
        permiteValor[i] = !q->IsEmpty() && q->FieldByName(QLatin1String(valores[i])).AsInteger() == 1;
        permiteConta[i] = !q->IsEmpty() && q->FieldByName(QLatin1String(contas[i])).AsInteger() == 1;
    }
}

void TF_Recebimento_Titulo_Banco_Detalhe::Atualiza_Valor()
{
    if (bruto)
        linha.liquido = linha.bruto + linha.acrescimo1 + linha.acrescimo2 - linha.desconto1 - linha.desconto2;
    else
        linha.bruto = linha.liquido - linha.acrescimo1 - linha.acrescimo2 + linha.desconto1 + linha.desconto2;
}

bool TF_Recebimento_Titulo_Banco_Detalhe::B_GravaClick()
{
    Atualiza_Valor();
    const struct {
        qint64 valor;
        const QVariant& conta;
        const char* mensagem;
    } verificacoes[] = {
        {linha.acrescimo1, linha.contaCa1, "Falta Conta Acréscimo 1 !"},
        {linha.acrescimo2, linha.contaCa2, "Falta Conta Acréscimo 2 !"},
        {linha.desconto1, linha.contaCd1, "Falta Conta Desconto 1 !"},
        {linha.desconto2, linha.contaCd2, "Falta Conta Desconto 2 !"},
    };
    for (const auto& v : verificacoes)
        if (v.valor > 0 && semConta(v.conta)) {
            MessageDlg(tr(v.mensagem), MsgType::Error, mbOK);
            return false;
        }
    const int local = recebimento_.EmpresaLocal();
    linha.chaveCa1 = ResolveContaContabil(linha.contaCa1, local);
    linha.chaveCa2 = ResolveContaContabil(linha.contaCa2, local);
    linha.chaveCd1 = ResolveContaContabil(linha.contaCd1, local);
    linha.chaveCd2 = ResolveContaContabil(linha.contaCd2, local);
    // Applied to the work row in both modes; in return mode it stays in the
    // screen's transaction, otherwise the statement stands alone.
    tabelaTrabalhoAtualiza(recebimento_.chaveJanela(), linha);
    Tag = 1;
    aberto_ = false;
    return true;
}

void TF_Recebimento_Titulo_Banco_Detalhe::B_SairClick()
{
    Atualiza_Valor();
    Tag = 0;
    if (recebimento_.devolucao)
        return;
    // Unsaved changes: the record form's question; a row saved is a row saved.
    const std::vector<LinhaTrabalho> linhas = recebimento_.LinhasTrabalho();
    for (const LinhaTrabalho& l : linhas) {
        if (l.titulo != linha.titulo)
            continue;
        const bool alterado = l.bruto != linha.bruto || l.liquido != linha.liquido ||
                              l.acrescimo1 != linha.acrescimo1 || l.acrescimo2 != linha.acrescimo2 ||
                              l.desconto1 != linha.desconto1 || l.desconto2 != linha.desconto2 ||
                              l.data != linha.data || l.observacao != linha.observacao;
        if (alterado && MessageDlg(tr("Dados alterados. Deseja gravar o registro?"), MsgType::Confirmation,
                                   mbYes | mbNo) == mrYes)
            B_GravaClick();
    }
}

// ---------------------------------------------------------------------------
// Bank receipt window.

TF_Recebimento_Titulo_Banco::TF_Recebimento_Titulo_Banco(TF_Recebimento_Titulo& recebimento, QObject* owner)
    : QObject(owner), recebimento_(recebimento)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Banco"));
}

void TF_Recebimento_Titulo_Banco::InstalaInteracao(Interacao interacao) { interacaoBanco() = std::move(interacao); }

QString TF_Recebimento_Titulo_Banco::FormataTotal(qint64 centavos)
{
    // "#,###,###,##0.00" in the Brazilian separators.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QString inteiro = br.toString(qAbs(centavos) / 100);
    return QStringLiteral("%1%2,%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString(), inteiro)
        .arg(qAbs(centavos) % 100, 2, 10, QLatin1Char('0'));
}

int TF_Recebimento_Titulo_Banco::tipoBaixa() const { return recebimento_.Edit3->text().trimmed().toInt(); }

bool TF_Recebimento_Titulo_Banco::geraDocSequencial() const
{
    return ConfigKepra(QStringLiteral("GERA_DOC_SEQUENCIAL_BANCARIO")).toInt() == 1;
}

void TF_Recebimento_Titulo_Banco::atualizaTotal()
{
    qint64 total = 0;
    for (const LinhaTrabalho& l : recebimento_.LinhasTrabalho())
        total += l.liquido;
    Label9 = FormataTotal(total);
}

void TF_Recebimento_Titulo_Banco::FormShow()
{
    if (geraDocSequencial()) {
        seq_movimento_bancario = ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_MOVIMENTO_BANCARIO"));
        Edit7 = QString::number(seq_movimento_bancario);
    }
    auto q = consulta(QStringLiteral(
        "SELECT TB.PERMITE_ALTERAR_CONTA, TB.CODIGO_HISTORICO_BANCARIO, TB.PERMITE_ALTERAR_HISTORICO, C.NUMERO_CONTA\n"
        "FROM KEPRA_FIN.TIPO_BAIXA TB\n"
        "LEFT JOIN KEPRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = TB.SEQUENCIAL_CONTA_CORRENTE\n"
        "WHERE TB.CODIGO_TIPO_BAIXA = :TIPO"));
    q->ParamByName(QStringLiteral("TIPO")).SetAsInteger(tipoBaixa());
    q->Open();
    if (!q->IsEmpty()) {
        Edit3 = q->FieldByName(QLatin1String("NUMERO_CONTA")).AsString();
        contaEditavel = q->FieldByName(QLatin1String("PERMITE_ALTERAR_CONTA")).AsInteger() != 0;
        Edit5 = q->FieldByName(QLatin1String("CODIGO_HISTORICO_BANCARIO")).AsString();
        historicoEditavel = q->FieldByName(QLatin1String("PERMITE_ALTERAR_HISTORICO")).AsInteger() != 0;
    }
    Edit5Exit(false);
}

bool TF_Recebimento_Titulo_Banco::Edit3Exit(bool deControle)
{
    const bool empresaLocal = ConfigKepra(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toInt() == 1;
    auto q = consulta(QStringLiteral(
        "SELECT C.SEQUENCIAL_CONTA_CORRENTE FROM KEPRA_FIN.CONTA_CORRENTE C\n"
        "LEFT JOIN KEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        "WHERE C.NUMERO_CONTA = :NUMERO AND C.ATIVA = 'S'\n"
        "AND (:POR_LOCAL = 0 OR C.CODIGO_EMPRESA = :LOCAL OR C.CODIGO_EMPRESA IN\n"
        " (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :LOCAL))\n"
        "AND KEPRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(:TIPO, C.SEQUENCIAL_CONTA_CORRENTE) = 1"));
    q->ParamByName(QStringLiteral("NUMERO")).SetAsString(Edit3.trimmed());
    q->ParamByName(QStringLiteral("POR_LOCAL")).SetAsInteger(empresaLocal ? 1 : 0);
    q->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(recebimento_.EmpresaLocal());
    q->ParamByName(QStringLiteral("TIPO")).SetAsInteger(tipoBaixa());
    q->Open();
    if (q->IsEmpty()) {
        seq_conta = 0;
        if (deControle)
            MessageDlg(tr("Número de Conta Corrente Inválido !"), MsgType::Error, mbOK);
        return false;
    }
    seq_conta = double(q->FieldByName(QLatin1String("SEQUENCIAL_CONTA_CORRENTE")).AsLargeInt());
    return true;
}

bool TF_Recebimento_Titulo_Banco::Edit5Exit(bool deControle)
{
    if (Edit5.trimmed().isEmpty()) {
        if (deControle)
            MessageDlg(tr("Histórico Inexistente !"), MsgType::Error, mbOK);
        Label12 = QStringLiteral("-");
        return false;
    }
    auto q = consulta(QStringLiteral("SELECT DESCRICAO, CODIGO_ESPECIE_MOVIMENTO, PERMITE_ALTERAR_ESPECIE\n"
                                     "FROM KEPRA_FIN.HISTORICO_BANCARIO WHERE CODIGO_HISTORICO_BANCARIO = :CODIGO"));
    q->ParamByName(QStringLiteral("CODIGO")).SetAsString(Edit5.trimmed());
    q->Open();
    if (q->IsEmpty()) {
        Label12.clear();
        Edit6.clear();
        especieEditavel = false;
        return true;
    }
    Label12 = q->FieldByName(QLatin1String("DESCRICAO")).AsString();
    Edit6 = q->FieldByName(QLatin1String("CODIGO_ESPECIE_MOVIMENTO")).AsString();
    especieEditavel = q->FieldByName(QLatin1String("PERMITE_ALTERAR_ESPECIE")).AsInteger() != 0;
    return true;
}

bool TF_Recebimento_Titulo_Banco::Edit7Exit()
{
    if (!geraDocSequencial())
        return true;
    auto q = consulta(QStringLiteral("SELECT 1 FROM KEPRA_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA\n"
                                     "AND DOCUMENTO = :DOCUMENTO AND CODIGO_ESPECIE_MOVIMENTO = :ESPECIE"));
    q->ParamByName(QStringLiteral("CONTA")).SetAsInteger(qint64(seq_conta));
    q->ParamByName(QStringLiteral("DOCUMENTO")).SetAsString(Edit7.trimmed());
    q->ParamByName(QStringLiteral("ESPECIE")).SetAsString(Edit6.trimmed());
    q->Open();
    if (q->IsEmpty())
        return true;
    MessageDlg(tr("ATENÇÃO: Já existe este nº de documento para esta espécie e conta bancária !"), MsgType::Error,
               mbOK);
    return false;
}

void TF_Recebimento_Titulo_Banco::b_modificaClick(qint64 titulo)
{
    for (const LinhaTrabalho& l : recebimento_.LinhasTrabalho())
        if (l.titulo == titulo) {
            TF_Recebimento_Titulo_Banco_Detalhe detalhe(recebimento_, this);
            detalhe.AlteraRegistro(l);
        }
    atualizaTotal();
}

void TF_Recebimento_Titulo_Banco::b_excluiClick(qint64 titulo)
{
    if (MessageDlg(tr("Deseja excluir registro?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    tabelaTrabalhoExclui(recebimento_.chaveJanela(), titulo);
    atualizaTotal();
}

bool TF_Recebimento_Titulo_Banco::B_OKClick()
{
    if (!Edit3Exit(true) || !Edit7Exit())
        return false;
    const std::vector<LinhaTrabalho> linhas = recebimento_.LinhasTrabalho();
    if (Edit3.trimmed().isEmpty() || Edit6.trimmed().isEmpty() || !DateEdit1.isValid() ||
        Edit5.trimmed().isEmpty() || linhas.empty()) {
        MessageDlg(tr("Falta Dados !"), MsgType::Error, mbOK);
        return false;
    }
    qint64 total = 0;
    for (const LinhaTrabalho& l : linhas)
        total += l.liquido;

    db::Database& db = base();
    // In return mode the receipt joins the screen's transaction (opened when none is).
    if (recebimento_.devolucao && !db.inTransaction())
        db.startTransaction();
    db::UnitOfWork unidade(db, db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_recebimento_banco"));
    const qint64 chave =
        seq_movimento_bancario ? seq_movimento_bancario : ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_MOVIMENTO_BANCARIO"));
    auto m = consulta(QStringLiteral(
        "INSERT INTO KEPRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA,\n"
        " CODIGO_HISTORICO, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, ORIGEM, VALOR, CODIGO_EMPRESA)\n"
        "SELECT :CHAVE, :CONTA, TRUNC(:DATA), :HISTORICO, :ESPECIE, :DOCUMENTO, 'R', :VALOR, T.CODIGO_EMPRESA\n"
        "FROM KEPRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    m->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    m->ParamByName(QStringLiteral("CONTA")).SetAsInteger(qint64(seq_conta));
    m->ParamByName(QStringLiteral("DATA")).SetAsDate(DateEdit1);
    m->ParamByName(QStringLiteral("HISTORICO")).SetAsInteger(Edit5.trimmed().toLongLong());
    m->ParamByName(QStringLiteral("ESPECIE")).SetAsString(Edit6.trimmed());
    m->ParamByName(QStringLiteral("DOCUMENTO")).SetAsString(Edit7.trimmed());
    m->ParamByName(QStringLiteral("VALOR")).SetAsString(TextoCentavos(total));
    m->ParamByName(QStringLiteral("TITULO")).SetAsInteger(linhas.front().titulo);
    m->ExecSQL();

    auto w = consulta(QStringLiteral("UPDATE WORK_RECEBIMENTO SET SEQUENCIAL_MOVIMENTO_BANCARIO = :CHAVE,\n"
                                     " DATA = TRUNC(:DATA) WHERE ID_JANELA = :JANELA"));
    w->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    w->ParamByName(QStringLiteral("DATA")).SetAsDate(DateEdit1);
    w->ParamByName(QStringLiteral("JANELA")).SetAsInteger(recebimento_.chaveJanela());
    w->ExecSQL();

    auto r = consulta(QStringLiteral(
        "INSERT INTO KEPRA_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER,\n"
        " CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1,\n"
        " DESCONTO2, DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2)\n"
        "SELECT SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER, NVL(CONTA_ACRESCIMO1, 0), CODIGO_TIPO_BAIXA,\n"
        " NVL(VALOR_BRUTO, 0), NVL(VALOR_LIQUIDO, 0), NVL(ACRESCIMO1, 0), NVL(ACRESCIMO2, 0), NVL(DESCONTO1, 0),\n"
        " NVL(DESCONTO2, 0), DATA, NVL(CONTA_ACRESCIMO2, 0), NVL(CONTA_DESCONTO1, 0), NVL(CONTA_DESCONTO2, 0)\n"
        "FROM WORK_RECEBIMENTO WHERE ID_JANELA = :JANELA ORDER BY SEQUENCIAL_TITULO_RECEBER"));
    r->ParamByName(QStringLiteral("JANELA")).SetAsInteger(recebimento_.chaveJanela());
    r->ExecSQL();
    unidade.commit();

    movimento_ = chave;
    recebimento_.Reativa_Sql();
    fechada = true;
    return true;
}

void TF_Recebimento_Titulo_Banco::B_CancelaClick() { fechada = true; }

void TF_Recebimento_Titulo_Banco::ShowModal()
{
    FormShow();
    if (interacaoBanco()) {
        interacaoBanco()(*this);
        return;
    }
    B_OKClick();
}

} // namespace kf::receivables
