// The list's receipt and cheque-request actions (see recibo_acoes_lista.h).
#include "payables/recibo_acoes_lista.h"

#include "core/app/application.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/forms/error_dialog.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "core/routines/database_routines.h"
#include "payables/recibo_data_pagamento.h"
#include "payables/recibo_leiautes.h"
#include "payables/titulo_pagar_lista.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

#include <algorithm>

namespace kf::payables {

namespace {

// Attaches two print actions to a list of payable titles: payment receipts and a cheque request.
// Each click turns the grid selection into title keys and stores them in key list 0, which the
// cheque-request SQL reads through a subquery, so the list must be filled before that SQL runs.
// The receipt path then works on one shared dialog, whose date and queries are prepared step by
// step before the preview. The cheque path asks for a printer, prints, and flags the titles last.
QString tr(const char* texto) { return QCoreApplication::translate("ReciboPagar", texto); }

// The two SQL texts below spell this number out as CHAVE = 0, so all three must change together.
constexpr int kListaTitulos = 0; // key list 0: the working list of the operation

// VALOR_MORA counts whole days because both dates are truncated: 2.50 a day, four days late, gives
// 10. DESCONTO is an amount for type 'V' and otherwise a percentage, so 5 on a value of 200 gives
// 10.
constexpr const char* kSolicitacao =
    "/*PRG# 3895*/ SELECT V.*, V.MORA_DIARIA * TRUNC(TRUNC(SYSDATE) - TRUNC(V.DATA_VENCIMENTO)) VALOR_MORA,"
    " CASE WHEN V.TIPO_DESCONTO = 'V' THEN V.DESCONTO ELSE V.VALOR * V.DESCONTO / 100 END VALOR_DESCONTO"
    " FROM KEPRA_FIN.V_TITULO_PAGAR V"
    " WHERE V.SEQUENCIAL_TITULO_PAGAR IN (SELECT CI.NUMERO FROM KEPRA.CLAUSULA_IN CI WHERE CI.CHAVE = 0)";

constexpr const char* kMarcaPedido =
    "UPDATE KEPRA_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 1"
    " WHERE SEQUENCIAL_TITULO_PAGAR IN (SELECT CI.NUMERO FROM KEPRA.CLAUSULA_IN CI WHERE CI.CHAVE = 0)";

} // namespace

TF_Relatorio_Solicitacao_Cheque::TF_Relatorio_Solicitacao_Cheque() : consulta_(std::make_unique<db::Query>())
{
    // A borrowed pointer to the query that consulta_ owns. The SQL is only set here; the caller
    // opens it once the key list is filled.
    Q_Relatorio = consulta_.get();
    Q_Relatorio->SetSQLText(QString::fromUtf8(kSolicitacao));
    title = tr("Solicitação de Cheque");
    // A4 portrait in millimetres, and no bands: nothing prints.
    printIfEmpty = false;
}

// Defined here because the header only forward-declares db::Query, and unique_ptr needs the
// complete type to delete it.
TF_Relatorio_Solicitacao_Cheque::~TF_Relatorio_Solicitacao_Cheque() = default;

// The list is the QObject parent and so deletes this object. B_Recibo must already exist on the
// list, while Grid may be null.
AcoesRecibo::AcoesRecibo(TF_Titulo_Pagar& lista) : QObject(&lista), lista_(lista)
{
    // AcoesDaLista finds the object by this name, so the two must stay equal.
    setObjectName(QStringLiteral("AcoesRecibo"));
    F_Titulo_Pagar_DataPagamento = forms::CreateForm<TF_Titulo_Pagar_DataPagamento>(&lista);
    b_solicitacao = forms::FlatButton(lista.B_Recibo->parentWidget(), QStringLiteral("b_solicitacao"),
                                      tr("Solicitação de C&heque"));
    // Hidden as designed.
    b_solicitacao->setFixedWidth(2);
    b_solicitacao->setVisible(false);
    if (QLayout* l = lista.B_Recibo->parentWidget()->layout())
        l->addWidget(b_solicitacao);
    if (auto* grade = lista.Grid) {
        // ChavesSelecionadas uses selectedRows, which reports only rows selected across all
        // columns; selecting whole rows ensures that. Extended mode lets the user pick several
        // titles.
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    PrintDialog1 = [&lista](QPrinter& impressora) {
        // Batch mode has nobody to choose a printer: the request is not printed.
        if (TF_Erro::ModoLote())
            return false;
        // The dialog configures the caller's printer in place, and the same object is later passed
        // to Imprime.
        QPrintDialog dialogo(&impressora, &lista);
        return dialogo.exec() == QDialog::Accepted;
    };
    Imprime = [](report::Report& r, QPrinter& impressora) { report::renderToPrinter(r, impressora); };
    QObject::connect(lista.B_Recibo, &QToolButton::clicked, this, [this] { guarded([this] { B_ReciboClick(); }); });
    QObject::connect(b_solicitacao, &QToolButton::clicked, this, [this] { guarded([this] { b_solicitacaoClick(); }); });
}

// Reads the keys by moving the list's own cursor, then puts it back. Grid records count from 0 and
// RecNo from 1: selected records 4 and 1 are sorted to 1 and 4 and read at RecNo 2 and 5.
QList<qint64> AcoesRecibo::ChavesSelecionadas() const
{
    QList<qint64> chaves;
    auto* grade = lista_.Grid;
    if (!grade || !grade->selectionModel())
        return chaves;
    QList<int> registros;
    for (const QModelIndex& i : grade->selectionModel()->selectedRows())
        if (const int r = grade->RecordOfRow(i.row()); r >= 0)
            registros << r;
    std::sort(registros.begin(), registros.end());
    db::Query& q = *lista_.Q_TituloPagar;
    const int atual = q.RecNo();
    for (int r : registros) {
        q.SetRecNo(r + 1);
        chaves << q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsLargeInt();
    }
    // selecaoValida and the receipt steps read the current title after this call, so the cursor
    // must return to it.
    if (atual > 0)
        q.SetRecNo(atual);
    return chaves;
}

// The current title must be among the selected ones, because the receipt takes its company and
// proposed date from the current title.
bool AcoesRecibo::selecaoValida() const
{
    const QList<qint64> chaves = ChavesSelecionadas();
    const qint64 atual = lista_.Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsLargeInt();
    return !chaves.isEmpty() && chaves.contains(atual);
}

void AcoesRecibo::preencheListaChaves(const QList<qint64>& chaves)
{
    // Clearing first keeps the keys of an earlier click out of this operation.
    LimpaClausulaIn(kListaTitulos);
    for (qint64 chave : chaves)
        InsereClausulaIn(kListaTitulos, chave);
}

// The latest payment date of the current title into the dialog, shown
// modally; false stops (no payment, or anything but OK).
bool AcoesRecibo::pedeData()
{
    TF_Titulo_Pagar_DataPagamento& dialogo = *F_Titulo_Pagar_DataPagamento;
    const QDate ultimo = dialogo.UltimoPagamento(
        lista_.Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsLargeInt());
    if (!ultimo.isValid()) {
        MessageDlg(tr("Não existe Pagamento nesta data!"), MsgType::Warning, mbOK);
        return false;
    }
    dialogo.SetData(ultimo);
    // The dialog is reused between clicks; without the reset, the result tested after exec could
    // start from an earlier OK.
    dialogo.SetModalResult(0);
    dialogo.exec();
    return dialogo.ModalResult() == mrOk;
}

// Q_Recibo for the date, Q_Pagamento for its first payee; a payee paid
// nothing is refused.
bool AcoesRecibo::existePagamento()
{
    TF_Titulo_Pagar_DataPagamento& dialogo = *F_Titulo_Pagar_DataPagamento;
    dialogo.AbreRecibo(DataHoraServidor().date());
    // With no receipt rows there is no payee to check, so the answer is true and the caller goes
    // on to the preview.
    if (dialogo.Q_Recibo->IsEmpty())
        return true;
    // AbrePagamento comes after this move, so the payment is read with the first payee current;
    // later payees are not checked.
    dialogo.Q_Recibo->First();
    dialogo.AbrePagamento();
    if (dialogo.Q_Pagamento->FieldByName(QStringLiteral("VALOR_PAGO")).AsCents() <= 0) {
        MessageDlg(tr("Não existe pagamento para o título %1!")
                       .arg(dialogo.Q_Recibo->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString()),
                   MsgType::Warning, mbOK);
        return false;
    }
    return true;
}

void AcoesRecibo::B_ReciboClick()
{
    db::Query& titulos = *lista_.Q_TituloPagar;
    if (!titulos.Active() || titulos.IsEmpty())
        return;
    if (!selecaoValida()) {
        MessageDlg(tr("ATENÇÃO: É necessário selecionar o(s) Título(s) !"), MsgType::Information, mbOK);
        if (lista_.Grid)
            lista_.Grid->setFocus();
        return;
    }
    // The keys are stored before the date is asked. A cancelled date leaves them there until the
    // next click clears the list.
    preencheListaChaves(ChavesSelecionadas());
    TF_Titulo_Pagar_DataPagamento& dialogo = *F_Titulo_Pagar_DataPagamento;
    dialogo.AbreEmpresa(titulos.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsLargeInt());
    const DefinicaoLeiaute& leiaute = leiauteDoRecibo(ConfigKepra(QStringLiteral("IMPRIME_RECIBO_PAGAR")).toString());
    if (leiaute.pedeData && !pedeData())
        return;
    if (leiaute.leiaute == LeiauteRecibo::A) {
        // Closing first makes the query run again for this click's selection instead of keeping an
        // earlier result. This layout does not go through existePagamento.
        dialogo.Q_Recibo_layoutA->Close();
        dialogo.Q_Recibo_layoutA->Open();
    } else if (!existePagamento()) {
        return;
    }
    std::unique_ptr<report::Report> recibo = CriaReciboPagar(dialogo, leiaute.leiaute, DataHoraServidor().date());
    report::previewReport(*recibo, &lista_);
}

void AcoesRecibo::b_solicitacaoClick()
{
    db::Query& titulos = *lista_.Q_TituloPagar;
    if (!titulos.Active() || titulos.IsEmpty())
        return;
    QPrinter impressora;
    // A cancelled dialog returns before the key list is touched.
    if (!PrintDialog1(impressora))
        return;
    const QList<qint64> chaves = ChavesSelecionadas();
    titulos.First();
    TF_Relatorio_Solicitacao_Cheque relatorio;
    // Without a selection the report gets no dataset here; it is still passed to Imprime, but no
    // title is marked.
    if (!chaves.isEmpty()) {
        preencheListaChaves(chaves);
        relatorio.dataset = relatorio.Q_Relatorio;
        relatorio.Q_Relatorio->Open();
    }
    Imprime(relatorio, impressora);
    // Only a completed print marks the titles.
    if (!chaves.isEmpty()) {
        db::Query marca;
        marca.SetSQLText(QString::fromUtf8(kMarcaPedido));
        // Updates whatever key list 0 holds now, so nothing may refill the list between the print
        // and this statement.
        marca.ExecSQL();
    }
}

AcoesRecibo* AcoesDaLista(TF_Titulo_Pagar& lista)
{
    // Searches direct children only, so an object of the same name deeper in the list's widgets is
    // not taken for it.
    return lista.findChild<AcoesRecibo*>(QStringLiteral("AcoesRecibo"), Qt::FindDirectChildrenOnly);
}

AcoesRecibo& InstalaAcoesRecibo(TF_Titulo_Pagar& lista)
{
    // Without this test a second call would connect B_Recibo again, and one click would run the
    // action twice.
    if (AcoesRecibo* a = AcoesDaLista(lista))
        return *a;
    // Not a leak: the constructor hands ownership to the list, and the reference stays valid as
    // long as the list keeps the object.
    return *new AcoesRecibo(lista);
}

} // namespace kf::payables
