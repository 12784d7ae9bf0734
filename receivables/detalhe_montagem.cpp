// The pieces built apart and mounted on the receivable-title detail window:
// the approval request with its state panel, "Gerar Parcelas", the follow-up
// window made at every showing, and the inconsistency window behind the
// list's "Gerado" cells.
//
// Decisions a reader might question:
// - The approval button's visibility and caption are the approval piece's;
//   the window only adds the state panel's paint, so the rule lives once.
// - The reopened record opens in the window through AlteraRegistro: it is
//   still the list's insert, so the showing runs the insert profile.
// - After instalments the window keeps the prefix of the title number, so
//   the list's re-search on closing lists the title and its instalments.
#include "receivables/titulo_receber_detalhe.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "receivables/aprovacao_titulo.h"
#include "receivables/detalhe_comum.h"
#include "receivables/inconsistencia_titulo.h"
#include "receivables/listagem_titulos.h"
#include "receivables/parcelas_titulo.h"
#include "receivables/titulo_receber_lista.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace kf::receivables {

using detalhe::campo;
using detalhe::s;
using detalhe::texto;

void TF_Titulo_Receber_Novo_Detalhe::montaPecas()
{
    Ds_Comentario = new forms::TDataSource(this);
    Ds_Comentario->SetDataSet(Q_Comentario);
    RegistraConsultaAba(Q_Comentario);
    // A new follow-up window for every showing, once the pages are reopened.
    EstendePasso(s("reabreAbas"), [this] { criaAcompanhamento(); });

    DetalheAprovacao aprovacao;
    aprovacao.titulo = lista_.Q_Titulo_Receber;
    aprovacao.grava = [this] { Grava(); };
    aprovacao.habilitaCampos = [this](bool travado) { HabilitaCamposTitulo(!travado); };
    aprovacao.pintaSituacao = [this] { PintaSituacaoAprovacao(); };
    aprovacao.podeAlterar = [this] { return !NO_Update; };
    Aprovacao = new SolicitacaoAprovacao(std::move(aprovacao), B_EnviarAprovacao, pnlSituacaoAprovacao, this);

    F_GerarParcelas = new TF_GerarParcelasContasReceber(this);
    F_GerarParcelas->detalhe.titulo = lista_.Q_Titulo_Receber;
    F_GerarParcelas->detalhe.grava = [this] { Grava(); };
    QObject::connect(b_parcela, &QToolButton::clicked, this, [this] { guarded([this] { b_parcelaClick(); }); });

    lista_.AbreInconsistencias = [this](qint64 chave) {
        if (lista_.Q_Titulo_Receber->Locate(s("CHAVE"), {chave}))
            MostraInconsistencias(*lista_.Q_Titulo_Receber, &lista_);
    };
}

void TF_Titulo_Receber_Novo_Detalhe::criaAcompanhamento()
{
    delete F_Acompanhamento.data();
    F_Acompanhamento = new TF_Acompanhamento_Titulo_Receber(Ds_Comentario, this);
}

QString TF_Titulo_Receber_Novo_Detalhe::itemOrigem() const
{
    const int item = AdrockDBRadioGroup1->ItemIndex();
    return item >= 0 ? AdrockDBRadioGroup1->Items().value(item) : QString();
}

// ---------------------------------------------------------------- approval display

void TF_Titulo_Receber_Novo_Detalhe::AtualizaBotaoAprovacao()
{
    Aprovacao->AtualizaBotaoAprovacao(mostrando_, itemOrigem());
    if (mostrando_ && pnlSituacaoAprovacao->isVisibleTo(this))
        PintaSituacaoAprovacao();
}

void TF_Titulo_Receber_Novo_Detalhe::PintaSituacaoAprovacao()
{
    struct Pintura {
        const char* situacao;
        const char* legenda;
        QColor fundo;
        QColor letra;
    };
    static const Pintura pinturas[] = {
        {"N", "Aprovação", QColor(Qt::yellow), QColor(Qt::black)},
        {"A", "Aprovação", QColor(0, 158, 15), QColor(Qt::white)},
        {"R", "Reprovação", QColor(Qt::red), QColor(Qt::white)},
    };
    // An empty state reads "P"; any state without a row of its own is painted blue.
    static const Pintura outra = {"P", "Aprovação", QColor(43, 120, 228), QColor(Qt::white)};
    QString situacao = texto(titulo(), "SITUACAO_APROVACAO");
    if (situacao.isEmpty())
        situacao = s("P");
    const Pintura* p = &outra;
    for (const Pintura& candidata : pinturas)
        if (situacao == QLatin1String(candidata.situacao))
            p = &candidata;
    auto* painel = static_cast<QLabel*>(pnlSituacaoAprovacao);
    painel->setText(s(p->legenda));
    QPalette paleta = painel->palette();
    paleta.setColor(QPalette::Window, p->fundo);
    paleta.setColor(QPalette::WindowText, p->letra);
    painel->setAutoFillBackground(true);
    painel->setPalette(paleta);
}

// ---------------------------------------------------------------- reopening

void ReabreTituloNoDetalhe(TF_Titulo_Receber_Novo& lista)
{
    ReabreTitulo(lista);
    if (lista.Q_Titulo_Receber->State() != db::DataSetState::Insert)
        return;
    lista.Detalhe->b_parcela->setEnabled(false);
    lista.Detalhe->AlteraRegistro(lista.Q_Titulo_Receber);
}

// ---------------------------------------------------------------- instalments

void TF_Titulo_Receber_Novo_Detalhe::b_parcelaClick()
{
    // 1. A value first.
    if (DBEdit4->Text().trimmed().isEmpty()) {
        MessageDlg(s("Valor deve ser digitado !"), MsgType::Error, mbOK);
        DBEdit4->setFocus();
        return;
    }
    // 2. A changed title is stored before it is copied.
    if (editando())
        Grava();
    // 3. The instalment window.
    F_GerarParcelas->Prepara();
    F_GerarParcelas->exec();
    // 4. The list holds the last instalment (or the title), in edit.
    const qint64 chave = F_GerarParcelas->v_new_sequencial != 0 ? qint64(F_GerarParcelas->v_new_sequencial)
                                                                : campo(titulo(), "CHAVE").AsLargeInt();
    // The closing re-search looks for this text: the prefix, or the number
    // itself when it has no separator.
    numero = F_GerarParcelas->v_prefixo.isEmpty() ? texto(titulo(), "NUMERO_TITULO") : F_GerarParcelas->v_prefixo;
    db::Query& q = *lista_.Q_Titulo_Receber;
    q.Close();
    q.SetSQLText(lista_.sql_anterior);
    q.ParamByName(s("EMPRESA")).SetAsInteger(0);
    q.ParamByName(s("CHAVE")).SetAsInteger(chave);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        q.ParamByName(s(p)).SetAsString(s("S"));
    q.Open();
    q.Edit();
    // 5. Back on "Documento", at the due date as issued.
    PageControl1->setCurrentWidget(PaginaDocumento);
    if (Editavel(AdrockDBDateTimeEdit2) && AdrockDBDateTimeEdit2->isVisible())
        AdrockDBDateTimeEdit2->setFocus();
    gerou_parcela = 1;
}

} // namespace kf::receivables
