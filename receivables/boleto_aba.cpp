// The detail's boleto tab and the receivable side of the boleto windows.
// What a step needs of the title is read from the title's row by its key
// (the list's current CHAVE), so the tab does not depend on which columns
// the list's query happens to carry.
#include "receivables/boleto_aba.h"

#include "boleto_issuing/emissao_janela.h"
#include "boleto_issuing/opcoes_boleto.h"
#include "boleto_issuing/webservice_registro.h"
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/formato_exibicao.h"
#include "core/db/query.h"
#include "core/forms/grid.h"
#include "core/forms/control_state.h"
#include "core/forms/form.h"
#include "core/routines/database_routines.h"
#include "receivables/aviso_boleto.h"
#include "receivables/boleto_lote.h"
#include "receivables/conta_contabil_titulo.h"
#include "receivables/pefin_aba.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"
#include "receivables/titulo_receber_regras.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace kf::receivables {

namespace {

// The outer joins keep the title's row when it has no collection kind or account. MIN reduces
// several linked invoices to one value, so the result stays a single row per title. The account
// number belongs to the correspondent account when there is one, else to the title's own, and
// btnNovoBoletoClick picks the account key by the same precedence.
const char* const kSqlEstadoTitulo = R"SQL(
SELECT T.ID_ESPECIE_COBRANCA, T.ORIGEM, T.SUPPLIER_CODIGO_AUTORIZACAO,
       T.SEQUENCIAL_CONTA_CORRENTE, T.SEQ_CONTA_CORRESPONDENTE, T.DATA_VENCIMENTO_ORIGINAL,
       EC.TIPO AS TIPO_ESPECIE, CC.NUMERO_CONTA,
       (SELECT MIN(R.SEQUENCIAL_NOTA_SAIDA) FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER R
         WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) AS SEQUENCIAL_NOTA_SAIDA,
       (SELECT P.DESCONTO_ABATIMENTO_BOLETO FROM KEPRA_VEN.PARAMETROS P
         WHERE P.CODIGO_EMPRESA = T.CODIGO_EMPRESA) AS DESCONTO_ABATIMENTO_BOLETO
  FROM KEPRA_FIN.TITULO_RECEBER T
  LEFT JOIN KEPRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CC
    ON CC.SEQUENCIAL_CONTA_CORRENTE = COALESCE(T.SEQ_CONTA_CORRESPONDENTE, T.SEQUENCIAL_CONTA_CORRENTE)
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO
)SQL";

// The title's row as the tab reads it (empty when the key finds none).
std::unique_ptr<db::Query> estadoTitulo(double titulo)
{
    // A new query on every call, so the answer reflects the database at that moment and the caller
    // owns the result.
    auto q = std::make_unique<db::Query>();
    q->SetSQLText(QString::fromUtf8(kSqlEstadoTitulo));
    q->ParamByName(QStringLiteral("TITULO")).SetAsInteger(qint64(titulo));
    q->Open();
    return q;
}

// No row reads as empty text, like a null column. Callers can test one condition, isEmpty(), for
// both.
QString texto(db::Query& q, const char* coluna)
{
    return q.IsEmpty() ? QString() : q.FieldByName(QLatin1String(coluna)).AsString();
}

// The receivable windows' side of the boleto windows: the list's current
// due date, the batch's remembered choices, the title's inconsistencies, the
// detail's boleto list and approval flag.
class BoletoReceber final : public boleto_issuing::ReceberBoleto {
public:
    // A missing title and a missing original due date both give a null QDate, which callers can
    // test with isNull().
    QDate PrimeiroVencimento(double titulo) override
    {
        auto q = estadoTitulo(titulo);
        if (q->IsEmpty() || q->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).IsNull())
            return {};
        return q->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).AsDate();
    }
    // The choices live on the list of the one detail window, for the rest of
    // its batch.
    void LembraEscolha(const boleto_issuing::EscolhaBoleto& escolha) override
    {
        // With no detail window there is no list to hold the choices: they are dropped here, and
        // EscolhaLembrada answers with default values.
        if (!F_Titulo_Receber_Novo_Detalhe)
            return;
        TF_Titulo_Receber_Novo& lista = F_Titulo_Receber_Novo_Detalhe->Lista();
        lista.ImprimeVisualiza = escolha.ImprimeVisualiza;
        lista.ImpressaoBoletoDataBase = escolha.DataBase;
        lista.ImpressaoBoletoJustificativa = escolha.Justificativa;
        lista.ImpressaoBoletoValorDocumento = escolha.ValorDocumento;
    }
    boleto_issuing::EscolhaBoleto EscolhaLembrada() const override
    {
        if (!F_Titulo_Receber_Novo_Detalhe)
            return {};
        const TF_Titulo_Receber_Novo& lista = F_Titulo_Receber_Novo_Detalhe->Lista();
        // The order must follow the members of EscolhaBoleto, since the values are matched by
        // position.
        return {lista.ImprimeVisualiza, lista.ImpressaoBoletoDataBase, lista.ImpressaoBoletoJustificativa,
                lista.ImpressaoBoletoValorDocumento};
    }
    void InsereInconsistencia(double titulo, const QString& mensagem) override
    {
        receivables::InsereInconsistencia(titulo, mensagem);
    }
    void ReabreBoletos() override
    {
        if (F_Titulo_Receber_Novo_Detalhe)
            if (AbaBoleto* aba = AbaBoletoDe(*F_Titulo_Receber_Novo_Detalhe)) {
                // The key parameter is not set again, so the list is read for the title it was
                // last opened on.
                aba->qryTituloReceberBoleto->Close();
                aba->qryTituloReceberBoleto->Open();
            }
    }
    void MarcaErroHomologacao(bool erro) override
    {
        // The flag is only raised here; a call with false leaves an earlier error standing.
        if (erro && F_Titulo_Receber_Novo_Detalhe)
            F_Titulo_Receber_Novo_Detalhe->vErroHomologacao = true;
    }
    std::optional<QString> VerificaContaContabil(const QString& conta, double empresa,
                                                 int planoContasUnificado) override
    {
        if (planoContasUnificado == 1 && F_Titulo_Receber_Novo_Detalhe)
            F_Titulo_Receber_Novo_Detalhe->Lista().Regras->verifica_conta_contabil(conta.trimmed().toDouble());
        return RecusaContaContabil(conta.trimmed().toDouble(), conta.trimmed(), empresa, planoContasUnificado);
    }
};

// A title "Atualizar" is disabled for, as a batch records it.
const char* const kRecusaSupplier = "Não é permitido gerar boleto de título com código de autorização Supplier! "
                                    "Somente é permitido visualizar e enviar o boleto.";
const char* const kRecusaRegraBoleto = "Não é permitido gerar boleto para este título: a geração de boletos não está "
                                       "habilitada para a sua Espécie Cobrança e origem!";

// The panel must already have its layout, because the button is added to it at once.
QToolButton* botao(QWidget* painel, const char* nome, const char* legenda)
{
    QToolButton* b = forms::FlatButton(painel, QLatin1String(nome), QString::fromUtf8(legenda));
    painel->layout()->addWidget(b);
    return b;
}

} // namespace

// Any one of three conditions is enough. Under "METODO_A", a title with a collection kind and no
// invoice is enabled. If the same title has an invoice, it needs the kind type "CO" or the origin
// "F". A title with no kind and origin "F" is enabled by the last condition alone.
bool BotoesBoletoHabilitados(const EstadoBotoesBoleto& e)
{
    const bool faturamentoSemNota =
        e.temEspecieCobranca && !e.temNotaSaida && e.calculoFaturamento == QLatin1String("METODO_A");
    return faturamentoSemNota || e.tipoEspecie == QLatin1String("CO") || e.origem == QLatin1String("F");
}

// A title without a linked fiscal note passes. With several, the one with the lowest
// ID_NOTA_FISCAL decides, as only the first row is read.
void VerificaSituacaoNota(double titulo, bool lote)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT NF.SITUACAO, NF.NUMERO_DOCUMENTO\n"
                                "  FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
                                "  JOIN KEPRA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA\n"
                                "  JOIN KEPRA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
                                " WHERE R.SEQUENCIAL_TITULO_RECEBER = :TITULO\n"
                                " ORDER BY NF.ID_NOTA_FISCAL"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(qint64(titulo));
    q.Open();
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("A"))
        return;
    const QString texto = QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal ") +
                          q.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() +
                          QStringLiteral(" estiver Autorizada!");
    // The batch gets an exception it can handle title by title. In the window the user sees the
    // message first, and SilentAbort then stops the rest of the click without a second one.
    if (lote)
        throw Error(texto);
    MessageDlg(texto + QStringLiteral(" Por favor, verifique!"), MsgType::Error, mbOK);
    SilentAbort();
}

const char* const kValorModificado = "Operação não permitida porque o valor original do título já foi modificado. "
                                     "Por favor utilize a opção Substituir ou Complementar!";

// This works on the detail's own Q_Baixa, so the window's list of receipts is left open on the
// title asked for.
bool PossuiHistoricoRecebimento(TF_Titulo_Receber_Novo_Detalhe& detalhe, double titulo)
{
    // Read again: a receipt recorded since the window was shown counts.
    db::Query& baixas = *detalhe.Q_Baixa;
    baixas.Close();
    baixas.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(titulo);
    baixas.Open();
    return !baixas.IsEmpty();
}

// An instruction counts when it changes the value, updates the title and the title has at least
// one boleto. Before the first boleto no instruction blocks "Atualizar".
bool PossuiInstrucaoValor(double titulo)
{
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT IT.ID_INSTRUCAO_TITULO FROM KEPRA_FIN.INSTRUCAO_TITULO IT\n"
        "  JOIN KEPRA_FIN.INSTRUCAO_COBRANCA IC ON IC.ID_INSTRUCAO_COBRANCA = IT.ID_INSTRUCAO_COBRANCA\n"
        " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :TITULO\n"
        "   AND IC.CAMPO_MODIFICACAO = 'V' AND IC.TIPO_COMPLEMENTO = 'N' AND IC.ATUALIZA_TITULO = 1\n"
        "   AND EXISTS (SELECT 1 FROM KEPRA_FIN.TITULO_RECEBER_BOLETO B\n"
        "                WHERE B.SEQUENCIAL_TITULO_RECEBER = IT.SEQUENCIAL_TITULO_RECEBER)"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(qint64(titulo));
    q.Open();
    return !q.IsEmpty();
}

// The row is inserted without a commit here, so it shares the fate of whatever transaction the
// caller has open.
void InsereInconsistencia(double titulo, const QString& mensagem)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("INSERT INTO KEPRA_FIN.TITULO_RECEB_INCONSISTENCIA\n"
                                "  (ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM)\n"
                                "VALUES (KEPRA_FIN.SQ_TITULO_RECEB_INCONSISTENCIA.NEXTVAL, :TITULO, :MENSAGEM)"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(qint64(titulo));
    q.ParamByName(QStringLiteral("MENSAGEM")).SetAsString(mensagem);
    q.ExecSQL();
}

void InstalaBoletoReceber()
{
    // The boleto side is given the address, so the object must outlive this call; being static, it
    // lasts until the program ends.
    static BoletoReceber receber;
    boleto_issuing::InstalaReceberBoleto(&receber);
    boleto_issuing::InstalaServicoBoleto();
}

// ---------------------------------------------------------------- the tab

AbaBoleto::AbaBoleto(TF_Titulo_Receber_Novo_Detalhe& detalhe) : QObject(&detalhe), detalhe_(detalhe)
{
    // AbaBoletoDe finds the tab by this name. With a different one, MontaAbaBoleto would not see
    // the existing tab and would build a second.
    setObjectName(QStringLiteral("AbaBoleto"));
    QWidget* pagina = detalhe.PaginaBoletos;
    // A widget has one layout, so the page's vertical layout is reused if it exists.
    auto* coluna = qobject_cast<QVBoxLayout*>(pagina->layout());
    if (!coluna)
        coluna = new QVBoxLayout(pagina);
    pnlBotoesBoleto = new QWidget(pagina);
    pnlBotoesBoleto->setObjectName(QStringLiteral("pnlBotoesBoleto"));
    // Needed before the first botao call, which adds the button to this layout.
    new QHBoxLayout(pnlBotoesBoleto);
    btnVisualizaBoleto = botao(pnlBotoesBoleto, "btnVisualizaBoleto", "Visualiza");
    btnEnvia = botao(pnlBotoesBoleto, "btnEnvia", "Envia");
    btnNovoBoleto = botao(pnlBotoesBoleto, "btnNovoBoleto", "Atualizar");
    btnSubstituirBoleto = botao(pnlBotoesBoleto, "btnSubstituirBoleto", "Substituir");
    btnComplementar = botao(pnlBotoesBoleto, "btnComplementar", "Complementar");
    coluna->addWidget(pnlBotoesBoleto);

    // The newest boleto comes first. The query starts closed with :CHAVE unset; the button
    // handlers set the key before they open it.
    qryTituloReceberBoleto = detalhe.CreateDataset<db::Query>(QStringLiteral("qryTituloReceberBoleto"));
    qryTituloReceberBoleto->SetSQLText(QStringLiteral(
        "/*PRG# 4050*/ SELECT ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, BOLETO_IMPRESSO, NOME_ARQUIVO,\n"
        "       USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM,\n"
        "       CASE WHEN ORIGEM = 'A' THEN 'Faturamento' ELSE 'Manual' END AS DESCRICAO_ORIGEM,\n"
        "       VALOR_BOLETO, JUSTIFICATIVA\n"
        "  FROM KEPRA_FIN.TITULO_RECEBER_BOLETO\n"
        " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE\n"
        " ORDER BY DATA_CRIACAO DESC"));
    detalhe.RegistraConsultaAba(qryTituloReceberBoleto);
    criaGradeBoletos(pagina);
    coluna->addWidget(GradeBoletos, 1);

    // The handlers can throw, for instance through SilentAbort or a database error, and Qt does
    // not support exceptions leaving a slot. Each one therefore runs inside guarded.
    connect(btnVisualizaBoleto, &QToolButton::clicked, this, [this] { guarded([&] { btnVisualizaBoletoClick(); }); });
    connect(btnEnvia, &QToolButton::clicked, this, [this] { guarded([&] { AvisoBoleto(detalhe_, *this); }); });
    connect(btnComplementar, &QToolButton::clicked, this, [this] { guarded([&] { btnComplementarClick(); }); });
    connect(btnSubstituirBoleto, &QToolButton::clicked, this,
            [this] { guarded([&] { btnSubstituirBoletoClick(); }); });
    connect(btnNovoBoleto, &QToolButton::clicked, this, [this] { guarded([&] { btnNovoBoletoClick(); }); });
    // The page step decides the whole panel, while the step added below only narrows it for titles
    // with a Supplier code.
    detalhe.RegistraPassoPagina(pagina, [this] { HabilitaBotoes(); });
    // The restriction also runs when the window is shown.
    detalhe.EstendePasso(QStringLiteral("perfilDeAprovacao"), [this] { RestringeBoletoSupplier(); });
}

void AbaBoleto::criaGradeBoletos(QWidget* pagina)
{
    const struct {
        const char* campo;
        const char* legenda;
    } colunas[] = {{"DESCRICAO_ORIGEM", "Origem"},
                   {"DATA_CRIACAO", "Criação"},
                   {"USUARIO_CRIACAO", "Usuário"},
                   {"VALOR_BOLETO", "Valor Boleto"},
                   {"JUSTIFICATIVA", "Justificativa"},
                   {"ID_TITULO_RECEBER_BOLETO", ""}};
    GradeBoletos = new forms::TDBGrid(pagina);
    GradeBoletos->setObjectName(QStringLiteral("GradeBoletos"));
    GradeBoletos->SetDataSet(qryTituloReceberBoleto);
    // Column and field share one name, so ColumnByFieldName finds the columns again further down.
    for (const auto& c : colunas)
        GradeBoletos->CreateColumn(QLatin1String(c.campo), QLatin1String(c.campo), QString::fromUtf8(c.legenda));
    // The key stays in the grid as a column but is not shown.
    GradeBoletos->ColumnByFieldName(QStringLiteral("ID_TITULO_RECEBER_BOLETO"))->SetVisible(false);
    GradeBoletos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // qryTituloReceberBoletoAfterOpen: the amount as money, at every opening.
    qryTituloReceberBoleto->AfterOpen = [antes = qryTituloReceberBoleto->AfterOpen](db::Dataset& ds) {
        // The handler that was set before is captured when this one is installed and runs first,
        // so installing the format does not drop it.
        if (antes)
            antes(ds);
        db::AplicaFormato(ds, QStringLiteral(",0.00"), {"VALOR_BOLETO"});
    };
    // The position is taken once, after all columns exist, and the slot compares against it.
    // Columns added ahead of this one later would make the comparison miss.
    const int justificativa = int(GradeBoletos->Columns().indexOf(
        GradeBoletos->ColumnByFieldName(QStringLiteral("JUSTIFICATIVA"))));
    connect(GradeBoletos, &QAbstractItemView::activated, this, [this, justificativa](const QModelIndex& i) {
        if (i.column() == justificativa)
            guarded([&] { MostraJustificativa(i.row()); });
    });
}

// Returns the memo it filled, or null when the query is closed or the row is out of range: with 3
// boletos, rows 0 to 2 are accepted.
QPlainTextEdit* AbaBoleto::MostraJustificativa(int linha)
{
    if (!qryTituloReceberBoleto->Active() || linha < 0 || linha >= qryTituloReceberBoleto->RecordCount())
        return nullptr;
    // Built at the first use and kept for the next ones. The grid is its parent and deletes it.
    if (!popupJustificativa_) {
        popupJustificativa_ = new QFrame(GradeBoletos, Qt::Popup);
        popupJustificativa_->setObjectName(QStringLiteral("PopupJustificativa"));
        auto* caixa = new QVBoxLayout(popupJustificativa_);
        caixa->setContentsMargins(0, 0, 0, 0);
        memoJustificativa_ = new QPlainTextEdit(popupJustificativa_);
        memoJustificativa_->setObjectName(QStringLiteral("mmJustificativaBoleto"));
        memoJustificativa_->setReadOnly(true);
        caixa->addWidget(memoJustificativa_);
        popupJustificativa_->resize(320, 120);
    }
    const int campo = qryTituloReceberBoleto->FieldByName(QStringLiteral("JUSTIFICATIVA")).Index();
    // The value is read by row number, so the query's current record does not move.
    memoJustificativa_->setPlainText(qryTituloReceberBoleto->valueAt(linha, campo).toString());
    const int coluna = int(GradeBoletos->Columns().indexOf(
        GradeBoletos->ColumnByFieldName(QStringLiteral("JUSTIFICATIVA"))));
    const QRect celula = GradeBoletos->visualRect(GradeBoletos->model()->index(linha, coluna));
    // visualRect answers in viewport coordinates, so the viewport, not the grid, does the
    // conversion. The popup opens just under the cell.
    popupJustificativa_->move(GradeBoletos->viewport()->mapToGlobal(celula.bottomLeft()));
    popupJustificativa_->show();
    return memoJustificativa_;
}

// The key is read from the list on each call, so the tab follows the list's current row and keeps
// no key of its own.
double AbaBoleto::titulo() const
{
    db::Query* q = detalhe_.Lista().Q_Titulo_Receber;
    return q->FieldByName(QStringLiteral("CHAVE")).AsFloat();
}

// The collected values go to BotoesBoletoHabilitados, which needs no database. A title that is not
// found leaves them empty and the panel is disabled.
void AbaBoleto::HabilitaBotoes()
{
    auto q = estadoTitulo(titulo());
    EstadoBotoesBoleto e;
    e.temEspecieCobranca = !texto(*q, "ID_ESPECIE_COBRANCA").isEmpty();
    e.temNotaSaida = !texto(*q, "SEQUENCIAL_NOTA_SAIDA").isEmpty();
    e.calculoFaturamento = ConfigKepra(QStringLiteral("CALCULO_FATURAMENTO")).toString();
    e.tipoEspecie = texto(*q, "TIPO_ESPECIE");
    e.origem = texto(*q, "ORIGEM");
    habilitaPainel(BotoesBoletoHabilitados(e));
    // Has to come last: habilitaPainel(true) would enable the buttons that the restriction turns
    // off. A title with origin "F" and a Supplier code ends with just "Visualiza" and "Envia"
    // enabled.
    RestringeBoletoSupplier();
}

void AbaBoleto::habilitaPainel(bool habilita)
{
    for (QToolButton* b : pnlBotoesBoleto->findChildren<QToolButton*>())
        b->setEnabled(habilita);
}

// Without a code this returns and leaves the buttons as they were, so it can run by itself when
// the window is shown without undoing the general rule.
void AbaBoleto::RestringeBoletoSupplier()
{
    auto q = estadoTitulo(titulo());
    if (texto(*q, "SUPPLIER_CODIGO_AUTORIZACAO").isEmpty())
        return;
    // First everything off, then the two permitted buttons on; the other way round they would be
    // disabled too.
    habilitaPainel(false);
    btnVisualizaBoleto->setEnabled(true);
    btnEnvia->setEnabled(true);
}

// An empty answer means a boleto may be generated. The answer rests on the button's state, so
// HabilitaBotoes must have run for the current title first. The code is read again just to choose
// the reason.
QString AbaBoleto::RecusaNovoBoleto() const
{
    if (btnNovoBoleto->isEnabled())
        return {};
    auto q = estadoTitulo(titulo());
    if (!texto(*q, "SUPPLIER_CODIGO_AUTORIZACAO").isEmpty())
        return QString::fromUtf8(kRecusaSupplier);
    return QString::fromUtf8(kRecusaRegraBoleto);
}

void AbaBoleto::btnVisualizaBoletoClick()
{
    if (!btnVisualizaBoleto->isEnabled())
        return;
    // Cleared before anything else, because btnNovoBoletoClick, called below when there is no
    // boleto, would take the batch path if it were still set.
    detalhe_.ImpressaoBoletoPelaTelaTituloReceber = false;
    qryTituloReceberBoleto->Close();
    qryTituloReceberBoleto->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(qint64(titulo()));
    qryTituloReceberBoleto->Open();
    if (qryTituloReceberBoleto->IsEmpty()) {
        if (MessageDlg(QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?"), MsgType::Warning,
                       mbYes | mbNo) == mrYes)
            btnNovoBoletoClick();
        return;
    }
    // Stops the click by an exception when the invoice is not authorised, so the printing below is
    // not reached.
    VerificaSituacaoNota(titulo(), false);
    boleto_issuing::TF_eDocImpressaoBoleto emissao(&detalhe_);
    emissao.ImpressaoBoletoPelaTelaTituloReceber = false;
    // Prints the boleto already stored; a new one is made only through btnNovoBoletoClick.
    emissao.ImprimeBoletoGerado(titulo(), true);
}

void AbaBoleto::btnNovoBoletoClick()
{
    // Step 1 of both modes: a title being typed is saved first and stays in edit.
    db::Query& t = *detalhe_.Lista().Q_Titulo_Receber;
    if (t.State() == db::DataSetState::Edit || t.State() == db::DataSetState::Insert) {
        detalhe_.Grava();
        // The save may have left the row in browse state, so edit is entered again only when
        // needed.
        if (t.State() != db::DataSetState::Edit && t.State() != db::DataSetState::Insert)
            t.Edit();
    }
    // In a batch each title's own enabling decides, title by title.
    if (detalhe_.ImpressaoBoletoPelaTelaTituloReceber) {
        NovoBoletoLote(detalhe_);
        return;
    }
    // Checked after the batch branch, since a disabled button must not stop a batch as a whole.
    if (!btnNovoBoleto->isEnabled())
        return;
    const double chave = titulo();
    VerificaSituacaoNota(chave, false);
    // The refusals run from the invoice to the receipts to the changed value, and the first that
    // applies is the one the user sees. The dialog is created only when none does.
    if (PossuiHistoricoRecebimento(detalhe_, chave)) {
        MessageDlg(QStringLiteral("Operação não permitida porque o título já possui histórico de recebimento. Por favor "
                                  "utilize a opção Complementar!"),
                   MsgType::Information, mbOK);
        return;
    }
    if (PossuiInstrucaoValor(chave)) {
        MessageDlg(QString::fromUtf8(kValorModificado), MsgType::Information, mbOK);
        return;
    }
    auto q = estadoTitulo(chave);
    // With correspondent account 12 and own account 7, 12 is used; with a null correspondent, 7.
    // NUMERO_CONTA in the same row follows this choice, so number and key describe one account.
    const double conta = q->FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).IsNull()
                             ? q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat()
                             : q->FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).AsFloat();
    // A negative answer ends the click with no message from here.
    if (!BoletoHomologado(texto(*q, "NUMERO_CONTA"), true, q->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).AsFloat(),
                          qint64(conta)))
        return;
    auto* dialogo = forms::CreateForm<boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto>(&detalhe_);
    // Frees the dialog on every way out of the function, an exception from exec() included.
    struct Libera {
        boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto* d;
        ~Libera() { d->Free(); }
    } libera{dialogo};
    dialogo->setSequencialTitulo(chave);
    dialogo->habilitaOpcaoValorDocumento(texto(*q, "DESCONTO_ABATIMENTO_BOLETO") == QLatin1String("1"));
    dialogo->exec();
    // A dialog closed without a new boleto leaves the grid and its position alone.
    if (dialogo->getNovoBoletoGerado()) {
        qryTituloReceberBoleto->Close();
        qryTituloReceberBoleto->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(qint64(chave));
        qryTituloReceberBoleto->Open();
    }
}

namespace {

// What "Complementar" and "Substituir" read of the title.
struct SituacaoComplemento {
    bool temBoleto = false;
    bool originadoPorBoleto = false; // destination of an ORIGEM "B" conversion item
    // Not filled by situacaoComplemento, since it needs the detail's query; both click handlers
    // set it right after.
    bool temRecebimentos = false; // the detail's write-offs (Q_Baixa)
    int retiradaBanco = 0;
    // Whole cents make the comparison with zero exact: 0.01 is 1 and still counts as open.
    qint64 centavosAtualizado = 0; // VALOR_ATUALIZADO in whole cents
    QString instrucaoCancelamento;
};

// One statement gathers everything, so counts and amounts belong to the same reading. A title that
// is not found returns the defaults, and temBoleto false makes both handlers stop at their first
// check.
SituacaoComplemento situacaoComplemento(double titulo)
{
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM KEPRA_FIN.TITULO_RECEBER_BOLETO B\n"
        "         WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) AS BOLETOS,\n"
        "       (SELECT COUNT(*) FROM KEPRA_FIN.ITEM_CONVERSAO_RECEBER I\n"
        "         WHERE I.SEQUENCIAL_TITULO_DESTINO = T.SEQUENCIAL_TITULO_RECEBER AND I.ORIGEM = 'B') AS CONVERSOES,\n"
        "       KEPRA_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(T.SEQUENCIAL_TITULO_RECEBER) AS POSSUI_RETIRADA_BANCO,\n"
        "       KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) AS VALOR_ATUALIZADO,\n"
        "       (SELECT P.CODIGO_INSTRUCAO_CANCELAMENTO FROM KEPRA_VEN.PARAMETROS P\n"
        "         WHERE P.CODIGO_EMPRESA = T.CODIGO_EMPRESA) AS CODIGO_INSTRUCAO_CANCELAMENTO\n"
        "  FROM KEPRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(qint64(titulo));
    q.Open();
    SituacaoComplemento s;
    if (q.IsEmpty())
        return s;
    s.temBoleto = q.FieldByName(QStringLiteral("BOLETOS")).AsInteger() > 0;
    s.originadoPorBoleto = q.FieldByName(QStringLiteral("CONVERSOES")).AsInteger() > 0;
    s.retiradaBanco = int(q.FieldByName(QStringLiteral("POSSUI_RETIRADA_BANCO")).AsInteger());
    s.centavosAtualizado = q.FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsCents();
    s.instrucaoCancelamento = q.FieldByName(QStringLiteral("CODIGO_INSTRUCAO_CANCELAMENTO")).AsString();
    return s;
}

void informa(const QString& texto) { MessageDlg(texto, MsgType::Information, mbOK); }

} // namespace

AbaBoleto::CriaComplemento& AbaBoleto::abreComplemento()
{
    // Shared by all tabs and returned by reference, so it can be replaced. An empty function is
    // allowed: the handlers test it before calling.
    static CriaComplemento abre = &AbreJanelaComplemento;
    return abre;
}

ExibeComplemento& exibicaoComplemento()
{
    // Like abreComplemento, but one level lower: replacing this one keeps AbreJanelaComplemento's
    // creation, release and refresh and changes only how the window is run.
    static ExibeComplemento exibe = [](boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar& j) {
        j.exec();
    };
    return exibe;
}

namespace {

// After the complementary or substitute window: the new title changed the
// source's open value, so the title takes it in edit and every tab of a shown
// detail is shown again (a detail the host runs hidden has none to show).
void atualizaAposComplemento(TF_Titulo_Receber_Novo_Detalhe& detalhe)
{
    db::Query& titulo = *detalhe.Lista().Q_Titulo_Receber;
    // Edit is entered only when the row is not already in it, so values being typed are kept.
    if (titulo.State() != db::DataSetState::Edit && titulo.State() != db::DataSetState::Insert)
        titulo.Edit();
    // The column given to BuscaValor is a package function, so the open value is calculated by the
    // database for this key. The row receives it but is not posted here.
    titulo.FieldByName(QStringLiteral("VALOR_ABERTO"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.TITULO_RECEBER"),
                             QStringLiteral("KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(Sequencial_Titulo_Receber)"),
                             QStringLiteral("Sequencial_Titulo_Receber"),
                             titulo.FieldByName(QStringLiteral("CHAVE")).Value()));
    if (detalhe.isVisible())
        detalhe.FormShow(&detalhe);
}

// A stop that already showed its own message.
bool silenciosa(const std::exception_ptr& e)
{
    // Throwing the stored exception again is the way to learn its type; it does not leave this
    // function.
    try {
        std::rethrow_exception(e);
    } catch (const Abort&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// Origin "S" opens a substitute and any other value, such as "C", a complementary boleto. The
// source's key is given to the window before it is shown.
void AbreJanelaComplemento(TF_Titulo_Receber_Novo_Detalhe& detalhe, const QString& origem)
{
    using boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;
    auto* janela = forms::CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(&detalhe);
    std::exception_ptr falha;
    // Any exception is held back so that the window is freed and the title refreshed before it
    // goes on.
    try {
        janela->v_origem_processo = origem;
        janela->SequencialTituloOrigem =
            detalhe.Lista().Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE")).AsFloat();
        janela->setWindowTitle(origem == QLatin1String("S")
                                   ? QStringLiteral("Título a Receber Detalhe - Boleto Substituto")
                                   : QStringLiteral("Título a Receber Detalhe - Boleto Complementar"));
        exibicaoComplemento()(*janela);
    } catch (...) {
        falha = std::current_exception();
    }
    janela->Free();
    // Refreshed also after the window's error, which is the one passed on; a
    // refresh that fails too is shown first, or passed on itself when the
    // window had stopped silently after its own message.
    if (!falha) {
        atualizaAposComplemento(detalhe);
        return;
    }
    try {
        atualizaAposComplemento(detalhe);
    } catch (...) {
        const std::exception_ptr atualizacao = std::current_exception();
        // If the window stopped silently and the refresh fails, the refresh error is the one
        // thrown. If both failed with something to tell, the refresh error is shown and the
        // window's thrown. A silent stop of the refresh adds nothing.
        if (silenciosa(falha))
            std::rethrow_exception(atualizacao);
        if (!silenciosa(atualizacao))
            MessageDlg(exceptionText(atualizacao), MsgType::Error, mbOK);
    }
    std::rethrow_exception(falha);
}

// The checks go from the missing boleto to the invoice, the title's origin and the receipts. A
// complement needs receipts, the opposite of btnSubstituirBoletoClick, so a title with a boleto is
// sent to one button or the other.
void AbaBoleto::btnComplementarClick()
{
    const double chave = titulo();
    SituacaoComplemento s = situacaoComplemento(chave);
    s.temRecebimentos = PossuiHistoricoRecebimento(detalhe_, chave);
    if (!s.temBoleto) {
        informa(QStringLiteral("Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!"));
        return;
    }
    VerificaSituacaoNota(chave, false);
    if (s.originadoPorBoleto) {
        MessageDlg(QStringLiteral("Não é permitido gerar um Boleto Complementar de um Título que foi originado de um "
                                  "Boleto Substituto ou Complementar! "),
                   MsgType::Error, mbOK);
        // A stop by exception, where the other refusals here return.
        SilentAbort();
    }
    if (!s.temRecebimentos) {
        informa(QStringLiteral("Operação não permitida porque o título não possui histórico de recebimento! Por favor "
                               "utilize a opção Substituir!"));
        return;
    }
    // The window opens only for a title withdrawn from the bank with something still owed. With 1
    // and 1500 cents it opens; with 1 and 0 cents the message below is shown.
    if (s.retiradaBanco == 1 && s.centavosAtualizado > 0) {
        if (abreComplemento())
            abreComplemento()(detalhe_, QStringLiteral("C"));
        return;
    }
    informa(QStringLiteral("Operação não permitida! O título não possui a instrução (") + s.instrucaoCancelamento +
            QStringLiteral(") de retirada do banco, ou já está baixado. Por favor verifique!"));
}

// Shares the checks of btnComplementarClick up to the receipts, where the condition is reversed:
// one receipt is enough to refuse a substitute.
void AbaBoleto::btnSubstituirBoletoClick()
{
    const double chave = titulo();
    SituacaoComplemento s = situacaoComplemento(chave);
    s.temRecebimentos = PossuiHistoricoRecebimento(detalhe_, chave);
    if (!s.temBoleto) {
        informa(QStringLiteral("Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!"));
        return;
    }
    VerificaSituacaoNota(chave, false);
    if (s.originadoPorBoleto) {
        MessageDlg(QStringLiteral("Não é permitido gerar um Boleto Substituto de um Título que foi originado de um "
                                  "Boleto Substituto ou Complementar! "),
                   MsgType::Error, mbOK);
        SilentAbort();
    }
    if (s.temRecebimentos) {
        informa(QStringLiteral("Operação não permitida porque o título já possui histórico de recebimento. Por favor "
                               "utilize a opção Complementar!"));
        return;
    }
    // The same condition as for a complement, with "S" as the origin, which also selects the
    // window's title.
    if (s.retiradaBanco == 1 && s.centavosAtualizado > 0) {
        if (abreComplemento())
            abreComplemento()(detalhe_, QStringLiteral("S"));
        return;
    }
    // Reached when the window could not open. A withdrawal with 0 cents left is reported as
    // already settled, while a result of 0 for the withdrawal goes on to the message that names
    // the instruction.
    if (s.retiradaBanco != 0 && s.centavosAtualizado == 0) {
        informa(QStringLiteral("Operação não permitida porque o título já foi baixado. Por favor verifique!"));
        return;
    }
    informa(QStringLiteral("Operação não permitida! O título não possui a instrução (") + s.instrucaoCancelamento +
            QStringLiteral(") de retirada do banco. Por favor verifique!"));
}

AbaBoleto* MontaAbaBoleto(TF_Titulo_Receber_Novo_Detalhe& detalhe)
{
    // A second call returns the tab already mounted, so neither it nor the tab added by
    // MontaAbaPefin is built twice.
    if (AbaBoleto* aba = AbaBoletoDe(detalhe))
        return aba;
    auto* aba = new AbaBoleto(detalhe);
    MontaAbaPefin(detalhe);
    return aba;
}

AbaBoleto* AbaBoletoDe(const TF_Titulo_Receber_Novo_Detalhe& detalhe)
{
    // Looks only among the detail's direct children, where the constructor places the tab by
    // passing the detail as its parent. Null means it has not been mounted.
    return detalhe.findChild<AbaBoleto*>(QStringLiteral("AbaBoleto"), Qt::FindDirectChildrenOnly);
}

} // namespace kf::receivables
